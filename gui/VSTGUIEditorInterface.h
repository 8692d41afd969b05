// What a frame needs of the editor it belongs to. AEffGUIEditor implements it
// for a plug-in; tests can pass their own.
#pragma once

namespace VSTGUI {

class CFrame;

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;

    // Called during long mouse gestures so the host can keep its own work going.
    virtual void doIdleStuff() {}
    // Knob mode: kCircularMode, kRelativCircularMode or kLinearMode.
    virtual long getKnobMode() const { return -1; }
    // An edit gesture on the parameter index starts / ends.
    virtual void beginEdit(long index) {}
    virtual void endEdit(long index) {}
    // The frame changed its size (pixels); true when the host's window follows.
    virtual bool sizeWindow(long width, long height) { return false; }
    virtual CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};

enum CKnobMode {
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode,
};

} // namespace VSTGUI
