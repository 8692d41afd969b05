/*
 * Paints a platform button and turns mouse and key input into its click(). update() pulls the
 * rectangle and tooltip from the button, while draw() reads kind, state, font and text afresh at
 * each paint. A press starts tracking, moves keep trackInside current, and the release ends the
 * gesture and decides on the click. detach() may null the button between events, so the methods
 * test it before use.
 */
#include "gui/CNativeButtonView.h"

#include "gui/CFont.h"
#include "gui/FlatDrawing.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

namespace {

CRect toRect(const platform::NativeRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

constexpr CCoord kDefaultFontHeight = 12;

} // namespace

CNativeButtonView::CNativeButtonView(platform::NativeButton* button)
    : CView(button ? toRect(button->rect()) : CRect()), button(button)
{
    bTransparencyEnabled = true;
    update();
}

// Ends by marking the view dirty even when the rectangle and tooltip are the same, so it also
// serves to repaint after a change of state or text.
void CNativeButtonView::update()
{
    if (!button)
        return;
    const CRect r = toRect(button->rect());
    if (r != size)
        setViewSize(r);
    mouseableArea = size;
    const std::string& tip = button->tooltip();
    // The stored length counts the closing zero: "Mute" takes 5 bytes. An empty tip removes the
    // attribute so that an earlier one does not linger.
    if (tip.empty())
        removeAttribute(kCViewTooltipAttribute);
    else
        setAttribute(kCViewTooltipAttribute, static_cast<long>(tip.size() + 1), tip.c_str());
    setDirty();
}

void CNativeButtonView::draw(CDrawContext* pContext)
{
    // Cleared ahead of the null test, so a detached view does not stay dirty.
    setDirty(false);
    if (!button)
        return;
    using Kind = platform::NativeButton::Kind;
    const Kind kind = button->kind();
    const bool enabled = button->enabled();
    // A set pressed state lights a PushButton alone; the other kinds look pushed just while
    // tracking.
    const bool pushed = isTracking() || (kind == Kind::PushButton && button->pressed());

    const char* face = button->fontFace().empty() ? "Arial" : button->fontFace().c_str();
    const CCoord height = button->fontHeight() > 0 ? button->fontHeight() : kDefaultFontHeight;
    // forget() gives up this method's own reference once the context has been handed the font;
    // without it each paint would leak one.
    auto* font = new CFontDesc(face, height);
    pContext->setFont(font);
    font->forget();

    if (kind == Kind::PushButton || kind == Kind::KickButton) {
        CRect r(size);
        CColor fill = hover && enabled ? flat::kFaceHover : flat::kFace;
        CColor edge = flat::shaded(flat::kFace, 0.12f);
        if (pushed) {
            fill = flat::kAccentDark;
            edge = flat::kAccent;
        }
        // The fade comes last, so a disabled button whose pressed state is set shows a dimmed
        // accent.
        if (!enabled) {
            fill = flat::faded(fill, 120);
            edge = flat::faded(edge, 120);
        }
        flat::fillRoundRect(pContext, r, 4.0, fill);
        flat::strokeRoundRect(pContext, r, 4.0, 1.0, edge);
        pContext->setFontColor(!enabled ? flat::kTextDisabled : pushed ? flat::kOnAccent : flat::kText);
        CRect text(r);
        if (pushed)
            text.offset(0, 1);
        pContext->drawString(button->text().c_str(), text, false, kCenterText);
        return;
    }

    // Check box and radio button: the mark at the left, the text after it.
    const CCoord box = std::max<CCoord>(8, std::min<CCoord>(14, size.height() - 2));
    // The mark is the height less 2, held to 8..14, and centred: a view 20 high gives box 14 at
    // top + 3, one 12 high gives box 10 at top + 1.
    const CCoord top = size.top + (size.height() - box) / 2;
    const CRect mark(size.left + 1, top, size.left + 1 + box, top + box);
    const bool checked = button->checked() != 0;
    CColor accent = enabled ? flat::kAccent : flat::faded(flat::kAccent, 110);
    CColor ring = pushed || (hover && enabled) ? flat::kAccent : flat::shaded(flat::kFace, 0.25f);
    if (!enabled)
        ring = flat::faded(ring, 110);
    const double cx = mark.left + box / 2.0;
    const double cy = mark.top + box / 2.0;
    if (kind == Kind::CheckBox) {
        flat::fillRoundRect(pContext, mark, 3.0, checked ? accent : flat::kTrack);
        if (!checked || pushed)
            flat::strokeRoundRect(pContext, mark, 3.0, 1.0, ring);
        if (checked) {
            // The check mark is laid out for a box of 14 and scaled from there: with box 10, s is
            // about 0.71 and the corner at 6.0 lands about 4.3 pixels in.
            const double s = box / 14.0;
            flat::strokeLine(pContext, mark.left + 3.5 * s, cy + 0.2 * s, mark.left + 6.0 * s, cy + 2.8 * s,
                             1.8 * s, flat::kOnAccent);
            flat::strokeLine(pContext, mark.left + 6.0 * s, cy + 2.8 * s, mark.left + 10.8 * s, cy - 2.8 * s,
                             1.8 * s, flat::kOnAccent);
        }
    } else {
        flat::fillCircle(pContext, cx, cy, box / 2.0, flat::kTrack);
        // A stroke straddles its radius: with box 14, radius 6.25 and width 1.5 cover 5.5 to 7,
        // flush with the disc's edge. The dot then has radius 3.5.
        flat::strokeCircle(pContext, cx, cy, box / 2.0 - 0.75, 1.5, checked ? accent : ring);
        if (checked)
            flat::fillCircle(pContext, cx, cy, box / 2.0 - 3.5, accent);
    }
    pContext->setFontColor(enabled ? labelColor : flat::kTextDisabled);
    CRect text(mark.right + 5, size.top, size.right, size.bottom);
    pContext->drawString(button->text().c_str(), text, false, kLeftText);
}

CMouseEventResult CNativeButtonView::onMouseDown(CPoint& where, const long& buttons)
{
    if (!button || !button->enabled() || !(buttons & kLButton))
        return kMouseEventNotHandled;
    tracking = true;
    trackInside = true;
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!tracking)
        return kMouseEventNotHandled;
    const bool inside = size.pointInside(where);
    // Repaints just when the pointer crosses the edge, not on every move.
    if (inside != trackInside) {
        trackInside = inside;
        setDirty();
    }
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseUp(CPoint& where, const long& buttons)
{
    if (!tracking)
        return kMouseEventNotHandled;
    // Ended before click() runs, so a repaint during the click no longer shows the button pushed.
    tracking = false;
    const bool inside = size.pointInside(where);
    setDirty();
    // The release point decides, and the button may have been detached since the press.
    if (inside && button) {
        // The click may take this view off the frame.
        remember();
        button->click();
        forget();
    }
    // forget() may have dropped the last reference, so no member is touched from here on.
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseEntered(CPoint& where, const long& buttons)
{
    hover = true;
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseExited(CPoint& where, const long& buttons)
{
    hover = false;
    setDirty();
    return kMouseEventHandled;
}

long CNativeButtonView::onKeyDown(VstKeyCode& keyCode)
{
    // 1 reports the key as used, -1 leaves it to the caller. A key clicks at once, without a
    // pushed phase.
    if (!button || !button->enabled())
        return -1;
    if (keyCode.virt == vst::VKEY_SPACE || keyCode.virt == vst::VKEY_RETURN ||
        keyCode.virt == vst::VKEY_ENTER || keyCode.character == ' ') {
        remember();
        button->click();
        forget();
        return 1;
    }
    return -1;
}

bool CNativeButtonView::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CNativeButtonView") == 0) || CView::isTypeOf(s);
}

} // namespace VSTGUI
