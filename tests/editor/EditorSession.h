// A Trisect instance with its editor open on an offscreen frame, driven as a
// user drives it: presses, drags, clicks, typing, wheel and keys at the
// controls the module's description places, the host's callbacks recorded.
// The thread that makes the session is the editor's thread.
#pragma once

#include "HostCallProperties.h"

#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "gui/CView.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst2/VstPlugIn.h"

#include <memory>
#include <vector>

namespace editorsession {

class Instance : public TrisectVstPlugIn {
public:
    Instance() : TrisectVstPlugIn(hostcalls::HostCallRecorder::callback) { initialize(); }
    COpcodesBasis& table() { return *getOpcodes(); }
};

class EditorSession {
public:
    // Builds the instance and opens its editor (at scalePercent as a host's
    // content scale; 0: the scale the editor chooses itself); what the host
    // hears from then on is recorded.
    explicit EditorSession(int scalePercent = 0);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    APTrisectEditor& editor() const { return *editorPointer; }
    VSTGUI::CFrame* frame() const { return editorPointer->getFrame(); }
    COpcodesBasis& table() const { return instance->table(); }
    CFrequencyPlot2& display() const;
    const std::vector<hostcalls::HostCall>& calls() const { return recorder.calls; }
    hostcalls::HostCallRecorder& host() { return recorder; }
    Instance& plugIn() const { return *instance; }
    // Forgets the calls so far and takes the host's values as its knowledge.
    void startRecording();
    // The rules with the values the host knew at startRecording.
    const hostcalls::HostRules& rules() const { return hostRules; }

    // Frame coordinates: the centre of a control record by name (the test
    // fails for a missing one), a point of the crossover display in its view
    // coordinates.
    VSTGUI::CPoint centreOf(const char* record) const;
    VSTGUI::CPoint onDisplay(const VSTGUI::CPoint& local) const;
    // The display's handles: gain handle of a band, crossover 1 or 2.
    VSTGUI::CPoint gainHandle(int band) const;
    VSTGUI::CPoint crossoverHandle(int index) const;

    // Pointer gestures take frame coordinates and reach the frame as the
    // window backend delivers them: from the window pixel that shows the
    // point, mapped back through the frame's scale.
    void press(VSTGUI::CPoint where, long buttons = VSTGUI::kLButton);
    void move(VSTGUI::CPoint where, long buttons = VSTGUI::kLButton);
    void release(VSTGUI::CPoint where);
    // Press at from, moves in steps of at most 2 pixels to to (buttons held
    // through them), release.
    void drag(VSTGUI::CPoint from, VSTGUI::CPoint to, long buttons = VSTGUI::kLButton);
    void click(VSTGUI::CPoint where, long buttons = VSTGUI::kLButton);
    // Keys to the frame (its focus view).
    void type(const char* text);
    void key(unsigned char virtualKey, unsigned char modifiers = 0);
    void wheel(VSTGUI::CPoint where, float distance, long buttons = 0);
    // The host's view of things: a parameter change (normalized) as host
    // automation, a program change, an idle call.
    void hostSets(int index, float normalized);
    void hostSetsProgram(int program);
    void idle();

private:
    VSTGUI::CPoint throughWindow(const VSTGUI::CPoint& where) const;

    hostcalls::HostCallRecorder recorder;
    std::unique_ptr<Instance> instance;
    APTrisectEditor* editorPointer = nullptr; // owned by the instance
    hostcalls::HostRules hostRules;
};

} // namespace editorsession
