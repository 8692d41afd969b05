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
constexpr CCoord kPadding = 4;
constexpr CCoord kLineHeight = 14;
// Box below and right of the pointer, as desktop tooltips sit.
constexpr CCoord kPointerGapX = 4;
constexpr CCoord kPointerGapY = 20;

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
    if (view && view->getAttributeSize(kCViewTooltipAttribute, size) && size > 1) {
        currentView = view;
        currentView->remember();
        enteredAt = CFrame::getTicks();
    }
}

void CTooltipSupport::onMouseExited(CView* view, CFrame*)
{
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
    if (!currentView->isAttached() || !currentView->isVisible()) {
        onMouseExited(currentView, frame);
        return;
    }
    if (!showing && CFrame::getTicks() - enteredAt >= delay)
        show();
}

void CTooltipSupport::show()
{
    long size = 0;
    if (!currentView->getAttributeSize(kCViewTooltipAttribute, size) || size <= 1)
        return;
    std::string text(static_cast<std::size_t>(size), '\0');
    long got = 0;
    if (!currentView->getAttribute(kCViewTooltipAttribute, size, text.data(), got))
        return;
    text.resize(std::strlen(text.c_str()));
    if (text.empty())
        return;
    std::vector<std::string> lines = splitLines(text);

    COffscreenContext measure(frame, 1, 1);
    measure.setFont(kNormalFontSmall);
    CCoord width = 0;
    for (const std::string& line : lines)
        width = std::max(width, measure.getStringWidth(line.c_str()));
    const CCoord boxWidth = width + 2 * kPadding;
    const CCoord boxHeight = static_cast<CCoord>(lines.size()) * kLineHeight + 2 * kPadding - 2;

    CPoint where;
    frame->getCurrentMouseLocation(where);
    CRect frameSize;
    frame->getSize(frameSize);
    CCoord x = where.h + kPointerGapX;
    CCoord y = where.v + kPointerGapY;
    if (y + boxHeight > frameSize.bottom)
        y = where.v - boxHeight - 4;
    x = std::max<CCoord>(0, std::min(x, frameSize.right - boxWidth));
    y = std::max<CCoord>(0, std::min(y, frameSize.bottom - boxHeight));

    auto* box = new TooltipView(CRect(x, y, x + boxWidth, y + boxHeight), std::move(lines));
    frame->setOverlayView(box);
    box->forget();
    shownText = text;
    showing = true;
}

void CTooltipSupport::hide()
{
    if (!showing)
        return;
    showing = false;
    shownText.clear();
    if (frame)
        frame->setOverlayView(nullptr);
}

} // namespace VSTGUI
