// Wheel notches and arrow keys on Trisect's editor (module description,
// offscreen frame): knobs, number fields and the crossover display's handles
// step by 1/60 of their range (Shift: a tenth of that), each notch or key one
// gesture for its host parameter around one automation; keys reach a knob or
// a handle only after a click gave it the focus, and never leave an open
// field.
#include "EditorFixture.h"
#include "TrisectEditorFixture.h"

#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "gui/CTextEdit.h"
#include "plugin/APTrisectOpcodes.h"
#include "views/CFrequencyPlot.h"
#include "views/CLogKnob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using editortest::RecordingPlugIn;
using VSTGUI::CPoint;
using VSTGUI::CRect;

namespace {

// Upper bound for the indices that may be automated: a step on a handle may open gestures for more
// than one parameter, but an automation at index 20 or above fails the test.
constexpr int kHostParameters = 20;
// The range is held as log2 of the frequency, from 35 Hz (5.129283) to 16 kHz (13.965784). One
// notch is 8.836501 / 60 = 0.1473 octaves, so it multiplies the frequency by about 1.107 wherever
// the handle stands.
constexpr float kCrossoverNotch = (13.965784f - 5.129283f) / 60.0f; // octaves

// Puts the recorded calls on one line for the failure messages. Only an automation prints a value;
// the other calls print their index alone.
std::string callText(const std::vector<RecordingPlugIn::Call>& calls)
{
    std::string s;
    char one[64];
    for (const auto& c : calls) {
        if (c.what == "automate")
            std::snprintf(one, sizeof one, "automate(%d, %.4f) ", c.index, static_cast<double>(c.value));
        else
            std::snprintf(one, sizeof one, "%s(%d) ", c.what.c_str(), c.index);
        s += one;
    }
    return s.empty() ? "(none)" : s;
}

enum class Input { WheelUp, WheelDown, KeyUp, KeyDown, KeyRight, KeyLeft };
// Record aims at the middle of a named control. The handle targets have no record of their own, so
// their place is asked from the display at run time.
enum class Target { Record, GainHandle0, Crossover1Handle, Crossover2Handle };

// One row of the table below: where to act, what to send, and the change expected at one
// parameter. The sign of the change gives the direction.
struct StepCase {
    const char* name;
    Target target;
    const char* record; // for Target::Record
    Input input;
    bool shift;
    int parameter;
    float change; // physical units; the position for a logarithmic knob
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// Serves the TEST_P below and the TEST_F tests after it. Only the TEST_P has a parameter;
// GetParam() called from one of the TEST_F tests would abort the run.
class TrisectEditorSteps : public editortest::TrisectEditorFixture<::testing::TestWithParam<StepCase>> {
protected:
    CPoint centreOf(const char* record) const
    {
        return editor->getControl(find(record))->getViewSize().getCenter();
    }
    CPoint target(const StepCase& c) const
    {
        // The display reports its handle points relative to its own corner, while the frame's
        // mouse and wheel calls take frame coordinates, hence the added corner.
        const CPoint corner = display()->getViewSize().getTopLeft();
        switch (c.target) {
        case Target::GainHandle0:
            return corner + display()->getGainPoint(0);
        case Target::Crossover1Handle:
            return corner + display()->getFrequencyPoint(1);
        case Target::Crossover2Handle:
            return corner + display()->getFrequencyPoint(2);
        // Leaves the switch for the lookup by name. The handle cases have returned by then, which
        // matters because their record is null.
        case Target::Record:
            break;
        }
        return centreOf(c.record);
    }
    // Sends a key without a character, as arrows, Tab and Escape have none. The tests read the
    // frame's answer as 1 for a key that was used and -1 for one nobody took. Shift travels as a
    // VST modifier here, whereas the wheel calls pass VSTGUI's button flag.
    long key(unsigned char virt, bool shift)
    {
        VSTGUI::VstKeyCode k{0, virt, static_cast<unsigned char>(shift ? vst::MODIFIER_SHIFT : 0)};
        return frame()->onKeyDown(k);
    }
};

TEST_P(TrisectEditorSteps, OneNotchOrKeyIsOneFineStepInOneGesture)
{
    const StepCase& c = GetParam();
    const CPoint where = target(c);
    // A logarithmic knob moves by equal parts of its travel, so its physical step depends on where
    // it stands. Such a knob is therefore measured by pointer position and every other target in
    // physical units; a null logKnob selects the second way.
    auto* logKnob =
        c.target == Target::Record ? dynamic_cast<CLogKnob*>(editor->getControl(find(c.record))) : nullptr;
    if (c.input != Input::WheelUp && c.input != Input::WheelDown) {
        click(where); // gives the focus
        // The click opens and closes gestures of its own, which would otherwise be counted with
        // those of the key.
        plugin.calls.clear();
    }
    // Read after the click, so that nothing the click did can enter the difference.
    const float before = logKnob ? logKnob->getPosition() : table.getPhysical(c.parameter);

    switch (c.input) {
    case Input::WheelUp:
    case Input::WheelDown:
        EXPECT_TRUE(frame()->onWheel(where, VSTGUI::kMouseWheelAxisY,
                                     c.input == Input::WheelUp ? 1.0f : -1.0f, c.shift ? VSTGUI::kShift : 0));
        break;
    case Input::KeyUp:
        EXPECT_EQ(key(vst::VKEY_UP, c.shift), 1);
        break;
    case Input::KeyDown:
        EXPECT_EQ(key(vst::VKEY_DOWN, c.shift), 1);
        break;
    case Input::KeyRight:
        EXPECT_EQ(key(vst::VKEY_RIGHT, c.shift), 1);
        break;
    case Input::KeyLeft:
        EXPECT_EQ(key(vst::VKEY_LEFT, c.shift), 1);
        break;
    }

    const auto& calls = plugin.calls;
    // At least three and not exactly three, because a handle may bracket a second parameter as
    // well. The exact count is made on the calls of the tested parameter alone.
    ASSERT_GE(calls.size(), 3u) << callText(calls);
    EXPECT_EQ(calls.front().what, "begin") << callText(calls);
    EXPECT_EQ(calls.back().what, "end") << callText(calls);
    std::vector<RecordingPlugIn::Call> own;
    for (const auto& call : calls) {
        if (call.index == c.parameter)
            own.push_back(call);
        if (call.what == "automate") {
            EXPECT_LT(call.index, kHostParameters) << callText(calls);
        }
    }
    ASSERT_EQ(own.size(), 3u) << "one begin, automation and end for " << c.parameter << ": "
                              << callText(calls);
    EXPECT_EQ(own[0].what, "begin");
    EXPECT_EQ(own[1].what, "automate");
    EXPECT_EQ(own[2].what, "end");

    // The automated value is used instead of the table, since the recording plug-in only notes the
    // call and leaves the table at the old value.
    const float after = logKnob ? logKnob->getPosition() : table.denormalize(c.parameter, own[1].value);
    // The tolerance shrinks with the step, so a Shift step is judged as strictly as a full one:
    // 0.2 % plus 0.00001 allows 0.00201 dB on a 1 dB notch and 0.00021 dB on a 0.1 dB notch.
    EXPECT_NEAR(after - before, c.change, 2e-3f * (c.change < 0 ? -c.change : c.change) + 1e-5f)
        << callText(calls);
    // Position and value differ on a logarithmic knob, so a right position alone would not show
    // that the host got the matching normalized value.
    if (logKnob) {
        EXPECT_NEAR(own[1].value, logKnob->getValue(), 1e-6f) << "the host hears the value the pointer shows";
    }
}

// The threshold spans 60 dB, so a notch is 1 dB and a Shift notch 0.1 dB.
constexpr float kThresholdNotch = 60.0f / 60.0f; // dB
// Make-up runs over 36 dB, which gives 0.6 dB a notch, for the output knob as for a band's gain
// handle.
constexpr float kMakeUpNotch = 36.0f / 60.0f;    // dB
// Knob travel is counted from 0 to 1, so a notch is 0.0167 of it whatever the parameter's range.
constexpr float kPositionNotch = 1.0f / 60.0f;

// The row's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits and underscores. Rows for handles pass a null record.
INSTANTIATE_TEST_SUITE_P(
    Controls, TrisectEditorSteps,
    ::testing::Values(StepCase{"ThresholdKnobWheelUp", Target::Record, "KnobThreshold1", Input::WheelUp,
                               false, kLowThreshold, kThresholdNotch},
                      StepCase{"ThresholdKnobWheelDownShift", Target::Record, "KnobThreshold1",
                               Input::WheelDown, true, kLowThreshold, -kThresholdNotch / 10},
                      StepCase{"ThresholdKnobKeyUp", Target::Record, "KnobThreshold1", Input::KeyUp, false,
                               kLowThreshold, kThresholdNotch},
                      StepCase{"ThresholdKnobKeyLeftShift", Target::Record, "KnobThreshold1", Input::KeyLeft,
                               true, kLowThreshold, -kThresholdNotch / 10},
                      StepCase{"OutputKnobWheelUp", Target::Record, "KnobGain", Input::WheelUp, false,
                               kMakeUp, kMakeUpNotch},
                      StepCase{"RatioLogKnobWheelUp", Target::Record, "KnobRatio2", Input::WheelUp, false,
                               kMidRatio, kPositionNotch},
                      StepCase{"AttackLogKnobKeyRightShift", Target::Record, "KnobAttack3", Input::KeyRight,
                               true, kHighAttack, kPositionNotch / 10},
                      StepCase{"ThresholdFieldWheelUp", Target::Record, "EditThresh1", Input::WheelUp, false,
                               kLowThreshold, kThresholdNotch},
                      StepCase{"ThresholdFieldWheelDownShift", Target::Record, "EditThresh1",
                               Input::WheelDown, true, kLowThreshold, -kThresholdNotch / 10},
                      StepCase{"GainHandleWheelUp", Target::GainHandle0, nullptr, Input::WheelUp, false,
                               kLowMakeUp, kMakeUpNotch},
                      StepCase{"GainHandleKeyDownShift", Target::GainHandle0, nullptr, Input::KeyDown, true,
                               kLowMakeUp, -kMakeUpNotch / 10},
                      StepCase{"CrossoverHandleWheelUp", Target::Crossover1Handle, nullptr, Input::WheelUp,
                               false, kCrossoverFreq1, kCrossoverNotch},
                      StepCase{"CrossoverHandleWheelDownShift", Target::Crossover1Handle, nullptr,
                               Input::WheelDown, true, kCrossoverFreq1, -kCrossoverNotch / 10},
                      StepCase{"CrossoverHandleKeyRight", Target::Crossover2Handle, nullptr, Input::KeyRight,
                               false, kCrossoverFreq2, kCrossoverNotch}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(TrisectEditorSteps, AFieldStepsAsFarAsTheKnobOfItsParameter)
{
    // Knob and field of one parameter, linear and logarithmic knobs, and how
    // finely the field shows the value there.
    struct Pair {
        const char* knob;
        const char* field;
        float shown;
    };
    const Pair pairs[] = {{"KnobThreshold1", "EditThresh1", 0.01f},
                          {"KnobRatio1", "EditRatio1", 0.01f},
                          {"KnobAttack2", "EditAttack2", 0.01f},
                          {"KnobRelease3", "EditRelease3", 0.1f}};
    for (const Pair& pair : pairs) {
        const int parameter = editor->getRecords()[find(pair.knob)].parameter;
        // Turns one record by a notch and returns the physical change from the first matching
        // automation. The table still holds the value from before the notch, so knob and field are
        // both measured from the same start. Without an automation it reports the failure and
        // returns 0.
        auto notch = [&](const char* record) {
            plugin.calls.clear();
            frame()->onWheel(centreOf(record), VSTGUI::kMouseWheelAxisY, 1.0f, 0);
            for (const auto& c : plugin.calls)
                if (c.what == "automate" && c.index == parameter)
                    return table.denormalize(parameter, c.value) - table.getPhysical(parameter);
            ADD_FAILURE() << record << ": " << callText(plugin.calls);
            return 0.0f;
        };
        const float knob = notch(pair.knob);
        const float field = notch(pair.field);
        // Guards the comparison that follows: a step of no more than two display units could be
        // mostly rounding, and the agreement would then prove little.
        EXPECT_GT(knob, 2 * pair.shown) << pair.knob;
        // The field works from rounded text, which can be off by half of its last digit: with 0.01
        // shown, 0.005 plus a little for float arithmetic is allowed.
        EXPECT_NEAR(field, knob, pair.shown / 2 + 1e-4f) << pair.knob << " and " << pair.field;
    }

    // A Shift notch finer than the text still moves the field, by what it shows.
    plugin.calls.clear();
    frame()->onWheel(centreOf("EditRatio2"), VSTGUI::kMouseWheelAxisY, 1.0f, VSTGUI::kShift);
    // Stays 0 if no automation arrives, which is far enough from 1.01 to fail. The expected move
    // is the smallest the text can show, from 1.00 to 1.01.
    float ratio = 0.0f;
    for (const auto& c : plugin.calls)
        if (c.what == "automate" && c.index == kMidRatio)
            ratio = table.denormalize(kMidRatio, c.value);
    EXPECT_NEAR(ratio, 1.01f, 1e-4f) << callText(plugin.calls);
}

TEST_F(TrisectEditorSteps, NotchesFollowOneAnotherEachInItsGesture)
{
    const CPoint knob = centreOf("KnobThreshold1");
    for (int i = 0; i < 3; ++i)
        frame()->onWheel(knob, VSTGUI::kMouseWheelAxisY, 1.0f, 0);
    std::vector<float> thresholds;
    int begins = 0, ends = 0;
    for (const auto& c : plugin.calls) {
        // Counts are kept for the one parameter, so a gesture opened for another cannot make up
        // for a missing one here.
        if (c.index != kLowThreshold)
            continue;
        if (c.what == "automate")
            thresholds.push_back(table.denormalize(kLowThreshold, c.value));
        begins += c.what == "begin";
        ends += c.what == "end";
    }
    ASSERT_EQ(thresholds.size(), 3u) << callText(plugin.calls);
    // The knob starts at -20 dB and goes up 1 dB a notch. It steps on from its own last value, as
    // the table is not updated between notches.
    EXPECT_NEAR(thresholds[0], -19.0f, 1e-3f);
    EXPECT_NEAR(thresholds[1], -18.0f, 1e-3f);
    EXPECT_NEAR(thresholds[2], -17.0f, 1e-3f);
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(ends, 3);

    // The handle moves away from a pointer that stays put and keeps the wheel.
    plugin.calls.clear();
    // Taken once and reused for all four notches, although the handle has left this point after
    // the first. Four notches add up to 4 * 0.1473 = 0.589 octaves; a wheel that looked for the
    // handle anew each time could lose it on the way.
    const CPoint handle = display()->getViewSize().getTopLeft() + display()->getFrequencyPoint(1);
    const float start = display()->getFrequency(1);
    for (int i = 0; i < 4; ++i)
        frame()->onWheel(handle, VSTGUI::kMouseWheelAxisY, 1.0f, 0);
    EXPECT_NEAR(display()->getFrequency(1) - start, 4 * kCrossoverNotch, 1e-4f) << callText(plugin.calls);
}

TEST_F(TrisectEditorSteps, TheHostsWheelAndKeysReachThePointedAndTheFocusedControl)
{
    const int threshold = kLowThreshold;
    auto automated = [&] {
        std::vector<float> values;
        for (const auto& c : plugin.calls)
            if (c.what == "automate" && c.index == threshold)
                values.push_back(table.denormalize(threshold, c.value));
        return values;
    };
    // The host's wheel message at the pointer's last place.
    CPoint knob = centreOf("KnobThreshold1");
    // The host's wheel message carries a distance but no position, so the frame has to have seen
    // the pointer over the knob first.
    frame()->onMouseMoved(knob, 0);
    EXPECT_EQ(plugin.vendorSpecific(VstPlugIn::kWheelIndex, VstPlugIn::kWheelValue, nullptr, 1.0f), 1);
    ASSERT_EQ(automated().size(), 1u) << callText(plugin.calls);
    EXPECT_NEAR(automated()[0], -19.0f, 1e-3f);

    // A forwarded key without a focused view is the plug-in's key hook's.
    plugin.calls.clear();
    // Makes the hook decline the key, so the false returned by the editor is the hook's answer
    // passed on. The keys counter tells whether the hook was asked at all.
    plugin.keyAnswer = 0;
    VSTGUI::VstKeyCode up{0, vst::VKEY_UP, 0};
    EXPECT_FALSE(editor->onKeyDown(up));
    EXPECT_EQ(plugin.keys, 1);
    EXPECT_TRUE(plugin.calls.empty()) << callText(plugin.calls);

    // With the knob focused it steps the knob and stays from the hook.
    click(knob);
    plugin.calls.clear();
    // The hook's answer is still 0, so a true result can only come from the knob, and the counter
    // staying at 1 confirms it.
    EXPECT_TRUE(editor->onKeyDown(up));
    EXPECT_EQ(plugin.keys, 1);
    ASSERT_EQ(automated().size(), 1u) << callText(plugin.calls);
    EXPECT_NEAR(automated()[0], -18.0f, 1e-3f);
    VSTGUI::VstKeyCode space{' ', vst::VKEY_SPACE, 0};
    EXPECT_FALSE(editor->onKeyDown(space)) << "a key the knob does not use goes on to the hook";
    EXPECT_EQ(plugin.keys, 2);
}

TEST_F(TrisectEditorSteps, KeysNeedTheFocusAndAnOpenFieldKeepsThem)
{
    // No click yet: the arrow keys reach no knob.
    EXPECT_EQ(key(vst::VKEY_UP, false), -1);
    EXPECT_TRUE(plugin.calls.empty()) << callText(plugin.calls);

    // A click on a field opens it; its arrows move the caret, not the value,
    // and the wheel over it changes nothing.
    const CPoint field = centreOf("EditThresh1");
    click(field);
    auto* edit = dynamic_cast<VSTGUI::CTextEdit*>(editor->getControl(find("EditThresh1")));
    ASSERT_NE(edit, nullptr);
    // Asserted, because the checks below would mean nothing for a field that is closed.
    ASSERT_TRUE(edit->isInlineEditing());
    plugin.calls.clear();
    EXPECT_EQ(key(vst::VKEY_UP, false), 1);
    EXPECT_EQ(key(vst::VKEY_DOWN, true), 1);
    frame()->onWheel(field, VSTGUI::kMouseWheelAxisY, 1.0f, 0);
    EXPECT_TRUE(plugin.calls.empty()) << callText(plugin.calls);
    EXPECT_TRUE(edit->isInlineEditing());
    // Closes the open field, so the click that follows meets no text edit in progress.
    key(vst::VKEY_ESCAPE, false);

    // A focused knob gives Tab on to the next field, and Escape gives the keys back.
    click(centreOf("KnobThreshold1"));
    EXPECT_EQ(frame()->getFocusView(), editor->getControl(find("KnobThreshold1")));
    plugin.calls.clear();
    // A point away from the knob; the focus alone must not draw the wheel to it.
    frame()->onWheel(CPoint(5, 590), VSTGUI::kMouseWheelAxisY, 1.0f, 0);
    EXPECT_TRUE(plugin.calls.empty())
        << "a focused knob takes the wheel only under the pointer: " << callText(plugin.calls);
    EXPECT_EQ(key(vst::VKEY_ESCAPE, false), 1);
    EXPECT_EQ(frame()->getFocusView(), nullptr);
    plugin.calls.clear();
    EXPECT_EQ(key(vst::VKEY_UP, false), -1);
    EXPECT_TRUE(plugin.calls.empty()) << callText(plugin.calls);

    // A press beside the display's handles gives no handle the keys.
    const CPoint a = display()->getFrequencyPoint(1), b = display()->getFrequencyPoint(2);
    // Midway between the two crossovers and 8 pixels below the top of the plot, where no handle
    // lies. The press may still select a band, so the calls are cleared before the key is sent.
    click(display()->getViewSize().getTopLeft() + CPoint((a.x + b.x) / 2, display()->getPlotArea().top + 8));
    plugin.calls.clear();
    EXPECT_EQ(key(vst::VKEY_RIGHT, false), -1);
    EXPECT_TRUE(plugin.calls.empty()) << callText(plugin.calls);
}

TEST_F(TrisectEditorSteps, TabFromAFocusedKnobGoesToTheNextFieldAndPassesKnobsBy)
{
    click(centreOf("KnobThreshold1"));
    // Tab follows the order of the records but stops at text fields only: threshold knob,
    // threshold field, then past the ratio knob to the ratio field.
    EXPECT_EQ(key(vst::VKEY_TAB, false), 1);
    EXPECT_EQ(frame()->getFocusView(), editor->getControl(find("EditThresh1")));
    EXPECT_EQ(key(vst::VKEY_TAB, false), 1);
    EXPECT_EQ(frame()->getFocusView(), editor->getControl(find("EditRatio1")))
        << "the ratio knob is passed by";
    key(vst::VKEY_ESCAPE, false);
}

TEST_F(TrisectEditorSteps, DoubleClickOnAKnobSetsItsDefaultInOneGesture)
{
    CPoint knob = centreOf("KnobRatio1");
    // Thirty notches of 1/60 move the knob by half of its travel, so that going back to the
    // default is a real change.
    for (int i = 0; i < 30; ++i)
        frame()->onWheel(knob, VSTGUI::kMouseWheelAxisY, 1.0f, 0);
    plugin.calls.clear();
    click(knob);
    // A double click arrives as an ordinary click followed by a press with the extra flag. The
    // plain click gives the first begin and end without an automation; the flagged press gives the
    // begin, automate, end that sets the default.
    frame()->onMouseDown(knob, VSTGUI::kLButton | VSTGUI::kDoubleClick);
    frame()->onMouseUp(knob, 0);
    std::vector<std::string> seen;
    // Lies outside 0 to 1, so it cannot pass for an automated value.
    float automated = -1.0f;
    for (const auto& c : plugin.calls) {
        if (c.index != kLowRatio)
            continue;
        seen.push_back(c.what);
        if (c.what == "automate")
            automated = c.value;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end", "begin", "automate", "end"}))
        << callText(plugin.calls);
    EXPECT_NEAR(table.denormalize(kLowRatio, automated), 1.0f, 1e-4f) << callText(plugin.calls);
}

} // namespace
