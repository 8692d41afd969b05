/*
 * Keeps a control's value and a window-system button in step, in both directions. The constructor
 * creates the native button at once, while attached and removed only place, show and hide it.
 * Values set by the program go through setValue to showValue; clicks come in through notify and
 * onCommand, which toggles the value, refreshes the button and reports the edit.
 */
#include "views/CVstWButton.h"

#include "gui/CFrame.h"
#include "gui/CNativeButtonHost.h"
#include "gui/CNativeButtonView.h"

#include <cstring>
#include <string>

using namespace VSTGUI;

namespace {

// Tooltips hold at most this many characters.
constexpr std::size_t kMaxTooltipCharacters = 512;

// text cut to at most max UTF-8 characters.
std::string firstCharacters(const char* text, std::size_t max)
{
    std::string s = text ? text : "";
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only lead bytes count as characters, so the cut falls in front of the first character
        // too many and never inside one. With max 2, an "a" followed by a two-byte letter and a
        // "b" keeps the first three bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            continue; // continuation byte
        if (chars++ == max)
            return s.substr(0, i);
    }
    return s;
}

platform::NativeRect nativeRect(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

CVstWButton::CVstWButton(const CRect& size, CControlListener* listener, CFrame* frame, long tag,
                         const char* text, int mode, const char* tooltip)
    : CControl(size, listener, tag, nullptr)
{
    using Kind = platform::NativeButton::Kind;
    Kind kind = Kind::PushButton;
    bool visible = true;
    switch (mode) {
    case kCheckBox:
        kind = Kind::CheckBox;
        showsCheck = true;
        break;
    case kRadioButton:
        // Made hidden; attaching shows it.
        kind = Kind::RadioButton;
        showsCheck = true;
        visible = false;
        break;
    case kKickButton:
        // Neither show flag is set, so showValue leaves this kind alone.
        kind = Kind::KickButton;
        break;
    default:
        showsState = true;
        break;
    }
    button = std::make_shared<platform::NativeButton>(CNativeButtonHost::of(frame), kind, text,
                                                      nativeRect(size), static_cast<int>(tag), visible);
    button->setTooltip(firstCharacters(tooltip, kMaxTooltipCharacters).c_str());
}

// The native button is shared, not duplicated: attaching or removing one copy moves, shows or
// hides the button of them all.
CVstWButton::CVstWButton(const CVstWButton& other)
    : CControl(other), showsState(other.showsState), showsCheck(other.showsCheck), button(other.button)
{}

CVstWButton::~CVstWButton() = default;

void CVstWButton::draw(CDrawContext* pContext) {}

bool CVstWButton::isDirty() const { return CView::isDirty(); }

bool CVstWButton::attached(CView* parent)
{
    CControl::attached(parent);
    // Read after the base class has taken the parent, and applied before the button is shown so
    // that it does not appear at its former place.
    button->setRect(nativeRect(getFrameRect()));
    button->setVisible(true);
    return true;
}

bool CVstWButton::removed(CView* parent)
{
    button->setVisible(false);
    CControl::removed(parent);
    return true;
}

bool CVstWButton::hitTest(const CPoint& where, const long buttons) { return false; }

bool CVstWButton::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CVstWButton") == 0) || CControl::isTypeOf(s);
}

CView* CVstWButton::newCopy() const { return new CVstWButton(*this); }

void CVstWButton::showValue()
{
    const int state = isOn() ? 1 : 0;
    if (showsState)
        button->setPressed(state != 0);
    if (showsCheck)
        button->setChecked(state);
}

// Stores the value unrounded and tells no listener. The dirty flag is cleared because the native
// button has already been updated.
void CVstWButton::setValue(float val)
{
    value = val;
    showValue();
    setDirty(false);
}

void CVstWButton::setFont(const wchar_t* face, int height, int width)
{
    button->setFont(face, height, width);
}

void CVstWButton::setEnabled(bool on) { button->setEnabled(on); }

CMessageResult CVstWButton::notify(CBaseObject* sender, const char* message)
{
    if (message && std::strcmp(message, kMsgNativeCommand) == 0) {
        // A sender of another type, or null, fails the cast and goes on to the base class. A
        // foreign tag is answered as unknown.
        if (const auto* command = dynamic_cast<const CNativeCommand*>(sender))
            return onCommand(command->id, command->code) == 0 ? kMessageNotified : kMessageUnknown;
    }
    return CControl::notify(sender, message);
}

long CVstWButton::onCommand(int id, int code)
{
    // The native button was created with the tag cast to int, so the comparison uses the same
    // cast.
    if (id != static_cast<int>(tag))
        return 1;
    if (code != platform::NativeButton::kClicked)
        return 0;
    // A radio button that is on stays on: no edit, nothing to tell.
    const bool stays = button->kind() == platform::NativeButton::Kind::RadioButton && isOn();
    // Toggles by the reading, not the number: 0.7 becomes 0 and 0.3 becomes 1.
    if (!stays)
        value = isOn() ? 0.0f : 1.0f;
    // The button gives the keyboard focus back.
    auto* host = dynamic_cast<CNativeButtonHost*>(button->host());
    if (CFrame* frame = host ? host->getFrame() : nullptr) {
        CView* focus = frame->getFocusView();
        // Focus is dropped only when this button's own view holds it, so a click does not take it
        // from another view.
        if (focus && focus == host->viewOf(*button))
            frame->setFocusView(nullptr);
    }
    // Runs even when a radio button stays on, so that the button shows the stored value again
    // after the click.
    showValue();
    if (stays)
        return 0;
    // The value has already changed here, so the listener reads the new one.
    beginEdit();
    if (listener)
        listener->valueChanged(this);
    endEdit();
    return 0;
}
