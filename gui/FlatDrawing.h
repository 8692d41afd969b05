// Antialiased shapes for the stock controls' own look (flat, rounded), drawn
// straight through the context's cairo handle with its offset and clip.
#pragma once

#include "gui/CColor.h"
#include "gui/CDrawContext.h"
#include "gui/CRect.h"

namespace VSTGUI::flat {

// The palette the drawn controls share.
// Warm greys and an amber accent, the colours of the editor's artwork.
inline constexpr CColor kFace = {62, 58, 52, 255}; // control body
inline constexpr CColor kFaceHover = {76, 71, 63, 255};
inline constexpr CColor kTrack = {32, 30, 27, 255}; // grooves, unlit parts
inline constexpr CColor kOutline = {22, 21, 19, 255};
inline constexpr CColor kAccent = {232, 178, 58, 255}; // value, focus, checks
inline constexpr CColor kAccentDark = {176, 128, 34, 255};
inline constexpr CColor kOnAccent = {24, 20, 12, 255}; // marks and text on the accent
inline constexpr CColor kText = {232, 235, 240, 255};
inline constexpr CColor kTextDisabled = {132, 126, 114, 255};

// The colour c with alpha times a / 255.
CColor faded(const CColor& c, unsigned char a);
// c mixed towards white (amount > 0) or black (amount < 0), amount in -1 .. 1.
CColor shaded(const CColor& c, float amount);

// Rectangles take the context's coordinates (before its offset), as
// CDrawContext does; the shapes fill exactly rect.
void fillRoundRect(CDrawContext* context, const CRect& rect, double radius, const CColor& color);
// A line of width lineWidth just inside rect.
void strokeRoundRect(CDrawContext* context, const CRect& rect, double radius, double lineWidth,
                     const CColor& color);
void fillCircle(CDrawContext* context, double cx, double cy, double radius, const CColor& color);
void strokeCircle(CDrawContext* context, double cx, double cy, double radius, double lineWidth,
                  const CColor& color);
// Arc from angle a0 to a1 in radians, mathematical sense (counter-clockwise,
// y up); the path goes the short or long way as the signs say (a1 < a0 runs
// clockwise on the screen), with round caps.
void strokeArc(CDrawContext* context, double cx, double cy, double radius, double a0, double a1,
               double lineWidth, const CColor& color);
// Line with round caps.
void strokeLine(CDrawContext* context, double x0, double y0, double x1, double y1, double lineWidth,
                const CColor& color);

} // namespace VSTGUI::flat
