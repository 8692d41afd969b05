// Grid lines at the major tick positions of two scales, and a border, drawn
// by the owner into its own image (not added to a frame). Editor thread only.
#pragma once

#include "gui/CView.h"

#include <vector>

class CGridDisplay : public VSTGUI::CView {
public:
    // area in the owner's coordinates; x positions of vertical lines, y
    // positions of horizontal lines (copied; null with a count of 0 is fine).
    CGridDisplay(const VSTGUI::CRect& area, int xCount, int yCount, const int* xPositions,
                 const int* yPositions, const VSTGUI::CColor& colour);
    CGridDisplay(const CGridDisplay& other) = default;
    ~CGridDisplay() override = default;

    void setTicks(int xCount, int yCount, const int* xPositions, const int* yPositions);
    void setGridColours(const VSTGUI::CColor& line, const VSTGUI::CColor& border);
    void drawGrid(VSTGUI::CDrawContext* context);

    const std::vector<int>& getXPositions() const { return xs; }
    const std::vector<int>& getYPositions() const { return ys; }

private:
    VSTGUI::CRect area;
    VSTGUI::CColor lineColour;
    VSTGUI::CColor borderColour;
    std::vector<int> xs;
    std::vector<int> ys;
};
