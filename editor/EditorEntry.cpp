// The module's editor (TRISECT_EDITOR on): Trisect's own, on the GUI kit.
#include "description/DescriptionLoader.h"
#include "editor/APTrisectEditor.h"
#include "plugin/APTrisectPlugIn.h"
#include "plugin/InstanceController.h"

vst::AEffEditor* createEditor(APTrisectPlugIn* plugIn, std::unique_ptr<DescriptionLoader> loader)
{
    auto controller = std::make_unique<InstanceController>(plugIn, plugIn->getOpcodes());
    auto* editor = new APTrisectEditor(plugIn, std::move(controller), std::move(loader));
    editor->initFromDescription();
    return editor;
}
