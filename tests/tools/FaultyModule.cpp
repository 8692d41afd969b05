// A VST 2.4 module that misbehaves in one way, chosen by FAULT when it is
// built: a stereo pass-through otherwise. The command-line host must survive
// each of these and say what happened.
//   1 crash in the entry        2 crash in effOpen      3 crash in processing
//   4 exit(3) in processing     5 hang in processing    6 NaN and inf output
//   7 silent output (refuses to process)                8 exit(0) in the entry
//   9 a delay of 100 frames, reported (audioMasterIOChanged) only once
//     processing has started
#include "vst/AEffect.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#ifndef FAULT
#error "FAULT selects the fault"
#endif

namespace {

// An unmapped address that is not null (a null store would be reported by
// UndefinedBehaviorSanitizer instead of faulting).
volatile std::uintptr_t gNowhere = 16;
vst::audioMasterCallback gHost = nullptr;

constexpr int kLateDelay = 100;
float gLine[2][kLateDelay] = {};
int gPos = 0;

void crash() { *reinterpret_cast<volatile int*>(gNowhere) = 1; }

vst::VstIntPtr dispatcher(vst::AEffect* e, vst::int32 op, vst::int32, vst::VstIntPtr, void* ptr, float)
{
    switch (op) {
    case vst::effOpen:
        if (FAULT == 2)
            crash();
        return 0;
    case vst::effClose:
        delete e;
        return 1;
    case vst::effGetEffectName:
        std::strcpy(static_cast<char*>(ptr), "Faulty");
        return 1;
    default:
        return 0;
    }
}

void processReplacing(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    if (FAULT == 9) {
        if (e->initialDelay != kLateDelay) {
            e->initialDelay = kLateDelay;
            gHost(e, vst::audioMasterIOChanged, 0, 0, nullptr, 0.0f);
        }
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < 2; ++c) {
                const float x = in[c][i];
                out[c][i] = gLine[c][gPos];
                gLine[c][gPos] = x;
            }
            gPos = (gPos + 1) % kLateDelay;
        }
        return;
    }
    if (FAULT == 3)
        crash();
    if (FAULT == 4)
        std::exit(3);
    if (FAULT == 5)
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][i] = FAULT == 7 ? 0.0f : in[c][i];
    // NaN on the right where the input is above 0.5, inf on the left below -0.5.
    if (FAULT == 6)
        for (int i = 0; i < frames; ++i) {
            if (in[1][i] > 0.5f)
                out[1][i] = std::numeric_limits<float>::quiet_NaN();
            if (in[0][i] < -0.5f)
                out[0][i] = -std::numeric_limits<float>::infinity();
        }
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    gHost = host;
    if (FAULT == 1)
        crash();
    if (FAULT == 8)
        std::exit(0);
    auto* e = new vst::AEffect{};
    e->magic = vst::kEffectMagic;
    e->dispatcher = dispatcher;
    e->processReplacing = processReplacing;
    e->numInputs = 2;
    e->numOutputs = 2;
    e->flags = vst::effFlagsCanReplacing;
    e->uniqueID = vst::fourCC('F', 'l', 't', '0' + FAULT);
    e->version = 1;
    return e;
}
