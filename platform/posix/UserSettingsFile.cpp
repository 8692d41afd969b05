/*
 * Finds the user's settings directory, reads a file up to a size limit, and replaces a file by
 * writing a temporary one and renaming it.
 */
#include "platform/UserSettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes every directory of path's parent (0700 for new ones).
bool makeParents(const std::string& path)
{
    // The search starts at 1 to skip the root: for "/a/b/c" it makes "/a" and "/a/b" and leaves
    // the last name alone.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string dir = path.substr(0, at);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string settingsBaseDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The base directory specification ignores a relative value.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    return {};
}

bool readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text)
{
    // Non-blocking, so that a pipe in the file's place cannot stall the editor.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= maxBytes;
    text.clear();
    while (ok) {
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // The file may grow after fstat, so the limit is checked again on the bytes actually read.
        // On failure text may hold the part read so far.
        ok = text.size() + static_cast<std::size_t>(got) <= maxBytes;
        if (ok)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ok;
}

bool replaceFile(const std::string& path, const std::string& text)
{
    if (path.empty() || path.front() != '/' || !makeParents(path))
        return false;
    // mkstemp turns the Xs into an unused name. Staying in the same directory keeps the rename
    // within one file system, which it requires.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        ok = put > 0;
        if (ok)
            done += static_cast<std::size_t>(put);
    }
    // The calls stand before "&& ok" so that they run even after a failed write. Syncing before
    // the rename keeps path from naming a file whose data is not stored yet.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace platform
