// A module without editor (TRISECT_EDITOR off): the instance has none, so the
// host sees no editor flag, and the loader goes once it has defined the table.
#include "description/DescriptionLoader.h"
#include "vst2/VstPlugIn.h"

vst::AEffEditor* createEditor(VstPlugIn*, std::unique_ptr<DescriptionLoader>) { return nullptr; }
