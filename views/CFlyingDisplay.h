// A small text box that follows a point and stays inside its bounds: the
// read-out of a value being dragged. Drawn by its owner into its own image
// (not added to a frame). Editor thread only.
#pragma once

#include "gui/CView.h"

class CFlyingDisplay : public VSTGUI::CView {
public:
    static constexpr int kMaxLines = 6;
    static constexpr int kLineLength = 32;

    // bounds in the owner's coordinates; the default box size; placement
    // mode 1 puts the box above the point (below it near the top edge).
    CFlyingDisplay(const VSTGUI::CRect& bounds, int defaultWidth, int defaultHeight, int mode,
                   const VSTGUI::CColor& textColour, const VSTGUI::CColor& backColour);
    CFlyingDisplay(const CFlyingDisplay& other) = default;
    ~CFlyingDisplay() override = default;

    void setBorderColour(const VSTGUI::CColor& colour);
    // Font and its size in px; lines are 1.2 sizes apart (from the next setText).
    void setFont(VSTGUI::CFontRef font, int size);
    VSTGUI::CFontRef getFont() const { return font; }
    int getFontSize() const { return fontSize; }
    // Lines split at '\n' (at most six, each cut to 31 characters); width,
    // height or mode below 0 take the defaults.
    void setText(const char* text, const VSTGUI::CPoint& anchor, int width = -1, int height = -1,
                 int mode = -1);
    void draw(VSTGUI::CDrawContext* context) override;

    const VSTGUI::CRect& getBox() const { return box; }
    int getLineCount() const { return lineCount; }
    const char* getLine(int i) const { return lines[i]; }
    const VSTGUI::CRect& getLineRect(int i) const { return lineRects[i]; }

private:
    VSTGUI::CRect bounds;
    VSTGUI::CPoint centre;
    VSTGUI::CRect box;
    char lines[kMaxLines][kLineLength] = {};
    VSTGUI::CRect lineRects[kMaxLines];
    int lineCount = 0;
    int defaultWidth;
    int defaultHeight;
    int mode;
    VSTGUI::CFontRef font;
    int fontSize = 9;
    VSTGUI::CHoriTxtAlign align = VSTGUI::kCenterText;
    VSTGUI::CColor backColour;
    VSTGUI::CColor textColour;
    VSTGUI::CColor borderColour;
};
