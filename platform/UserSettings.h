// A small per-user settings file of "name=value" lines, kept apart from any
// plug-in state: $XDG_CONFIG_HOME/<application>/settings, else
// $HOME/.config/<application>/settings; on Windows
// %APPDATA%\<application>\settings.
//
// Reading never fails loudly: a missing, unreadable, oversized or garbled
// file reads as no settings (lines that are not name=value are skipped).
// Writing goes to a temporary file in the same directory that is then
// renamed over the old one, so a reader sees the old file or the new one,
// never a part.
#pragma once

#include <map>
#include <string>

namespace platform {

using Settings = std::map<std::string, std::string>;

// The settings file's path for an application; empty when neither
// directory is known.
std::string settingsPath(const char* application);

Settings readSettings(const std::string& path);
// Creates the directories on the way; false when the file could not be written.
bool writeSettings(const std::string& path, const Settings& settings);

} // namespace platform
