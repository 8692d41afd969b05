#include "platform/NativeButton.h"
#include "platform/Utf8.h"

namespace platform {

NativeButton::NativeButton(NativeButtonHost* host, Kind kind, const char* text, const NativeRect& rect,
                           int id, bool visible)
    : host_(host), kind_(kind), id_(id), text_(text ? text : ""), rect_(rect), visible_(visible)
{
    if (host_)
        host_->buttonCreated(*this);
}

NativeButton::~NativeButton()
{
    if (host_)
        host_->buttonDestroyed(*this);
}

void NativeButton::changed()
{
    if (host_)
        host_->buttonChanged(*this);
}

void NativeButton::setText(const char* text)
{
    std::string t = text ? text : "";
    if (t == text_)
        return;
    text_ = std::move(t);
    changed();
}

void NativeButton::setRect(const NativeRect& rect)
{
    if (rect == rect_)
        return;
    changed(); // old place
    rect_ = rect;
    changed();
}

void NativeButton::setFont(const char* face, int height, int width)
{
    fontFace_ = face ? face : "";
    fontHeight_ = height > 0 ? height : 0;
    fontWidth_ = width > 0 ? width : 0;
    changed();
}

void NativeButton::setFont(const wchar_t* face, int height, int width)
{
    setFont(wideToUtf8(face).c_str(), height, width);
}

void NativeButton::setPressed(bool on)
{
    if (on == pressed_)
        return;
    pressed_ = on;
    changed();
}

void NativeButton::setChecked(int state)
{
    state = state != 0 ? 1 : 0;
    if (state == checked_)
        return;
    checked_ = state;
    changed();
}

void NativeButton::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    changed();
}

void NativeButton::setVisible(bool on)
{
    if (on == visible_)
        return;
    visible_ = on;
    changed();
}

void NativeButton::setTooltip(const char* text) { tooltip_ = text ? text : ""; }

void NativeButton::click()
{
    if (host_ && enabled_ && visible_)
        host_->buttonCommand(id_, kClicked);
}

std::string wideToUtf8(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        auto c = static_cast<unsigned long>(*text);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            // UTF-16: a high surrogate followed by a low one is one character.
            const auto next = static_cast<unsigned long>(text[1]) & 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++text;
                appendUtf8(out, c);
                continue;
            }
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD; // not a character: the replacement mark
        appendUtf8(out, c);
    }
    return out;
}

} // namespace platform
