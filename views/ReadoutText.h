// The texts of the values the editor shows in two places, a field and the
// crossover display's drag read-out: one format for each, so that both show
// the same digits.
#pragma once

#include <cstddef>

namespace readouttext {

// A frequency given in octaves (log2 of Hz): "270 Hz", "14.70 kHz".
void frequency(float octaves, char* text, std::size_t capacity);
// A gain: "-3.25 dB".
void gain(float dB, char* text, std::size_t capacity);

} // namespace readouttext
