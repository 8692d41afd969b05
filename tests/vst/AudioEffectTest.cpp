// The dispatcher of AudioEffectX as a host sees it: bounded texts, default
// answers, editor routing, the private rectangle opcode and instance deletion.
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vst;

struct HostLog {
    struct Call {
        int32 opcode;
        int32 index;
        float opt;
    };
    std::vector<Call> calls;
};

// The host callback has no argument for user data, so the log is reached through this global.
// While it is null nothing is recorded. A test that sets it must clear it before its log goes out
// of scope.
HostLog* gLog = nullptr;

VstIntPtr hostCallback(AEffect*, int32 opcode, int32 index, VstIntPtr, void*, float opt)
{
    if (gLog)
        gLog->calls.push_back({opcode, index, opt});
    // Only the version query gets a real answer; 0 stands for everything else.
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Texts far longer than any host bound; parameter 1 records what it was set to.
class TalkativeEffect : public AudioEffectX {
public:
    // The effect has 3 programs and 4 parameters, so the valid indices are 0 to 2 and 0 to 3. The
    // counter may be null when a test does not care about deletion.
    explicit TalkativeEffect(int* destroyed = nullptr)
        : AudioEffectX(hostCallback, 3, 4), destroyed(destroyed)
    {}
    ~TalkativeEffect() override
    {
        // The count lives outside the object, so it can still be read once the instance is gone.
        if (destroyed)
            ++*destroyed;
    }

    void setParameter(int32 index, float value) override
    {
        if (index == 1) {
            lastValue = value;
            // The host must hear of an automated change after the value is in.
            setBeforeAutomate = gLog ? gLog->calls.size() : 0;
        }
    }
    void getParameterName(int32 index, char* text) override { fill(text); }
    void getParameterLabel(int32 index, char* text) override { fill(text); }
    void getParameterDisplay(int32 index, char* text) override { fill(text); }
    void getProgramName(char* text) override { fill(text); }
    bool getEffectName(char* text) override
    {
        fill(text);
        return true;
    }
    bool getVendorString(char* text) override
    {
        fill(text);
        return true;
    }
    bool getProductString(char* text) override
    {
        fill(text);
        return true;
    }

    // Fills the whole of a kTextBufferBytes buffer, terminator included. The dispatcher therefore
    // has to collect the text in a buffer of that size and copy a shortened form to the host;
    // handing over the host's pointer would overrun the bound.
    static void fill(char* text)
    {
        std::memset(text, 'x', kTextBufferBytes - 1);
        text[kTextBufferBytes - 1] = 0;
    }

    int* destroyed;
    float lastValue = -1.0f;
    std::size_t setBeforeAutomate = 0;
};

// Notes what the dispatcher passes on so that a test can compare it. Key-up is not overridden and
// keeps the base class's answer.
class FakeEditor : public AEffEditor {
public:
    bool getRect(ERect** r) override
    {
        *r = &rect;
        ++rectCalls;
        return true;
    }
    bool open(void* ptr) override
    {
        // The base class keeps the open state that isOpen() reports, so the override has to call
        // it.
        AEffEditor::open(ptr);
        return true;
    }
    void idle() override { ++idles; }
    bool onKeyDown(VstKeyCode& k) override
    {
        lastKey = k;
        return true;
    }
    bool setKnobMode(int32 mode) override
    {
        knobMode = mode;
        return true;
    }
    ~FakeEditor() override
    {
        if (destroyed)
            ++*destroyed;
    }

    ERect rect{0, 0, 300, 400};
    int rectCalls = 0;
    int idles = 0;
    VstKeyCode lastKey{};
    int32 knobMode = -1;
    int* destroyed = nullptr;
};

VstIntPtr dispatch(AEffect* e, int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    // Goes through the function pointer in AEffect, the same way in as a host has.
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

TEST(AudioEffectDispatcher, HostTextsAreTerminatedWithinTheirBounds)
{
    TalkativeEffect effect;
    AEffect* e = effect.getAeffect();
    struct Case {
        int32 opcode;
        std::size_t bound;
        const char* what;
    };
    const Case cases[] = {
        {effGetParamName, kHostParamNameBytes, "parameter name"},
        {effGetParamLabel, kHostParamLabelBytes, "parameter label"},
        {effGetParamDisplay, kHostParamDisplayBytes, "parameter display"},
        {effGetProgramName, kHostProgramNameBytes, "program name"},
        {effGetEffectName, kHostEffectNameBytes, "effect name"},
        {effGetVendorString, kHostVendorBytes, "vendor string"},
        {effGetProductString, kHostProductBytes, "product string"},
    };
    for (const Case& c : cases) {
        char buffer[512];
        std::memset(buffer, '#', sizeof buffer);
        dispatch(e, c.opcode, 0, 0, buffer);
        // The scan is limited to the buffer, so a missing terminator shows up as a wrong length
        // and not as a read past the end.
        const std::size_t length = strnlen(buffer, sizeof buffer);
        EXPECT_EQ(length, c.bound - 1)
            << c.what << ": expected " << c.bound - 1 << " characters and a terminator, got " << length;
        // Counting from 0, the terminator belongs at bound - 1, so this is the first byte that
        // must still hold the filler.
        EXPECT_EQ(buffer[c.bound], '#') << c.what << ": wrote past its bound of " << c.bound;
    }
}

TEST(AudioEffectDispatcher, NullBuffersAndParameterIndicesOutsideTheSetAreHarmless)
{
    TalkativeEffect effect;
    AEffect* e = effect.getAeffect();
    for (int32 opcode : std::initializer_list<int32>{
             effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName, effGetEffectName,
             effGetVendorString, effGetProductString, effSetProgramName, effGetChunk, effSetChunk,
             effEditGetRect, effCanDo, effString2Parameter, effPrivateEditorRect, effGetSpeakerArrangement})
        EXPECT_EQ(dispatch(e, opcode, 0, 0, nullptr), 0) << "opcode " << opcode;

    // These are one below the first index, one past the last, and one far outside. The effect
    // would write its long text for any index, so an empty result shows that the dispatcher
    // rejects the index without asking it.
    for (int32 index : {-1, 4, 1000}) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        dispatch(e, effGetParamName, index, 0, buffer);
        EXPECT_STREQ(buffer, "") << "index " << index;
    }
}

TEST(AudioEffectDispatcher, DefaultAnswers)
{
    AudioEffectX effect(hostCallback, 1, 1);
    AEffect* e = effect.getAeffect();
    // The text is not empty at the start, so the empty string after effGetEffectName shows that
    // the buffer is cleared even though the answer is 0.
    char text[64] = "name";
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->object, &effect);
    EXPECT_EQ(dispatch(e, effGetVstVersion), kVstVersion);
    EXPECT_EQ(dispatch(e, effCanDo, 0, 0, text), 0);
    EXPECT_EQ(dispatch(e, effGetTailSize), 0);
    EXPECT_EQ(dispatch(e, effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(dispatch(e, effSetBypass, 0, 1), 0);
    EXPECT_EQ(dispatch(e, effGetVendorVersion), 0);
    EXPECT_EQ(dispatch(e, effCanBeAutomated, 0), 1);
    EXPECT_EQ(dispatch(e, effGetEffectName, 0, 0, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(dispatch(e, effEditOpen), 0);
    EXPECT_EQ(dispatch(e, effEditIdle), 0);
    EXPECT_EQ(dispatch(e, 9999), 0);
}

TEST(AudioEffectDispatcher, SetProgramIgnoresIndicesOutsideThePrograms)
{
    TalkativeEffect effect;
    AEffect* e = effect.getAeffect();
    dispatch(e, effSetProgram, 0, 2);
    EXPECT_EQ(dispatch(e, effGetProgram), 2);
    // Cut down to 32 bits, 1 << 40 would become 0, a valid program. The range must be checked on
    // the full value, before it is narrowed.
    for (VstIntPtr bad : {VstIntPtr{3}, VstIntPtr{-1}, VstIntPtr{1} << 40}) {
        dispatch(e, effSetProgram, 0, bad);
        EXPECT_EQ(dispatch(e, effGetProgram), 2) << "after effSetProgram " << bad;
    }
}

TEST(AudioEffect, EditorOpcodesReachTheEditorAndTheFlagFollowsIt)
{
    TalkativeEffect effect;
    AEffect* e = effect.getAeffect();
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);

    // The effect takes ownership with setEditor(), so the test never deletes the editor itself.
    // The counter is declared here because the editor is already destroyed when it is read.
    auto* editor = new FakeEditor;
    int editorsGone = 0;
    editor->destroyed = &editorsGone;
    effect.setEditor(editor);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);

    EXPECT_EQ(dispatch(e, effEditGetRect, 0, 0, &rect), 1);
    // The host receives the address of the editor's own rectangle, not a copy, so the pointer is
    // good only as long as the editor lives.
    EXPECT_EQ(rect, &editor->rect);
    int window = 0;
    EXPECT_EQ(dispatch(e, effEditOpen, 0, 0, &window), 1);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(dispatch(e, effEditIdle), 1);
    EXPECT_EQ(editor->idles, 1);
    // A key event is spread over the arguments: the character in index, the virtual key in value
    // and the modifier in the float.
    EXPECT_EQ(dispatch(e, effEditKeyDown, 'a', VKEY_RETURN, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, VKEY_RETURN);
    EXPECT_EQ(editor->lastKey.modifier, MODIFIER_SHIFT);
    EXPECT_EQ(dispatch(e, effEditKeyUp, 'a'), 0);
    EXPECT_EQ(dispatch(e, effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(editor->knobMode, 2);
    EXPECT_EQ(dispatch(e, effEditClose), 1);
    EXPECT_FALSE(editor->isOpen());

    // Replacing the editor with null deletes the old one and clears the flag.
    effect.setEditor(nullptr);
    EXPECT_EQ(editorsGone, 1);
    EXPECT_FALSE(e->flags & effFlagsHasEditor);
}

TEST(AudioEffect, PrivateOpcodeStoresTheEditorRectangle)
{
    AudioEffectX effect(hostCallback, 1, 1);
    AEffect* e = effect.getAeffect();
    // The nines show that a failed query still writes zeros to the output.
    int16 got[4] = {9, 9, 9, 9};
    EXPECT_FALSE(effect.getStoredEditorRect(got));
    EXPECT_EQ(got[0], 0);

    // One value other than 0 is enough for the rectangle to count as stored, even a negative one
    // in last place. Four zeros mean that nothing is stored, so sending them below takes the
    // rectangle back.
    const int16 rect[4] = {0, 0, 0, -7};
    EXPECT_EQ(dispatch(e, effPrivateEditorRect, 0, 0, const_cast<int16*>(rect)), 1);
    EXPECT_TRUE(effect.getStoredEditorRect(got));
    EXPECT_EQ(std::memcmp(got, rect, sizeof rect), 0);

    const int16 zero[4] = {0, 0, 0, 0};
    dispatch(e, effPrivateEditorRect, 0, 0, const_cast<int16*>(zero));
    EXPECT_FALSE(effect.getStoredEditorRect(got));
}

TEST(AudioEffect, AutomatedChangesAndEditsAreReportedToTheHost)
{
    HostLog log;
    // The log is set before the effect is built, so the count of three below also shows that
    // construction makes no calls to the host. It is cleared before getMasterVersion() is used.
    gLog = &log;
    TalkativeEffect effect;
    effect.setParameterAutomated(1, 0.25f);
    effect.beginEdit(2);
    effect.endEdit(2);
    gLog = nullptr;

    EXPECT_EQ(effect.lastValue, 0.25f);
    // This is the number of host calls logged when the value arrived. It also starts at 0, so it
    // proves the order only together with the check of lastValue above.
    EXPECT_EQ(effect.setBeforeAutomate, 0u) << "setParameter must run before the host is told";
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(log.calls[0].index, 1);
    EXPECT_EQ(log.calls[0].opt, 0.25f);
    EXPECT_EQ(log.calls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(log.calls[1].index, 2);
    EXPECT_EQ(log.calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(effect.getMasterVersion(), 2400);
}

// An editor that detaches itself when destroyed, as GUI editors may.
class SelfDetachingEditor : public AEffEditor {
public:
    explicit SelfDetachingEditor(AudioEffect* e, int* destroyed) : AEffEditor(e), destroyed(destroyed) {}
    ~SelfDetachingEditor() override
    {
        ++*destroyed;
        // The editor detaches itself only while it is still the current one. Without this test, an
        // editor that has already been replaced would remove its successor.
        if (effect->getEditor() == this)
            effect->setEditor(nullptr);
    }
    int* destroyed;
};

TEST(AudioEffect, AnEditorThatDetachesItselfIsDeletedOnce)
{
    int gone = 0;
    {
        TalkativeEffect effect;
        effect.setEditor(new SelfDetachingEditor(&effect, &gone));
        // Deleting the first editor runs a destructor that may call back into setEditor(). The
        // first must be deleted exactly once and the second must stay attached, which the flag
        // confirms. The second goes when the effect leaves the block.
        effect.setEditor(new SelfDetachingEditor(&effect, &gone));
        EXPECT_EQ(gone, 1);
        EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
    }
    EXPECT_EQ(gone, 2);
}

TEST(AudioEffect, CloseDeletesTheInstanceAndItsEditor)
{
    int effectsGone = 0;
    int editorsGone = 0;
    // The instance must come from new, because effClose deletes it. After that call neither the
    // effect, the editor nor the AEffect may be touched, so only the two counters are read.
    auto* effect = new TalkativeEffect(&effectsGone);
    auto* editor = new FakeEditor;
    editor->destroyed = &editorsGone;
    effect->setEditor(editor);
    AEffect* e = effect->getAeffect();
    EXPECT_EQ(dispatch(e, effClose), 1);
    EXPECT_EQ(effectsGone, 1);
    EXPECT_EQ(editorsGone, 1);
}

} // namespace
