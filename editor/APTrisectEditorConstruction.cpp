// APTrisectEditor: construction (no window needed).
#include "editor/APTrisectEditor.h"

#include "description/TrisectParameters.h"

APTrisectEditor::APTrisectEditor(vst::AudioEffect* effect, std::unique_ptr<EditController> controller,
                                 std::unique_ptr<DescriptionLoader> loader)
    : CEditorBasis(effect, std::move(controller), std::move(loader))
{
    setKnobMode(kLinearKnobMode);
    m_bKeepLoaded = false;
    // Host parameters the editor reports as automated.
    m_nVstParameters = kNumControlsVST;
    sampleRate = 44100.0f;
    // Native buttons and tooltips need no set-up on X11.
}

APTrisectEditor::~APTrisectEditor() = default;
