/*
 * Converts between a map of settings and the text of a settings file, leaving the disk access to
 * readSmallFile() and replaceFile(). Reading and writing apply the same checks, so a name or value
 * that would break the line format is dropped instead of written.
 */
#include "platform/UserSettings.h"
#include "platform/UserSettingsFile.h"

#include <string_view>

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
    // Control characters are refused, line breaks among them, since one inside a value would start
    // a new line in the file. The cast keeps UTF-8 bytes, negative where char is signed, from
    // counting as below 0x20.
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

std::string settingsPath(const char* application)
{
    if (!application || !*application)
        return {};
    const std::string base = settingsBaseDirectory();
    return base.empty() ? std::string() : base + "/" + application + "/settings";
}

Settings readSettings(const std::string& path)
{
    Settings settings;
    std::string text;
    if (path.empty() || !readSmallFile(path, kMaxBytes, text) || text.find('\0') != std::string::npos)
        return settings;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c". An empty
        // line has no '=', so front() is not reached for it.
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
    if (path.empty())
        return false;
    std::string text;
    for (const auto& [name, value] : settings)
        if (validName(name) && validValue(value))
            text += name + "=" + value + "\n";
    return replaceFile(path, text);
}

} // namespace platform
