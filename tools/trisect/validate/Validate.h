// trisect validate: drives any VST 2.4 module the way many hosts do, one
// family of checks per child process with a time limit, so that a crash, an
// exit or a hang of the module is a failure of the check it happened in.
#pragma once

namespace cli {

// `trisect validate [MODULE ...] [options]`, as the other commands
// (Commands.h): the whole argv and the index of its first own argument.
int runValidate(int argc, char** argv, int first);

} // namespace cli
