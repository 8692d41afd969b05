// Pieces of the --json documents that several commands share.
#pragma once

#include "host/Plugin.h"
#include "tools/trisect/Json.h"

#include <vector>

namespace cli {

// "settings": [{"index", "name", "display", "label", "value"}, ...] for the
// parameters in indices (first appearance, -1 skipped), as in force now.
void writeSettingsJson(Json& j, const host::Plugin& plugin, const std::vector<int>& indices);

// {"peak_dbfs", "rms_dbfs"}: null for silence.
void writeLevelJson(Json& j, double peak, double rms);

} // namespace cli
