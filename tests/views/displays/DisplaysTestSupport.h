// Helpers of the display tests: an offscreen frame recording edit gestures,
// a listener recording the crossover display's change codes, the editor's
// set-up of both displays, and the folder snapshots go to.
#pragma once

#include "views/CCompressPlot.h"
#include "views/CFrequencyPlot.h"

#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"
#include "gui/VSTGUIEditorInterface.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace displaytest {

// Records the frame's edit gestures ("begin 9", "end 9").
class RecordingEditor : public VSTGUI::VSTGUIEditorInterface {
public:
    void beginEdit(long index) override { events.push_back("begin " + std::to_string(index)); }
    void endEdit(long index) override { events.push_back("end " + std::to_string(index)); }
    std::vector<std::string> events;
};

// Takes every change code the crossover display reports, in order.
class ChangeListener : public VSTGUI::CControlListener {
public:
    void valueChanged(VSTGUI::CControl* control) override
    {
        codes.push_back(static_cast<CFrequencyPlot*>(control)->takeChange());
    }
    std::vector<int> codes;
};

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
                                    const VSTGUI::CColor& colour)
{
    auto* bitmap = new VSTGUI::CBitmap(width, height);
    VSTGUI::COffscreenContext context(nullptr, bitmap, true);
    context.setFillColor(colour);
    context.fillRect(VSTGUI::CRect(0, 0, width, height));
    return bitmap;
}

// The crossover display as the editor configures it (frequencies left at the
// defaults, gains 0 dB, the mid band selected).
inline void configureLikeEditor(CFrequencyPlot2& plot)
{
    plot.setBandCount(3, true);
    plot.setSelectedBand(1);
    plot.setGainRange(-12.0f, 24.0f);
    plot.setHighlightSelected(true);
    plot.setGridColours({78, 59, 20, 255}, {141, 115, 35, 255});
    plot.setSelectedColour({255, 255, 255, 255});
    plot.setAltSelectedColour({255, 255, 255, 255});
    plot.setBandColour({197, 197, 197, 255});
    plot.setAltBandColour({197, 197, 197, 255});
}

// Snapshots go to a folder in the test's working directory (the build tree).
inline std::string snapshotPath(const std::string& name)
{
    const std::string folder = "displays-snapshots";
    ::mkdir(folder.c_str(), 0755);
    return folder + "/" + name + ".png";
}

} // namespace displaytest
