// The reasons in "cannot read 'FILE': REASON" and its kin, in one wording
// for each condition whichever command meets it.
#pragma once

#include <string>
#include <system_error>

namespace cli {

// Why a file cannot be read: "no such file", "it is a directory", "it is not
// a regular file" (when regularOnly), "permission denied"; "" when it can.
std::string readProblem(const std::string& path, bool regularOnly);
// Why a file cannot be written where it is named: "it is a directory", "no
// directory 'DIR'"; "" otherwise (what only the write itself finds out is
// told by systemReason).
std::string writeProblem(const std::string& path);
// A system error number in the same words ("no such file", "permission
// denied", ...): strerror's text in lower case otherwise.
std::string systemReason(int error);
std::string systemReason(const std::error_code& error);
// A library's message as a reason after "cannot ...: ": without its final
// period, a capital that only starts the sentence made small.
std::string reasonText(std::string text);

} // namespace cli
