// Runs a program with its arguments, without a shell, and collects what it
// writes on standard output; its standard input is empty and its standard
// error discarded, or the test's own when asked.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exitCode = -1; // -1: it could not start, or a signal or an exception ended it
    std::string out;
};

// args[0] is the program's path; environment holds "NAME=value" entries
// added to the program's environment ("NAME=" removes one).
ProgramResult runProgram(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}, bool keepStandardError = false);

} // namespace testsupport
