/*
 * Keeps two lists of positions and strokes them as straight lines across one rectangle,
 * horizontals before verticals. The constructor and setTicks both replace the lists through
 * copyPositions, and the setters only store, so a change shows once the owner calls drawGrid
 * again. Positions share the coordinates of area and are not checked against it.
 */
#include "views/CGridDisplay.h"

using namespace VSTGUI;

namespace {

std::vector<int> copyPositions(int count, const int* positions)
{
    if (count <= 0 || !positions)
        return {};
    return std::vector<int>(positions, positions + count);
}

} // namespace

CGridDisplay::CGridDisplay(const CRect& area_, int xCount, int yCount, const int* xPositions,
                           const int* yPositions, const CColor& colour)
    : CView(area_), area(area_), lineColour(colour), borderColour(colour)
{
    setTicks(xCount, yCount, xPositions, yPositions);
}

void CGridDisplay::setTicks(int xCount, int yCount, const int* xPositions, const int* yPositions)
{
    xs = copyPositions(xCount, xPositions);
    ys = copyPositions(yCount, yPositions);
}

void CGridDisplay::setGridColours(const CColor& line, const CColor& border)
{
    lineColour = line;
    borderColour = border;
}

void CGridDisplay::drawGrid(CDrawContext* context)
{
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(lineColour);
    for (int y : ys) {
        context->moveTo(CPoint(area.left, y));
        context->lineTo(CPoint(area.right, y));
    }
    for (int x : xs) {
        context->moveTo(CPoint(x, area.top));
        context->lineTo(CPoint(x, area.bottom));
    }
    // The border comes last so that it covers the line ends on the edges.
    context->setFrameColor(borderColour);
    context->drawRect(area, kDrawStroked);
}
