// How Trisect's editor reads: the contrast and size of every text the
// description lists (drawn into the bitmaps, or shown by its fields), the
// same digits in a field and in the display's drag read-out, the make-up
// knobs' rings from 0 dB, the selected band's lit header, and tooltips that
// leave their controls in view.
#include "EditorFixture.h"
#include "TrisectEditorFixture.h"

#include "../gui/GuiTestSupport.h"
#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "gui/COffscreenContext.h"
#include "gui/CParamDisplay.h"
#include "gui/CTooltipSupport.h"
#include "gui/PixelImage.h"
#include "plugin/APTrisectOpcodes.h"
#include "views/CFlyingDisplay.h"
#include "views/CFrequencyPlot.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using VSTGUI::CColor;
using VSTGUI::CCoord;
using VSTGUI::CPoint;
using VSTGUI::CRect;
using VSTGUI::PixelImage;

namespace {

// A ratio of exactly 4.5 passes, since the tests compare with "at least". It is the ratio the WCAG
// ask of normal-sized text.
constexpr double kLeastContrast = 4.5;
constexpr double kLeastTextSize = 9.0; // px, the em of the font

// A path that cannot be opened gives an empty string and no error. The label count in the first
// test is what notices it.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Relative luminance and contrast ratio as the WCAG define them.
double luminance(const CColor& c)
{
    // Turns an 8-bit channel into linear light. Up to 10 (10/255 = 0.0392) the straight segment
    // applies, from 11 on the power curve.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}
// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, black on white gives 1.05 / 0.05 = 21. Alpha does not enter.
double contrast(const CColor& a, const CColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Parts missing from the text stay 0, so an absent attribute reads as 0,0,0,0. The casts wrap a
// value beyond 255, so 256 would become 0.
CColor parseColour(const std::string& text)
{
    int r = 0, g = 0, b = 0, a = 0;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a);
    return CColor{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                  static_cast<std::uint8_t>(a)};
}
// The description gives x, y, width and height, the rectangle holds edges: "10,20,30,40" becomes
// left 10, top 20, right 40, bottom 60. Right and bottom lie just outside, which the pixel loops
// rely on.
CRect parseSize(const std::string& text)
{
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h);
    return CRect(x, y, x + w, y + h);
}

// The attribute of one element's text; empty when it has none.
std::string attribute(const std::string& element, const std::string& name)
{
    // The space before the name keeps "size" from matching inside "fontsize". The name goes into
    // the pattern unescaped, so it must hold no regex characters, and XML entities in the value
    // are not decoded.
    std::smatch m;
    if (std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\"")))
        return m[1];
    return {};
}

// Every element of that name in the description, as its text.
std::vector<std::string> elements(const std::string& xml, const std::string& name)
{
    // The space after the name keeps "edit" from matching a longer element name, but also skips
    // elements without attributes. The regex needs a variable of its own because the iterator
    // keeps a pointer to it. A ">" inside an attribute value would cut the element short.
    std::vector<std::string> out;
    const std::regex element("<" + name + " [^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// The description's bitmaps by resource name.
class Bitmaps {
public:
    explicit Bitmaps(const std::string& xml)
    {
        // If two png elements share a name, the later path replaces the earlier one.
        for (const std::string& e : elements(xml, "png"))
            paths[attribute(e, "name")] = std::string(RESOURCES_DIR) + "/" + attribute(e, "path");
    }
    const PixelImage& get(const std::string& name)
    {
        // Each bitmap is loaded on first use and then kept. A failed load is kept as well, as a
        // default-constructed image, so callers check isValid() before reading pixels.
        auto it = images.find(name);
        if (it != images.end())
            return it->second;
        // Cairo reports a missing or broken file through the surface's status, not with a null
        // pointer, so the surface is destroyed on both paths.
        cairo_surface_t* s = cairo_image_surface_create_from_png(paths[name].c_str());
        PixelImage image;
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
            image = PixelImage(s);
        cairo_surface_destroy(s);
        // Nodes of a std::map do not move on insertion, so references handed out earlier outlive
        // later loads. A container that moves its elements would break them.
        return images[name] = image;
    }

private:
    std::map<std::string, std::string> paths;
    std::map<std::string, PixelImage> images;
};

// The middle colour (by luminance) of the pixels.
CColor medianColour(std::vector<CColor> pixels)
{
    // The vector is taken by value because sorting reorders it. The result is a colour that really
    // occurs, not an average, so a few stray pixels do not shift it. Of an even number the upper
    // middle one is taken: index 2 of 4.
    if (pixels.empty())
        return {};
    std::sort(pixels.begin(), pixels.end(),
              [](const CColor& a, const CColor& b) { return luminance(a) < luminance(b); });
    return pixels[pixels.size() / 2];
}

// The pixels just outside the box: the ground the text stands on.
CColor groundAround(const PixelImage& image, const CRect& box)
{
    // The two rows include the corners and the two columns fill the sides. A box of 10 by 4 gives
    // 2 * 12 + 2 * 4 = 32 pixels. The box must keep one pixel of the image on every side.
    std::vector<CColor> ring;
    for (int x = box.left - 1; x <= box.right; ++x) {
        ring.push_back(image.pixel(x, box.top - 1));
        ring.push_back(image.pixel(x, box.bottom));
    }
    for (int y = box.top; y < box.bottom; ++y) {
        ring.push_back(image.pixel(box.left - 1, y));
        ring.push_back(image.pixel(box.right, y));
    }
    return medianColour(ring);
}

TEST(TrisectLook, EveryTextOfTheDescriptionReadsAtFourAndAHalfToOne)
{
    const std::string xml = readFile(UI_XML);
    Bitmaps bitmaps(xml);

    // Texts drawn into the bitmaps: the colour, and the ink as drawn (small
    // anti-aliased strokes never reach their colour fully), against the
    // ground around them.
    const std::vector<std::string> labels = elements(xml, "label");
    // Without this floor an unreadable description, or a pattern that matches nothing, would pass
    // with loops that run zero times.
    ASSERT_GT(labels.size(), 40u);
    // The closing quote is part of the search, so "-40" is not satisfied by a longer text such as
    // "-400". EXPECT goes on, so one run lists all the missing texts.
    for (const char* needed : {"CROSSOVER", "GR dB", "THREE-BAND COMPRESSOR", "VELMORA", "-40"})
        EXPECT_NE(xml.find(std::string("text=\"") + needed + "\""), std::string::npos) << needed;
    for (const std::string& label : labels) {
        const std::string text = attribute(label, "text");
        const std::string bitmap = attribute(label, "bitmap");
        SCOPED_TRACE(text + " in " + bitmap);
        const PixelImage& image = bitmaps.get(bitmap);
        ASSERT_TRUE(image.isValid());
        const CRect box = parseSize(attribute(label, "size"));
        // groundAround reads column left - 1 and column right, and likewise the rows. In an image
        // 200 px wide a right edge of 199 still passes, because column 199 is the last one.
        ASSERT_GE(box.left, 1);
        ASSERT_GE(box.top, 1);
        ASSERT_LT(box.right, image.getWidth());
        ASSERT_LT(box.bottom, image.getHeight());
        // A label without a font size makes std::stod throw, which fails the test as well.
        EXPECT_GE(std::stod(attribute(label, "fontsize")), kLeastTextSize);

        const CColor ground = groundAround(image, box);
        const CColor colour = parseColour(attribute(label, "fgColor"));
        EXPECT_GE(contrast(colour, ground), kLeastContrast)
            << "colour " << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue) << " on "
            << int(ground.red) << "," << int(ground.green) << "," << int(ground.blue);
        // The search starts at 1.0, the lowest ratio there is. A single strong pixel is enough,
        // but a box with nothing drawn in it stays near 1 and fails, even where the label's stated
        // colour is fine.
        double ink = 1.0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                ink = std::max(ink, contrast(image.pixel(x, y), ground));
        EXPECT_GE(ink, kLeastContrast) << "the strongest pixel of the ink";
    }

    // Fields and read-outs: their text colour on their back colour and on
    // the window background under them.
    int fields = 0;
    for (const std::string& type : {std::string("display"), std::string("edit")}) {
        for (const std::string& e : elements(xml, type)) {
            SCOPED_TRACE(attribute(e, "name"));
            ++fields;
            const CColor text = parseColour(attribute(e, "fgColor"));
            EXPECT_GE(contrast(text, parseColour(attribute(e, "bgColor"))), kLeastContrast);
            const PixelImage& image = bitmaps.get(attribute(e, "background"));
            ASSERT_TRUE(image.isValid());
            // The field's rectangle is used as coordinates in its background bitmap. The inset
            // leaves out the outer 3 px, so a border drawn there does not count as ground.
            CRect inner = parseSize(attribute(e, "size"));
            inner.inset(3, 3);
            std::vector<CColor> under;
            for (int y = inner.top; y < inner.bottom; ++y)
                for (int x = inner.left; x < inner.right; ++x)
                    under.push_back(image.pixel(x, y));
            // Unlike the labels, which are held against a median ground, a field must pass on each
            // pixel under it. ASSERT ends the test at the first bad one instead of reporting
            // thousands.
            for (const CColor& c : under)
                ASSERT_GE(contrast(text, c), kLeastContrast) << "on " << int(c.red) << "," << int(c.green);
        }
    }
    EXPECT_GT(fields, 15);
}

class TrisectLookEditor : public editortest::TrisectEditorFixture<> {
protected:
    CRect rectOf(const char* name) const
    {
        // An unknown name gives a default rectangle and no failure of its own; the checks of the
        // calling test have to catch it.
        const int i = find(name);
        if (i < 0)
            return {};
        const ControlRecord& r = editor->getRecords()[i];
        return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
    }
};

TEST_F(TrisectLookEditor, AFieldAndTheDragReadOutShowTheSameDigits)
{
    // Crossovers (octaves) in the crossover read-outs and on the handles.
    struct Frequency {
        int handle;
        const char* field;
        float hz;
    };
    // 999.7 lies where rounding to whole hertz carries into a fourth digit, a place where two
    // separate formatters would easily disagree.
    const Frequency frequencies[] = {
        {1, "DisplayCrossover1", 57.0f},    {1, "DisplayCrossover1", 270.4f},
        {2, "DisplayCrossover2", 999.7f},   {2, "DisplayCrossover2", 1247.0f},
        {2, "DisplayCrossover2", 14700.0f},
    };
    for (const Frequency& c : frequencies) {
        SCOPED_TRACE(c.hz);
        // The display works in octaves, the base-2 logarithm of the frequency: 1024 Hz is 10,
        // 999.7 Hz about 9.965.
        const float octaves = std::log2(c.hz);
        display()->setFrequency(c.handle, octaves);
        // Read-out indices count the band gains first and the crossovers after them. With three
        // bands, crossover handle 1 is index 4.
        display()->updateReadout(display()->getBandCount() + c.handle);
        // The field is given the frequency read back from the display, not the one set, so any
        // limiting in the display affects both texts alike.
        EXPECT_EQ(std::string(display()->getReadoutText()),
                  fieldText(c.field, display()->getFrequency(c.handle)));
    }
    // Band gains on the gain handles and in the make-up fields.
    const float gains[] = {-12.0f, -3.256f, 0.0f, 0.004f, 14.5f, 24.0f};
    // The display counts bands from 0 and the field names from 1, so band 1 belongs to
    // EditMakeUp2. The values -3.256 and 0.004 have a third decimal, which brings out differences
    // in rounding.
    for (float dB : gains) {
        SCOPED_TRACE(dB);
        display()->setBaseGain(1, dB);
        display()->updateReadout(1);
        EXPECT_EQ(std::string(display()->getReadoutText()), fieldText("EditMakeUp2", display()->getGain(1)));
    }
}

// The widest text a field or the read-out shows keeps this much air to its
// border on either side (px).
constexpr int kLeastPadding = 3;

TEST_F(TrisectLookEditor, FieldsAndTheReadOutLeaveAirAroundTheirWidestText)
{
    // The context serves to measure text and nothing is drawn into it, so one pixel is enough.
    VSTGUI::COffscreenContext measure(frame(), 1, 1);
    int fields = 0;
    for (int i = 0; i < editor->getRecordCount(); ++i) {
        // The cast gives null for controls that show no text, and those are skipped along with
        // controls that have no parameter record.
        auto* field = dynamic_cast<VSTGUI::CParamDisplay*>(editor->getControl(i));
        const ControlRecord& r = editor->getRecords()[i];
        const ParameterRecord* p = table.getRecord(r.parameter);
        if (!field || !p)
            continue;
        SCOPED_TRACE(r.name);
        ++fields;
        EXPECT_GE(field->getFont()->getSize(), kLeastTextSize);
        measure.setFont(field->getFont());
        // Which value has the widest text is not known beforehand, so 41 evenly spaced values are
        // tried, both ends included. A range of -12 to 24 is walked in steps of 0.9.
        for (int k = 0; k <= 40; ++k) {
            const float value = p->min + (p->max - p->min) * k / 40.0f;
            char text[CEditorBasis::kTextBytes] = {};
            editor->getDisplayText(value, text, i);
            const CCoord width = measure.getStringWidth(text);
            // The padding counts on both sides: a field 40 px wide may hold a text of at most 34
            // px.
            EXPECT_LE(width + 2 * kLeastPadding, r.width) << "\"" << text << "\" is " << width << " px wide";
        }
    }
    EXPECT_GT(fields, 15);

    const CFlyingDisplay& readout = display()->getReadout();
    EXPECT_GE(readout.getFontSize(), kLeastTextSize);
    measure.setFont(readout.getFont(), readout.getFontSize());
    // Measures whatever the read-out holds at that moment, so each call has to follow an
    // updateReadout.
    auto fits = [&](const char* what) {
        const CCoord width = measure.getStringWidth(display()->getReadoutText());
        EXPECT_LE(width + 2 * kLeastPadding, readout.getBox().getWidth())
            << what << " \"" << display()->getReadoutText() << "\" is " << width << " px wide";
        EXPECT_GE(readout.getBox().getHeight(), readout.getFontSize() + 4) << what;
    };
    for (float dB : {-12.0f, -11.99f, -8.88f, 0.0f, 18.88f, 24.0f}) {
        display()->setBaseGain(0, dB);
        display()->updateReadout(0);
        fits("gain");
    }
    for (float hz : {35.0f, 888.0f, 999.4f, 14700.0f, 16000.0f}) {
        display()->setFrequency(2, std::log2(hz));
        display()->updateReadout(display()->getBandCount() + 2);
        fits("frequency");
    }
}

// The angle of a pixel about the knob's centre as a share of its travel:
// 0 at the start (lower left), 1 at the end (lower right), clockwise.
double travelAt(double dx, double dy)
{
    constexpr double kPi = 3.14159265358979323846;
    // Pixel rows grow downwards, so the angle grows clockwise on the screen and 0.75 pi points to
    // the lower left. Straight up is -0.5 pi; less 0.75 pi and plus a full turn that is 0.75 pi,
    // or half of the 1.5 pi travel.
    double a = std::atan2(dy, dx) - 0.75 * kPi; // from the start
    while (a < 0)
        a += 2 * kPi;
    // A full turn is 4/3 of the travel, so the gap runs from 1 to 4/3 with its middle at 7/6.
    // Beyond the middle a pixel counts as lying before the start: 1.3 becomes about -0.033, within
    // the tolerance for a line cap.
    const double t = a / (1.5 * kPi);
    // The gap below the knob, split in the middle.
    return t > 1.0 + 1.0 / 6.0 ? t - 4.0 / 3.0 : t;
}

TEST_F(TrisectLookEditor, MakeUpRingsRunFromZeroDecibels)
{
    const ParameterRecord* r = table.getRecord(kLowMakeUp);
    ASSERT_NE(r, nullptr);
    // The share of the travel where 0 dB lies, 12/36 = 1/3 for a range of -12 to 24. The low
    // band's range serves both knobs, so the test depends on the two parameters sharing it.
    const double zero = (0.0 - r->min) / (r->max - r->min);
    const CColor amber = {232, 178, 58, 255};
    const struct {
        int entry;
        const char* knob;
    } knobs[] = {{kLowMakeUp, "KnobMakeUp1"}, {kMakeUp, "KnobGain"}};
    for (const auto& k : knobs) {
        for (float dB : {-12.0f, -6.0f, 0.0f, 6.0f, 24.0f}) {
            SCOPED_TRACE(std::string(k.knob) + " at " + std::to_string(dB) + " dB");
            hostSets(k.entry, dB);
            const PixelImage image = frame()->renderImage();
            const CRect box = rectOf(k.knob);
            const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
            const double value = (dB - r->min) / (r->max - r->min);
            // Below 0 dB the ring runs backwards from zero, so the ends are put in order. In the
            // same range -6 dB spans 1/6 to 1/3.
            const double from = std::min(zero, value), to = std::max(zero, value);
            int lit = 0, astray = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    const CColor c = image.pixel(x, y);
                    if (std::abs(c.red - amber.red) > 30 || std::abs(c.green - amber.green) > 30 ||
                        std::abs(c.blue - amber.blue) > 30)
                        continue;
                    // The half pixel moves from the pixel's corner to its centre; without it the
                    // angles would be skewed on a small knob.
                    const double t = travelAt(x + 0.5 - cx, y + 0.5 - cy);
                    // The tolerance of 0.04 below is a share of the 270 degree travel, about 11
                    // degrees at either end.
                    ++lit;
                    // A pixel of the round line caps beyond either end.
                    astray += t < from - 0.04 || t > to + 0.04;
                }
            EXPECT_EQ(astray, 0) << "amber outside the ring from 0 dB to the value";
            // The floor grows with the distance from zero: for that range 6 dB up needs more than
            // 13 lit pixels and 24 dB more than 53. At 0 dB up to five may remain, and they too
            // must lie close to the zero mark.
            if (dB == 0.0f)
                EXPECT_LT(lit, 6) << "no ring at 0 dB";
            else
                EXPECT_GT(lit, 8 * std::fabs(value - zero) * 10) << "a ring as long as the value is far";
        }
    }
}

TEST_F(TrisectLookEditor, TheSelectedBandsHeaderIsLit)
{
    const CColor amber = {232, 178, 58, 255};
    auto amberIn = [&](const PixelImage& image, const CRect& box) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const CColor c = image.pixel(x, y);
                n += std::abs(c.red - amber.red) < 12 && std::abs(c.green - amber.green) < 12 &&
                     std::abs(c.blue - amber.blue) < 12;
            }
        return n;
    };
    const char* marks[3] = {"BandMark1", "BandMark2", "BandMark3"};
    for (int selected = 0; selected < 3; ++selected) {
        SCOPED_TRACE(selected);
        // The parameter is set before the image is rendered, and all three headers are checked
        // each time, so one left lit from the previous selection fails.
        hostSets(kBandSelect, static_cast<float>(selected));
        const PixelImage image = frame()->renderImage();
        for (int band = 0; band < 3; ++band) {
            const CRect header = rectOf(marks[band]);
            const int lit = amberIn(image, header);
            // The two limits lie far apart: in a header of 100 by 20 px more than 1000 pixels must
            // be amber when selected and fewer than 200 when not.
            if (band == selected)
                EXPECT_GT(lit, header.getWidth() * header.getHeight() / 2) << "band " << band;
            else
                EXPECT_LT(lit, header.getWidth() * header.getHeight() / 10) << "band " << band;
        }
    }
    // The header takes no clicks: the band follows the parameter alone.
    plugin.calls.clear();
    const CRect header = rectOf("BandMark1");
    // A press, a drag of 30 px upwards and a release, so that a control reacting to either a click
    // or a drag would leave an entry in plugin.calls.
    CPoint at(header.left + 100, header.top + 10);
    CPoint up(at.x, at.y - 30);
    frame()->onMouseDown(at, VSTGUI::kLButton);
    frame()->onMouseMoved(up, VSTGUI::kLButton);
    frame()->onMouseUp(up, 0);
    EXPECT_TRUE(plugin.calls.empty());
}

TEST_F(TrisectLookEditor, TooltipsLeaveTheirControlAndItsFieldInView)
{
    auto* tooltips = dynamic_cast<VSTGUI::CTooltipSupport*>(frame()->getMouseObserver());
    ASSERT_NE(tooltips, nullptr);
    CRect frameSize;
    frame()->getSize(frameSize);
    VSTGUI::COffscreenContext measure(frame(), 1, 1);
    measure.setFont(VSTGUI::kNormalFontSmall);

    struct Case {
        const char* control;
        const char* field; // null: none
        CPoint at;         // offset from the control's centre
    };
    // Knob and field pairs appear in both directions, since a tooltip may cover the partner from
    // one side and not from the other. The plots are entered at several points because they are
    // large.
    const Case cases[] = {
        {"KnobThreshold1", "EditThresh1", CPoint(0, 0)},
        {"EditThresh1", "KnobThreshold1", CPoint(10, 2)},
        {"KnobRelease3", "EditRelease3", CPoint(-8, 8)},
        {"KnobGain", "EditGain", CPoint(0, 0)},
        {"EditGain", "KnobGain", CPoint(0, 0)},
        {"KnobCrossover2", "DisplayCrossover2", CPoint(0, 0)},
        {"FilterDisplay", nullptr, CPoint(0, 0)},
        {"FilterDisplay", nullptr, CPoint(300, 120)},
        {"CompressPlot", nullptr, CPoint(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const CRect control = rectOf(c.control);
        CPoint at = control.getCenter() + c.at;
        ASSERT_TRUE(control.pointInside(at));
        // The pointer first leaves for the corner, so that each case starts with a fresh entry.
        // Otherwise the second FilterDisplay case would be a move within the same control.
        CPoint away(1, 1);
        frame()->onMouseMoved(away, 0);
        frame()->idle();
        frame()->onMouseMoved(at, 0);
        // The tooltip appears in the course of idle calls, so the test keeps making them until it
        // shows. ASSERT stops here, since the rectangle and lines read next mean nothing without a
        // shown tooltip.
        ASSERT_TRUE(guitest::idleUntil(
            frame(), [&] { return tooltips->isShowing(); }, 3000));
        const CRect box = tooltips->getShownRect();
        EXPECT_FALSE(box.rectOverlap(control)) << "covers its control";
        if (c.field) {
            EXPECT_FALSE(box.rectOverlap(rectOf(c.field))) << "covers " << c.field;
        }
        EXPECT_GE(box.left, frameSize.left);
        EXPECT_GE(box.top, frameSize.top);
        EXPECT_LE(box.right, frameSize.right);
        EXPECT_LE(box.bottom, frameSize.bottom);
        for (const std::string& line : tooltips->getShownLines())
            EXPECT_LE(measure.getStringWidth(line.c_str()), VSTGUI::CTooltipSupport::kWrapWidth) << line;
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses.
        if (std::string(c.control) == "FilterDisplay") {
            EXPECT_GT(tooltips->getShownLines().size(), 3u) << "the long text is wrapped";
        }
    }
}

} // namespace
