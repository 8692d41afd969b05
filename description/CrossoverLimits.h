#pragma once

// The rules of the two crossover frequencies that the parameters, the editor
// and the crossover display share. Frequencies in Hz, distances in octaves
// (log2 of Hz), the unit of the crossover parameters.
struct CrossoverLimits {
    // The crossovers keep at least this far apart.
    static constexpr float kSpacingOctaves = 0.5f;
    // kSpacingOctaves in normalized parameter units: 0.5 / (log2 16000 -
    // log2 35), the range of the crossover parameters.
    static constexpr float kSpacingNormalized = 0.05658348f;
    // The upper crossover goes no higher (the top of the parameters' range).
    static constexpr float kUpperMaxHz = 16000.0f;

    // No crossover goes above a third of the sample rate (in single
    // precision, the product the stored values were made with).
    static constexpr float highestHz(float sampleRate) { return sampleRate * 0.333333f; }
};
