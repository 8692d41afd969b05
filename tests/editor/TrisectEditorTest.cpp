// Trisect's editor on an offscreen frame with the module's own description:
// its views placed at their records, the parameters they follow, the
// crossover display's edits as host automation, the read-out formats and the
// reset button; then the description itself (every record makes its view,
// every host parameter has a control, nothing overlaps) and a description
// that lacks the editor's records.
#include "EditorFixture.h"
#include "TrisectEditorFixture.h"

#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "gui/CKnob.h"
#include "gui/CTextEdit.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "views/CCompressPlot.h"
#include "views/CFrequencyPlot.h"
#include "views/CVstWButton.h"
#include "views/CVuMeterAnalogComp.h"
#include "vst2/InstanceController.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using editortest::MessageCapture;
using editortest::RecordingPlugIn;
using VSTGUI::CPoint;
using VSTGUI::CRect;

namespace {

constexpr int kModuleDescription = 2001;

// Some tests compare this text as a whole, for example "begin(2) automate(2, 0.500) end(2) ". The
// three decimals, the space after each call and the word for an empty list are therefore part of
// what they expect.
std::string callText(const std::vector<RecordingPlugIn::Call>& calls)
{
    std::string s;
    char one[64];
    for (const auto& c : calls) {
        if (c.what == "automate" || c.what == "set")
            std::snprintf(one, sizeof one, "%s(%d, %.3f) ", c.what.c_str(), c.index,
                          static_cast<double>(c.value));
        else
            std::snprintf(one, sizeof one, "%s(%d) ", c.what.c_str(), c.index);
        s += one;
    }
    return s.empty() ? "(none)" : s;
}

// The Trisect editor on an offscreen frame, with both displays.
class TrisectEditor : public editortest::TrisectEditorFixture<> {
protected:
    void SetUp() override
    {
        TrisectEditorFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the lines below would go on to use an editor that may not have been set up.
        if (HasFatalFailure())
            return;
        ASSERT_NE(display(), nullptr);
        ASSERT_NE(curves(), nullptr);
    }

    CCompressPlot* curves() const { return editor->getCurveDisplay(); }
    // A point of the crossover display (view coordinates) in the frame's.
    CPoint onDisplay(const CPoint& local) const
    {
        // The display gives its points relative to its own top left corner, while the frame takes
        // mouse positions in its own coordinates.
        const CRect& r = display()->getViewSize();
        return CPoint(r.left + local.x, r.top + local.y);
    }
    void press(CPoint where, long buttons = VSTGUI::kLButton) { frame()->onMouseDown(where, buttons); }
    void move(CPoint where, long buttons = VSTGUI::kLButton) { frame()->onMouseMoved(where, buttons); }
    // No button is passed, since none is down any more after the release.
    void release(CPoint where) { frame()->onMouseUp(where, 0); }
    std::string text(float value, const char* record) { return fieldText(record, value); }
};

TEST_F(TrisectEditor, ViewsSitAtTheirRecordsAndStartFromTheParameters)
{
    struct Case {
        const char* name;
        VSTGUI::CView* view;
    };
    const Case cases[] = {
        {"FilterDisplay", display()},
        {"CompressPlot", curves()},
        {"MeterReduction1", editor->getMeter(0)},
        {"MeterReduction2", editor->getMeter(1)},
        {"MeterReduction3", editor->getMeter(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = find(c.name);
        ASSERT_GE(i, 0);
        const ControlRecord& r = editor->getRecords()[i];
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(editor->getControl(i), c.view);
        EXPECT_TRUE(frame()->isChild(c.view));
        // Records hold a corner and a size, the view a left, top, right and bottom: a record at 10
        // with width 20 has to give a right edge of 30.
        EXPECT_EQ(c.view->getViewSize(), CRect(r.x, r.y, r.x + r.width, r.y + r.height));
    }
    // Defaults: crossovers at the parameters, not at the display's own
    // defaults; the high band selected.
    EXPECT_NEAR(display()->getFrequency(1), table.getPhysical(kCrossoverFreq1), 1e-4f);
    EXPECT_NEAR(display()->getFrequency(2), table.getPhysical(kCrossoverFreq2), 1e-4f);
    // Bands count from 0, so 2 is the high one.
    EXPECT_EQ(display()->getSelectedBand(), 2);
    EXPECT_EQ(curves()->getSelectedBand(), 2);
    // The display's gain axis covers -12 to 24 dB.
    EXPECT_FLOAT_EQ(display()->getGainMin(), -12.0f);
    EXPECT_FLOAT_EQ(display()->getGainMax(), 24.0f);
    // Meters: their band's entry in dB, fed by the idle pass.
    for (int band = 0; band < 3; ++band) {
        // Records number the meters from 1, getMeter() and the table entries from 0, hence the
        // band + 1 in the name only.
        const ControlRecord& r =
            editor->getRecords()[find(("MeterReduction" + std::to_string(band + 1)).c_str())];
        EXPECT_EQ(r.parameter, kGainReductionLow + band);
        EXPECT_TRUE(r.bIdleRefresh);
        // The meter's entry is passed on in decibels and not scaled to 0..1.
        EXPECT_FALSE(r.bNormalized);
        // One step for each pixel of width, so a record with another width needs a meter with
        // another number of steps.
        EXPECT_EQ(editor->getMeter(band)->getSteps(), r.width);
        EXPECT_TRUE(editor->getMeter(band)->isTableSet());
        // A reduction of 0 dB is the resting state before any audio has been processed.
        EXPECT_FLOAT_EQ(table.getPhysical(kGainReductionLow + band), 0.0f);
    }
}

TEST_F(TrisectEditor, BandSelectHighlightsTheBandInBothDisplaysAndItsButton)
{
    // Selection runs over 0, 1 and 2, so the middle band is 1 in physical units and 1 / 2 = 0.5
    // normalized.
    hostSets(kBandSelect, 1.0f); // normalized 0.5
    EXPECT_EQ(display()->getSelectedBand(), 1);
    EXPECT_EQ(curves()->getSelectedBand(), 1);
    EXPECT_TRUE(display()->isDirty());
    EXPECT_TRUE(curves()->isDirty());
    const char* buttons[3] = {"BandSelectLow", "BandSelectMid", "BandSelectHigh"};
    for (int b = 0; b < 3; ++b) {
        auto* button = dynamic_cast<VSTGUI::CControl*>(editor->getControl(find(buttons[b])));
        ASSERT_NE(button, nullptr);
        // Exactly one button may be lit: the mid one reads 1 and both others 0.
        EXPECT_EQ(button->getValue(), b == 1 ? 1.0f : 0.0f) << buttons[b];
    }
    // The mid curve is drawn in white, two pixels wide: render and look at
    // the middle of its 1:1 segment.
    hostSets(kMidThreshold, -10.0f);
    hostSets(kLowThreshold, -30.0f);
    hostSets(kHighThreshold, -30.0f);
    hostSets(kMidRatio, 8.0f);
    const VSTGUI::PixelImage image = frame()->renderImage();
    const CRect& r = curves()->getViewSize();
    // Three points in view coordinates: the start of the curve, its knee and its end.
    const CPoint* mid = curves()->getBandPoints(1);
    // Halfway up the 1:1 segment of the mid band (above the others' knees).
    const CPoint a = mid[0], b = mid[1];
    // The sum reduces to a / 4 + 3 * b / 4, three quarters of the way from the start to the knee:
    // with a.x = 0 and b.x = 100 the column is 75 pixels from the view's left edge.
    const int x = static_cast<int>(r.left + (a.x + b.x) * 0.75 - a.x * 0.5);
    const int y = static_cast<int>(r.top + (a.y + b.y) * 0.75 - a.y * 0.5);
    // Brighter than the other curves' grey (197) can be: the white one is on top.
    int brightest = 0;
    // Looks two rows up and down as well, because rounding the coordinates can put the chosen
    // pixel beside the line.
    for (int dy = -2; dy <= 2; ++dy) {
        const VSTGUI::CColor c = image.pixel(x, y + dy);
        // Takes the weakest of the three channels, so a strongly coloured pixel does not count as
        // white; only one that is bright in red, green and blue does.
        brightest = std::max(brightest, static_cast<int>(std::min({c.red, c.green, c.blue})));
    }
    EXPECT_GT(brightest, 205) << "no white curve near (" << x << ", " << y << ")";
}

TEST_F(TrisectEditor, DraggingTheLowGainWhileMidIsSelectedAutomatesItsMakeUpThenTheBand)
{
    // With the mid band selected, a press on the low band's handle has to change the selection
    // too, which brings the second parameter into the gesture.
    hostSets(kBandSelect, 1.0f);
    plugin.calls.clear();
    // Kept from before the press, so the moves are measured from where the handle stood at first.
    const CPoint handle = onDisplay(display()->getGainPoint(0));
    // The first move takes the handle under the pointer.
    press(handle);
    move(CPoint(handle.x, handle.y - 1));
    move(CPoint(handle.x, handle.y - 10));
    release(CPoint(handle.x, handle.y - 10));

    // The gesture of the press names the host parameters: make-up and band.
    const auto& calls = plugin.calls;
    ASSERT_GE(calls.size(), 4u) << callText(calls);
    // Index 9 is the low band's make-up and 2 the band selection. Both gestures have to be open
    // before the first automation of either.
    EXPECT_EQ(calls[0].what + std::to_string(calls[0].index), "begin9") << callText(calls);
    EXPECT_EQ(calls[1].what + std::to_string(calls[1].index), "begin2") << callText(calls);
    // The press selects the low band, inside the band's gesture.
    EXPECT_EQ(calls[2].what + std::to_string(calls[2].index), "automate2") << callText(calls);
    EXPECT_FLOAT_EQ(calls[2].value, 0.0f);
    // Ends up as the last make-up value sent, because each automation overwrites it; -1 marks that
    // none came.
    float makeUp = -1.0f;
    for (const auto& c : calls) {
        // The display names its gestures by indices of its own. The host may hear the two
        // parameters but none of those.
        EXPECT_TRUE(c.index == kLowMakeUp || c.index == kBandSelect) << callText(calls);
        if (c.what == "automate" && c.index == kLowMakeUp)
            makeUp = c.value;
        if (c.what == "automate" && c.index == kBandSelect) {
            EXPECT_FLOAT_EQ(c.value, 0.0f) << callText(calls);
        }
    }
    // The table still holds the value from before the drag, as the recording plug-in does not
    // write automations back to it.
    EXPECT_GT(makeUp, table.getNormalized(kLowMakeUp)) << "dragged up: more gain";
    EXPECT_NEAR(makeUp, table.normalize(kLowMakeUp, display()->getGain(0)), 1e-6f);
    // The release ends both edits.
    EXPECT_EQ(calls[calls.size() - 2].what + std::to_string(calls[calls.size() - 2].index), "end9")
        << callText(calls);
    EXPECT_EQ(calls.back().what + std::to_string(calls.back().index), "end2") << callText(calls);
}

TEST_F(TrisectEditor, ClickingABandAutomatesTheBandSelectionOnceInsideItsGesture)
{
    // The middle of the mid band, well above its outline: no handle there.
    const CPoint a = display()->getFrequencyPoint(1), b = display()->getFrequencyPoint(2);
    // Eight pixels below the top of the plot and midway between the crossovers, in frame
    // coordinates.
    const CPoint inside = onDisplay(CPoint((a.x + b.x) / 2, display()->getPlotArea().top + 8));
    press(inside);
    release(inside);
    // The whole sequence is compared, so a second automation or a gesture for another parameter
    // fails too. The value 0.500 is band 1 of 0 to 2.
    EXPECT_EQ(callText(plugin.calls), "begin(2) automate(2, 0.500) end(2) ");
    // The band already selected: nothing to tell.
    plugin.calls.clear();
    // The recording plug-in has not stored the automation, so the test writes the selection to the
    // table itself before it clicks the same band again.
    table.setPhysical(kBandSelect, 1.0f);
    press(inside);
    release(inside);
    EXPECT_EQ(callText(plugin.calls), "(none)");
}

TEST_F(TrisectEditor, DraggingACrossoverAutomatesItInsideItsOwnGesture)
{
    const float before = display()->getFrequency(1);
    const CPoint handle = onDisplay(display()->getFrequencyPoint(1));
    press(handle);
    // A short move first, as in the gain drag, lets the handle come under the pointer before the
    // long one.
    move(CPoint(handle.x + 1, handle.y));
    move(CPoint(handle.x + 30, handle.y));
    release(CPoint(handle.x + 30, handle.y));
    const auto& calls = plugin.calls;
    ASSERT_GE(calls.size(), 3u) << callText(calls);
    // Index 3 is the lower crossover. Being first and last, its begin and end enclose everything
    // else the drag sends.
    EXPECT_EQ(calls.front().what + std::to_string(calls.front().index), "begin3") << callText(calls);
    EXPECT_EQ(calls.back().what + std::to_string(calls.back().index), "end3") << callText(calls);
    const float after = display()->getFrequency(1);
    EXPECT_GT(after, before);
    float automated = -1.0f;
    for (const auto& c : calls)
        if (c.what == "automate" && c.index == kCrossoverFreq1)
            automated = c.value;
    // Only the last automation counts here: after the drag the host must hold the same value the
    // display shows.
    EXPECT_NEAR(automated, table.normalize(kCrossoverFreq1, after), 1e-6f) << callText(calls);
    // Dragging the lower handle by 30 pixels must not send the upper crossover along.
    for (const auto& c : calls)
        EXPECT_FALSE(c.what == "automate" && c.index == kCrossoverFreq2) << callText(calls);
}

TEST_F(TrisectEditor, HostCrossoversMoveTheHandlesEvenPastTheOtherOne)
{
    // Both crossovers raised far: the upper one must make room first, or the
    // display would keep the lower one half an octave below the old upper.
    table.setPhysical(kCrossoverFreq2, 13.5f);
    hostSets(kCrossoverFreq1, 12.5f);
    hostSets(kCrossoverFreq2, 13.5f);
    EXPECT_NEAR(display()->getFrequency(1), 12.5f, 1e-4f);
    EXPECT_NEAR(display()->getFrequency(2), 13.5f, 1e-4f);
    // And down again, lower one first.
    table.setPhysical(kCrossoverFreq1, 6.0f);
    hostSets(kCrossoverFreq2, 7.0f);
    hostSets(kCrossoverFreq1, 6.0f);
    EXPECT_NEAR(display()->getFrequency(1), 6.0f, 1e-4f);
    EXPECT_NEAR(display()->getFrequency(2), 7.0f, 1e-4f);
    // The knob bound to the crossover follows too.
    auto* knob = dynamic_cast<VSTGUI::CControl*>(editor->getControl(find("KnobCrossover2")));
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->getValue(), table.getNormalized(kCrossoverFreq2));
}

TEST_F(TrisectEditor, ReadOutsFormatTheirValuePerControl)
{
    struct Case {
        float value;
        const char* record;
        const char* text;
    };
    // Decimals shrink as times grow: 57.30, 357.3, 1358. Crossovers are held in octaves, so 8
    // reads as 2^8 = 256 Hz and 10 as 1024 Hz, shown as 1.02 kHz. The knob shows one decimal and
    // no unit; 7.25 is exact in binary and lies midway between 7.2 and 7.3, so the row also fixes
    // how a tie is rounded.
    const Case cases[] = {
        {57.3f, "EditRelease1", "57.30 ms"},   {357.3f, "EditRelease2", "357.3 ms"},
        {1357.6f, "EditRelease3", "1358 ms"},  {-20.4f, "EditThresh1", "-20.40 dB"},
        {6.0f, "EditGain", "6.00 dB"},         {-3.25f, "EditMakeUp2", "-3.25 dB"},
        {12.5f, "EditAttack3", "12.50 ms"},    {2.5f, "EditRatio1", "2.50"},
        {8.0f, "DisplayCrossover1", "256 Hz"}, {10.0f, "DisplayCrossover2", "1.02 kHz"},
        {7.25f, "KnobThreshold1", "7.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.value, c.record), c.text) << c.record << " " << c.value;
    // The edit field shows it.
    hostSets(kLowRelease, 357.3f);
    auto* edit = dynamic_cast<VSTGUI::CTextEdit*>(editor->getControl(find("EditRelease1")));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->getText(), "357.3 ms");
}

TEST_F(TrisectEditor, ResetSetsEveryHostParameterToItsDefaultOnce)
{
    // Sends each parameter to the far end of its range: a default of 0.2 becomes 1, one of 0.7
    // becomes 0. The distance is at least a half, so no parameter can be skipped as already at its
    // default.
    for (int i = 0; i < kNumControlsVST; ++i)
        table.setNormalized(i, table.getNormalizedDefault(i) < 0.5f ? 1.0f : 0.0f); // off its default
    auto* reset = dynamic_cast<VSTGUI::CControl*>(editor->getControl(find("ButtonGlobalReset")));
    ASSERT_NE(reset, nullptr);
    // The button's change is reported to the editor directly, without a mouse click, so the calls
    // recorded are those of the reset alone.
    editor->valueChanged(reset);
    // Each one inside its own gesture: begin, automate, end.
    const auto& calls = plugin.calls;
    // The calls are read in groups of three below; a total that does not divide by three would
    // shift every later group.
    ASSERT_EQ(calls.size() % 3, 0u) << callText(calls);
    // Counts the automations of each entry, so a parameter sent twice shows up as well as one left
    // out.
    std::vector<int> seen(kNumTableEntries, 0);
    for (std::size_t k = 0; k + 2 < calls.size(); k += 3) {
        const auto& c = calls[k + 1];
        ASSERT_EQ(c.what, "automate") << callText(calls);
        ASSERT_LT(c.index, kNumControlsVST) << callText(calls);
        EXPECT_EQ(calls[k].what + std::to_string(calls[k].index), "begin" + std::to_string(c.index));
        EXPECT_EQ(calls[k + 2].what + std::to_string(calls[k + 2].index), "end" + std::to_string(c.index));
        ++seen[static_cast<std::size_t>(c.index)];
        EXPECT_FLOAT_EQ(c.value, table.getNormalizedDefault(c.index)) << "entry " << c.index;
    }
    for (int i = 0; i < kNumControlsVST; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << "entry " << i;
    // A changed band parameter selects its band in the plug-in: the band
    // selection comes last.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().index, kBandSelect);

    // At the defaults already: nothing is sent.
    for (int i = 0; i < kNumControlsVST; ++i)
        table.setNormalized(i, table.getNormalizedDefault(i));
    plugin.calls.clear();
    editor->valueChanged(reset);
    EXPECT_EQ(callText(plugin.calls), "(none)");
}

TEST_F(TrisectEditor, GlobalMakeUpRedrawsAllThreeCurvesAndAttackNone)
{
    // Copies the points, so that a saved set keeps its values when the display computes new ones.
    auto points = [this](int band) {
        const CPoint* p = curves()->getBandPoints(band);
        return std::vector<CPoint>(p, p + 3);
    };
    // Three different thresholds and a ratio of 4 give each curve a knee of its own, so a change
    // in any of them can be seen.
    hostSets(kLowThreshold, -30.0f);
    hostSets(kMidThreshold, -20.0f);
    hostSets(kHighThreshold, -10.0f);
    for (int k = 0; k < 3; ++k)
        hostSets(bandEntry(kLowRatio, k), 4.0f);
    frame()->idle();
    // The flag has to be clear at this point; were it still set from the lines above, finding it
    // set after the make-up change would prove nothing.
    ASSERT_FALSE(curves()->isDirty());
    const std::vector<CPoint> before[3] = {points(0), points(1), points(2)};

    // Attack and release act over time and have no part in a static curve of output against input.
    hostSets(kLowAttack, 50.0f);
    hostSets(kMidRelease, 300.0f);
    EXPECT_FALSE(curves()->isDirty()) << "attack and release change no curve";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(points(k), before[k]);

    hostSets(kMakeUp, 6.0f);
    EXPECT_TRUE(curves()->isDirty());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<CPoint> after = points(k);
        // Six dB higher: the knee and the end move up by 6/60 of the height.
        const int expected = static_cast<int>(std::lround(curves()->getViewSize().height() * 0.1));
        // Screen y grows downwards, so a higher curve has the smaller y and the difference is
        // taken as before minus after. One pixel is allowed, as both positions may have been
        // rounded.
        EXPECT_NEAR(before[k][1].y - after[1].y, expected, 1);
        EXPECT_NEAR(before[k][2].y - after[2].y, expected, 1);
    }
}

TEST_F(TrisectEditor, MetersShowTheGainReductionInDecibels)
{
    // Only the table is written here; the idle pass has to fetch the value from it and bring it to
    // the meter.
    table.setPhysical(kGainReductionMid, -10.0f);
    editor->idle();
    EXPECT_FLOAT_EQ(editor->getMeter(1)->getValue(), 0.51f);
    // With no reduction the meter stands at its full value of 1.0, and it falls as the reduction
    // grows.
    EXPECT_FLOAT_EQ(editor->getMeter(0)->getValue(), 1.0f);
    // The second way to a meter: the value is handed straight to the editor, in decibels and
    // without an idle pass. A reduction of 40 dB brings the meter down to 0.
    editor->setParameter(kGainReductionHigh, -40.0f);
    EXPECT_FLOAT_EQ(editor->getMeter(2)->getValue(), 0.0f);
}

TEST_F(TrisectEditor, SampleRateReachesTheCrossoverDisplayAndSurvivesClosing)
{
    editor->sampleRateChanged(96000.0f);
    // Half of 96000 would be 48000, but the display stops at 24000. At 32000 the half, 16000, is
    // below that limit and becomes the top.
    EXPECT_FLOAT_EQ(display()->getTopFrequency(), 24000.0f);
    editor->close();
    EXPECT_EQ(display(), nullptr) << "the display went with the frame";
    EXPECT_EQ(curves(), nullptr);
    EXPECT_EQ(editor->getMeter(0), nullptr);
    // Sent while no display exists, so the editor itself has to remember the rate and give it to
    // the display it makes on the next open.
    editor->sampleRateChanged(32000.0f);
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_FLOAT_EQ(editor->getSampleRate(), 32000.0f);
    ASSERT_NE(display(), nullptr);
    EXPECT_FLOAT_EQ(display()->getTopFrequency(), 16000.0f);
}

// The description as the module holds it.
TEST_F(TrisectEditor, DescriptionGivesEveryRecordItsViewAndEveryParameterAControl)
{
    // Has to exist before the editor opens again, because the fixture's own opening happened
    // before messages were being captured.
    MessageCapture capture;
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    EXPECT_TRUE(capture.messages.empty()) << capture.list();
    const CRect window(0, 0, frame()->getViewSize().width(), frame()->getViewSize().height());
    EXPECT_LE(window.width(), 1366);
    EXPECT_LE(window.height(), 700) << "fits a 1366 x 768 screen with the host's window frame";
    // A record's index serves as its control's tag, and the display's gestures are numbered from
    // kDisplayGestureBase up. A description with that many records would make the two number
    // ranges meet.
    EXPECT_LT(editor->getRecordCount(), APTrisectEditor::kDisplayGestureBase)
        << "the display's gesture indices must not be control tags";

    std::vector<int> controlsOf(kNumControlsVST, 0);
    std::vector<CRect> rects;
    for (int i = 0; i < editor->getRecordCount(); ++i) {
        const ControlRecord& r = editor->getRecords()[i];
        SCOPED_TRACE(r.name);
        EXPECT_NE(editor->getControl(i), nullptr) << r.type;
        EXPECT_TRUE(r.bHasToolTip) << "every control explains itself";
        // Twenty characters as a least length rule out a tip that is empty or a single word such
        // as "Gain".
        EXPECT_GE(std::strlen(r.toolTip), 20u);
        const CRect rect(r.x, r.y, r.x + r.width, r.y + r.height);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= window.right &&
                    rect.bottom <= window.bottom);
        // Compares with the earlier rectangles only, so each pair is tested once. The rectangles
        // are stored in record order, which lets k name the other record in the message.
        for (std::size_t k = 0; k < rects.size(); ++k)
            EXPECT_FALSE(rect.rectOverlap(rects[k])) << "overlaps " << editor->getRecords()[k].name;
        rects.push_back(rect);
        // Some records follow an entry outside the host's range, such as the meters with their
        // gain reduction; those are left out of the count.
        if (r.parameter >= 0 && r.parameter < kNumControlsVST)
            ++controlsOf[static_cast<std::size_t>(r.parameter)];
    }
    // More than one control is fine, as with a knob and a field for one parameter; none at all is
    // not.
    for (int p = 0; p < kNumControlsVST; ++p)
        EXPECT_GE(controlsOf[static_cast<std::size_t>(p)], 1) << "no control for entry " << p;
    EXPECT_NE(editor->getAboutBox(), nullptr);
}

// Descriptions without the editor's records.

class MissingRecords : public ::testing::Test {
protected:
    // Opens an editor on a description made of the given control lines only. Each test calls it
    // itself, since each needs other records and has to start its message capture first.
    void open(const std::string& controls)
    {
        const int id = editortest::registerDescription(editortest::descriptionXml(controls));
        // First, current and last are the same id, so the loader has this one description to
        // choose from.
        info.firstId = info.currentId = info.lastId = id;
        editor = new APTrisectEditor(&plugin, std::make_unique<InstanceController>(&plugin, &table),
                                     std::make_unique<DescriptionLoader>(&table, &info));
        editor->initFromDescription();
        ASSERT_TRUE(editor->open(nullptr));
    }
    void TearDown() override
    {
        // The pointer is still null if a test ends before it has called open().
        if (editor && editor->isOpen())
            editor->close();
    }
    RecordingPlugIn plugin;
    COpcodesBasis table{kNumTableEntries};
    UIDescriptionInfo info;
    APTrisectEditor* editor = nullptr;
};

TEST_F(MissingRecords, AreNamedInOneMessageAndTheRestStillWorks)
{
    MessageCapture capture;
    open("<User name=\"FilterDisplay\" size=\"0,0,150,80\"/>\n"
         "<User name=\"MeterReduction1\" size=\"0,80,120,8\"/>\n"
         "<knob name=\"Knob\" size=\"160,0,20,20\" parameter=\"Gain\" handle=\"knob\"/>\n"
         "<edit name=\"EditThresh1\" size=\"160,30,40,12\" parameter=\"P5\"/>\n");
    ASSERT_EQ(capture.messages.size(), 1u) << capture.list();
    const std::string& message = capture.messages[0].second;
    EXPECT_EQ(capture.messages[0].first, "Trisect");
    // The names are searched with their quotation marks, so that one name cannot match as part of
    // a longer one.
    for (const char* name : {"MeterReduction2", "MeterReduction3", "CompressPlot", "EditThresh2",
                             "EditRelease3", "EditGain", "ButtonGlobalReset"})
        EXPECT_NE(message.find(std::string("\"") + name + "\""), std::string::npos)
            << name << " in: " << message;
    // The counterpart: a record that is present must not be reported, even though its neighbours
    // are missing.
    for (const char* name : {"FilterDisplay", "MeterReduction1", "EditThresh1"})
        EXPECT_EQ(message.find(std::string("\"") + name + "\""), std::string::npos)
            << name << " in: " << message;

    ASSERT_TRUE(editor->isBuilt());
    EXPECT_NE(editor->getCrossoverDisplay(), nullptr);
    EXPECT_NE(editor->getMeter(0), nullptr);
    EXPECT_EQ(editor->getMeter(1), nullptr);
    EXPECT_EQ(editor->getCurveDisplay(), nullptr);
    // Every parameter path runs without the missing views.
    for (int i = 0; i < kNumTableEntries; ++i)
        editor->setParameter(i, 0.5f);
    editor->idle();
    editor->getFrame()->renderImage();
    // The factory's controls are there and follow.
    table.setNormalized(0, 0.25f);
    editor->setParameter(0, 0.25f);
    // Index 2 is the third record of the description above, the knob bound to "Gain", which
    // follows entry 0.
    auto* knob = dynamic_cast<VSTGUI::CControl*>(editor->getControl(2));
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    // A click on the display still selects and automates the band.
    plugin.calls.clear();
    // Ten pixels from the right edge of a display 150 wide, which lies in the high band: band 2 of
    // 0 to 2, so 1.000 is automated.
    CPoint where(140, 10);
    editor->getFrame()->onMouseDown(where, VSTGUI::kLButton);
    editor->getFrame()->onMouseUp(where, 0);
    EXPECT_EQ(callText(plugin.calls), "begin(2) automate(2, 1.000) end(2) ");
}

TEST_F(MissingRecords, ViewRecordOfAnotherTypeIsNotTakenForTheView)
{
    MessageCapture capture;
    open("<knob name=\"CompressPlot\" size=\"0,0,20,20\" parameter=\"Gain\" handle=\"knob\"/>\n");
    // The record exists under the right name but makes a knob, so the accessor has to give null
    // and not a knob passed off as a curve display.
    EXPECT_EQ(editor->getCurveDisplay(), nullptr);
    ASSERT_EQ(capture.messages.size(), 1u) << capture.list();
    EXPECT_NE(capture.messages[0].second.find("\"CompressPlot\" (not of type User)"), std::string::npos)
        << capture.list();
    // The knob the description asked for is made.
    EXPECT_NE(dynamic_cast<VSTGUI::CKnob*>(editor->getControl(0)), nullptr);
}

// The reset through the real plug-in object: its crossover spacing and band
// follow must not leave any parameter off its default.
vst::VstIntPtr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// Initializes the plug-in on construction and opens its parameter table to the test.
class PlugInInstance : public TrisectVstPlugIn {
public:
    PlugInInstance() : TrisectVstPlugIn(quietHost) { initialize(); }
    COpcodesBasis& table() { return *getOpcodes(); }
};

TEST(TrisectEditorReset, LeavesEveryParameterAtItsDefaultInThePlugIn)
{
    struct Case {
        const char* what;
        float crossover1, crossover2;
    };
    // Close pairs at either end of the range, 0.6 and 0.9 octaves apart, and one wide pair. From
    // the ends, a crossover on its way to its default can run into the other one, so the order in
    // which the reset sends them matters.
    const Case cases[] = {
        {"both crossovers low", 5.2f, 5.8f},
        {"both crossovers high", 13.0f, 13.9f},
        {"crossovers apart", 6.0f, 13.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new instance for each case, so nothing a reset left behind can help the next one.
        PlugInInstance plugIn;
        auto* editor = dynamic_cast<APTrisectEditor*>(plugIn.getEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(nullptr));
        COpcodesBasis& t = plugIn.table();
        // The upper crossover is set twice. The first call makes room for the lower one; the
        // second puts the upper one right in case the spacing rule held it back while the lower
        // one was still at its old place.
        plugIn.setParameter(kCrossoverFreq2, t.normalize(kCrossoverFreq2, c.crossover2));
        plugIn.setParameter(kCrossoverFreq1, t.normalize(kCrossoverFreq1, c.crossover1));
        plugIn.setParameter(kCrossoverFreq2, t.normalize(kCrossoverFreq2, c.crossover2));
        // Confirms the start, because a crossover held elsewhere would turn the case into a
        // different one.
        ASSERT_NEAR(t.getPhysical(kCrossoverFreq1), c.crossover1, 1e-3f);
        // Moves the parameters of all three bands to 0.9 of their range, so the reset has work to
        // do on each band and not just on the crossovers.
        for (int i = kLowThreshold; i <= kHighMakeUp; ++i)
            plugIn.setParameter(i, 0.9f);
        // Set after the band parameters, because changing one of those selects its band in the
        // plug-in and would overwrite this choice.
        plugIn.setParameter(kBandSelect, 0.0f);
        plugIn.setParameter(kSolo, 1.0f);

        int reset = -1;
        for (int i = 0; i < editor->getRecordCount(); ++i)
            if (std::strcmp(editor->getRecords()[i].name, "ButtonGlobalReset") == 0)
                reset = i;
        ASSERT_GE(reset, 0);
        editor->valueChanged(dynamic_cast<VSTGUI::CControl*>(editor->getControl(reset)));
        // Read back through the plug-in, so a value that a later automation pushed away again is
        // caught; looking at the calls alone would not show it.
        for (int i = 0; i < kNumControlsVST; ++i)
            EXPECT_NEAR(plugIn.getParameter(i), t.getNormalizedDefault(i), 1e-4f) << "entry " << i;
        // The display has to end up at the same crossovers as the table, not at a place where it
        // held a handle back on the way.
        EXPECT_FLOAT_EQ(editor->getCrossoverDisplay()->getFrequency(1), t.getPhysical(kCrossoverFreq1));
        EXPECT_FLOAT_EQ(editor->getCrossoverDisplay()->getFrequency(2), t.getPhysical(kCrossoverFreq2));
        // Closes the editor while the plug-in still exists, which ends with this pass of the loop.
        editor->close();
    }
}

} // namespace
