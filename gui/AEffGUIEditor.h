// The editor base of a plug-in with a kit surface: holds the effect, the
// host's window, the frame and the editor rectangle, and ties the VST editor
// calls (effEditGetRect, effEditOpen, effEditClose, effEditIdle,
// effEditKeyDown, effEditKeyUp, effSetEditKnobMode, the wheel) to the frame.
//
// A derived editor sets rect before the host asks for it, creates the frame
// in open() (new CFrame(size, ptr, this)) after calling the base open, and
// may rely on the base close() to release the frame. All calls come on the
// host's user-interface thread. Parameter and sample-rate changes that the
// plug-in reports from another thread wait for the next idle call, so views
// are only ever touched on the editor's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "gui/CFrame.h"
#include "gui/VSTGUIEditorInterface.h"
#include "vst/AEffEditor.h"
#include "vst/AEffect.h"

namespace vst {
class AudioEffect;
}

namespace VSTGUI {

class AEffGUIEditor : public vst::AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(vst::AudioEffect* effect);
    // Releases a frame still open.
    ~AEffGUIEditor() override;

    // A parameter changed (normalized value); the base does nothing.
    void setParameter(vst::int32 index, float value) override {}

    // Any thread: on the editor's thread at once, from others at the next
    // idle call, with the plug-in's value at that time. Lock-free.
    void notifyParameter(vst::int32 index, float value) override;
    void notifySampleRate(float rate) override;

    // *ppRect = the editor rectangle; true.
    bool getRect(vst::ERect** ppRect) override;
    // Stores the window; true. A derived editor then makes the frame. A frame
    // still open from an earlier open (a host that did not close) is released.
    bool open(void* ptr) override;
    // Releases the frame (and so its window and views) and the window handle.
    void close() override;
    bool isOpen() override { return frame != nullptr; }
    // Events and redraw of the frame.
    void idle() override;
    // Redraw of the whole window (or of the part pRect, in window pixels).
    virtual void draw(vst::ERect* pRect);
    // Keys forwarded by the host go to the frame's focus view; true when used.
    bool onKeyDown(vst::VstKeyCode& keyCode) override;
    bool onKeyUp(vst::VstKeyCode& keyCode) override;
    // Wheel forwarded by the host, at the pointer's last position.
    bool onWheel(float distance) override;
    // The kit's knob mode is shared by every editor of the process.
    bool setKnobMode(vst::int32 val) override;
    long getKnobMode() const override { return knobMode; }
    // The rectangle the host stored through the private editor-rectangle
    // opcode; false when none is stored (all four values 0).
    virtual bool getStoredRect(vst::ERect* outRect) const;

    // Edit gestures on a parameter index: the host's audioMasterBeginEdit /
    // audioMasterEndEdit through AudioEffectX.
    void beginEdit(long index) override;
    void endEdit(long index) override;
    // The frame's new size: the editor rectangle follows and the host is
    // asked to resize its window (audioMasterSizeWindow).
    bool sizeWindow(long width, long height) override;
    // Lets the host idle (audioMasterIdle) during long gestures.
    void doIdleStuff() override;

    CFrame* getFrame() const override { return frame; }
    // Milliseconds of a steady clock.
    virtual long getTicks();

protected:
    vst::ERect rect{0, 0, 0, 0};

private:
    bool onEditorThread() const { return editorThread.load() == std::this_thread::get_id(); }
    // Hands the changes other threads reported on to setParameter and
    // sampleRateChanged; editor's thread.
    void deliverDeferredChanges();

    static inline long knobMode = kCircularMode;

    // The thread that created the editor or last opened its window.
    std::atomic<std::thread::id> editorThread{std::this_thread::get_id()};
    static constexpr int kDeferredParameters = 256;
    std::atomic<std::uint64_t> deferredParameters[kDeferredParameters / 64] = {};
    std::atomic<bool> deferredRate{false};
    std::atomic<float> deferredRateValue{0.0f};
};

} // namespace VSTGUI
