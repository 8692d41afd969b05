/*
 * Formats and reads parameter values by kind. readingOf maps a table index to a Reading, and the
 * host text, the field text and the word functions all switch on it, so a new parameter needs its
 * kind set there first. The frequency and gain formats are functions of their own, which fieldText
 * shares with direct callers.
 */
#include "description/ValueText.h"

#include "description/TrisectParameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// What a parameter's value is, for its texts.
enum class Reading { Number, OnOff, Band, Frequency, Gain, Ratio, Attack, Release };

// In the order of one band's entries, from threshold to make-up; both of these are gains in dB.
constexpr Reading kBandReadings[kBandStride] = {Reading::Gain, Reading::Ratio, Reading::Attack,
                                                Reading::Release, Reading::Gain};

Reading readingOf(int index)
{
    switch (index) {
    case kSolo:
        return Reading::OnOff;
    case kMakeUp:
        return Reading::Gain;
    case kBandSelect:
        return Reading::Band;
    case kCrossoverFreq1:
    case kCrossoverFreq2:
        return Reading::Frequency;
    default:
        break;
    }
    // The bands repeat the same five entries, so the remainder picks the kind: kHighAttack is 17,
    // (17 - 5) % 5 = 2, Attack.
    if (index >= kLowThreshold && index <= kHighMakeUp)
        return kBandReadings[(index - kLowThreshold) % kBandStride];
    return Reading::Number;
}

bool textIs(const char* text, const char* a, const char* b, const char* c = nullptr)
{
    return std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0 || (c && std::strcmp(text, c) == 0);
}

} // namespace

namespace valuetext {

bool hasWords(int index)
{
    const Reading r = readingOf(index);
    return r == Reading::OnOff || r == Reading::Band;
}

bool readWord(int index, const char* text, float& physical)
{
    float v = 0.0f;
    switch (readingOf(index)) {
    case Reading::OnOff:
        // The comparison is exact: "ON" or a trailing blank is refused. Bands, unlike on and off,
        // have no number form here.
        if (textIs(text, "Off", "off", "0"))
            v = 0.0f;
        else if (textIs(text, "On", "on", "1"))
            v = 1.0f;
        else
            return false;
        break;
    case Reading::Band:
        if (textIs(text, "Low", "low"))
            v = 0.0f;
        else if (textIs(text, "Mid", "mid"))
            v = 1.0f;
        else if (textIs(text, "High", "high"))
            v = 2.0f;
        else
            return false;
        break;
    default:
        return false;
    }
    physical = v;
    return true;
}

void hostText(int index, float v, char* text, std::size_t capacity)
{
    switch (readingOf(index)) {
    case Reading::OnOff:
        std::snprintf(text, capacity, "%s", soloIsOn(v) ? "On" : "Off");
        break;
    case Reading::Band:
        // Unclamped values are covered: anything below 1 is "Low", 1.5 is "Mid", and 3 or more
        // gives an empty text.
        std::snprintf(text, capacity, "%s", v < 1.0f ? "Low" : v < 2.0f ? "Mid" : v < 3.0f ? "High" : "");
        break;
    case Reading::Frequency: {
        // Hz, rounded; an unclamped host value may lie far outside int.
        const double hz = std::exp2(static_cast<double>(v)) + 0.5;
        // The cast truncates, so the 0.5 added above does the rounding: 269.9999 becomes 270.4999
        // and shows 270. The limit is tested before the cast, as converting a double beyond int's
        // range is undefined; a NaN fails the test and shows the limit too.
        const int shown = hz < 2147483647.0 ? static_cast<int>(hz > 0.0 ? hz : 0.0) : 2147483647;
        std::snprintf(text, capacity, "%d", shown);
        break;
    }
    default:
        std::snprintf(text, capacity, "%.2f", static_cast<double>(v));
        break;
    }
}

void fieldText(int index, float v, char* text, std::size_t capacity)
{
    const double value = v;
    switch (readingOf(index)) {
    case Reading::Frequency:
        frequency(v, text, capacity);
        break;
    case Reading::Gain:
        gain(v, text, capacity);
        break;
    case Reading::Ratio:
        std::snprintf(text, capacity, "%.2f", value);
        break;
    case Reading::Attack:
        std::snprintf(text, capacity, "%.2f ms", value);
        break;
    case Reading::Release:
        // Decimals go as the time grows: 25 reads "25.00 ms", 250 "250.0 ms" and 1500 "1500 ms".
        if (v < 100.0f)
            std::snprintf(text, capacity, "%.2f ms", value);
        else if (v < 1000.0f)
            std::snprintf(text, capacity, "%.1f ms", value);
        else
            std::snprintf(text, capacity, "%d ms", static_cast<int>(v + 0.5f));
        break;
    default:
        std::snprintf(text, capacity, "%.1f", value);
        break;
    }
}

void frequency(float octaves, char* text, std::size_t capacity)
{
    // Octaves are floats: 1000 Hz comes back as 999.9999 Hz; a thousandth of
    // a hertz is below anything the texts show.
    const double hz = std::round(std::exp2(static_cast<double>(octaves)) * 1000.0) / 1000.0;
    // Not 1000: from 999.5 up "%.0f" would print "1000 Hz", so 999.7 already reads "1.00 kHz".
    if (hz < 999.5)
        std::snprintf(text, capacity, "%.0f Hz", hz);
    else
        std::snprintf(text, capacity, "%.2f kHz", hz / 1000.0);
}

void gain(float dB, char* text, std::size_t capacity)
{
    std::snprintf(text, capacity, "%.2f dB", static_cast<double>(dB));
}

} // namespace valuetext
