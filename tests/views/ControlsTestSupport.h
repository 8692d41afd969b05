// Helpers of the own-controls tests: an offscreen frame with an editor that
// records edit gestures, a listener that records changes, solid bitmaps.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlListener.h"
#include "tests/support/OffscreenFrame.h"

#include <string>
#include <vector>

using testsupport::OffscreenFrame;
using testsupport::RecordingEditor;
using testsupport::solidBitmap;

// Records every change with the value the control answers at that moment.
class RecordingListener : public VSTGUI::CControlListener {
public:
    void valueChanged(VSTGUI::CControl* control) override
    {
        values.push_back(control->getValue());
        if (editor)
            editor->events.push_back("changed " + std::to_string(control->getTag()));
    }

    RecordingEditor* editor = nullptr; // where the changes join the gestures, if set
    std::vector<float> values;
};

// Where snapshots go: the test's working directory (the build tree).
inline std::string snapshotPath(const char* name) { return std::string(name) + ".png"; }
