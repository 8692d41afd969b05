#include "platform/MessageBox.h"
#include "platform/MessageBoxSystem.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<MessageBoxHook> currentHook{nullptr};
std::atomic<void*> currentUser{nullptr};

} // namespace

void messageBox(const char* caption, const char* text)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    if (MessageBoxHook hook = currentHook.load()) {
        hook(caption, text, currentUser.load());
        return;
    }
    showSystemMessageBox(caption, text);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook, void* user)
{
    currentUser.store(user);
    return currentHook.exchange(hook);
}

} // namespace platform
