// One parameter as the UI description defines it: the record the reader
// yields and the parameter table keeps per entry.
#pragma once

#include <cmath>
#include <cstdint>

// A value-initialised record is the template every entry starts from.
struct ParameterRecord {
    std::int32_t index = -1;                // table position the record defines
    float value = 0.0f;                     // current physical value
    float min = 0.0f;                       // physical value at normalized 0
    float max = 1.0f;                       // physical value at normalized 1
    float step = 0.1f;                      // quantization step; <= 0 continuous
    char name[64] = {};                     // identifier in the UI description
    char friendlyName[64] = {};             // name shown to the host
    char label[64] = {};                    // unit text, UTF-8
    std::int32_t style = -1;                // 0 automatable, 1 controlable, 2 external, 3 other
    std::int32_t notify = 1;                // nonzero: changes are tracked with the changed mark
    std::int32_t size = 4;                  // bytes of the value: 4 a float, else a data block
    std::int32_t nTracks = 0;               // above 0: the editor adds its track offset
    float defaultValue = 0.0f;              // default physical value
    std::int32_t changed = 1;               // changed mark, 1 when set
    float invRange = 1.0f;                  // 1 / (max - min)
    float steps = 100.0f;                   // (max - min) / step when step > 0, else 0
    std::int32_t controlIndex = -1;         // editor control bound to the entry, -1 none
    char locale[32] = {'A', 'n', 's', 'i'}; // text encoding of the description; not used here
    std::uint8_t utf8 = 0;                  // likewise
    std::uint8_t reserved[3] = {};
};

// v physical, x normalized: x = (v - min) / (max - min), through the record's
// derived fields (the table computes them when it defines the entry).
inline float toNormalized(const ParameterRecord& r, float v) { return (v - r.min) * r.invRange; }
// Quantized to the step (a value within a step of 0 at a range starting at 0
// is 0); not clamped.
inline float toPhysical(const ParameterRecord& r, float x)
{
    if (r.steps > 0.0f) {
        const double k = std::floor(static_cast<double>(r.steps) * x + 0.5);
        float v = static_cast<float>(k * r.step + r.min);
        if (r.min == 0.0f && std::fabs(v) - r.step < -1e-6f)
            v = 0.0f;
        return v;
    }
    return (r.max - r.min) * x + r.min;
}
