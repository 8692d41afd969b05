#include "platform/MessageBoxSystem.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

void showSystemMessageBox(const char* caption, const char* text)
{
    // No owner window: the box is task-modal for the calling thread.
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(),
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

} // namespace platform
