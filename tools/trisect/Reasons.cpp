/*
 * Turns file conditions and system errors into short phrases that fit after a colon. The two path
 * checks look at the file's status first and fall back on the error number, and both forms of
 * systemReason end in the same text trimming when they have no wording of their own.
 */
#include "tools/trisect/Reasons.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace cli {

namespace fs = std::filesystem;

namespace {

// The char8_t pointer makes the path constructor read the bytes as UTF-8, whatever the locale.
fs::path pathOf(const std::string& utf8) { return fs::path(reinterpret_cast<const char8_t*>(utf8.c_str())); }

} // namespace

std::string systemReason(int error)
{
    switch (error) {
    case ENOENT:
        return "no such file";
    case EISDIR:
        return "it is a directory";
    case ENOTDIR:
        return "a part of its path is not a directory";
    case EACCES:
    case EPERM:
        return "permission denied";
    default:
        break;
    }
    return reasonText(std::strerror(error));
}

std::string readProblem(const std::string& path, bool regularOnly)
{
    std::error_code ec;
    const fs::path p = pathOf(path);
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st))
        return ec && ec != std::errc::no_such_file_or_directory ? systemReason(ec.value()) : "no such file";
    // Tested before the open below, because opening a directory for reading can succeed on POSIX.
    if (fs::is_directory(st))
        return "it is a directory";
    if (regularOnly && !fs::is_regular_file(st))
        return "it is not a regular file";
    // Cleared so that a nonzero value after the failed open comes from that open and not from an
    // earlier call.
    errno = 0;
    if (!std::ifstream(p, std::ios::binary))
        return errno != 0 ? systemReason(errno) : std::string("it cannot be opened");
    return {};
}

std::string writeProblem(const std::string& path)
{
    std::error_code ec;
    const fs::path p = pathOf(path);
    if (fs::is_directory(p, ec))
        return "it is a directory";
    const fs::path dir = p.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        const std::u8string d = dir.u8string();
        return "no directory '" + std::string(d.begin(), d.end()) + "'";
    }
    return {};
}

std::string systemReason(const std::error_code& error)
{
    if (error.category() == std::generic_category())
        return systemReason(error.value());
    return reasonText(error.message());
}

std::string reasonText(std::string text)
{
    while (!text.empty() &&
           (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // A lower-case second letter is required, so "Is a directory" loses its capital but "I/O
    // error" keeps it.
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace cli
