// The window-system child buttons of a frame (platform/NativeButton.h),
// drawn by the kit: each visible button is a CNativeButtonView laid over the
// frame's views, and a click on it reaches the frame's views as a command.
//
// Usage, by a control that owns a button:
//     auto* button = new platform::NativeButton(CNativeButtonHost::of(frame),
//         platform::NativeButton::Kind::CheckBox, "Solo", rect, tag);
// then button->setVisible(true/false) when the control is attached/removed,
// and delete button with the control.
//
// Commands: a click calls notify(command, kMsgNativeCommand) on the frame's
// views, deepest and latest first, until one answers kMessageNotified; the
// sender is the CNativeCommand with the button's id and the notification
// code (platform::NativeButton::kClicked). This is the kit's platform-message
// hook: a control overrides notify to take the commands of its button.
//
// The host is a hidden view in the frame (the frame owns it); every button
// keeps a reference, so the host outlives its buttons. When the frame drops
// its views (removeAll, destruction), the host's buttons stop showing; of()
// then makes a new host for the buttons made afterwards.
#pragma once

#include "gui/CView.h"
#include "platform/NativeButton.h"

#include <map>

namespace VSTGUI {

class CFrame;
class CNativeButtonView;

inline constexpr const char* kMsgNativeCommand = "NativeCommand";

// Sender of kMsgNativeCommand.
class CNativeCommand : public CBaseObject {
public:
    CNativeCommand(int id, int code) : id(id), code(code) {}
    const int id;
    const int code;
};

class CNativeButtonHost : public CView, public platform::NativeButtonHost {
public:
    // The frame's host, made and added to the frame when it has none; null for
    // a null frame.
    static CNativeButtonHost* of(CFrame* frame);

    // platform::NativeButtonHost
    void buttonCreated(platform::NativeButton& button) override;
    void buttonDestroyed(platform::NativeButton& button) override;
    void buttonChanged(platform::NativeButton& button) override;
    void buttonCommand(int id, int code) override;

    // The view showing button, null while it shows nowhere.
    CNativeButtonView* viewOf(const platform::NativeButton& button) const;

    bool removed(CView* parent) override;
    bool isTypeOf(const char* s) const override;

private:
    CNativeButtonHost();
    ~CNativeButtonHost() override;

    void show(platform::NativeButton& button);
    void hide(platform::NativeButton& button);

    std::map<const platform::NativeButton*, CNativeButtonView*> views;
    bool detached = false; // taken out of its frame: shows nothing any more
};

} // namespace VSTGUI
