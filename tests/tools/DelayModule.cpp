// A VST 2.4 module for the command-line host tests: a pure delay of 37
// frames with a gain, reported as the initial delay on resume, so that a
// compensated render must give the input back exactly (times the gain).
// Parameters: "Gain" (normalized v -> gain 2v; the plug-in reads texts
// like "0.5x" as a linear gain) and "Gain Reduction" (display: the gain in
// dB when below unity). Programs: "Unity" and "Half". Built with
// DELAY_PROBE_MONO it has one input and one output (the name "MonoDelayProbe").
#include "vst/AEffect.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDelay = 37;
#ifdef DELAY_PROBE_MONO
constexpr int kChannels = 1;
#else
constexpr int kChannels = 2;
#endif

struct Delay {
    vst::AEffect effect{};
    float gain = 0.5f; // normalized
    int program = 0;
    float line[2][kDelay] = {};
    int pos = 0;
};

Delay* self(vst::AEffect* e) { return static_cast<Delay*>(e->object); }

vst::VstIntPtr dispatcher(vst::AEffect* e, vst::int32 op, vst::int32 index, vst::VstIntPtr value, void* ptr,
                          float)
{
    Delay* d = self(e);
    char* text = static_cast<char*>(ptr);
    switch (op) {
    case vst::effClose:
        delete d;
        return 1;
    case vst::effGetEffectName:
        std::strcpy(text, kChannels == 1 ? "MonoDelayProbe" : "DelayProbe");
        return 1;
    case vst::effGetVendorString:
        std::strcpy(text, "Test Vendor");
        return 1;
    case vst::effGetParamName:
        std::strcpy(text, index == 0 ? "Gain" : "Gain Reduction");
        return 1;
    case vst::effGetParamLabel:
        std::strcpy(text, index == 0 ? "x" : "dB");
        return 1;
    case vst::effGetParamDisplay: {
        const double g = 2.0 * d->gain;
        if (index == 0)
            std::snprintf(text, 8, "%.3f", g);
        else
            std::snprintf(text, 8, "%.1f", g < 1.0 && g > 0.0 ? 20.0 * std::log10(g) : 0.0);
        return 1;
    }
    case vst::effString2Parameter: {
        if (index != 0 || !text)
            return 0;
        char* end = nullptr;
        const double g = std::strtod(text, &end);
        if (end == text || std::strcmp(end, "x") != 0 || !(g >= 0.0 && g <= 2.0))
            return 0;
        d->gain = static_cast<float>(g / 2.0);
        return 1;
    }
    case vst::effSetProgram:
        if (value == 0 || value == 1) {
            d->program = static_cast<int>(value);
            d->gain = value == 0 ? 0.5f : 0.25f;
        }
        return 0;
    case vst::effGetProgram:
        return d->program;
    case vst::effGetProgramName:
        std::strcpy(text, d->program == 0 ? "Unity" : "Half");
        return 1;
    case vst::effGetProgramNameIndexed:
        if (index < 0 || index > 1)
            return 0;
        std::strcpy(text, index == 0 ? "Unity" : "Half");
        return 1;
    case vst::effMainsChanged:
        if (value) {
            std::memset(d->line, 0, sizeof d->line);
            d->pos = 0;
            e->initialDelay = kDelay;
        }
        return 0;
    default:
        return 0;
    }
}

void processReplacing(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    Delay* d = self(e);
    const float g = 2.0f * d->gain;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < kChannels; ++c) {
            const float x = in[c][i];
            out[c][i] = g * d->line[c][d->pos];
            d->line[c][d->pos] = x;
        }
        d->pos = (d->pos + 1) % kDelay;
    }
}

void setParameter(vst::AEffect* e, vst::int32 index, float v)
{
    if (index == 0)
        self(e)->gain = v;
}

float getParameter(vst::AEffect* e, vst::int32 index) { return index == 0 ? self(e)->gain : 0.0f; }

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0) == 0)
        return nullptr;
    auto* d = new Delay;
    vst::AEffect& e = d->effect;
    e.magic = vst::kEffectMagic;
    e.dispatcher = dispatcher;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 2;
    e.numParams = 2;
    e.numInputs = kChannels;
    e.numOutputs = kChannels;
    e.flags = vst::effFlagsCanReplacing;
    e.object = d;
    e.uniqueID = vst::fourCC('D', 'l', 'y', '1');
    e.version = 1;
    return &e;
}
