// Steps and checks shared by the tests of the module's editor in real
// windows (X11 and Win32): where to point, what the host must have seen, and
// how the window's picture must look at a scale.
#pragma once

#include "gui/vstgui.h"
#include "host/Plugin.h"
#include "vst/AEffect.h"

#include "EditorImageSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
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

// The host's content-scale call, as hosts that scale their plug-ins' editors
// make it before asking for the editor's size.
inline void askScale(host::Plugin& plugin, int percent)
{
    plugin.dispatch(vst::effVendorSpecific, vst::fourCC('P', 'r', 'e', 'S'), vst::fourCC('A', 'e', 'C', 's'),
                    nullptr, static_cast<float>(percent / 100.0));
}

// The window pixel that shows an editor point at a scale.
inline int windowPixel(int editor, double scale)
{
    return static_cast<int>(std::floor((editor + 0.5) * scale));
}

// The pointer over the editor's window, in its pixels: xdotool on X11, posted
// messages on Win32. Each call lets the editor take the input before it returns.
class WindowPointer {
public:
    virtual ~WindowPointer() = default;
    virtual void moveTo(int x, int y, bool pressed) = 0;
    virtual void press(int x, int y) = 0;
    virtual void release(int x, int y) = 0;
    // One notch away from the user.
    virtual void wheelUp(int x, int y) = 0;
};

// A knob dragged up from where it is drawn, a band button clicked and a wheel
// notch on another knob at the editor's scale: each reaches the host as one
// gesture of its own parameter.
inline void expectKnobClickAndWheelAt(host::Plugin& plugin, WindowPointer& pointer, double scale)
{
    const int ratio = plugin.findParameter("LowRatio");
    const int threshold = plugin.findParameter("LowThreshold");
    const int band = plugin.findParameter("BandSelect");
    ASSERT_GE(ratio, 0);
    ASSERT_GE(threshold, 0);
    ASSERT_GE(band, 0);
    auto at = [scale](int x, int y) { return std::make_pair(windowPixel(x, scale), windowPixel(y, scale)); };

    const float ratioBefore = plugin.getParameter(ratio);
    const Record knob = record("KnobRatio1");
    plugin.clearEvents();
    const auto [x0, y0] = at(knob.cx(), knob.cy());
    pointer.moveTo(x0, y0, false);
    pointer.press(x0, y0);
    for (const int dy : {2, 30, 60}) {
        const auto [x, y] = at(knob.cx(), knob.cy() - dy);
        pointer.moveTo(x, y, true);
    }
    const auto [x1, y1] = at(knob.cx(), knob.cy() - 60);
    pointer.release(x1, y1);
    EXPECT_GT(plugin.getParameter(ratio), ratioBefore + 0.1f) << "dragging up raises a knob";
    expectGestureOnlyOn(plugin.events(), ratio, threshold);

    const Record mid = record("BandSelectMid");
    const auto [bx, by] = at(mid.x + 8, mid.cy());
    pointer.moveTo(bx, by, false);
    pointer.press(bx, by);
    pointer.release(bx, by);
    EXPECT_FLOAT_EQ(plugin.getParameter(band), 0.5f) << "the mid band selected";

    // One notch up: one step of 1 dB, one gesture.
    const float before = plainValue(plugin, "LowThreshold");
    const Record thresholdKnob = record("KnobThreshold1");
    const auto [wx, wy] = at(thresholdKnob.cx(), thresholdKnob.cy());
    pointer.moveTo(wx, wy, false);
    plugin.clearEvents();
    pointer.wheelUp(wx, wy);
    EXPECT_NEAR(plainValue(plugin, "LowThreshold"), before + 1.0f, 1e-3f);
    EXPECT_TRUE(sawEvent(plugin.events(), host::HostEvent::Kind::BeginEdit, threshold));
    EXPECT_TRUE(sawEvent(plugin.events(), host::HostEvent::Kind::EndEdit, threshold));
    EXPECT_FALSE(sawEvent(plugin.events(), host::HostEvent::Kind::Automate, ratio));
}

inline bool nearColour(const unsigned char* p, int red, int green, int blue, int tolerance)
{
    return std::abs(p[0] - red) <= tolerance && std::abs(p[1] - green) <= tolerance &&
           std::abs(p[2] - blue) <= tolerance;
}

// With the high band selected, the unlit band panels (low, mid) show no
// amber along their top edge: no row of a lit header strays there.
inline void expectNoAmberAboveUnlitBands(const Image& image, double scale)
{
    for (const char* name : {"BandMark1", "BandMark2"}) {
        SCOPED_TRACE(name);
        const Record mark = record(name);
        int amber = 0, firstRow = -1;
        for (int y = static_cast<int>(std::floor((mark.y - 3) * scale));
             y < static_cast<int>(std::ceil((mark.y + 2) * scale)) && y < image.height; ++y)
            for (int x = windowPixel(mark.x + 8, scale); x < windowPixel(mark.x + mark.w - 8, scale); ++x)
                if (nearColour(image.at(x, y), 232, 178, 58, 40) && amber++ == 0)
                    firstRow = y;
        EXPECT_EQ(amber, 0) << "amber pixels at the panel's top edge, the first in window row " << firstRow;
    }
}

// The first and last columns holding dark text ink inside [x0, x1) x [y0, y1).
inline std::pair<int, int> inkColumns(const Image& image, int x0, int y0, int x1, int y1)
{
    std::pair<int, int> ink{-1, -1};
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (image.at(x, y)[0] < 128) {
                if (ink.first < 0)
                    ink.first = x;
                ink.second = x;
                break;
            }
    return ink;
}

// The window columns of a one-line tooltip text's ink as the kit draws it at
// a scale, from the editor point (x, y) on as the tooltip's line, with
// nothing near to cut it: what a tooltip box must show of it.
inline std::pair<int, int> drawnInk(const std::string& text, double scale, int x, int y)
{
    class Line : public VSTGUI::CView {
    public:
        Line(const VSTGUI::CRect& size, std::string text) : CView(size), text(std::move(text)) {}
        void draw(VSTGUI::CDrawContext* context) override
        {
            context->setFillColor(VSTGUI::CColor{255, 255, 225, 255});
            context->fillRect(size);
            context->setFont(VSTGUI::kNormalFontSmall);
            context->setFontColor(VSTGUI::kBlackCColor);
            context->drawString(text.c_str(), size, false, VSTGUI::kLeftText);
            setDirty(false);
        }
        std::string text;
    };
    const VSTGUI::CRect line(x, y, x + 1000, y + 14);
    auto* frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, line.right, line.bottom), nullptr, nullptr, scale);
    frame->setBackgroundColor(VSTGUI::CColor{255, 255, 225, 255});
    frame->addView(new Line(line, text));
    const VSTGUI::PixelImage drawn = frame->renderImage();
    frame->forget();
    Image image;
    image.width = drawn.getWidth();
    image.height = drawn.getHeight();
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px) {
            const VSTGUI::CColor c = drawn.pixel(px, py);
            image.rgb.insert(image.rgb.end(), {c.red, c.green, c.blue});
        }
    // The window pixels that show the line's editor pixels.
    return inkColumns(image, windowPixel(line.left, scale), windowPixel(line.top, scale),
                      windowPixel(line.right - 1, scale), windowPixel(line.bottom - 1, scale) + 1);
}

// The tooltip box showing in the picture, whole: its border inside the
// window on every side and all of the text's ink inside it.
inline void expectWholeTooltip(const Image& image, double scale, const std::string& text)
{
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (nearColour(image.at(x, y), 255, 255, 225, 2)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no tooltip box in the picture";
    // The border (grey) on all four sides, within the picture.
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    ASSERT_TRUE(left > 0 && top > 0 && right + 1 < image.width && bottom + 1 < image.height)
        << "the box at " << left << "," << top << " - " << right << "," << bottom
        << " meets the window's edge";
    EXPECT_TRUE(nearColour(image.at(left - 1, midY), 118, 118, 118, 40)) << "left border";
    EXPECT_TRUE(nearColour(image.at(right + 1, midY), 118, 118, 118, 40)) << "right border";
    EXPECT_TRUE(nearColour(image.at(midX, top - 1), 118, 118, 118, 40)) << "top border";
    EXPECT_TRUE(nearColour(image.at(midX, bottom + 1), 118, 118, 118, 40)) << "bottom border";
    const std::pair<int, int> shown = inkColumns(image, left, top, right + 1, bottom + 1);
    ASSERT_GE(shown.first, 0) << "no text in the box";
    // The box in editor pixels (its border's), and its first line as the
    // kit lays it out: 5 in from the left, 4 down from the top.
    const int boxLeft = static_cast<int>(std::floor((left - 1 + 0.5) / scale));
    const int boxTop = static_cast<int>(std::floor((top - 1 + 0.5) / scale));
    EXPECT_EQ(shown, drawnInk(text, scale, boxLeft + 5, boxTop + 4))
        << "the text's ink in the box, all of it";
}

} // namespace editortest
