// Steps and checks shared by the tests of the module's editor in real
// windows (X11 and Win32): where to point, and what the host must have seen.
#pragma once

#include "host/Plugin.h"

#include "EditorImageSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace editortest {

inline bool sawEvent(const std::vector<host::HostEvent>& events, host::HostEvent::Kind kind, int index)
{
    for (const auto& e : events)
        if (e.kind == kind && e.index == index)
            return true;
    return false;
}

// A parameter's value in its own unit, through the description's range.
inline float plainValue(const host::Plugin& plugin, const std::string& name)
{
    float min = 0, max = 0;
    parameterRange(name, min, max);
    return min + plugin.getParameter(plugin.findParameter(name)) * (max - min);
}

// Handle 1 of the crossover display in editor pixels, on the bottom edge of
// the plot: octaves map linearly from 25 Hz to half the sample rate onto the
// plot's pixels.
inline void crossoverHandle(const host::Plugin& plugin, int& x, int& y)
{
    const float octaves = plainValue(plugin, "CrossoverFreq1");
    const Record r = record("FilterDisplay");
    const double lo = std::log2(25.0), hi = std::log2(plugin.sampleRate() * 0.5);
    const int plotLeft = 5, plotRight = r.w - 31, plotBottom = r.h - 24;
    x = r.x + plotLeft + static_cast<int>((octaves - lo) / (hi - lo) * (plotRight - 1 - plotLeft) + 0.5);
    y = r.y + plotBottom - 1;
}

// One whole gesture on entry (begin, automation, end) and no automation of
// other.
inline void expectGestureOnlyOn(const std::vector<host::HostEvent>& events, int entry, int other)
{
    EXPECT_TRUE(sawEvent(events, host::HostEvent::Kind::BeginEdit, entry));
    EXPECT_TRUE(sawEvent(events, host::HostEvent::Kind::Automate, entry));
    EXPECT_TRUE(sawEvent(events, host::HostEvent::Kind::EndEdit, entry));
    EXPECT_FALSE(sawEvent(events, host::HostEvent::Kind::Automate, other));
}

// Every control of the description drawn at its place: text, a knob, a
// meter's segments, a display's grid all show a few colours.
inline void expectEveryControlDrawn(const Image& image)
{
    const std::vector<Record> all = records();
    ASSERT_GT(all.size(), 40u);
    for (const Record& r : all) {
        SCOPED_TRACE(r.name);
        EXPECT_GE(colours(image, r), 3) << r.type << " at " << r.x << "," << r.y << " looks blank";
    }
}

// The threshold typed as -30 dB into its edit field, automated and shown.
inline void expectTypedThreshold(const host::Plugin& plugin)
{
    const int entry = plugin.findParameter("LowThreshold");
    EXPECT_NEAR(plainValue(plugin, "LowThreshold"), -30.0f, 1e-3f);
    EXPECT_TRUE(sawEvent(plugin.events(), host::HostEvent::Kind::Automate, entry));
    EXPECT_EQ(plugin.parameterDisplay(entry).find("-30"), 0u) << plugin.parameterDisplay(entry);
}

} // namespace editortest
