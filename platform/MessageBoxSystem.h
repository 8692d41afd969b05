// The system's part of messageBox, one implementation per system (posix/,
// win32/); the hook is handled before it is called.
#pragma once

namespace platform {

// Shows caption and text, neither null.
void showSystemMessageBox(const char* caption, const char* text);

} // namespace platform
