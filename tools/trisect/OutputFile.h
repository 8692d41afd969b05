// The files a render writes and what keeps the user's files safe from them:
// the checks made before any work, the part file a render writes beside OUT,
// how it takes OUT's place, and the note that marks trisect's own renders.
#pragma once

#include <string>
#include <vector>

namespace cli {

// "trisect VERSION": the software trisect names in the files it writes,
// where the file type keeps such a note (WAV, RF64, FLAC, AIFF, CAF, Ogg).
std::string softwareNote();

// True for a file that holds audio libsndfile reads and that does not name
// trisect as the software that wrote it: a take, a mix, a file of another
// program, or a file type that keeps no note. False for anything else
// (no file, a directory, text, an empty file, a render of trisect's own).
bool holdsOthersAudio(const std::string& path);

// OUT with its symbolic links followed: the file a render writes. A link
// stays as it is and the file it names is replaced (or made). Throws
// CliError for a loop of links.
std::string linkTarget(const std::string& path);

// Why an OUT must not be written, checked before any work.
enum class OutputRefusal {
    None,
    SameAsInput, // OUT is IN, also through symbolic or hard links
    Exists,      // noClobber, and OUT exists
    OthersAudio, // OUT holds audio that trisect did not write (holdsOthersAudio)
};

// The check for IN ("" for the demo signal, "-" for standard input) and OUT
// ("-", standard output, is never refused). A directory as OUT is left to
// the writing, which says so.
OutputRefusal checkOutput(const std::string& in, const std::string& out, bool noClobber);

// A new part file's path in dir ("" for the working directory):
// ".trisect-PID-N.part", N counting this process's part files.
std::string newPartFile(const std::string& dir);

// Removes the part files in dir whose writer no longer runs (a render
// killed before it could remove its own) and answers their names. Part files
// of running processes, this one's included, and every other file stay.
std::vector<std::string> removeStalePartFiles(const std::string& dir);

// Puts the finished part file in target's place in one step. A replaced
// file's permission bits stay with the name (POSIX). Without `replace`, an
// existing target is refused, even one made while the render ran. Throws
// CliError naming `shown` (OUT as the user gave it); the part file is then
// still there for its owner to remove.
void commitPartFile(const std::string& part, const std::string& target, bool replace,
                    const std::string& shown);

// The refusal of an existing OUT under --no-clobber.
std::string noClobberText(const std::string& shown);

} // namespace cli
