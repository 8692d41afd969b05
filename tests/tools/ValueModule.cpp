// A VST 2.4 module for the --set tests whose parameters read no text
// (effString2Parameter answers 0), so that the host must find each value
// from the display alone. A stereo pass-through; the parameters, with the
// display at normalized v:
//   0 Cutoff (Hz)    20 * 1000^v, "%.1f"            a logarithmic scale
//   1 Shape          Soft, Hard, Brick              texts, a third each
//   2 Steps          round(4v), "%.1f"              the steps 0.0 to 4.0
//   3 Decay (ms)     1 + 1000 (1 - v), "%.2f"       falls as v rises
//   4 Band freq (Hz) 100 + 900 v, "%.0f"            two parameters of one name
//   5 Band freq (Hz) 1000 + 9000 v, "%.0f"
//   6 Filter (Hz)    "Off" below 0.01, else 20 * 1000^v: a range no display tells
//   7 Level          "%.1f dB" of 20 log10(v), "-inf dB" at 0: the unit in the display
//   8 Meter (dB)     "0.0" whatever it is set to
#include "vst/AEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kParams = 9;

struct Values {
    vst::AEffect effect{};
    float v[kParams] = {0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f};
};

Values* self(vst::AEffect* e) { return static_cast<Values*>(e->object); }

const char* const kNames[kParams] = {"Cutoff",    "Shape",  "Steps", "Decay", "Band freq",
                                     "Band freq", "Filter", "Level", "Meter"};
const char* const kLabels[kParams] = {"Hz", "", "", "ms", "Hz", "Hz", "Hz", "", "dB"};

void display(int index, float v, char* text)
{
    const std::size_t n = 24; // within any host's buffer
    switch (index) {
    case 0:
        std::snprintf(text, n, "%.1f", 20.0 * std::pow(1000.0, v));
        break;
    case 1:
        std::snprintf(text, n, "%s", v < 1.0f / 3 ? "Soft" : v < 2.0f / 3 ? "Hard" : "Brick");
        break;
    case 2:
        std::snprintf(text, n, "%.1f", std::round(4.0 * v));
        break;
    case 3:
        std::snprintf(text, n, "%.2f", 1.0 + 1000.0 * (1.0 - v));
        break;
    case 4:
        std::snprintf(text, n, "%.0f", 100.0 + 900.0 * v);
        break;
    case 5:
        std::snprintf(text, n, "%.0f", 1000.0 + 9000.0 * v);
        break;
    case 6:
        if (v < 0.01f)
            std::snprintf(text, n, "Off");
        else
            std::snprintf(text, n, "%.0f", 20.0 * std::pow(1000.0, v));
        break;
    case 7:
        if (v <= 0.0f)
            std::snprintf(text, n, "-inf dB");
        else
            std::snprintf(text, n, "%.1f dB", 20.0 * std::log10(v));
        break;
    default:
        std::snprintf(text, n, "0.0");
        break;
    }
}

vst::VstIntPtr dispatcher(vst::AEffect* e, vst::int32 op, vst::int32 index, vst::VstIntPtr, void* ptr, float)
{
    char* text = static_cast<char*>(ptr);
    const bool param = index >= 0 && index < kParams;
    switch (op) {
    case vst::effClose:
        delete self(e);
        return 1;
    case vst::effGetEffectName:
        std::strcpy(text, "ValueProbe");
        return 1;
    case vst::effGetParamName:
        std::strcpy(text, param ? kNames[index] : "");
        return 1;
    case vst::effGetParamLabel:
        std::strcpy(text, param ? kLabels[index] : "");
        return 1;
    case vst::effGetParamDisplay:
        if (param)
            display(index, self(e)->v[index], text);
        return 1;
    default:
        return 0; // effString2Parameter among them: no text is read
    }
}

void processReplacing(vst::AEffect*, float** in, float** out, vst::int32 frames)
{
    for (int c = 0; c < 2; ++c)
        std::memcpy(out[c], in[c], sizeof(float) * static_cast<std::size_t>(frames));
}

void setParameter(vst::AEffect* e, vst::int32 index, float v)
{
    if (index >= 0 && index < kParams && index != 8)
        self(e)->v[index] = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

float getParameter(vst::AEffect* e, vst::int32 index)
{
    return index >= 0 && index < kParams ? self(e)->v[index] : 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback)
{
    auto* d = new Values;
    vst::AEffect& e = d->effect;
    e.magic = vst::kEffectMagic;
    e.dispatcher = dispatcher;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numParams = kParams;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = vst::effFlagsCanReplacing;
    e.object = d;
    e.uniqueID = vst::fourCC('V', 'a', 'l', '1');
    e.version = 1;
    return &e;
}
