// A well-behaved stereo pass-through with two parameters, two programs and
// chunks, that misbehaves in one way chosen by VALIDATE_FAULT when it is
// built, for trisect validate to catch:
//   0 none                     1 writes past a text buffer (parameter display)
//   2 NaN output               3 crashes on a chunk that is not its own
//   4 reports a latency of 64 frames it does not have
//   5 hangs in effSetEditKnobMode
//   6 takes any value the host sets, out of range or not finite, into its
//     processing                7 sends audioMasterAutomate back for every
//                                 value the host sets
//   8 does not free an instance when it is closed
//   9 has an editor that leaves its window in the host's parent when closed
//  10 keeps state in the module, not the instance: its gain alternates with
//     every processing call of any instance
#include "vst/AEffect.h"

#if VALIDATE_FAULT == 9
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#ifndef VALIDATE_FAULT
#error "VALIDATE_FAULT selects the fault"
#endif

namespace {

volatile std::uintptr_t gNowhere = 16;
std::atomic<unsigned> gCalls{0};
void crash() { *reinterpret_cast<volatile int*>(gNowhere) = 1; }

constexpr int kParams = 2, kPrograms = 2;
constexpr std::uint32_t kChunkMagic = 0x56414c31; // 'VAL1'

struct Instance {
    vst::AEffect effect{};
    vst::audioMasterCallback host = nullptr;
    float params[kPrograms][kParams] = {{0.5f, 0.25f}, {1.0f, 0.0f}};
    int program = 0;
    unsigned char chunk[4 + sizeof params] = {};
    std::vector<float> work = std::vector<float>(256 * 1024); // 1 MiB, as a real processor holds
#if VALIDATE_FAULT == 9
    Display* display = nullptr;
#endif
};

Instance* of(vst::AEffect* e) { return static_cast<Instance*>(e->object); }

void copy(void* ptr, const char* text, std::size_t max)
{
    std::strncpy(static_cast<char*>(ptr), text, max - 1);
    static_cast<char*>(ptr)[max - 1] = '\0';
}

vst::VstIntPtr dispatcher(vst::AEffect* e, vst::int32 op, vst::int32 index, vst::VstIntPtr value, void* ptr,
                          float)
{
    Instance* in = of(e);
    const bool validParam = index >= 0 && index < kParams;
    switch (op) {
    case vst::effClose:
        if (VALIDATE_FAULT != 8)
            delete in;
        return 1;
    case vst::effSetProgram:
        if (value >= 0 && value < kPrograms)
            in->program = static_cast<int>(value);
        return 0;
    case vst::effGetProgram:
        return in->program;
    case vst::effGetProgramName:
        copy(ptr, in->program == 0 ? "First" : "Second", 25);
        return 0;
    case vst::effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms)
            return 0;
        copy(ptr, index == 0 ? "First" : "Second", 25);
        return 1;
    case vst::effGetParamName:
        if (validParam)
            copy(ptr, index == 0 ? "Gain" : "Width", 9);
        return 0;
    case vst::effGetParamLabel:
        if (validParam)
            copy(ptr, "%", 9);
        return 0;
    case vst::effGetParamDisplay:
        if (!validParam)
            return 0;
        if (VALIDATE_FAULT == 1) {
            std::memset(ptr, 'x', 79);
            static_cast<char*>(ptr)[79] = '\0';
        } else {
            copy(ptr, in->params[in->program][index] < 0.5f ? "low" : "high", 9);
        }
        return 0;
    case vst::effGetEffectName:
        copy(ptr, "Validate probe", 33);
        return 1;
    case vst::effGetVendorString:
        copy(ptr, "Trisect tests", 65);
        return 1;
    case vst::effGetProductString:
        copy(ptr, "Validate probe", 65);
        return 1;
    case vst::effGetChunk: {
        std::memcpy(in->chunk, &kChunkMagic, 4);
        std::memcpy(in->chunk + 4, in->params, sizeof in->params);
        *static_cast<void**>(ptr) = in->chunk;
        return static_cast<vst::VstIntPtr>(sizeof in->chunk);
    }
    case vst::effSetChunk: {
        std::uint32_t magic = 0;
        if (value >= 4)
            std::memcpy(&magic, ptr, 4);
        if (magic != kChunkMagic || value != static_cast<vst::VstIntPtr>(sizeof in->chunk)) {
            if (VALIDATE_FAULT == 3)
                crash();
            return 0;
        }
        float p[kPrograms][kParams];
        std::memcpy(p, static_cast<const unsigned char*>(ptr) + 4, sizeof p);
        for (int k = 0; k < kPrograms; ++k)
            for (int i = 0; i < kParams; ++i)
                if (p[k][i] >= 0.0f && p[k][i] <= 1.0f)
                    in->params[k][i] = p[k][i];
        return 1;
    }
#if VALIDATE_FAULT == 9
    case vst::effEditGetRect: {
        static vst::ERect rect{0, 0, 100, 200};
        *static_cast<vst::ERect**>(ptr) = &rect;
        return 1;
    }
    case vst::effEditOpen:
        // The window is never destroyed, and its connection is kept (closing
        // it would take the window away).
        if (!ptr || in->display || !(in->display = XOpenDisplay(nullptr)))
            return 0;
        XMapWindow(in->display, XCreateSimpleWindow(in->display, reinterpret_cast<std::uintptr_t>(ptr), 0, 0,
                                                    200, 100, 0, 0, 0));
        XFlush(in->display);
        return 1;
    case vst::effEditClose:
        in->display = nullptr;
        return 1;
#endif
    case vst::effSetEditKnobMode:
        if (VALIDATE_FAULT == 5)
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        return 0;
    default:
        return 0;
    }
}

void setParameter(vst::AEffect* e, vst::int32 index, float v)
{
    if (index < 0 || index >= kParams)
        return;
    if (VALIDATE_FAULT == 6 || (v >= 0.0f && v <= 1.0f))
        of(e)->params[of(e)->program][index] = v;
    if (VALIDATE_FAULT == 7)
        of(e)->host(e, vst::audioMasterAutomate, index, 0, nullptr, v);
}

float getParameter(vst::AEffect* e, vst::int32 index)
{
    return index >= 0 && index < kParams ? of(e)->params[of(e)->program][index] : 0.0f;
}

void processReplacing(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    // The gain's weight is nil: a pass-through for any finite value.
    const float weight = 0.0f * of(e)->params[of(e)->program][0];
    const float gain = VALIDATE_FAULT == 10 && gCalls.fetch_add(1) % 2 ? 0.5f : 1.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][i] = gain * in[c][i] + weight;
    if (VALIDATE_FAULT == 2 && frames > 0)
        out[1][0] = std::numeric_limits<float>::quiet_NaN();
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    auto* in = new Instance;
    in->host = host;
    vst::AEffect* e = &in->effect;
    e->magic = vst::kEffectMagic;
    e->object = in;
    e->dispatcher = dispatcher;
    e->processReplacing = processReplacing;
    e->setParameter = setParameter;
    e->getParameter = getParameter;
    e->numInputs = 2;
    e->numOutputs = 2;
    e->numParams = kParams;
    e->numPrograms = kPrograms;
    e->initialDelay = VALIDATE_FAULT == 4 ? 64 : 0;
    e->flags = vst::effFlagsCanReplacing | vst::effFlagsProgramChunks |
               (VALIDATE_FAULT == 9 ? vst::effFlagsHasEditor : 0);
    e->uniqueID = vst::fourCC('V', 'a', 'l', '0' + VALIDATE_FAULT);
    e->version = 1;
    return e;
}
