// A desktop push button, check box, radio button or kick button as a
// control: the button itself is a window-system child button of the frame
// (platform::NativeButton, drawn by the kit), this control holds its value
// and turns its clicks into edits.
//
// Modes: 0 push button showing the pressed state of the value, 1 check box,
// 2 radio button (both showing the value as the check), 3 kick button
// (showing nothing); any other mode is 0.
//
// The value reads as on from 0.5 up, off below (a host may send values
// outside 0..1). A click toggles it (on becomes 0, off 1) and tells the
// listener inside beginEdit/endEdit; a radio button that is on stays on and
// tells nobody. Copies share the button; the last one destroys it.
//
// Editor thread only.
#pragma once

#include "gui/CControl.h"
#include "platform/NativeButton.h"

#include <memory>

namespace VSTGUI {
class CFrame;
}

class CVstWButton : public VSTGUI::CControl {
public:
    enum Mode { kPushButton = 0, kCheckBox = 1, kRadioButton = 2, kKickButton = 3 };

    // The button is made on frame (in its coordinates: size as the frame
    // sees it) with id tag, the text and tooltip in UTF-8 (either may be null).
    CVstWButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, VSTGUI::CFrame* frame,
                long tag, const char* text, int mode, const char* tooltip);
    CVstWButton(const CVstWButton& other);
    ~CVstWButton() override;

    // The button draws itself.
    void draw(VSTGUI::CDrawContext* pContext) override;
    // The view's own flag only: value changes reach the button directly.
    bool isDirty() const override;
    // Hides the button; true.
    bool removed(VSTGUI::CView* parent) override;
    // Shows the button at the control's place; true.
    bool attached(VSTGUI::CView* parent) override;
    bool isTypeOf(const char* s) const override;
    // A copy sharing the button.
    VSTGUI::CView* newCopy() const override;
    // The kit's platform-message hook: takes the button's commands.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override;
    // Stores val and shows its integer part as the pressed state or check.
    void setValue(float val) override;
    // Never: the button's own view takes the mouse, wherever it lies in the
    // frame's order of views.
    bool hitTest(const VSTGUI::CPoint& where, const long buttons = -1) override;

    // Does nothing; for derived buttons.
    virtual void onButtonHook() {}
    // Face, character height and average width in pixels (0: the default).
    virtual void setFont(const wchar_t* face, int height, int width);
    virtual void setEnabled(bool on);

    // A command from the button's parent: 1 when id is not this control's
    // tag; else 0, after a click (code 0) has toggled and reported the value
    // (a radio button's click only when it was off).
    long onCommand(int id, int code);

    bool getShowsState() const { return showsState; }
    bool getShowsCheck() const { return showsCheck; }
    platform::NativeButton* getButton() const { return button.get(); }

protected:
    bool isOn() const { return value >= 0.5f; }
    // The value's reading as the button's pressed state or check.
    void showValue();

    bool showsState = false;
    bool showsCheck = false;
    std::shared_ptr<platform::NativeButton> button;
};
