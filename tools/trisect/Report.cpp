/*
 * Writes two fragments into a Json document that the caller opens and finishes: a settings array
 * read from the plug-in at the time of the call, and a peak and RMS pair turned from linear
 * amplitude into decibels.
 */
#include "tools/trisect/Report.h"

#include <algorithm>
#include <cmath>

namespace cli {

void writeSettingsJson(Json& j, const host::Plugin& plugin, const std::vector<int>& indices)
{
    j.key("settings");
    j.beginArray();
    std::vector<int> shown;
    for (int index : indices) {
        // The order of indices is kept: 3, -1, 3, 0 gives entries for 3 and then 0.
        if (index < 0 || std::find(shown.begin(), shown.end(), index) != shown.end())
            continue;
        shown.push_back(index);
        j.beginObject();
        j.field("index", index);
        j.field("name", plugin.parameterName(index));
        j.field("display", plugin.parameterDisplay(index));
        j.field("label", plugin.parameterLabel(index));
        j.field("value", plugin.getParameter(index));
        j.endObject();
    }
    j.endArray();
}

void writeLevelJson(Json& j, double peak, double rms)
{
    j.beginObject();
    j.key("peak_dbfs");
    // Zero has no finite logarithm; 0.5 gives about -6.02.
    if (peak > 0.0)
        j.number(20.0 * std::log10(peak));
    else
        j.null();
    j.key("rms_dbfs");
    if (rms > 0.0)
        j.number(20.0 * std::log10(rms));
    else
        j.null();
    j.endObject();
}

} // namespace cli
