/*
 * Keeps, for each band, the deepest gain reduction a plug-in has reported. The constructor sends
 * the query once to learn whether it is answered; if not, read() does nothing and the results stay
 * at 0.
 */
#include "tools/trisect/GainReductionMeter.h"

#include "plugin/GainReductionQuery.h"

#include <algorithm>

namespace cli {

namespace {

constexpr vst::int32 kTrisectId = vst::fourCC('T', 'S', 'C', '2');

} // namespace

GainReductionMeter::GainReductionMeter(const host::Plugin& plugin) : plugin_(plugin)
{
    // Only Trisect is asked: another plug-in may read the same call differently.
    if (plugin.uniqueId() != kTrisectId || plugin.effectName() != "TrisectCompressor")
        return;
    float db[kGainReductionQueryBands] = {};
    available_ = plugin.dispatch(vst::effVendorSpecific, kGainReductionQueryIndex, kGainReductionQueryValue,
                                 db, 0.0f) == 1;
}

void GainReductionMeter::read()
{
    if (!available_)
        return;
    float db[kGainReductionQueryBands] = {};
    if (plugin_.dispatch(vst::effVendorSpecific, kGainReductionQueryIndex, kGainReductionQueryValue, db,
                         0.0f) != 1)
        return;
    // Reductions are 0 or negative, so the minimum is the largest one: readings of -2, -6.5 and -3
    // dB leave -6.5.
    for (int b = 0; b < kBands; ++b)
        largest_[static_cast<std::size_t>(b)] =
            std::min(largest_[static_cast<std::size_t>(b)], static_cast<double>(db[b]));
}

const char* GainReductionMeter::bandName(int band)
{
    // A band outside 0 to 2 gives an empty string, not null.
    static const char* const names[kBands] = {"low", "mid", "high"};
    return band >= 0 && band < kBands ? names[band] : "";
}

} // namespace cli
