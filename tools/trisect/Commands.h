// The subcommands of trisect (validate's is in validate/Validate.h); each
// takes the whole argv and the index of its first own argument and returns
// the exit code (errors throw CliError).
#pragma once

namespace cli {

int runInfo(int argc, char** argv, int first);
int runRender(int argc, char** argv, int first);
int runBench(int argc, char** argv, int first);
int runEditor(int argc, char** argv, int first);
int runState(int argc, char** argv, int first);

} // namespace cli
