// Gain reduction as a plug-in measures it, read through the plug-in's own
// means: Trisect answers a vendor-specific query with its meters
// (plugin/GainReductionQuery.h). Other plug-ins give no measurement.
#pragma once

#include "host/Plugin.h"

#include <array>

namespace cli {

class GainReductionMeter {
public:
    static constexpr int kBands = 3;
    explicit GainReductionMeter(const host::Plugin& plugin);
    bool available() const { return available_; }
    // After each processing call (same thread as the dispatcher calls).
    void read();
    // Largest reduction per band (low, mid, high) in dB, 0 or below.
    const std::array<double, kBands>& largest() const { return largest_; }
    static const char* bandName(int band);

private:
    const host::Plugin& plugin_;
    bool available_ = false;
    std::array<double, kBands> largest_{};
};

} // namespace cli
