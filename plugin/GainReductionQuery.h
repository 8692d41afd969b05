// The vendor-specific call (effVendorSpecific) through which a host reads
// Trisect's gain-reduction meters without opening the editor:
//
//     float db[kGainReductionQueryBands];
//     dispatcher(effect, effVendorSpecific, kGainReductionQueryIndex,
//                kGainReductionQueryValue, db, 0.0f);   // answers 1
//
// db receives the low, mid and high band's gain reduction in dB (0 or
// below): the largest reduction of the meter reading taken since the
// previous query, 0 when no audio was processed in between. The query asks
// for the next reading, which the audio thread takes after its next block
// as it does for the editor's meters. Called after every processing call,
// it gives each block's largest reduction. Control thread.
#pragma once

#include "vst/AEffect.h"

constexpr vst::int32 kGainReductionQueryIndex = vst::fourCC('T', 'S', 'C', '2');
constexpr vst::int32 kGainReductionQueryValue = vst::fourCC('G', 'R', 'd', 'B');
constexpr int kGainReductionQueryBands = 3;
