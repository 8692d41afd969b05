/*
 * Lays out a small text box in setText() and paints the stored result in draw(). The line
 * rectangles use the font size of that moment, so setFont() has to come before setText() to affect
 * them. setText() does not mark the view dirty; the redraw has to be requested by the caller.
 */
#include "views/CFlyingDisplay.h"

#include <cstring>

using namespace VSTGUI;

CFlyingDisplay::CFlyingDisplay(const CRect& bounds_, int defaultWidth_, int defaultHeight_, int mode_,
                               const CColor& textColour_, const CColor& backColour_)
    : CView(bounds_), bounds(bounds_), centre(bounds_.getCenter()), defaultWidth(defaultWidth_),
      defaultHeight(defaultHeight_), mode(mode_), font(kNormalFont), backColour(backColour_),
      textColour(textColour_), borderColour(textColour_)
{}

void CFlyingDisplay::setBorderColour(const CColor& colour) { borderColour = colour; }

void CFlyingDisplay::setFont(CFontRef font_, int size)
{
    if (font_)
        font = font_;
    if (size > 0)
        fontSize = size;
}

void CFlyingDisplay::setText(const char* text, const CPoint& anchor, int width, int height, int mode_)
{
    const int w = width < 0 ? defaultWidth : width;
    const int h = height < 0 ? defaultHeight : height;
    const int placement = mode_ < 0 ? mode : mode_;

    int cx = anchor.x;
    int cy = anchor.y;
    if (placement == 1) {
        if (cx < bounds.left + w / 2)
            cx = bounds.left + w / 2;
        else if (cx > bounds.right - w / 2)
            cx = bounds.right - w / 2;
        // Centres the box 1.5 heights above the anchor: with h 20 and anchor y 100, cy is 70. If
        // the top would leave the bounds, adding 4 heights puts it below instead, at 150.
        cy = anchor.y - static_cast<int>(1.5 * h);
        if (cy < bounds.top + h / 2)
            cy += 4 * h;
    }
    box = CRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);

    lineCount = 0;
    // Null text is laid out as one empty line.
    const char* p = text ? text : "";
    while (lineCount < kMaxLines) {
        const char* end = std::strchr(p, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        // Longer lines are cut to leave room for the terminating zero; lines beyond kMaxLines are
        // dropped.
        const std::size_t kept = length < kLineLength - 1 ? length : kLineLength - 1;
        std::memcpy(lines[lineCount], p, kept);
        lines[lineCount][kept] = '\0';
        ++lineCount;
        if (!end)
            break;
        p = end + 1;
    }

    // A font size of 10 gives steps of 12 pixels. The box does not grow with the number of lines,
    // so its height has to suit the text.
    const double lineHeight = fontSize * 1.2;
    for (int j = 0; j < lineCount; ++j)
        lineRects[j] = CRect(box.left, box.top + static_cast<int>(j * lineHeight) + 1, box.right,
                             box.top + static_cast<int>((j + 1) * lineHeight) + 1);
}

void CFlyingDisplay::draw(CDrawContext* context)
{
    context->setFillColor(backColour);
    context->fillRect(box);
    context->setFont(font, fontSize);
    context->setFontColor(textColour);
    context->setFrameColor(textColour);
    context->setLineStyle(kLineSolid);
    context->setLineWidth(1);
    for (int j = 0; j < lineCount; ++j)
        context->drawString(lines[j], lineRects[j], false, align);
    context->setFrameColor(borderColour);
    context->drawRect(box, kDrawStroked);
    setDirty(false);
}
