// The editor's window half on offscreen frames: building, both directions of
// the parameter binding, radio groups, track offset, hide and show, idle
// refresh, closing and reopening.
#include "EditorFixture.h"

#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "gui/CKnob.h"
#include "gui/CView.h"
#include "gui/CVuMeter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

using namespace editortest;
using VSTGUI::CControl;

namespace {

// Gain (0), the first Track (1), Mode (4), Internal (20) and a meter on 21.
const char* const kControls = R"(
  <knob name="GainKnob" size="10,10,20,20" parameter="Gain" background="knob" ToolTip="Gain /e\nlevel"/>
  <knob name="FreeKnob" size="40,10,20,20" background="knob"/>
  <knob name="ModeA" size="10,40,20,20" parameter="Mode" group="Modes" background="knob"/>
  <knob name="ModeB" size="40,40,20,20" parameter="Mode" group="Modes" background="knob"/>
  <knob name="ModeC" size="70,40,20,20" parameter="Mode" group="Modes" background="knob"/>
  <knob name="TrackKnob" size="100,10,20,20" parameter="Track" background="knob"/>
  <knob name="InternalKnob" size="130,10,20,20" parameter="Internal" background="knob"/>
  <MeterLED name="Meter" size="10,80,120,8" parameter="Meter" background="meterOff" handle="meterOn" style="horizontal"/>
)";

std::string callsText(const RecordingPlugIn& p)
{
    std::string s;
    for (const auto& c : p.calls)
        s += c.what + "(" + std::to_string(c.index) + ", " + std::to_string(c.value) + ") ";
    return s.empty() ? "(none)" : s;
}

TEST(EditorWindow, BuildsOneControlPerRecordIntoTheFrame)
{
    EditorHarness h(kControls);
    ASSERT_TRUE(h.editor->isBuilt());
    EXPECT_EQ(h.editor->getRecordCount(), 8);
    EXPECT_EQ(h.editor->getControlCount(), 8);
    EXPECT_EQ(h.frame()->getWidth(), 200);
    EXPECT_EQ(h.frame()->getHeight(), 100);
    for (int i = 0; i < h.editor->getRecordCount(); ++i) {
        VSTGUI::CView* v = h.editor->getControl(i);
        ASSERT_NE(v, nullptr) << "record " << i;
        EXPECT_TRUE(h.frame()->isChild(v)) << "record " << i;
    }
    // Every control starts at the table's value (Gain default 0 of -12..24).
    EXPECT_NEAR(h.control<CControl>("GainKnob")->getValue(), 12.0f / 36.0f, 1e-5f);
    // The bound table entry knows its control.
    EXPECT_EQ(h.table.getControlIndex(0), h.find("GainKnob"));
}

TEST(EditorWindow, TooltipBecomesUtf8Attribute)
{
    EditorHarness h(kControls);
    VSTGUI::CView* knob = h.view("GainKnob");
    long size = 0;
    ASSERT_TRUE(knob->getAttributeSize(VSTGUI::kCViewTooltipAttribute, size));
    std::string text(static_cast<std::size_t>(size), '\0');
    long got = 0;
    ASSERT_TRUE(knob->getAttribute(VSTGUI::kCViewTooltipAttribute, size, text.data(), got));
    // "/e" is é (Latin-1 from the reader), "\n" a line break; the length
    // counts the terminating zero.
    EXPECT_EQ(text, std::string("Gain \xC3\xA9\nlevel") + '\0');
    EXPECT_FALSE(h.view("FreeKnob")->getAttributeSize(VSTGUI::kCViewTooltipAttribute, size));
}

TEST(EditorWindow, BoundControlFollowsHostAndUnboundOneDoesNot)
{
    EditorHarness h(kControls);
    CControl* gain = h.control<CControl>("GainKnob");
    CControl* free = h.control<CControl>("FreeKnob");
    const float freeBefore = free->getValue();

    h.editor->setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(gain->getValue(), 0.75f);
    EXPECT_TRUE(gain->isDirty());
    EXPECT_FLOAT_EQ(free->getValue(), freeBefore);
    h.editor->setParameter(5, 0.1f);
    EXPECT_FLOAT_EQ(gain->getValue(), 0.75f);

    // A user change of the unbound knob reaches nobody.
    free->setValue(0.3f);
    free->valueChanged();
    EXPECT_TRUE(h.plugin.calls.empty()) << callsText(h.plugin);
}

TEST(EditorWindow, UserChangesAreAutomatedBelowTwentyAndSetPlainlyAbove)
{
    EditorHarness h(kControls);
    // A change that comes without a gesture (a control that began none) is
    // automated inside one of its own: the host never sees it outside.
    struct Case {
        const char* control;
        float value;
        const char* expected;
    } cases[] = {
        {"GainKnob", 0.25f, "begin(0, 0.000000) automate(0, 0.250000) end(0, 0.000000) "},
        {"InternalKnob", 0.6f, "set(20, 0.600000) "},
    };
    for (const Case& c : cases) {
        h.plugin.calls.clear();
        CControl* control = h.control<CControl>(c.control);
        control->setValue(c.value);
        control->valueChanged();
        EXPECT_EQ(callsText(h.plugin), c.expected) << c.control;
    }
    // Inside the control's own gesture nothing is added.
    h.plugin.calls.clear();
    CControl* gain = h.control<CControl>("GainKnob");
    gain->beginEdit();
    gain->setValue(0.5f);
    gain->valueChanged(); // what a drag does
    gain->endEdit();
    EXPECT_EQ(callsText(h.plugin), "begin(0, 0.000000) automate(0, 0.500000) end(0, 0.000000) ");
}

TEST(EditorWindow, WarnsWhenTheHostParameterCountIsNotSet)
{
    EditorHarness h(kControls);
    h.editor->m_nVstParameters = 0;
    MessageCapture capture;
    CControl* gain = h.control<CControl>("GainKnob");
    gain->valueChanged();
    // Passed on first (as an editor-only parameter), then the warning.
    ASSERT_EQ(h.plugin.calls.size(), 1u);
    EXPECT_EQ(h.plugin.calls[0].what, "set");
    EXPECT_TRUE(capture.contains("Warning!", "m_nVstParameters not set. \n Please set m_nVstParameters = "
                                             "kNumControlsVST in Editor\n or call 20 ;)"))
        << capture.list();
}

TEST(EditorWindow, RadioGroupShowsTheCurrentMemberAndSendsItsGroupValue)
{
    EditorHarness h(kControls);
    CControl* members[3] = {h.control<CControl>("ModeA"), h.control<CControl>("ModeB"),
                            h.control<CControl>("ModeC")};
    // Mode's default is 1: the middle member is lit after the build.
    EXPECT_FLOAT_EQ(members[0]->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(members[1]->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(members[2]->getValue(), 0.0f);

    h.table.setPhysical(4, 2.0f);
    h.editor->setParameter(4, h.table.getNormalized(4));
    EXPECT_FLOAT_EQ(members[0]->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(members[1]->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(members[2]->getValue(), 1.0f);

    // Clicking the first member sends its group value 0, normalized; the
    // middle one sends 1 of 0..2, that is 0.5.
    for (int m = 0; m < 2; ++m) {
        members[m]->beginEdit();
        members[m]->setValue(1.0f);
        members[m]->valueChanged();
        members[m]->endEdit();
    }
    std::erase_if(h.plugin.calls, [](const RecordingPlugIn::Call& c) { return c.what != "automate"; });
    ASSERT_EQ(h.plugin.calls.size(), 2u) << callsText(h.plugin);
    EXPECT_EQ(h.plugin.calls[0].what, "automate");
    EXPECT_EQ(h.plugin.calls[0].index, 4);
    EXPECT_FLOAT_EQ(h.plugin.calls[0].value, 0.0f);
    EXPECT_FLOAT_EQ(h.plugin.calls[1].value, 0.5f);
}

TEST(EditorWindow, TrackOffsetMovesMultiTrackControlsToAnotherTrack)
{
    EditorHarness h(kControls);
    CControl* track = h.control<CControl>("TrackKnob");
    h.table.setNormalized(3, 0.4f); // Track2
    h.editor->setTrackOffset(2);
    // Refreshed at once from Track2.
    EXPECT_NEAR(track->getValue(), 0.4f, 1e-6f);

    h.editor->setParameter(1, 0.9f);
    EXPECT_NEAR(track->getValue(), 0.4f, 1e-6f) << "Track itself no longer shown";
    h.editor->setParameter(3, 0.7f);
    EXPECT_FLOAT_EQ(track->getValue(), 0.7f);
    // Gain has no tracks: the offset does not touch it.
    h.editor->setParameter(0, 0.2f);
    EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.2f);

    track->beginEdit();
    track->setValue(0.1f);
    track->valueChanged();
    track->endEdit();
    EXPECT_EQ(h.plugin.calls.front().what, "begin") << callsText(h.plugin);
    EXPECT_EQ(h.plugin.calls.front().index, 3) << "the gesture names the track shown";
    std::erase_if(h.plugin.calls, [](const RecordingPlugIn::Call& c) { return c.what != "automate"; });
    ASSERT_EQ(h.plugin.calls.size(), 1u) << callsText(h.plugin);
    EXPECT_EQ(h.plugin.calls[0].what, "automate");
    EXPECT_EQ(h.plugin.calls[0].index, 3);
}

TEST(EditorWindow, GesturesReachTheHostForTheBoundParameter)
{
    EditorHarness h(kControls);
    // TrackKnob is record 5, bound to parameter 1: the host hears of 1.
    CControl* track = h.control<CControl>("TrackKnob");
    track->beginEdit();
    track->endEdit();
    CControl* free = h.control<CControl>("FreeKnob");
    free->beginEdit();
    free->endEdit();
    ASSERT_EQ(h.plugin.calls.size(), 2u) << callsText(h.plugin);
    EXPECT_EQ(h.plugin.calls[0].what, "begin");
    EXPECT_EQ(h.plugin.calls[0].index, 1);
    EXPECT_EQ(h.plugin.calls[1].what, "end");
    EXPECT_EQ(h.plugin.calls[1].index, 1);

    // beginEditControl maps a tag to its record's parameter.
    h.plugin.calls.clear();
    h.editor->beginEditControl(h.find("GainKnob"));
    h.editor->endEditControl(h.find("FreeKnob"));
    ASSERT_EQ(h.plugin.calls.size(), 1u) << callsText(h.plugin);
    EXPECT_EQ(h.plugin.calls[0].what, "begin");
    EXPECT_EQ(h.plugin.calls[0].index, 0);
}

TEST(EditorWindow, GesturesOnOneParameterReachTheHostOnceAndOnlyForHostParameters)
{
    EditorHarness h(kControls);
    // Two controls of Mode (4) in gestures that overlap: one begin, one end.
    CControl* a = h.control<CControl>("ModeA");
    CControl* b = h.control<CControl>("ModeB");
    a->beginEdit();
    b->beginEdit();
    EXPECT_TRUE(h.editor->isEditingParameter(4));
    b->endEdit();
    a->endEdit();
    b->endEdit(); // nothing open any more
    // Indices that are no host parameter, from the frame or for a control
    // of an internal entry, reach the host not at all.
    h.frame()->beginEdit(100);
    h.frame()->endEdit(100);
    h.frame()->beginEdit(-3);
    h.control<CControl>("InternalKnob")->beginEdit();
    h.control<CControl>("InternalKnob")->endEdit();
    EXPECT_EQ(callsText(h.plugin), "begin(4, 0.000000) end(4, 0.000000) ");

    // The window closes during a gesture: the host hears its end.
    h.plugin.calls.clear();
    h.control<CControl>("GainKnob")->beginEdit();
    h.editor->close();
    EXPECT_EQ(callsText(h.plugin), "begin(0, 0.000000) end(0, 0.000000) ");
    EXPECT_FALSE(h.editor->isEditingParameter(0));
}

TEST(EditorWindow, HideKeepsTheControlAndShowPutsItBack)
{
    EditorHarness h(kControls);
    const int i = h.find("GainKnob");
    VSTGUI::CView* knob = h.view("GainKnob");
    const long references = knob->getNbReference();

    h.editor->hideControl(i);
    EXPECT_FALSE(h.frame()->isChild(knob));
    EXPECT_EQ(knob->getNbReference(), references) << "hiding must not release the control";
    h.editor->setParameter(0, 0.9f); // still bound while hidden
    EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.9f);

    knob->setDirty(false);
    h.editor->showControl(i);
    EXPECT_TRUE(h.frame()->isChild(knob));
    EXPECT_TRUE(knob->isDirty());
    // Out of range indices are ignored.
    h.editor->hideControl(-1);
    h.editor->hideControl(h.editor->getRecordCount());

    // Closing with a hidden control releases it with the frame (the leak
    // checker of the sanitizer build would see it otherwise).
    h.editor->hideControl(i);
    h.editor->close();
    EXPECT_EQ(h.editor->getControl(i), nullptr);
}

TEST(EditorWindow, IdleRefreshesOutputParametersAndRaisesTheMeterRequest)
{
    EditorHarness h(kControls);
    auto* meter = h.control<CControl>("Meter");
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(h.record("Meter").bIdleRefresh);
    ASSERT_FALSE(h.record("Meter").bNormalized);

    h.table.setMeterRequest(false);
    h.table.setPhysical(21, -6.0f);
    ASSERT_TRUE(h.table.isChanged(21));
    h.editor->idle();
    EXPECT_FLOAT_EQ(meter->getValue(), -6.0f) << "the meter gets the physical value";
    EXPECT_FALSE(h.table.isChanged(21)) << "the idle pass takes the value";
    EXPECT_TRUE(h.table.getMeterRequest());
    EXPECT_EQ(h.table.getEditorReadDepth(), 0);

    // Knobs are not refreshed on idle: their changes come through setParameter.
    h.table.setNormalized(0, 0.9f);
    h.editor->idle();
    EXPECT_TRUE(h.table.isChanged(0));
}

TEST(EditorWindow, CloseAndReopenGiveTheSameControlsAndNoBitmapStaysLoaded)
{
    EditorHarness h(kControls);
    h.table.setNormalized(0, 0.5f);
    h.editor->setParameter(0, 0.5f);
    h.table.setPhysical(4, 0.0f);
    h.editor->setParameter(4, h.table.getNormalized(4));

    struct Snapshot {
        std::string type;
        VSTGUI::CRect size;
        float value;
    };
    auto snapshot = [&] {
        std::vector<Snapshot> s;
        for (int i = 0; i < h.editor->getRecordCount(); ++i) {
            VSTGUI::CView* v = h.editor->getControl(i);
            if (!v) {
                s.push_back({"none", {}, 0.0f});
                continue;
            }
            auto* c = dynamic_cast<CControl*>(v);
            s.push_back({typeid(*v).name(), v->getViewSize(), c ? c->getValue() : 0.0f});
        }
        return s;
    };
    const std::vector<Snapshot> before = snapshot();

    // Hold one of the table's bitmaps to see who else keeps it.
    VSTGUI::CBitmap* knobBitmap = h.editor->getBitmaps().get(kKnob);
    ASSERT_NE(knobBitmap, nullptr);
    knobBitmap->remember();
    h.editor->close();
    EXPECT_FALSE(h.editor->isOpen());
    EXPECT_FALSE(h.editor->isBuilt());
    EXPECT_TRUE(h.editor->getBitmaps().isEmpty());
    EXPECT_EQ(knobBitmap->getNbReference(), 1) << "only the test still holds the bitmap";
    knobBitmap->forget();
    // Host changes while closed are ignored by the editor.
    h.editor->setParameter(0, 0.1f);

    ASSERT_TRUE(h.editor->open(nullptr));
    const std::vector<Snapshot> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].type, before[i].type) << "record " << i;
        EXPECT_EQ(after[i].size, before[i].size) << "record " << i;
        EXPECT_FLOAT_EQ(after[i].value, before[i].value) << "record " << i;
    }
}

TEST(EditorWindow, KeepLoadedKeepsTheBitmapsBetweenOpenings)
{
    EditorHarness h(kControls, false);
    h.editor->m_bKeepLoaded = true;
    ASSERT_TRUE(h.editor->open(nullptr));
    VSTGUI::CBitmap* knob = h.editor->getBitmaps().get(kKnob);
    ASSERT_NE(knob, nullptr);
    h.editor->close();
    EXPECT_EQ(h.editor->getBitmaps().get(kKnob), knob);
    ASSERT_TRUE(h.editor->open(nullptr));
    EXPECT_EQ(h.editor->getBitmaps().get(kKnob), knob) << "reopening loads the controls only";
    EXPECT_EQ(h.control<VSTGUI::CKnob>("GainKnob")->getBackground(), knob);
}

TEST(EditorWindow, ReloadRequestRebuildsOnIdle)
{
    EditorHarness h(kControls);
    h.table.setNormalized(0, 0.5f);
    VSTGUI::CView* old = h.view("GainKnob");
    old->remember();
    h.editor->hideControl(h.find("GainKnob"));
    h.editor->m_bReloadRequest = true;
    h.editor->idle();
    EXPECT_FALSE(h.editor->m_bReloadRequest);
    ASSERT_TRUE(h.editor->isBuilt());
    VSTGUI::CView* fresh = h.view("GainKnob");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(h.frame()->isChild(fresh));
    EXPECT_EQ(old->getNbReference(), 1) << "the old control went with the rebuild";
    old->forget();
    // Values kept: the reload keeps the table's values.
    EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.5f);
}

TEST(EditorWindow, FailedReloadKeepsTheWindowWorking)
{
    struct Case {
        const char* what;
        int id;
        const char* message;
    } cases[] = {
        {"missing resource", 99999, "Resource Not Found"},
        {"unreadable text", registerDescription("<knob name=\"x\" <<"),
         "Error 21: not well-formed (invalid token) at line 1"},
    };
    for (const Case& c : cases) {
        EditorHarness h(kControls);
        MessageCapture capture;
        h.editor->m_description.currentId = c.id;
        h.editor->m_bReloadRequest = true;
        h.editor->idle();
        EXPECT_TRUE(capture.contains("Trisect", c.message)) << c.what << ": " << capture.list();
        EXPECT_FALSE(h.editor->m_bReloadRequest) << c.what;
        // The editor keeps what it had: its bitmaps, and controls that follow.
        EXPECT_TRUE(h.editor->isBuilt()) << c.what;
        EXPECT_NE(h.editor->getBitmaps().get(kKnob), nullptr) << c.what;
        h.editor->setParameter(0, 0.3f);
        EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.3f) << c.what;
    }
}

TEST(EditorWindow, LoadWhileOpenBuildsAgainWithoutStaleOrHiddenViews)
{
    // Whatever the flags, the old views go with the rebuild: a hidden one too,
    // and a derived editor's view that the new build does not place again is
    // no longer in the control array.
    const int flagSets[] = {0, CEditorBasis::kLoadControls, CEditorBasis::kLoadBitmaps};
    for (int flags : flagSets) {
        EditorHarness h(R"(
          <User name="Plot" size="10,10,50,30" parameter="Gain"/>
          <knob name="GainKnob" size="100,10,20,20" parameter="Gain" background="knob"/>
        )",
                        false);
        auto* plot = new VSTGUI::CView(VSTGUI::CRect(10, 10, 60, 40));
        h.editor->ownViews.emplace_back("Plot", plot);
        ASSERT_TRUE(h.editor->open(nullptr));
        VSTGUI::CView* oldKnob = h.view("GainKnob");
        oldKnob->remember();
        h.editor->hideControl(h.find("GainKnob"));

        ASSERT_TRUE(h.editor->loadDescription(h.editor->getDescriptionInfo().currentId, flags))
            << "flags " << flags;
        EXPECT_EQ(oldKnob->getNbReference(), 1)
            << "flags " << flags << ": the hidden knob went with the rebuild";
        oldKnob->forget();
        EXPECT_EQ(h.view("Plot"), nullptr) << "flags " << flags;
        VSTGUI::CView* knob = h.view("GainKnob");
        ASSERT_NE(knob, nullptr) << "flags " << flags;
        EXPECT_TRUE(h.frame()->isChild(knob)) << "flags " << flags;
        h.editor->setParameter(0, 0.3f);
        EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.3f) << "flags " << flags;
    }
}

TEST(EditorWindow, RecordWhoseTagIsNotItsPositionIsReportedAndBuilt)
{
    MessageCapture capture;
    // The second "Twin" replaces the first at position 0 with tag 1.
    EditorHarness h(R"(
      <knob name="Twin" size="10,10,20,20" background="knob"/>
      <knob name="Other" size="40,10,20,20" background="knob"/>
      <knob name="Twin" size="70,10,20,20" background="knob"/>
    )");
    EXPECT_TRUE(capture.contains("Twin", "iControlTag!=i")) << capture.list();
    EXPECT_NE(h.editor->getControl(0), nullptr);
}

TEST(EditorWindow, KeysGoToThePlugInsKeyHook)
{
    EditorHarness h(kControls);
    vst::VstKeyCode key{};
    key.character = 'a';
    h.plugin.keyAnswer = 1;
    EXPECT_TRUE(h.editor->onKeyDown(key));
    h.plugin.keyAnswer = 0;
    EXPECT_FALSE(h.editor->onKeyDown(key));
    EXPECT_EQ(h.plugin.keys, 2);
}

TEST(EditorWindow, DerivedEditorsPlainViewsGetNoControlOperations)
{
    EditorHarness h(R"(
      <User name="Plot" size="10,10,50,30" parameter="Gain"/>
      <knob name="GainKnob" size="100,10,20,20" parameter="Gain" background="knob"/>
    )",
                    false);
    auto* plot = new VSTGUI::CView(VSTGUI::CRect(10, 10, 60, 40));
    h.editor->ownViews.emplace_back("Plot", plot);
    ASSERT_TRUE(h.editor->open(nullptr));
    EXPECT_EQ(h.view("Plot"), plot) << "the factory leaves the derived editor's entry";
    EXPECT_EQ(h.editor->getControlCount(), 1) << "a User record counts as made by nobody";
    // The knob behind the plain view in the walk still follows.
    h.editor->setParameter(0, 0.3f);
    EXPECT_FLOAT_EQ(h.control<CControl>("GainKnob")->getValue(), 0.3f);
    h.editor->setTrackOffset(1);
    h.editor->hideControl(0);
    EXPECT_FALSE(h.frame()->isChild(plot));
    h.editor->showControl(0);
    EXPECT_TRUE(h.frame()->isChild(plot));
}

} // namespace
