// Modal message boxes stand-in: the message goes to standard error as one
// line "caption: text". Tests install a hook to capture the calls instead.
#pragma once

namespace platform {

// Receives every message while installed; user is passed back as given.
using MessageBoxHook = void (*)(const char* caption, const char* text, void* user);

// Shows (prints) the message, or hands it to the hook when one is installed.
// Null caption or text count as "". Any thread; not for the audio thread.
void messageBox(const char* caption, const char* text);

// Installs hook (null restores printing); answers the previous hook.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook, void* user = nullptr);

} // namespace platform
