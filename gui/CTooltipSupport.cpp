/*
 * Shows and hides one tooltip in response to the frame's mouse events and idle calls. Entering a
 * view with a tooltip text references that view and starts a clock, movement restarts the clock,
 * and the idle call builds the box once the delay is over. Leaving the view or pressing a button
 * drops both the box and the view. The box is a view handed to the frame as its overlay; only its
 * text, lines and rectangle are kept here. currentView is either null or holds one reference,
 * which must be given back before the pointer changes.
 */
#include "gui/CTooltipSupport.h"

#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace VSTGUI {

namespace {

constexpr CColor kTooltipBack = {255, 255, 225, 255};
constexpr CColor kTooltipText = {0, 0, 0, 255};
constexpr CColor kTooltipBorder = {118, 118, 118, 255};
constexpr CCoord kPadding = 5;
constexpr CCoord kLineHeight = 14;
// Room between the box and what it keeps clear of, and right of the pointer.
constexpr CCoord kGap = 4;

// Returns at least one line: "" gives one empty line and "a\n" gives "a" and "". Carriage returns
// are dropped, so "a\r\nb" splits like "a\nb".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// The box the frame draws on top of everything while a tooltip shows.
class TooltipView : public CView {
public:
    TooltipView(const CRect& size, std::vector<std::string> lines) : CView(size), lines(std::move(lines))
    {
        // The box may end up under the pointer when no side has room, so it is marked as not
        // taking the mouse.
        setMouseEnabled(false);
    }

    void draw(CDrawContext* context) override
    {
        context->setFillColor(kTooltipBack);
        context->drawRect(size, kDrawFilled);
        context->setFrameColor(kTooltipBorder);
        context->setLineWidth(1);
        context->setLineStyle(kLineSolid);
        context->drawRect(size, kDrawStroked);
        context->setFont(kNormalFontSmall);
        context->setFontColor(kTooltipText);
        // Line tops lie 4, 18, 32... below the box's top; show() computes the box height from the
        // same constants, so change both together.
        CRect line(size.left + kPadding, size.top + kPadding - 1, size.right - kPadding,
                   size.top + kPadding - 1 + kLineHeight);
        for (const std::string& text : lines) {
            context->drawString(text.c_str(), line, false, kLeftText);
            line.offset(0, kLineHeight);
        }
        setDirty(false);
    }

private:
    std::vector<std::string> lines;
};

} // namespace

// With a frame, the caller's pointer is only borrowed afterwards. With a null frame nobody takes
// the object over and onIdle() does nothing.
CTooltipSupport::CTooltipSupport(CFrame* frame, long delay) : frame(frame), delay(delay)
{
    if (frame) {
        // The frame keeps the only reference.
        frame->setMouseObserver(this);
        forget();
    }
}

CTooltipSupport::~CTooltipSupport()
{
    hide();
    if (currentView)
        currentView->forget();
}

void CTooltipSupport::onMouseEntered(CView* view, CFrame*)
{
    hide();
    if (currentView)
        currentView->forget();
    currentView = nullptr;
    long size = 0;
    // The stored size counts the terminating zero, so a size of 1 is an empty text and starts no
    // tooltip.
    if (view && view->getAttributeSize(kCViewTooltipAttribute, size) && size > 1) {
        currentView = view;
        currentView->remember();
        enteredAt = CFrame::getTicks();
    }
}

void CTooltipSupport::onMouseExited(CView* view, CFrame*)
{
    // An exit reported for some other view must not drop the view entered since.
    if (view != currentView)
        return;
    hide();
    if (currentView)
        currentView->forget();
    currentView = nullptr;
}

void CTooltipSupport::onMouseMoved(CFrame*, const CPoint&)
{
    // The delay counts from the moment the pointer comes to rest.
    if (!showing)
        enteredAt = CFrame::getTicks();
}

void CTooltipSupport::onMouseDown(CFrame*, const CPoint&)
{
    hide();
    if (currentView)
        currentView->forget();
    currentView = nullptr;
}

void CTooltipSupport::onIdle()
{
    if (!currentView || !frame)
        return;
    // A view can be taken out or hidden while the pointer rests on it. The reference held here
    // keeps the pointer valid for this check, and the case is handled like an exit.
    if (!currentView->isAttached() || !currentView->isVisible()) {
        onMouseExited(currentView, frame);
        return;
    }
    if (!showing && CFrame::getTicks() - enteredAt >= delay)
        show();
}

void CTooltipSupport::show()
{
    // The attribute is read afresh because it may have changed since the pointer entered. An early
    // return leaves showing false, so the next idle tries again.
    long size = 0;
    if (!currentView->getAttributeSize(kCViewTooltipAttribute, size) || size <= 1)
        return;
    std::string text(static_cast<std::size_t>(size), '\0');
    long got = 0;
    if (!currentView->getAttribute(kCViewTooltipAttribute, size, text.data(), got))
        return;
    // Cuts the text at its first zero: the 5 stored bytes of "Gain" become 4 characters.
    text.resize(std::strlen(text.c_str()));
    if (text.empty())
        return;
    // Measured as drawn at the frame's scale, where the text may be wider than at 100 %.
    COffscreenContext measure(frame, 1, 1);
    measure.setFont(kNormalFontSmall);
    auto widthOf = [&measure](const std::string& line) { return measure.getDrawnStringWidth(line.c_str()); };
    std::vector<std::string> lines = wrapLines(text, kWrapWidth, widthOf);
    CCoord width = 0;
    for (const std::string& line : lines)
        width = std::max(width, widthOf(line));
    const CCoord boxWidth = width + 2 * kPadding;
    // The -2 matches text starting kPadding - 1 below the top: two lines need 4 + 28 + 4 = 36.
    const CCoord boxHeight = static_cast<CCoord>(lines.size()) * kLineHeight + 2 * kPadding - 2;

    // The view in frame coordinates, with the area that belongs to it.
    CRect avoid = currentView->getFrameRect();
    CRect area;
    long areaSize = 0;
    // getAttribute also succeeds for a shorter blob, which would fill only part of area, hence the
    // exact size check.
    if (currentView->getAttribute(kCViewTooltipAreaAttribute, sizeof area, &area, areaSize) &&
        areaSize == sizeof area)
        avoid.unite(area);

    CPoint where;
    frame->getCurrentMouseLocation(where);
    CRect frameSize;
    frame->getSize(frameSize);
    shownRect = placeBox(boxWidth, boxHeight, avoid, where, frameSize);
    shownLines = lines;

    auto* box = new TooltipView(shownRect, std::move(lines));
    frame->setOverlayView(box);
    box->forget();
    shownText = text;
    showing = true;
}

// Fills lines greedily. With 10 px per character and width 50, "ab cd ef" gives "ab cd" (exactly
// 50 still fits) and "ef".
std::vector<std::string> CTooltipSupport::wrapLines(const std::string& text, CCoord width,
                                                    const std::function<CCoord(const std::string&)>& measure)
{
    std::vector<std::string> out;
    for (const std::string& paragraph : splitLines(text)) {
        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            const std::size_t space = paragraph.find(' ', i);
            const std::size_t end = space == std::string::npos ? paragraph.size() : space;
            const std::string word = paragraph.substr(i, end - i);
            i = end + 1;
            // Leading and repeated spaces produce empty words, which are skipped, so runs of
            // spaces shrink to one.
            if (word.empty())
                continue;
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(longer) > width) {
                out.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Runs for an empty paragraph too, which keeps blank lines in the box.
        out.push_back(line);
    }
    return out;
}

// Example: frame 0, 0, 400, 300, box 100 x 30, avoid 20, 250, 60, 290, pointer 40, 270. Below
// would end at 324 and fails; above gives 44, 216, 144, 246 and is taken.
CRect CTooltipSupport::placeBox(CCoord width, CCoord height, const CRect& avoid, const CPoint& pointer,
                                const CRect& frame)
{
    // low wins when the box is larger than the frame and high falls below low, so the box then
    // starts at the frame's left or top edge.
    auto clamp = [](CCoord v, CCoord low, CCoord high) { return std::max(low, std::min(v, high)); };
    // Along a side: start at the pointer, kept inside the frame.
    const CCoord x = clamp(pointer.h + kGap, frame.left, frame.right - width);
    const CCoord y = clamp(pointer.v, frame.top, frame.bottom - height);
    const CRect candidates[4] = {
        CRect(x, avoid.bottom + kGap, x + width, avoid.bottom + kGap + height),
        CRect(x, avoid.top - kGap - height, x + width, avoid.top - kGap),
        CRect(avoid.right + kGap, y, avoid.right + kGap + width, y + height),
        CRect(avoid.left - kGap - width, y, avoid.left - kGap, y + height),
    };
    auto inside = [&frame](const CRect& r) {
        return r.left >= frame.left && r.top >= frame.top && r.right <= frame.right &&
               r.bottom <= frame.bottom;
    };
    for (const CRect& r : candidates)
        if (inside(r))
            return r;
    // No side has room: the one with the most, the box kept inside the frame.
    const CCoord room[4] = {frame.bottom - avoid.bottom, avoid.top - frame.top, frame.right - avoid.right,
                            avoid.left - frame.left};
    // room must keep the order of candidates, as the index is shared. On a tie the first entry
    // wins.
    const int best = static_cast<int>(std::max_element(room, room + 4) - room);
    CRect r = candidates[best];
    r.offset(clamp(r.left, frame.left, frame.right - width) - r.left,
             clamp(r.top, frame.top, frame.bottom - height) - r.top);
    return r;
}

// Leaves currentView alone; callers release it themselves. Repeated calls do nothing.
void CTooltipSupport::hide()
{
    if (!showing)
        return;
    showing = false;
    shownText.clear();
    shownLines.clear();
    shownRect = CRect();
    if (frame)
        frame->setOverlayView(nullptr);
}

} // namespace VSTGUI
