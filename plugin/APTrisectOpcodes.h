// Trisect's parameter table: 20 host parameters and four internal entries.
#pragma once

#include "plugin/COpcodesBasis.h"

// Table entries. Below kNumControlsVST: host parameters (normalized at the
// host); from there on internal entries set and read in physical units.
enum TrisectParameter : int {
    kSolo = 0,
    kMakeUp,
    kBandSelect,
    kCrossoverFreq1,                    // octaves (log2 Hz)
    kCrossoverFreq2,
    kLowThreshold,                      // dB
    kLowRatio,
    kLowAttack,                         // ms
    kLowRelease,                        // ms
    kLowMakeUp,                         // dB
    kMidThreshold,
    kMidRatio,
    kMidAttack,
    kMidRelease,
    kMidMakeUp,
    kHighThreshold,
    kHighRatio,
    kHighAttack,
    kHighRelease,
    kHighMakeUp,
    kProgramLoading,                    // 1 while a stored program is applied
    kGainReductionLow,                  // dB, written after processing
    kGainReductionMid,
    kGainReductionHigh,
    kNumTableEntries
};

constexpr int kNumControlsVST = kProgramLoading;    // 20

class APTrisectOpcodes : public COpcodesBasis {
public:
    APTrisectOpcodes() : COpcodesBasis(kNumTableEntries) {}
};
