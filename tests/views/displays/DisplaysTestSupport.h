// Helpers of the display tests: an offscreen frame recording edit gestures,
// a listener recording the crossover display's change codes, the editor's
// set-up of both displays, and the folder snapshots go to.
#pragma once

#include "views/CCompressPlot.h"
#include "views/CFrequencyPlot.h"

#include "tests/support/OffscreenFrame.h"

#include <filesystem>
#include <string>
#include <vector>

namespace displaytest {

using testsupport::OffscreenFrame;
using testsupport::RecordingEditor;
using testsupport::solidBitmap;

// Takes every change code the crossover display reports, in order.
class ChangeListener : public VSTGUI::CControlListener {
public:
    void valueChanged(VSTGUI::CControl* control) override
    {
        codes.push_back(static_cast<CFrequencyPlot*>(control)->takeChange());
    }
    std::vector<int> codes;
};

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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + name + ".png";
}

} // namespace displaytest
