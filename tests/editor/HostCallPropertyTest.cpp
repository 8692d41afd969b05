// What the host hears from the editor, as a property over recorded host
// calls: one session of user actions per row, each checked against the rules
// of HostCallProperties.h (automation inside its parameter's gesture,
// gestures balanced, only host parameters, no automation of an unchanged
// stepped entry), and heard the same in a window at 200 %. A new kind of
// user action is a new row.
#include "EditorSession.h"
#include "HostCallProperties.h"

#include "plugin/APTrisectOpcodes.h"
#include "views/CFrequencyPlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using editorsession::EditorSession;
using VSTGUI::CPoint;
using VSTGUI::kControl;
using VSTGUI::kLButton;
using VSTGUI::kShift;

namespace {

// Sends: the session automates something; Silent: it automates nothing;
// Nothing: the host hears no call at all, not even a gesture.
enum class Expect { Sends, Silent, Nothing, Either };

// One row of the table. play runs setUp before recording starts, so what it does to the editor is
// not judged, and then runs act, whose calls are held against expect.
struct Session {
    // Becomes the test's name suffix, so it must be unique among the rows and consist of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    // The host's side before the user acts (not recorded); may be empty.
    std::function<void(EditorSession&)> setUp;
    // May leave work pending, because play idles afterwards, and may close the editor, in which
    // case play skips that idle.
    std::function<void(EditorSession&)> act;
    Expect expect;
};

// Bands 0, 1 and 2 become the normalized values 0, 0.5 and 1. The change comes from the host's
// side, so it serves as a starting state and not as a user action.
void selectBand(EditorSession& s, int band) { s.hostSets(kBandSelect, 0.5f * static_cast<float>(band)); }

// Drags straight up from the knob's centre. Window y grows downwards, hence the subtraction; the
// buttons argument also carries modifier keys such as kShift.
void dragUp(EditorSession& s, const char* knob, int pixels, long buttons = kLButton)
{
    const CPoint c = s.centreOf(knob);
    s.drag(c, CPoint(c.x, c.y - pixels), buttons);
}

// Click, type, Return, in that order: the click must put the field into editing before text can
// reach it, and Return commits. An empty text confirms the field as it stood.
void editField(EditorSession& s, const char* field, const char* text)
{
    s.click(s.centreOf(field));
    s.type(text);
    s.key(vst::VKEY_RETURN);
}

// A point of the mid band well above its outline: no handle there.
CPoint inMidBand(EditorSession& s)
{
    // Takes the x halfway between the two crossover points, so the click stays in the mid band
    // wherever the crossovers are, and a y 8 below the top of the plot.
    const CPoint a = s.display().getFrequencyPoint(1), b = s.display().getFrequencyPoint(2);
    return s.onDisplay(CPoint((a.x + b.x) / 2, s.display().getPlotArea().top + 8));
}

// An empty set-up is written {} and leaves the editor as it was created. Rows that return a value
// to its default first move it away in the set-up, since a reset of an unchanged value sends no
// automation; KnobControlClickAtDefault is the counterpart that expects this silence. Every row is
// played three times: once for the rules, then at 100 % and at 200 %.
const Session kSessions[] = {
    // Knobs.
    {"KnobDragOfAnotherBand", [](EditorSession& s) { selectBand(s, 2); },
     [](EditorSession& s) { dragUp(s, "KnobThreshold1", 20); }, Expect::Sends},
    {"KnobDragOfTheSelectedBand", [](EditorSession& s) { selectBand(s, 0); },
     [](EditorSession& s) { dragUp(s, "KnobThreshold1", 20); }, Expect::Sends},
    {"KnobDragFineWithShift",
     {},
     [](EditorSession& s) { dragUp(s, "KnobRatio2", 30, kLButton | kShift); },
     Expect::Sends},
    {"KnobControlClickToDefault", [](EditorSession& s) { s.hostSets(kMidAttack, 0.9f); },
     [](EditorSession& s) { s.click(s.centreOf("KnobAttack2"), kLButton | kControl); }, Expect::Sends},
    {"KnobControlClickAtDefault",
     {},
     [](EditorSession& s) { s.click(s.centreOf("KnobAttack2"), kLButton | kControl); },
     Expect::Silent},
    {"CrossoverKnobDrag", {}, [](EditorSession& s) { dragUp(s, "KnobCrossover1", 16); }, Expect::Sends},
    {"GlobalMakeUpKnobDrag", {}, [](EditorSession& s) { dragUp(s, "KnobGain", 10); }, Expect::Sends},
    // Fields.
    {"FieldTyped", {}, [](EditorSession& s) { editField(s, "EditThresh1", "-12.5"); }, Expect::Sends},
    {"FieldUntouched", {}, [](EditorSession& s) { editField(s, "EditRelease2", ""); }, Expect::Nothing},
    {"FieldGarbage", {}, [](EditorSession& s) { editField(s, "EditAttack3", "abc"); }, Expect::Nothing},
    // The crossover display's handles.
    {"CrossoverHandleDrag",
     {},
     [](EditorSession& s) {
         const CPoint h = s.crossoverHandle(1);
         s.drag(h, CPoint(h.x + 40, h.y));
     },
     Expect::Sends},
    {"CrossoverHandleFromBeside",
     {},
     [](EditorSession& s) {
         const CPoint h = s.crossoverHandle(2);
         // Pressed 14 to the left of the handle and released 30 to its right, so the pointer
         // travels 44. The press has to catch the handle without hitting its centre.
         s.drag(CPoint(h.x - 14, h.y), CPoint(h.x + 30, h.y));
     },
     Expect::Sends},
    {"CrossoverHandleShiftToDefault", [](EditorSession& s) { s.hostSets(kCrossoverFreq1, 0.45f); },
     [](EditorSession& s) {
         const CPoint h = s.crossoverHandle(1);
         // The small movement accompanies the modifier; the set-up's 0.45 gives the return to the
         // default something to change.
         s.drag(h, CPoint(h.x + 6, h.y), kLButton | kShift);
     },
     Expect::Sends},
    {"CrossoverHandleFineWithControl",
     {},
     [](EditorSession& s) {
         const CPoint h = s.crossoverHandle(2);
         s.drag(h, CPoint(h.x - 20, h.y), kLButton | kControl);
     },
     Expect::Sends},
    {"GainHandleOfAnotherBand", [](EditorSession& s) { selectBand(s, 1); },
     [](EditorSession& s) {
         const CPoint h = s.gainHandle(0);
         s.drag(h, CPoint(h.x, h.y - 20));
     },
     Expect::Sends},
    {"GainHandleFromBeside", [](EditorSession& s) { selectBand(s, 0); },
     [](EditorSession& s) {
         const CPoint h = s.gainHandle(2);
         // Starts 16 above the handle and ends 24 below it, a travel of 40, while another band is
         // selected.
         s.drag(CPoint(h.x, h.y - 16), CPoint(h.x, h.y + 24));
     },
     Expect::Sends},
    {"GainHandleShiftToZero", [](EditorSession& s) { s.hostSets(kMidMakeUp, 0.7f); },
     [](EditorSession& s) {
         const CPoint h = s.gainHandle(1);
         s.drag(h, CPoint(h.x, h.y - 6), kLButton | kShift);
     },
     Expect::Sends},
    {"GainHandleFineWithControl",
     {},
     [](EditorSession& s) {
         const CPoint h = s.gainHandle(1);
         s.drag(h, CPoint(h.x, h.y - 30), kLButton | kControl);
     },
     Expect::Sends},
    {"GainHandleThenAnotherBeforeRelease", [](EditorSession& s) { selectBand(s, 2); },
     [](EditorSession& s) {
         // Two presses without a release between them (a second button).
         const CPoint a = s.gainHandle(0), b = s.gainHandle(1);
         // The checker tracks gestures per parameter, so two may overlap, but each must be ended.
         // The only release happens at the second handle, so a first gesture left open would be
         // reported as never ended.
         s.press(a);
         s.move(CPoint(a.x, a.y - 8));
         s.press(b);
         s.move(CPoint(b.x, b.y - 8));
         s.release(CPoint(b.x, b.y - 8));
     },
     Expect::Sends},
    // Band selection.
    {"BandClickOnAnotherBand", [](EditorSession& s) { selectBand(s, 0); },
     [](EditorSession& s) { s.click(inMidBand(s)); }, Expect::Sends},
    {"BandClickOnTheSelectedBand", [](EditorSession& s) { selectBand(s, 1); },
     [](EditorSession& s) { s.click(inMidBand(s)); }, Expect::Nothing},
    {"BandButtonOfAnotherBand", [](EditorSession& s) { selectBand(s, 2); },
     [](EditorSession& s) { s.click(s.centreOf("BandSelectLow")); }, Expect::Sends},
    {"BandButtonAlreadyOn", [](EditorSession& s) { selectBand(s, 0); },
     [](EditorSession& s) { s.click(s.centreOf("BandSelectLow")); }, Expect::Nothing},
    // Buttons.
    {"SoloOnAndOff",
     {},
     [](EditorSession& s) {
         // Solo is a stepped entry, so each click must send a changed value: on, then off again.
         // Sending the same value twice would break the rule for repeats.
         s.click(s.centreOf("Solo"));
         s.click(s.centreOf("Solo"));
     },
     Expect::Sends},
    // Wheel notches and arrow keys: each step one gesture.
    {"WheelOnAKnobOfAnotherBand", [](EditorSession& s) { selectBand(s, 2); },
     [](EditorSession& s) {
         // Two notches up and one down, each on the same knob, followed by a Shift notch on a knob
         // of a different band.
         for (float notch : {1.0f, 1.0f, -1.0f})
             s.wheel(s.centreOf("KnobThreshold1"), notch);
         s.wheel(s.centreOf("KnobRatio2"), 1.0f, kShift);
     },
     Expect::Sends},
    {"WheelOnAField", {}, [](EditorSession& s) { s.wheel(s.centreOf("EditAttack3"), -1.0f); }, Expect::Sends},
    {"WheelOnDisplayHandles", [](EditorSession& s) { selectBand(s, 0); },
     [](EditorSession& s) {
         // Each handle's position is asked for just before its wheel step, so an earlier step that
         // moved something cannot leave a stale point.
         s.wheel(s.gainHandle(2), 1.0f);
         s.wheel(s.crossoverHandle(1), -1.0f);
         s.wheel(s.crossoverHandle(2), 1.0f, kShift);
     },
     Expect::Sends},
    {"ArrowKeysOnAFocusedKnob",
     {},
     [](EditorSession& s) {
         // The click gives the knob the keyboard focus that the arrow keys depend on. Plain and
         // Shift steps are mixed, and both directions occur.
         s.click(s.centreOf("KnobMakeUp3"));
         s.key(vst::VKEY_UP);
         s.key(vst::VKEY_RIGHT, vst::MODIFIER_SHIFT);
         s.key(vst::VKEY_DOWN);
     },
     Expect::Sends},
    {"ArrowKeysOnADisplayHandle",
     {},
     [](EditorSession& s) {
         // Here the click picks the handle that the keys then move; without it they would have no
         // target.
         s.click(s.crossoverHandle(2));
         s.key(vst::VKEY_LEFT);
         s.key(vst::VKEY_LEFT, vst::MODIFIER_SHIFT);
     },
     Expect::Sends},
    {"WheelAtTheEndOfTheRange", [](EditorSession& s) { s.hostSets(kLowRatio, 1.0f); },
     [](EditorSession& s) { s.wheel(s.centreOf("KnobRatio1"), 1.0f); }, Expect::Silent},
    // The host's values are not clamped: the step the host learns still is.
    {"SoloAfterAHostValueAboveOne", [](EditorSession& s) { s.hostSets(kSolo, 2.0f); },
     [](EditorSession& s) { s.click(s.centreOf("Solo")); }, Expect::Sends},
    {"ResetAll",
     [](EditorSession& s) {
         // Moves both stepped entries, Solo and the band selection, as well as continuous ones, so
         // the reset has to respect the rule for repeats too. The expectation itself is met by a
         // single automation; the checker examines all that are sent.
         s.hostSets(kSolo, 1.0f);
         s.hostSets(kCrossoverFreq2, 0.9f);
         s.hostSets(kCrossoverFreq1, 0.8f);
         s.hostSets(kLowThreshold, 0.1f);
         s.hostSets(kHighMakeUp, 0.9f);
         selectBand(s, 1);
     },
     [](EditorSession& s) { s.click(s.centreOf("ButtonGlobalReset")); }, Expect::Sends},
    {"ResetAllAtTheDefaults",
     {},
     [](EditorSession& s) { s.click(s.centreOf("ButtonGlobalReset")); },
     Expect::Nothing},
    // The window closes in the middle of a drag: the gesture still ends.
    {"CloseDuringADrag",
     {},
     [](EditorSession& s) {
         // There is deliberately no release: closing must end the gesture by itself, or the
         // checker finds it open after the last call.
         const CPoint h = s.crossoverHandle(1);
         s.press(h);
         s.move(CPoint(h.x + 10, h.y));
         s.editor().close();
     },
     Expect::Sends},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

class HostCalls : public ::testing::TestWithParam<Session> {};

// Plays the session on the editor: its set-up, then its acts recorded, then
// the idle that sends what the acts left pending.
void play(const Session& session, EditorSession& s)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (session.setUp)
        session.setUp(s);
    // Lets whatever the set-up left pending go out before recording starts; otherwise it would be
    // counted as the user's doing.
    s.idle();
    s.startRecording();
    session.act(s);
    // A session that closed its editor gets no further idle, so the calls it made up to the close
    // have to be complete on their own.
    if (s.editor().isOpen())
        s.idle();
}

// Each row gets a fresh EditorSession, so no row depends on another. The rules apply whatever the
// row expects; the expectation is checked on top, because an empty recording would satisfy the
// rules as well.
TEST_P(HostCalls, AreHonestForTheSession)
{
    const Session& session = GetParam();
    EditorSession s;
    play(session, s);

    hostcalls::expectHonestHostCalls(s.calls(), s.rules());
    bool automated = false;
    for (const auto& c : s.calls())
        automated = automated || c.opcode == vst::audioMasterAutomate;
    // Asks for at least one automation, without comparing which parameter or value it was.
    if (session.expect == Expect::Sends) {
        EXPECT_TRUE(automated) << "the session changes a parameter:\n" << hostcalls::describe(s.calls());
    } else if (session.expect == Expect::Silent) {
        // A begin and end without automation between them still pass here, unlike in the branch
        // below, which wants an empty recording.
        EXPECT_FALSE(automated) << "nothing changes:\n" << hostcalls::describe(s.calls());
    } else if (session.expect == Expect::Nothing) {
        EXPECT_TRUE(s.calls().empty()) << "no edit at all:\n" << hostcalls::describe(s.calls());
    }
}

// The same session in a window at 200 %: the gestures, scaled with the
// window, reach the views as at 100 % and the host hears exactly the same.
TEST_P(HostCalls, AreTheSameInAWindowAt200Percent)
{
    const Session& session = GetParam();
    // The session is local to the lambda, so the two runs never overlap. The result is the text of
    // all calls, which makes the comparison cover order, opcodes, indices and values to six
    // decimals, and makes a mismatch readable.
    auto run = [&session](int percent) {
        EditorSession s(percent);
        // Exact comparison is fine: 100 and 200 give 1.0 and 2.0, which a double holds exactly.
        EXPECT_EQ(s.frame()->getScale(), percent / 100.0);
        play(session, s);
        return hostcalls::describe(s.calls());
    };
    EXPECT_EQ(run(100), run(200));
}

INSTANTIATE_TEST_SUITE_P(Sessions, HostCalls, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return info.param.name; });

// The checker itself: each rule caught, with the calls printed.
TEST(HostCallRules, EachBrokenRuleIsReported)
{
    using hostcalls::HostCall;
    constexpr auto A = vst::audioMasterAutomate;
    constexpr auto B = vst::audioMasterBeginEdit;
    constexpr auto E = vst::audioMasterEndEdit;
    // Keeps the default 20 parameters and the stepped entries 0 and 2. The known values are 0
    // except for band select at 0.5, which is what makes a 0.5 sent to index 2 a repeat in the
    // cases below.
    hostcalls::HostRules rules;
    rules.initialValues.assign(20, 0.0f);
    rules.initialValues[kBandSelect] = 0.5f;
    // Each dishonest case is built to trip its intended rule first, since the checker stops there.
    // In the last one, 0.5 passes as the old half of a pair and the first 0 as the change; the
    // second 0 is followed by an end, so it fails.
    struct Case {
        const char* what;
        std::vector<HostCall> calls;
        // A fragment of the expected failure text, so the wording around it may change freely.
        const char* message; // empty: honest
    } cases[] = {
        {"a gesture around its automation", {{B, 5, 0}, {A, 5, 0.3f}, {A, 5, 0.4f}, {E, 5, 0}}, ""},
        {"band select's step: old, then new", {{B, 2, 0}, {A, 2, 0.5f}, {A, 2, 1.0f}, {E, 2, 0}}, ""},
        {"automation without a gesture", {{A, 5, 0.3f}}, "outside its parameter's gesture"},
        {"inside another parameter's gesture", {{B, 5, 0}, {A, 2, 1.0f}, {E, 5, 0}}, "outside"},
        {"the display's old gesture index", {{B, 100, 0}, {A, 2, 1.0f}, {E, 100, 0}}, "not a host parameter"},
        {"a negative index", {{A, -1, 0.0f}}, "not a host parameter"},
        {"an end without a begin", {{E, 3, 0}}, "an end without a begin"},
        {"nested begins", {{B, 3, 0}, {B, 3, 0}, {E, 3, 0}, {E, 3, 0}}, "a second begin"},
        {"a gesture left open", {{B, 3, 0}, {A, 3, 0.5f}}, "never ended"},
        {"a value above 1", {{B, 3, 0}, {A, 3, 1.5f}, {E, 3, 0}}, "outside [0, 1]"},
        {"band select sent again unchanged", {{B, 2, 0}, {A, 2, 0.5f}, {E, 2, 0}}, "as it was"},
        {"a repeat after the step",
         {{B, 2, 0}, {A, 2, 0.5f}, {A, 2, 0.0f}, {A, 2, 0.0f}, {E, 2, 0}},
         "as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ::testing::AssertionResult result = hostcalls::honestHostCalls(c.calls, rules);
        if (*c.message == '\0') {
            EXPECT_TRUE(result);
        } else {
            EXPECT_FALSE(result);
            EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos) << result.message();
            // This prefix comes from describe and shows that the failure points at a particular
            // call and not just at the list.
            EXPECT_NE(std::string(result.message()).find("> "), std::string::npos) << "the call is marked";
        }
    }
}

} // namespace
