// Drawing onto a cairo surface with the pixel rules of the desktop the kit
// comes from: integer coordinates, and in the default copy mode no
// antialiasing of lines and shapes, so that a line of width 1 lands on exactly
// one row or column of pixels.
//
// Pixel rules (coordinates after the context's offset):
// - Lines (moveTo/lineTo, drawLines, framed polygons): a line from (x1, y) to
//   (x2, y) covers pixels x1 .. x2-1 of row y (the end point is left out, so
//   joined segments do not overlap); vertical lines likewise; wider lines grow
//   around that row/column. Diagonal lines run through the pixel centres.
// - drawRect framed: the outline lies inside the rectangle (pixels left and
//   right-1, top and bottom-1); filled: exactly the pixels of the rectangle.
// - Ellipses, arcs and polygons: the outline passes through the centres of
//   the pixels at its coordinates; filled ones cover the pixels whose centres
//   lie inside.
// - Arcs: angles in degrees, 0 at 3 o'clock, growing clockwise on the screen
//   (90 is 6 o'clock); an end angle below the start wraps round.
// - Strings: in a rectangle, vertically centred on the font's line height,
//   clipped to the rectangle; the opaque form fills it with the fill colour first.
// Colours are straight RGBA; alpha below 255 blends.
//
// A scaled frame's context draws through a cairo scale: coordinates stay the
// editor's, and the rules above hold for the scaled pixels (a line of width
// 1 at 200 % covers two rows).
#pragma once

#include "gui/CColor.h"
#include "gui/CFont.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CFrame;

enum CLineStyle {
    kLineSolid = 0,
    kLineOnOffDash, // dashes of 3 pixels with gaps of 3 (scaled by the line width)
};

enum CDrawMode {
    kCopyMode = 0, // aliased: crisp pixels
    kOrMode,       // treated as kCopyMode
    kXorMode,      // treated as kCopyMode
    kAntialias,    // antialiased lines and shapes
};

enum CDrawStyle {
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CHoriTxtAlign {
    kLeftText = 0,
    kCenterText,
    kRightText,
};

class CDrawContext : public CBaseObject {
public:
    // Draws through cr (the context takes a cairo reference of its own). The
    // frame may be null (an offscreen context on its own).
    CDrawContext(CFrame* pFrame, cairo_t* cr);
    ~CDrawContext() override;

    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Lines, with the frame colour, line width and line style.
    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    CPoint& getLoc(CPoint& where) const { return where = penLoc; }
    // numberOfLines segments: points[2i] to points[2i+1].
    void drawLines(const CPoint* points, const long& numberOfLines);
    // Closed polygon through numberOfPoints points; framed with the frame
    // colour, filled with the fill colour.
    void drawPolygon(const CPoint* pPoints, long numberOfPoints, const CDrawStyle drawStyle = kDrawStroked);
    void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
    void fillRect(const CRect& rect) { drawRect(rect, kDrawFilled); }
    // The arc of the ellipse inscribed in rect from startAngle to endAngle
    // (degrees); filled, it is the pie slice with the ellipse's centre.
    void drawArc(const CRect& rect, const float startAngle, const float endAngle,
                 const CDrawStyle drawStyle = kDrawStroked);
    void fillArc(const CRect& rect, const float startAngle, const float endAngle)
    {
        drawArc(rect, startAngle, endAngle, kDrawFilled);
    }
    void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
    void fillEllipse(const CRect& rect) { drawEllipse(rect, kDrawFilled); }

    void setLineStyle(CLineStyle style) { lineStyle = style; }
    CLineStyle getLineStyle() const { return lineStyle; }
    // Own dash pattern: count on/off lengths in pixels (count 0: solid).
    void setLineDash(const double* lengths, int count);
    void setLineWidth(CCoord width) { lineWidth = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setDrawMode(CDrawMode mode) { drawMode = mode; }
    CDrawMode getDrawMode() const { return drawMode; }

    void setFrameColor(const CColor color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setFillColor(const CColor color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }
    void setFontColor(const CColor color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }

    // size 0 keeps the font's own size, style -1 its own style.
    void setFont(const CFontRef font, const long& size = 0, const long& style = -1);
    CFontRef getFont() const { return font; }
    CCoord getFontSize() const { return fontSize; }
    // Advance width of a UTF-8 text in the current font, in pixels (at 100 %
    // whatever the context's scale, so that layouts do not move with it).
    CCoord getStringWidth(const char* pStr);
    // The width the text takes when drawn through this context's scale, in
    // the context's units, rounded up: what a box around drawn text needs
    // (hinted advances grow faster than the scale at some sizes).
    CCoord getDrawnStringWidth(const char* pStr);
    // UTF-8 text in rect with the font colour; opaque fills rect with the fill
    // colour first. Drawn as one line.
    void drawString(const char* pString, const CRect& rect, const short opaque = false,
                    const CHoriTxtAlign hAlign = kCenterText);
    // Text with its baseline's left end at point.
    void drawString(const char* pString, const CPoint& point, bool antialias = true);

    // Clipping, in the context's coordinates (offset applied).
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Every coordinate passed in is moved by offset before drawing.
    void setOffset(const CPoint& newOffset);
    CPoint getOffset() const { return offset; }

    CFrame* getFrame() const { return pFrame; }
    cairo_t* getCairo() const { return cr; }
    // Width and height of the surface drawn on, in the context's units (0
    // when unknown).
    CCoord getSurfaceWidth() const;
    CCoord getSurfaceHeight() const;
    // Surface pixels per unit of the context's coordinates: 1, or the scale a
    // scaled frame draws through (the cairo transform in force).
    double getScale() const;

    // Copies the part of an image of the context's scale (a bitmap resampled
    // to it, an offscreen's pixels) that starts at from (the context's units,
    // from the image's origin) pixel for pixel into rect, faded by alpha: into
    // the surface pixels whose centres rect holds, from the part's pixels
    // chosen by the same rule. At a fractional scale the two may differ by a
    // pixel (rect and the part fall differently on the pixel grid); then the
    // part's edge row or column is repeated, so that rect never shows a pixel
    // from outside its part (a strip's neighbouring frame, an offscreen's
    // unfilled edge) nor leaves one of its own empty. The part of rect beyond
    // the image stays untouched.
    void copyPixels(cairo_surface_t* image, const CRect& rect, const CPoint& from, double alpha = 1.0);

protected:
    void strokeSegment(const CPoint& from, const CPoint& to);
    void applyColor(const CColor& color);
    void applyStroke();
    void applyAntialias(bool crisp);
    void applyFont();
    void applyClip();

    CFrame* pFrame;
    cairo_t* cr;
    CPoint offset;
    CPoint penLoc;
    CRect clipRect; // device coordinates
    bool clipSet = false;
    CColor frameColor = kWhiteCColor;
    CColor fillColor = kBlackCColor;
    CColor fontColor = kWhiteCColor;
    CFontRef font = nullptr;
    CCoord fontSize = 12;
    long fontStyle = 0;
    CCoord lineWidth = 1;
    CLineStyle lineStyle = kLineSolid;
    CDrawMode drawMode = kCopyMode;
    double dash[8] = {};
    int dashCount = 0;
};

} // namespace VSTGUI
