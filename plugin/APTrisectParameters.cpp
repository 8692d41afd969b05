// Texts and value handling of Trisect's host parameters.
#include "plugin/APTrisectPlugIn.h"

void APTrisectPlugIn::setParameter(vst::int32 index, float value)
{
    CPluginBasis::setParameter(index, value);
}

void APTrisectPlugIn::getParameterDisplay(vst::int32 index, char* text)
{
    CPluginBasis::getParameterDisplay(index, text);
}

void APTrisectPlugIn::getParameterName(vst::int32 index, char* text)
{
    CPluginBasis::getParameterName(index, text);
}

bool APTrisectPlugIn::string2parameter(vst::int32 index, char* text)
{
    return CPluginBasis::string2parameter(index, text);
}
