// A frame without a window for view tests, with an editor that records the
// frame's edit gestures, and bitmaps of one colour.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"
#include "gui/VSTGUIEditorInterface.h"

#include <string>
#include <vector>

namespace testsupport {

// Records the frame's edit gestures ("begin 9", "end 9") and answers a
// settable knob mode.
class RecordingEditor : public VSTGUI::VSTGUIEditorInterface {
public:
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override { events.push_back("begin " + std::to_string(index)); }
    void endEdit(long index) override { events.push_back("end " + std::to_string(index)); }

    long knobMode = VSTGUI::kCircularMode;
    std::vector<std::string> events;
};

// An offscreen frame (no window) with its recording editor; released at the
// end unless released before.
class OffscreenFrame {
public:
    OffscreenFrame(VSTGUI::CCoord width, VSTGUI::CCoord height)
        : frame(new VSTGUI::CFrame(VSTGUI::CRect(0, 0, width, height), nullptr, &editor))
    {}
    ~OffscreenFrame() { release(); }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    VSTGUI::CFrame* operator->() const { return frame; }
    VSTGUI::CFrame* get() const { return frame; }
    // Destroys the frame now.
    void release()
    {
        if (frame)
            frame->forget();
        frame = nullptr;
    }

    RecordingEditor editor;

private:
    VSTGUI::CFrame* frame;
};

// A bitmap of one colour (the caller owns the reference).
inline VSTGUI::CBitmap* solidBitmap(VSTGUI::CCoord width, VSTGUI::CCoord height, const VSTGUI::CColor& color)
{
    auto* bitmap = new VSTGUI::CBitmap(width, height);
    VSTGUI::COffscreenContext context(nullptr, bitmap, true);
    context.setFillColor(color);
    context.fillRect(VSTGUI::CRect(0, 0, width, height));
    return bitmap;
}

} // namespace testsupport
