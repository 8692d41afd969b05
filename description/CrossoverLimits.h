#pragma once

// The rules of the two crossover frequencies, for everyone who moves one: the
// parameter table (host values and typed ones), the editor and the crossover
// display. Frequencies in Hz, crossovers and distances in octaves (log2 of
// Hz), the unit of the crossover parameters. A moved crossover yields: it
// keeps the spacing from the other one and stays under the ceiling; the
// other one stays where it is.
struct CrossoverLimits {
    // The crossovers keep at least this far apart.
    static constexpr float kSpacingOctaves = 0.5f;
    // kSpacingOctaves in normalized parameter units: 0.5 / (log2 16000 -
    // log2 35), the range of the crossover parameters.
    static constexpr float kSpacingNormalized = 0.05658348f;
    // The upper crossover goes no higher (the top of the parameters' range).
    static constexpr float kUpperMaxHz = 16000.0f;
    // Nor lower, for a host's value.
    static constexpr float kLowestUpperHz = 50.0f;

    // No crossover goes above a third of the sample rate (in single
    // precision, the product the stored values were made with).
    static constexpr float highestHz(float sampleRate) { return sampleRate * 0.333333f; }
    static float highestOctaves(float sampleRate);
    static float upperMaxOctaves();
    static float lowestUpperOctaves();

    // A host's normalized value for crossover which (1 lower, 2 upper), with
    // the other one at other and the ceiling (highestOctaves) and the upper
    // one's floor (lowestUpperOctaves) normalized alike: the lower one stays
    // kSpacingNormalized below the upper and under the ceiling; the upper one
    // kSpacingNormalized above the lower, then under the ceiling and above
    // its floor.
    static float clampNormalized(int which, float value, float other, float ceiling, float upperFloor);
    // A typed frequency (Hz) for crossover which, the other one at other
    // (octaves): octaves under the ceiling (for the upper one also
    // kUpperMaxHz), then kSpacingOctaves from the other one. NaN for a
    // negative frequency.
    static float clampTyped(int which, float hz, float other, float sampleRate);
    // Whether crossover which at octaves comes nearer the other one (at
    // other) than the spacing allows.
    static bool crowds(int which, float octaves, float other)
    {
        return which == 1 ? octaves > other - kSpacingOctaves : octaves < other + kSpacingOctaves;
    }
};
