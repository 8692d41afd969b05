// Helpers of the stock controls' tests: a listener that logs into the same
// list as the recording editor, mouse and key input through the frame, and
// bitmaps painted in code.
#pragma once

#include "gui/vstgui.h"

namespace guitest {
using VSTGUI::VstKeyCode;
}

#include "GuiTestSupport.h"
#include "gui/COffscreenContext.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace controlstest {

using namespace VSTGUI;

// Logs "value <tag> <value>" for each valueChanged next to the editor's
// "begin <tag>" / "end <tag>".
class LoggingListener : public CControlListener {
public:
    explicit LoggingListener(std::vector<std::string>* log) : log(log) {}
    void valueChanged(CControl* control) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "value %ld %.3f", control->getTag(), control->getValue());
        log->push_back(text);
        ++changes;
    }
    long controlModifierClicked(CControl* control, long button) override
    {
        log->push_back("modifier " + std::to_string(control->getTag()) + " " + std::to_string(button));
        return takeModifierClicks;
    }
    std::vector<std::string>* log;
    int changes = 0;
    long takeModifierClicks = 0;
};

// A frame with a logging listener; events shows begin/end edits and changes in order.
struct Panel {
    Panel(CCoord width = 200, CCoord height = 200) : frame(width, height), listener(&frame.editor.events) {}
    // The frame goes first: an open text field commits to the listener as it closes.
    ~Panel() { frame.release(); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    CFrame* operator->() const { return frame.get(); }
    std::vector<std::string>& events() { return frame.editor.events; }

    void down(CCoord x, CCoord y, long buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseDown(p, buttons);
    }
    void move(CCoord x, CCoord y, long buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseMoved(p, buttons);
    }
    void up(CCoord x, CCoord y, long buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseUp(p, buttons);
    }
    void click(CCoord x, CCoord y, long buttons = kLButton)
    {
        down(x, y, buttons);
        up(x, y, buttons);
    }
    void wheel(CCoord x, CCoord y, float distance, long buttons = 0)
    {
        frame->onWheel(CPoint(x, y), kMouseWheelAxisY, distance, buttons);
    }
    // A key with a character (0 for none), a virtual key and modifiers.
    long key(long character, unsigned char virt = 0, unsigned char modifier = 0)
    {
        VstKeyCode k{static_cast<vst::int32>(character), virt, modifier};
        return frame->onKeyDown(k);
    }
    void type(const std::string& text)
    {
        for (unsigned char c : text)
            key(c);
    }

    guitest::OffscreenFrame frame;
    LoggingListener listener;
};

// A bitmap of width x height painted by paint on an offscreen context.
inline CBitmap* paintedBitmap(CCoord width, CCoord height, const std::function<void(CDrawContext*)>& paint)
{
    auto* bitmap = new CBitmap(width, height);
    auto* context = new COffscreenContext(nullptr, bitmap, true);
    paint(context);
    context->forget();
    return bitmap;
}

inline CBitmap* solidBitmap(CCoord width, CCoord height, const CColor& color)
{
    return paintedBitmap(width, height, [&](CDrawContext* c) {
        c->setFillColor(color);
        c->drawRect(CRect(0, 0, width, height), kDrawFilled);
    });
}

// "(r,g,b,a)" of a colour.
using guitest::describe;

inline std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
        s += (s.empty() ? "" : " | ") + e;
    return s;
}

} // namespace controlstest
