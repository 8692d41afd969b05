// Test support for the editor's window half and the control factory: small
// UI descriptions compiled at run time into resources (enciphered like the
// module's), generated PNG bitmaps, a plug-in that records what the editor
// sends, and an editor on an offscreen frame.
#pragma once

#include "editor/CEditorBasis.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/CPluginBasis.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

// Bitmap ids of the fixture descriptions' resources, all registered once.
enum BitmapId : int {
    kBackground = 3001, // 200 x 100: left half red, right half blue
    kKnob = 3002,       // 20 x 20 green
    kHandle = 3003,     // 20 x 10 white (slider handle 20 wide, 10 high)
    kVHandle = 3004,    // 10 x 20 white
    kMeterOn = 3005,    // 120 x 8
    kMeterOff = 3006,   // 120 x 8
    kStrip = 3007,      // 20 x 200: ten 20-pixel sub-images
    kAbout = 3008,      // 60 x 40
};
inline constexpr int kParameterCount = 24;
inline constexpr int kHostParameters = 20;

// The parameters every fixture has, in index order:
//   0 Gain -12..24 step 0.5 default 0; 1..3 Track, Track1, Track2 (nTracks 3)
//   0..1 step 0.01; 4 Mode 0..2 step 1 default 1; 5..19 P5..P19 0..1;
//   20 Internal 0..10 step 1 (external); 21 Meter -60..0 (external);
//   22, 23 Spare0, Spare1 (external).
std::string parametersXml();
// The resource elements of the bitmaps above, named "bg", "knob", "handle",
// "vhandle", "meterOn", "meterOff", "strip", "about".
std::string resourcesXml();
// A whole description: parameters, resources, template with background "bg"
// holding the control elements given.
std::string descriptionXml(const std::string& controls);

// Enciphers the text and registers it as resource "BINARY" with a fresh id
// (answered); registers the bitmaps on first use.
int registerDescription(const std::string& xml);

// Every message box while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    std::vector<std::pair<std::string, std::string>> messages; // caption, text
    bool contains(const std::string& caption, const std::string& text) const;
    std::string list() const;
};

// An instance with the fixtures' counts and nothing to process.
class IdleInstance : public CPluginBasis {
public:
    IdleInstance();
    void rebuildAlgorithm() override {}
    void createComponents() override {}
};

// Records what the editor sends to the plug-in object.
class RecordingPlugIn : public VstPlugIn {
public:
    RecordingPlugIn();
    struct Call {
        std::string what; // "automate", "set", "begin", "end"
        int index;
        float value;
    };
    std::vector<Call> calls;
    int keys = 0;
    vst::int32 keyAnswer = 1;

    void setParameter(vst::int32 index, float value) override;
    void setParameterAutomated(vst::int32 index, float value) override;
    bool beginEdit(vst::int32 index) override;
    bool endEdit(vst::int32 index) override;
    vst::int32 keyDown(vst::VstKeyCode& keyCode) override;
};

// The framework editor with its fields reachable.
class TestEditor : public CEditorBasis {
public:
    TestEditor(vst::AudioEffect* effect, COpcodesBasis* opcodes, const UIDescriptionInfo* info);
    using CEditorBasis::m_bKeepLoaded;
    using CEditorBasis::m_bPeakHoldMeters;
    using CEditorBasis::m_bReloadRequest;
    using CEditorBasis::m_bTransparent;
    using CEditorBasis::m_description;
    using CEditorBasis::m_nVstParameters;
    using CEditorBasis::m_ppControls;
    using CEditorBasis::m_pRecords;
    // Views a derived editor would place before the build, by record name.
    std::vector<std::pair<std::string, VSTGUI::CView*>> ownViews;
    bool buildControls() override;
};

// Index of the editor's control record with that name; -1 none.
int recordIndex(const CEditorBasis& editor, const char* name);

// Plug-in, table and editor for one description; the window is opened
// offscreen on request.
class EditorHarness {
public:
    explicit EditorHarness(const std::string& controls, bool openWindow = true);
    ~EditorHarness();

    RecordingPlugIn plugin;
    COpcodesBasis table{kParameterCount};
    TestEditor* editor = nullptr; // owned by the plug-in

    // Record index by name; -1 none.
    int find(const char* name) const;
    VSTGUI::CView* view(const char* name) const;
    template <class T>
    T* control(const char* name) const
    {
        return dynamic_cast<T*>(view(name));
    }
    const ControlRecord& record(const char* name) const;
    VSTGUI::CFrame* frame() const { return editor->getFrame(); }

private:
    UIDescriptionInfo info;
};

} // namespace editortest
