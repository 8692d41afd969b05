// Helpers of the kit's tests: offscreen frames with a recording editor, views
// that record what reaches them, lit-pixel sets of images, idle pumping with
// a deadline.
#pragma once

#include "gui/vstgui.h"
#include "tests/support/OffscreenFrame.h"

#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace guitest {

using Pixel = std::pair<int, int>; // x, y
using PixelSet = std::set<Pixel>;

// Every pixel of the image whose colour is not background.
inline PixelSet litPixels(const VSTGUI::PixelImage& image, const VSTGUI::CColor& background)
{
    PixelSet lit;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.pixel(x, y) != background)
                lit.insert({x, y});
    return lit;
}

inline std::string describe(const PixelSet& pixels)
{
    std::ostringstream s;
    for (const Pixel& p : pixels)
        s << '(' << p.first << ',' << p.second << ") ";
    return pixels.empty() ? "none" : s.str();
}

inline std::string describe(const VSTGUI::CColor& c)
{
    std::ostringstream s;
    s << '(' << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ',' << int(c.alpha) << ')';
    return s.str();
}

// Colours equal within tol per channel (blending rounds).
inline bool near(const VSTGUI::CColor& a, const VSTGUI::CColor& b, int tol = 2)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.red, b.red) <= tol && d(a.green, b.green) <= tol && d(a.blue, b.blue) <= tol &&
           d(a.alpha, b.alpha) <= tol;
}

using testsupport::RecordingEditor;

// A view that logs the events it gets ("down 3,4 2", "moved ...", "up ...",
// "key a", "wheel 1", "focus", "unfocus", "draw") into a shared log, answers
// presses as told, and sets *destroyed when it goes.
class ProbeView : public VSTGUI::CView {
public:
    ProbeView(const VSTGUI::CRect& size, std::string name, std::vector<std::string>* log,
              bool* destroyed = nullptr)
        : CView(size), name(std::move(name)), log(log), destroyed(destroyed)
    {}
    ~ProbeView() override
    {
        if (destroyed)
            *destroyed = true;
    }

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override
    {
        record("down", where, buttons);
        return downAnswer;
    }
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const long& buttons) override
    {
        record("up", where, buttons);
        return VSTGUI::kMouseEventHandled;
    }
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const long& buttons) override
    {
        record("moved", where, buttons);
        return VSTGUI::kMouseEventHandled;
    }
    bool onWheel(const VSTGUI::CPoint& where, const float& distance, const long& buttons) override
    {
        if (log)
            log->push_back(name + " wheel " + std::to_string(static_cast<int>(distance)));
        return true;
    }
    // Takes printable characters; leaves other keys (Tab, arrows) to the frame.
    long onKeyDown(VSTGUI::VstKeyCode& key) override
    {
        if (key.character < 0x20)
            return -1;
        if (log)
            log->push_back(name + " key " + std::string(1, static_cast<char>(key.character)));
        return 1;
    }
    void takeFocus() override
    {
        if (log)
            log->push_back(name + " focus");
    }
    void looseFocus() override
    {
        if (log)
            log->push_back(name + " unfocus");
    }
    void draw(VSTGUI::CDrawContext* context) override
    {
        ++draws;
        context->setFillColor(color);
        context->drawRect(size, VSTGUI::kDrawFilled);
        setDirty(false);
    }

    VSTGUI::CMouseEventResult downAnswer = VSTGUI::kMouseEventHandled;
    VSTGUI::CColor color = VSTGUI::kRedCColor;
    int draws = 0;

private:
    void record(const char* what, const VSTGUI::CPoint& where, long buttons)
    {
        if (!log)
            return;
        std::ostringstream s;
        s << name << ' ' << what << ' ' << where.h << ',' << where.v << ' ' << buttons;
        log->push_back(s.str());
    }

    std::string name;
    std::vector<std::string>* log;
    bool* destroyed;
};

// The shared offscreen frame, its editor answering the linear knob mode (the
// kit's tests drag knobs linearly unless they say otherwise).
class OffscreenFrame : public testsupport::OffscreenFrame {
public:
    OffscreenFrame(VSTGUI::CCoord width, VSTGUI::CCoord height) : testsupport::OffscreenFrame(width, height)
    {
        editor.knobMode = VSTGUI::kLinearMode;
    }
};

// Calls frame->idle() about every 10 ms until done() or the deadline.
inline bool idleUntil(VSTGUI::CFrame* frame, const std::function<bool()>& done, int ms = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        frame->idle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace guitest
