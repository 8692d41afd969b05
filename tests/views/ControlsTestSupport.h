// Helpers of the own-controls tests: an offscreen frame with an editor that
// records edit gestures, a listener that records changes, solid bitmaps.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CControl.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"
#include "gui/VSTGUIEditorInterface.h"

#include <string>
#include <vector>

// Records the frame's edit gestures and answers a settable knob mode.
class RecordingEditor : public VSTGUI::VSTGUIEditorInterface {
public:
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override { events.push_back("begin " + std::to_string(index)); }
    void endEdit(long index) override { events.push_back("end " + std::to_string(index)); }

    long knobMode = VSTGUI::kCircularMode;
    std::vector<std::string> events;
};

// Records every change with the value the control answers at that moment.
class RecordingListener : public VSTGUI::CControlListener {
public:
    void valueChanged(VSTGUI::CControl* control) override
    {
        values.push_back(control->getValue());
        if (editor)
            editor->events.push_back("changed " + std::to_string(control->getTag()));
    }

    RecordingEditor* editor = nullptr;  // where the changes join the gestures, if set
    std::vector<float> values;
};

// An offscreen frame (no window) with its recording editor.
class OffscreenFrame {
public:
    OffscreenFrame(VSTGUI::CCoord width, VSTGUI::CCoord height)
        : frame(new VSTGUI::CFrame(VSTGUI::CRect(0, 0, width, height), nullptr, &editor))
    {
    }
    ~OffscreenFrame() { frame->forget(); }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    VSTGUI::CFrame* get() const { return frame; }

    RecordingEditor editor;

private:
    VSTGUI::CFrame* frame;
};

// A bitmap of one colour (the caller owns the reference).
inline VSTGUI::CBitmap* solidBitmap(VSTGUI::CCoord width, VSTGUI::CCoord height,
                                    const VSTGUI::CColor& color)
{
    auto* bitmap = new VSTGUI::CBitmap(width, height);
    VSTGUI::COffscreenContext context(nullptr, bitmap, true);
    context.setFillColor(color);
    context.fillRect(VSTGUI::CRect(0, 0, width, height));
    return bitmap;
}

// Where snapshots go: the test's working directory (the build tree).
inline std::string snapshotPath(const char* name) { return std::string(name) + ".png"; }
