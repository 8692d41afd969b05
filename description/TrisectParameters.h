// Trisect's parameters: the table's entries, 20 host parameters and four
// internal entries, as the plug-in, every format layer and the editor name them.
#pragma once

// Table entries. Below kNumControlsVST: host parameters (normalized at the
// host); from there on internal entries set and read in physical units.
enum TrisectParameter : int {
    kSolo = 0,
    kMakeUp,
    kBandSelect,
    kCrossoverFreq1, // octaves (log2 Hz)
    kCrossoverFreq2,
    kLowThreshold, // dB
    kLowRatio,
    kLowAttack,  // ms
    kLowRelease, // ms
    kLowMakeUp,  // dB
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
    kProgramLoading,   // 1 while a stored program is applied
    kGainReductionLow, // dB, written after processing
    kGainReductionMid,
    kGainReductionHigh,
    kNumTableEntries
};

// Host parameters: the entries the host sees and automates.
constexpr int kNumControlsVST = kProgramLoading; // 20

// The one reading of Solo's physical value, for its display text, the editor
// and the algorithm: host values are not clamped, so the entry may hold -1 or 2.
constexpr bool soloIsOn(float physical) { return physical >= 0.5f; }

// Bands, and the distance from one band's entry to the same entry of the next.
constexpr int kNumBands = 3;
constexpr int kBandStride = kMidThreshold - kLowThreshold; // 5

// Band band's entry of a kind given by the low band's entry (kLowThreshold
// to kLowMakeUp).
constexpr int bandEntry(int lowBandEntry, int band) { return lowBandEntry + kBandStride * band; }
// The band of an entry from kLowThreshold to kHighMakeUp.
constexpr int bandOfEntry(int entry) { return (entry - kLowThreshold) / kBandStride; }

static_assert(bandEntry(kLowMakeUp, kNumBands - 1) == kHighMakeUp);
