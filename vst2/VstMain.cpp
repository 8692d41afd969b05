// The module's exported entries; the only symbols the module exports.
#include "platform/Module.h"
#include "vst2/VstPlugIn.h"

namespace {

vst::AEffect* createFor(vst::audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    platform::keepModuleLoaded();
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback audioMaster)
{
    return createFor(audioMaster);
}

// Older hosts look for this name.
__attribute__((visibility("default"))) vst::AEffect* MAIN(vst::audioMasterCallback audioMaster)
{
    return createFor(audioMaster);
}
}
