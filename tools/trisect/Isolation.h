// Running a command in a child process, so that a module that crashes,
// hangs or calls exit takes only the child with it (a fork, or on Windows
// this program started again: platform/ChildProcess.h). The child reports
// what it is doing through a pipe; the parent turns a death into one line
// naming the module and the stage, removes the child's part file and exits
// non-zero.
#pragma once

#include <string>

namespace cli {

using Command = int (*)(int argc, char** argv, int first);

// Runs command(argc, argv, first) in a child process and returns its exit
// code. Takes `--timeout SECONDS` out of the arguments (default 60; 0: no
// limit): a child that reports nothing for that long counts as hung and is
// killed. SIGINT, SIGTERM and SIGHUP are passed on to the child (on Windows
// the console gives Ctrl+C to both).
int runIsolated(Command command, int argc, char** argv, int first);

// Reports from the child (no-ops outside runIsolated).
void noteModule(const std::string& path);   // the module being loaded or used
void noteStage(const char* stage);          // "loading", "setting up", "processing", ...
void notePartFile(const std::string& path); // a file to remove if the child dies
void noteAlive();                           // still working (sent at most a few times a second)

} // namespace cli
