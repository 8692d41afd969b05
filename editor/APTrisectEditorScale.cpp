// APTrisectEditor: the window's scale. Offered factors 100 % to 200 %; the
// user's choice (the button in the title strip) is kept in the per-user
// settings file, never in the plug-in's state; without one the screen's
// scale decides, snapped to the nearest factor offered.
#include "editor/APTrisectEditor.h"

#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "gui/FlatDrawing.h"
#include "platform/ScreenScale.h"
#include "platform/UserSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kApplication = "Trisect";
constexpr const char* kScaleSetting = "scale";

// In the title strip, left of the brand line.
const VSTGUI::CRect kScaleButtonRect(1040, 21, 1096, 41);

// Cycles through the offered factors: a left click forward, a right click
// (or shift-click) back; shows the factor it holds ("150 %").
class ScaleButton : public VSTGUI::CControl {
public:
    ScaleButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, int percent)
        : CControl(size, listener, tag, nullptr), percent(percent)
    {}

    int getPercent() const { return percent; }
    // Redraws only on a change and does not notify the listener, so applyPendingScale can correct
    // the label without queueing another scale change.
    void setPercent(int p)
    {
        if (p != percent) {
            percent = p;
            setDirty(true);
        }
    }

    void draw(VSTGUI::CDrawContext* context) override
    {
        using namespace VSTGUI;
        CRect face(size);
        face.inset(1, 1);
        flat::fillRoundRect(context, face, 3.0, hover ? flat::kFaceHover : flat::kFace);
        flat::strokeRoundRect(context, face, 3.0, 1.0, flat::kOutline);
        char text[16];
        std::snprintf(text, sizeof text, "%d %%", percent);
        context->setFont(kNormalFontSmaller);
        context->setFontColor(flat::kText);
        context->drawString(text, size, false, kCenterText);
        setDirty(false);
    }

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override
    {
        if (!(buttons & (VSTGUI::kLButton | VSTGUI::kRButton)))
            return VSTGUI::kMouseEventNotHandled;
        const bool back = (buttons & VSTGUI::kRButton) || (buttons & VSTGUI::kShift);
        const int n = APTrisectEditor::kScaleCount;
        // A percent that is not in the list counts as the first entry.
        int at = 0;
        for (int i = 0; i < n; ++i)
            if (APTrisectEditor::kScalePercents[i] == percent)
                at = i;
        // Adding n - 1 before the modulo steps back without a negative index: from 100 (index 0) a
        // right click gives (0 + 4) % 5 = 4, which is 200.
        setPercent(APTrisectEditor::kScalePercents[(at + (back ? n - 1 : 1)) % n]);
        valueChanged();
        return VSTGUI::kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    VSTGUI::CMouseEventResult onMouseEntered(VSTGUI::CPoint&, const long&) override
    {
        hover = true;
        setDirty(true);
        return VSTGUI::kMouseEventHandled;
    }

    VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint&, const long&) override
    {
        hover = false;
        setDirty(true);
        return VSTGUI::kMouseEventHandled;
    }

    VSTGUI::CView* newCopy() const override { return new ScaleButton(*this); }

private:
    int percent;
    bool hover = false;
};

// The offered factor of a settings value ("150"), 0 for anything else.
int offeredPercent(const std::string& text)
{
    // No offered percent has more than three digits, and the limit also keeps strtol clear of
    // overflow.
    if (text.empty() || text.size() > 3)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters reject the whole text: "15x" stops at the x and gives 0.
    if (*end != '\0')
        return 0;
    for (const int p : APTrisectEditor::kScalePercents)
        if (p == value)
            return p;
    return 0;
}

} // namespace

// Factors outside the offered span end at its nearest end, so 3.0 gives 200. The strict comparison
// keeps the smaller percent on a tie: 1.125 lies 12.5 from both 100 and 125 and gives 100.
int APTrisectEditor::nearestScalePercent(double factor)
{
    if (!std::isfinite(factor))
        return 100;
    int best = kScalePercents[0];
    for (const int p : kScalePercents)
        if (std::fabs(p - factor * 100.0) < std::fabs(best - factor * 100.0))
            best = p;
    return best;
}

int APTrisectEditor::savedScalePercent()
{
    const platform::Settings settings = platform::readSettings(platform::settingsPath(kApplication));
    const auto it = settings.find(kScaleSetting);
    return it == settings.end() ? 0 : offeredPercent(it->second);
}

// Reads the settings before writing, so that other keys in the file are kept.
bool APTrisectEditor::saveScalePercent(int percent)
{
    const std::string path = platform::settingsPath(kApplication);
    platform::Settings settings = platform::readSettings(path);
    settings[kScaleSetting] = std::to_string(percent);
    return platform::writeSettings(path, settings);
}

// The saved choice is read again on each call without a host scale, so a choice saved meanwhile
// counts at the next opening; the screen's answer is kept in screenScalePercent.
void APTrisectEditor::chooseScale()
{
    int percent = hostScalePercent;
    if (percent == 0)
        percent = savedScalePercent();
    if (percent == 0) {
        if (screenScalePercent == 0)
            screenScalePercent = nearestScalePercent(platform::screenScale());
        percent = screenScalePercent;
    }
    setScale(percent / 100.0);
}

bool APTrisectEditor::getRect(vst::ERect** ppRect)
{
    // With a window open the rectangle has to match the scale it was built at, so nothing is
    // chosen anew.
    if (!frame)
        chooseScale();
    return CEditorBasis::getRect(ppRect);
}

bool APTrisectEditor::open(void* ptr)
{
    // While applyPendingScale remakes the window, the new scale is already set and a user's choice
    // is not saved yet; choosing here would bring back the old one.
    if (!reopening)
        chooseScale();
    return CEditorBasis::open(ptr);
}

void APTrisectEditor::setHostScale(double factor)
{
    // Zero, negative and non-finite factors all forget the host's scale. That queues no change, so
    // an open window keeps its size until the scale is next chosen.
    hostScalePercent = factor > 0 && std::isfinite(factor) ? nearestScalePercent(factor) : 0;
    if (hostScalePercent != 0)
        pendingScalePercent = hostScalePercent;
}

void APTrisectEditor::addScaleButton()
{
    // Cleared before the frame check, so that no pointer to an earlier window's button remains.
    scaleButton = nullptr;
    if (!frame)
        return;
    auto* button = new ScaleButton(kScaleButtonRect, this, kScaleButtonTag, currentScalePercent());
    // The attribute's size includes the terminating zero, hence the + 1.
    button->setAttribute(VSTGUI::kCViewTooltipAttribute, static_cast<long>(std::strlen(kScaleTooltip) + 1),
                         kScaleTooltip);
    frame->addView(button);
    scaleButton = button;
}

int APTrisectEditor::currentScalePercent() const { return nearestScalePercent(getScale()); }

void APTrisectEditor::applyPendingScale()
{
    const int percent = pendingScalePercent;
    // Cleared before the attempt, so a refused change is not tried again at each idle. A request
    // that finds no window is dropped too; the next opening chooses its own scale.
    pendingScalePercent = 0;
    if (percent == 0 || !frame)
        return;
    // scaleButtonChanged zeroes the host's percent, so a nonzero one here means the host asked.
    // Only a user's change that took effect goes into the settings file.
    const bool fromUser = hostScalePercent == 0;
    reopening = true;
    const bool changed = changeScale(percent / 100.0);
    reopening = false;
    if (changed && fromUser)
        saveScalePercent(percent);
    // A refusal leaves the old scale; the button shows it again.
    if (auto* button = dynamic_cast<ScaleButton*>(scaleButton))
        button->setPercent(currentScalePercent());
}

void APTrisectEditor::scaleButtonChanged(VSTGUI::CControl* control)
{
    if (auto* button = dynamic_cast<ScaleButton*>(control)) {
        // The user's choice outlasts the host's.
        hostScalePercent = 0;
        // Only queued, because this runs inside the button's own mouse handler and remaking the
        // window replaces that button.
        pendingScalePercent = button->getPercent();
    }
}

void APTrisectEditor::idle()
{
    // Clicks between two idles overwrite one another: going from 100 to 150 in two clicks remakes
    // the window once, at 150.
    if (pendingScalePercent != 0)
        applyPendingScale();
    CEditorBasis::idle();
}
