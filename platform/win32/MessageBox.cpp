#include "platform/MessageBox.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace platform {
namespace {

std::atomic<MessageBoxHook> currentHook{nullptr};
std::atomic<void*> currentUser{nullptr};

std::wstring widen(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

} // namespace

void messageBox(const char* caption, const char* text)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    if (MessageBoxHook hook = currentHook.load()) {
        hook(caption, text, currentUser.load());
        return;
    }
    // No owner window: the box is task-modal for the calling thread.
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(),
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook, void* user)
{
    currentUser.store(user);
    return currentHook.exchange(hook);
}

} // namespace platform
