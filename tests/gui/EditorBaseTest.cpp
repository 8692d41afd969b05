// AEffGUIEditor behind a plug-in's dispatcher: the editor opcodes reach the
// frame, and control gestures reach the host as begin/end edit.
#include "GuiTestSupport.h"

#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

using namespace VSTGUI;

namespace {

// Keeps only the opcode and the index of a host call; its value, pointer and float are dropped, so
// tests have to check those by other means.
struct HostCall {
    vst::int32 opcode;
    vst::int32 index;
};
// Global because the host callback is a plain function without a user pointer. Tests that count
// calls must clear it first.
std::vector<HostCall> hostCalls;

// Plays the host for the effects below. It records each request and answers only the version query
// with a value; the others get 0.
vst::VstIntPtr host(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::VstIntPtr, void*, float)
{
    hostCalls.push_back({opcode, index});
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// An editor with one control (tag 5) and one view that takes keys.
class TestEditor : public AEffGUIEditor {
public:
    // The rectangle's order is top, left, bottom, right, so this is 120 wide and 50 high, the size
    // of the frame made in open.
    explicit TestEditor(vst::AudioEffect* effect) : AEffGUIEditor(effect) { rect = {0, 0, 50, 120}; }
    // Builds the views anew at each opening. The frame takes them over, and the base class
    // releases the frame on closing, so no close is overridden here.
    bool open(void* ptr) override
    {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, 120, 50), ptr, this);
        control = new CControl(CRect(0, 0, 10, 10), nullptr, 5);
        frame->addView(control);
        keys = new guitest::ProbeView(CRect(20, 0, 40, 20), "keys", &log, &keysDestroyed);
        keys->setWantsFocus(true);
        frame->addView(keys);
        return true;
    }

    // Borrowed from the frame, as is the next pointer: both are valid only from open until the
    // frame is released.
    CControl* control = nullptr;
    guitest::ProbeView* keys = nullptr;
    // Set when the probe view is destroyed. It lives in the editor, which outlasts its views on
    // effEditClose, so the test can still read it afterwards.
    bool keysDestroyed = false;
    std::vector<std::string> log;
};

class EditorBase : public ::testing::Test {
protected:
    EditorBase() : effect(host, 1, 4)
    {
        editor = new TestEditor(&effect);
        effect.setEditor(editor);
        // Drops whatever the effect asked the host while it was being set up, so a test sees only
        // its own calls.
        hostCalls.clear();
    }

    vst::VstIntPtr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0)
    {
        return effect.dispatcher(opcode, index, value, ptr, opt);
    }

    vst::AudioEffectX effect;
    // Owned by the effect once it is set there, so the fixture never deletes it.
    TestEditor* editor;
};

TEST_F(EditorBase, OpcodesReachTheFrameAndGesturesReachTheHost)
{
    // The opcode hands back a pointer to the editor's rectangle, so it is given the address of a
    // pointer. It works before opening, since the constructor fills the rectangle.
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 120);
    EXPECT_EQ(rect->bottom, 50);

    EXPECT_EQ(dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(editor->getFrame()->getEditor(), editor);
    EXPECT_EQ(dispatch(vst::effEditIdle), 1);
    // (25, 5) lies in the probe view at (20, 0, 40, 20), which paints itself red.
    EXPECT_EQ(editor->getFrame()->getImage().pixel(25, 5), kRedCColor) << "idle drew the views";

    editor->control->beginEdit();
    editor->control->endEdit();
    ASSERT_EQ(hostCalls.size(), 2u);
    EXPECT_EQ(hostCalls[0].opcode, vst::audioMasterBeginEdit);
    // The host knows the parameter by the control's tag, 5.
    EXPECT_EQ(hostCalls[0].index, 5);
    EXPECT_EQ(hostCalls[1].opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(hostCalls[1].index, 5);

    hostCalls.clear();
    editor->getFrame()->setSize(120, 50);
    EXPECT_TRUE(hostCalls.empty()) << "same size: nothing to tell";
    editor->getFrame()->setSize(200, 90);
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].opcode, vst::audioMasterSizeWindow);
    // The index carries the new width. The height is not recorded by the callback, so it is
    // checked through the rectangle below.
    EXPECT_EQ(hostCalls[0].index, 200);
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 200);
    EXPECT_EQ(rect->bottom, 90);

    EXPECT_EQ(dispatch(vst::effSetEditKnobMode, 0, kLinearMode), 1);
    EXPECT_EQ(editor->getFrame()->getKnobMode(), kLinearMode);
    // A second editor without an effect reads the mode set through the first one.
    EXPECT_EQ(AEffGUIEditor(nullptr).getKnobMode(), kLinearMode) << "shared by all editors";
    // Put back because the mode outlives this editor and would carry over into later tests.
    dispatch(vst::effSetEditKnobMode, 0, kCircularMode);

    // Keys from the host: unused without focus, then to the focus view.
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'x', 0, nullptr, 0), 0);
    CPoint p(25, 5);
    // The click at (25, 5) gives the focus to the probe view, which wants it; from then on the
    // same key reports 1 as used.
    editor->getFrame()->onMouseDown(p, kLButton);
    editor->getFrame()->onMouseUp(p, kLButton);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'x', 0, nullptr, 0), 1);
    // No position is passed, so this relies on the mouse events just above.
    EXPECT_TRUE(editor->onWheel(1.0f)) << "wheel at the pointer's last place";
    EXPECT_EQ(editor->log.back(), "keys wheel 1");

    EXPECT_EQ(dispatch(vst::effEditClose), 1);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_TRUE(editor->keysDestroyed) << "closing releases the frame and its views";
}

TEST_F(EditorBase, StoredRectangleComesFromThePrivateOpcode)
{
    vst::ERect stored{};
    // Nothing has been stored yet, so the call reports false.
    EXPECT_FALSE(editor->getStoredRect(&stored));
    // Four 16-bit numbers in the order top, left, bottom, right.
    vst::int16 values[4] = {1, 2, 300, 400};
    dispatch(vst::effPrivateEditorRect, 0, 0, values);
    EXPECT_TRUE(editor->getStoredRect(&stored));
    EXPECT_EQ(stored.top, 1);
    EXPECT_EQ(stored.left, 2);
    EXPECT_EQ(stored.bottom, 300);
    EXPECT_EQ(stored.right, 400);
}

// Remembers what reaches the views' side of the editor.
class RecordingEditor : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;
    void setParameter(vst::int32 index, float value) override { calls.push_back({index, value}); }
    void sampleRateChanged(float rate) override { rates.push_back(rate); }
    std::vector<std::pair<vst::int32, float>> calls;
    std::vector<float> rates;
};

// Answers getParameter from a table, as a plug-in answers from its own.
class TableEffect : public vst::AudioEffectX {
public:
    TableEffect() : vst::AudioEffectX(host, 1, 4) {}
    // There is no range check: the index must be 0 to 3, matching the 4 parameters announced to
    // the base class.
    float getParameter(vst::int32 index) override { return values[index]; }
    float values[4] = {};
};

TEST(EditorThreads, ChangesFromAnotherThreadWaitForTheEditorsIdle)
{
    TableEffect effect;
    auto* editor = new RecordingEditor(&effect);
    effect.setEditor(editor);
    editor->open(nullptr);

    editor->notifyParameter(1, 0.25f);
    ASSERT_EQ(editor->calls.size(), 1u) << "the editor's own thread is served at once";
    EXPECT_EQ(editor->calls[0], std::make_pair(vst::int32{1}, 0.25f));

    editor->calls.clear();
    // Parameter 2 changes twice and 3 once, which lets the test tell one delivery per parameter
    // from one per change.
    std::thread audio([&] {
        editor->notifyParameter(2, 0.5f);
        editor->notifyParameter(2, 0.6f);
        editor->notifyParameter(3, 0.7f);
        editor->notifySampleRate(96000.0f);
    });
    // Joined before the lists are read, so this thread never reads them while the other one runs.
    audio.join();
    EXPECT_TRUE(editor->calls.empty()) << "nothing touched the views from the other thread";
    EXPECT_TRUE(editor->rates.empty());

    // Differs from both notified values, 0.5 and 0.6. Seeing 0.9 below proves that idle asks the
    // effect again instead of passing on a stored value.
    effect.values[2] = 0.9f; // the plug-in's value when the editor gets to it
    effect.values[3] = 0.7f;
    editor->idle();
    ASSERT_EQ(editor->calls.size(), 2u) << "one delivery per parameter, however often it changed";
    EXPECT_EQ(editor->calls[0], std::make_pair(vst::int32{2}, 0.9f));
    EXPECT_EQ(editor->calls[1], std::make_pair(vst::int32{3}, 0.7f));
    ASSERT_EQ(editor->rates.size(), 1u);
    EXPECT_EQ(editor->rates[0], 96000.0f);

    editor->calls.clear();
    // The first idle must have cleared its pending marks, or the same parameters would arrive
    // again.
    editor->idle();
    EXPECT_TRUE(editor->calls.empty()) << "delivered once";
}

TEST_F(EditorBase, DestroyingAnOpenEditorReleasesItsFrame)
{
    // No effEditClose follows, so the frame has to be released by the editor's destruction alone.
    dispatch(vst::effEditOpen);
    ASSERT_NE(editor->getFrame(), nullptr);
    effect.setEditor(nullptr); // deletes the editor; LeakSanitizer checks the rest
}

} // namespace
