// The file system's part of the settings file, one implementation per system
// (posix/, win32/). Paths are UTF-8 with '/' between names.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Where per-user settings live: $XDG_CONFIG_HOME, else $HOME/.config (both
// absolute only); %APPDATA% on Windows. Empty when unknown.
std::string settingsBaseDirectory();

// The whole of a regular file of at most maxBytes; false for anything else
// (missing, a directory or a pipe, larger, unreadable).
bool readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text);

// Writes text to a temporary file beside path and renames it over path, so
// a reader sees the old file or the new one; makes the directories on the
// way. False, with nothing left behind, when any step fails.
bool replaceFile(const std::string& path, const std::string& text);

} // namespace platform
