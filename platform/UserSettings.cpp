#include "platform/UserSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A settings file is a few lines; anything larger is not one.
constexpr std::size_t kMaxBytes = 16 * 1024;
constexpr std::size_t kMaxName = 64;

bool validName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxName)
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

bool validValue(std::string_view value)
{
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Makes every directory of path's parent (0700 for new ones).
bool makeParents(const std::string& path)
{
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string dir = path.substr(0, at);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string settingsPath(const char* application)
{
    if (!application || !*application)
        return {};
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The base directory specification ignores a relative value.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + application + "/settings";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/" + application + "/settings";
    return {};
}

Settings readSettings(const std::string& path)
{
    Settings settings;
    if (path.empty())
        return settings;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return settings;
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= kMaxBytes) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0 || text.size() + static_cast<std::size_t>(got) > kMaxBytes)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    if (text.find('\0') != std::string::npos)
        return settings;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.front() == '#')
            continue;
        const std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
        if (validName(name) && validValue(value))
            settings[std::string(name)] = std::string(value);
    }
    return settings;
}

bool writeSettings(const std::string& path, const Settings& settings)
{
    if (path.empty() || path.front() != '/' || !makeParents(path))
        return false;
    std::string text;
    for (const auto& [name, value] : settings)
        if (validName(name) && validValue(value))
            text += name + "=" + value + "\n";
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
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace platform
