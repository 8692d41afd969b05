/*
 * Turns a control's value into text and paints it over a background. draw() has valueToText() fill
 * a local buffer and passes it to drawText(), which lays down background, 3-D edges, shadow and
 * text in that order. The display holds a counted reference to its font, taken in setFont() or the
 * copy constructor and given up in the destructor.
 */
#include "gui/CParamDisplay.h"

#include <cstdio>
#include <cstring>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, const long style)
    : CControl(size, nullptr, 0, background), style(style)
{
    // Null selects the default font, so fontID is set from the start and draw() can rely on it.
    setFont(nullptr);
    backOffset = CPoint(0, 0);
}

CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other), stringConvert(other.stringConvert), stringConvert2(other.stringConvert2),
      string2FloatConvert(other.string2FloatConvert), userData(other.userData),
      horiTxtAlign(other.horiTxtAlign), style(other.style), fontID(other.fontID), fontColor(other.fontColor),
      backColor(other.backColor), frameColor(other.frameColor), shadowColor(other.shadowColor),
      bTextTransparencyEnabled(other.bTextTransparencyEnabled)
{
    // The copy shares the font and needs its own reference, as both destructors call forget().
    if (fontID)
        fontID->remember();
}

CParamDisplay::~CParamDisplay()
{
    if (fontID)
        fontID->forget();
}

void CParamDisplay::setFont(CFontRef font)
{
    if (!font)
        font = kNormalFontVerySmall;
    // Taken before the old font is let go: when the same font is set again, forgetting first could
    // delete it.
    font->remember();
    if (fontID)
        fontID->forget();
    fontID = font;
    setDirty();
}

void CParamDisplay::setStringConvert(StringConvert convert)
{
    // Clearing the other pointer matters, since valueToText() tries stringConvert2 first. userData
    // keeps its last value.
    stringConvert = convert;
    stringConvert2 = nullptr;
    setDirty();
}

void CParamDisplay::setStringConvert(StringConvertWithData convert, void* data)
{
    stringConvert2 = convert;
    userData = data;
    stringConvert = nullptr;
    setDirty();
}

void CParamDisplay::valueToText(float val, char* string) const
{
    // A converter that writes nothing then yields an empty string, not leftover bytes.
    string[0] = 0;
    if (stringConvert2)
        stringConvert2(val, string, userData);
    else if (stringConvert)
        stringConvert(val, string);
    else
        std::snprintf(string, kTextSize, "%2.2f", val);
    // Closes the text at byte 255 even if a converter filled the whole buffer, so string must have
    // room for kTextSize bytes. It cannot undo a write past the end.
    string[kTextSize - 1] = 0;
}

void CParamDisplay::draw(CDrawContext* pContext)
{
    char string[kTextSize];
    valueToText(value, string);
    drawText(pContext, string);
    setDirty(false);
}

void CParamDisplay::drawBackground(CDrawContext* pContext, CBitmap* newBack)
{
    // newBack wins over the control's own bitmap. With neither, a transparent display paints
    // nothing here and an opaque one fills with backColor.
    CBitmap* back = newBack ? newBack : pBackground;
    if (back) {
        if (bTransparencyEnabled)
            back->drawTransparent(pContext, size, backOffset);
        else
            back->draw(pContext, size, backOffset);
    } else if (!bTransparencyEnabled) {
        pContext->setFillColor(backColor);
        pContext->drawRect(size, kDrawFilled);
        // The plain frame gives way to the 3-D edges that drawText() adds.
        if (!(style & (k3DIn | k3DOut | kNoFrame))) {
            pContext->setLineWidth(1);
            pContext->setLineStyle(kLineSolid);
            pContext->setFrameColor(frameColor);
            pContext->drawRect(size);
        }
    }
}

void CParamDisplay::drawText(CDrawContext* pContext, const char* string, CBitmap* newBack)
{
    // Leaves out the background as well, not just the text.
    if (style & kNoDrawStyle)
        return;
    drawBackground(pContext, newBack);

    if (style & (k3DIn | k3DOut)) {
        // Light and dark edges: light top-left for a raised frame.
        const CColor light = {255, 255, 255, 90};
        const CColor dark = {0, 0, 0, 110};
        // k3DIn wins if both bits are set. The first stroke covers left and top, the second right
        // and bottom, and swapping their colours makes the frame look sunken or raised.
        const bool in = (style & k3DIn) != 0;
        pContext->setLineWidth(1);
        pContext->setLineStyle(kLineSolid);
        pContext->setFrameColor(in ? dark : light);
        pContext->moveTo(CPoint(size.left, size.bottom - 1));
        pContext->lineTo(CPoint(size.left, size.top));
        pContext->lineTo(CPoint(size.right, size.top));
        pContext->setFrameColor(in ? light : dark);
        pContext->moveTo(CPoint(size.right - 1, size.top + 1));
        pContext->lineTo(CPoint(size.right - 1, size.bottom - 1));
        pContext->lineTo(CPoint(size.left, size.bottom - 1));
    }

    // Background and edges are already painted, so an empty text still leaves a complete box.
    if (style & kNoTextStyle || !string || !*string)
        return;
    pContext->setFont(fontID);
    // A pixel of room at either side so that left and right aligned text
    // does not touch the frame.
    CRect textRect(size);
    textRect.inset(horiTxtAlign == kCenterText ? 0 : 2, 0);
    // Drawn first, one pixel right and down, so that the text lies on top of it.
    if (style & kShadowText) {
        CRect shadow(textRect);
        shadow.offset(1, 1);
        pContext->setFontColor(shadowColor);
        pContext->drawString(string, shadow, false, horiTxtAlign);
    }
    pContext->setFontColor(fontColor);
    // The fill colour serves the box that drawString() paints behind the text when text
    // transparency is off.
    pContext->setFillColor(backColor);
    pContext->drawString(string, textRect, !bTextTransparencyEnabled, horiTxtAlign);
}

bool CParamDisplay::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CParamDisplay") == 0) || CControl::isTypeOf(s);
}

} // namespace VSTGUI
