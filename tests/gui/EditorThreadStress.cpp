// Parameter changes from an audio thread while the editor's thread idles and
// draws: under the thread sanitizer, no view is ever touched off that thread.
#include "gui/AEffGUIEditor.h"
#include "gui/CControl.h"
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace VSTGUI;

namespace {

vst::VstIntPtr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class Effect : public vst::AudioEffectX {
public:
    Effect() : vst::AudioEffectX(host, 1, 8) {}
    // Runs on the audio thread in this test. The value is stored before the editor is notified, so
    // a reader prompted by the notification finds it already in place.
    void setParameter(vst::int32 index, float value) override
    {
        values[index].store(value);
        if (editor)
            editor->notifyParameter(index, value);
    }
    float getParameter(vst::int32 index) override { return values[index].load(); }
    std::atomic<float> values[8] = {};
};

// One control per parameter, following the parameter's value.
class Editor : public AEffGUIEditor {
public:
    // The rectangle's order is top, left, bottom, right: 20 high and 160 wide, matching the frame
    // built in open().
    explicit Editor(vst::AudioEffect* effect) : AEffGUIEditor(effect) { rect = {0, 0, 20, 160}; }
    bool open(void* ptr) override
    {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, 160, 20), ptr, this);
        for (int i = 0; i < 8; ++i) {
            controls[i] = new CControl(CRect(i * 20, 0, i * 20 + 20, 20), nullptr, i);
            frame->addView(controls[i]);
        }
        return true;
    }
    void setParameter(vst::int32 index, float value) override
    {
        // Without a frame there are no controls to update, and the index check keeps the access
        // inside the eight slots.
        if (frame && index >= 0 && index < 8)
            controls[index]->setValue(value);
    }
    CControl* controls[8] = {};
};

TEST(EditorThreadStress, AutomationFromTheAudioThreadReachesViewsOnlyOnTheEditorsThread)
{
    Effect effect;
    auto* editor = new Editor(&effect);
    // Attached before the audio thread starts, because setParameter reads the plain editor pointer
    // there without a lock.
    effect.setEditor(editor);
    editor->open(nullptr);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        // Round 107 sets parameter 3 to 0.07; values stay within 0 to 0.99.
        for (int round = 0; !stop.load(); ++round)
            effect.setParameter(round % 8, static_cast<float>(round % 100) / 100.0f);
    });
    for (int i = 0; i < 2000; ++i)
        editor->idle();
    stop.store(true);
    audio.join();

    // With the writer joined, this last idle delivers changes notified after the loop's final one;
    // otherwise a control could lag behind its parameter.
    editor->idle();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(editor->controls[i]->getValue(), effect.getParameter(i)) << "control " << i;
    editor->close();
}

} // namespace
