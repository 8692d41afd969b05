// How Trisect's values read as text, one table for every place that shows
// them: the host's display of a parameter (the number alone: the host shows
// the unit as the parameter's label), the editor's fields (the number with
// its unit) and the crossover display's drag read-out, which shows the same
// digits as the fields.
#pragma once

#include <cstddef>

namespace valuetext {

// The host's display of entry index's physical value: "On", "Mid", "270",
// "-20.00".
void hostText(int index, float physical, char* text, std::size_t capacity);
// An editor field's text of entry index's physical value: "270 Hz",
// "-20.00 dB", "100.0 ms", "2.00".
void fieldText(int index, float physical, char* text, std::size_t capacity);

// Whether entry index shows words rather than numbers (Solo, BandSelect).
bool hasWords(int index);
// The physical value a word of entry index's display names, as the display
// writes it, in lower case, or as the number ("On", "on", "1"; "Mid",
// "mid"): true and the value, or false and physical as it was.
bool readWord(int index, const char* text, float& physical);

// A frequency given in octaves (log2 of Hz): "270 Hz", "14.70 kHz".
void frequency(float octaves, char* text, std::size_t capacity);
// A gain: "-3.25 dB".
void gain(float dB, char* text, std::size_t capacity);

} // namespace valuetext
