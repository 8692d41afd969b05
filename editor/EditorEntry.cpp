// The module's editor (TRISECT_EDITOR on): Trisect's own, on the GUI kit,
// reaching the instance in the same process through its controller.
#include "description/DescriptionLoader.h"
#include "editor/APTrisectEditor.h"
#include "vst2/InstanceController.h"
#include "vst2/VstPlugIn.h"

vst::AEffEditor* createEditor(VstPlugIn* effect, std::unique_ptr<DescriptionLoader> loader)
{
    auto controller = std::make_unique<InstanceController>(effect, effect->getOpcodes());
    auto* editor = new APTrisectEditor(effect, std::move(controller), std::move(loader));
    editor->initFromDescription();
    return editor;
}
