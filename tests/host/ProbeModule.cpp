// A tiny VST 2.4 module for the host tests: doubles its input, records the
// block lengths it was given, and calls back into the host when parameter 1
// is set (automate, begin edit, end edit). Built twice: once as it is, once
// with PROBE_BAD_MAGIC so that its record carries a wrong magic.
#include "vst/AEffect.h"

#include <cstring>

namespace {

// One plug-in instance. The host sees just the effect record inside it, and the functions below
// get back to the whole through effect.object.
struct Probe {
    vst::AEffect effect{};
    vst::audioMasterCallback host = nullptr;
    float params[2] = {0.25f, 0.0f};
    int maxFrames = 0;
    int calls = 0;
    int program = 0;
    char chunk[8] = {'p', 'r', 'o', 'b', 'e', '0', '0', '0'};
    // In the order top, left, bottom, right: an editor 200 wide and 120 high.
    vst::ERect rect{0, 0, 120, 200};
};

// Answers the host's opcodes. What is not listed returns 0, and effGetProgramNameIndexed is among
// those, so a host has to switch programs to learn their names.
vst::VstIntPtr dispatcher(vst::AEffect* e, vst::int32 op, vst::int32 index, vst::VstIntPtr value, void* ptr,
                          float opt)
{
    auto* p = static_cast<Probe*>(e->object);
    switch (op) {
    case vst::effClose:
        // The record e is part of p, so neither may be touched after this.
        delete p;
        return 1;
    case vst::effGetEffectName:
        std::strcpy(static_cast<char*>(ptr), "Probe");
        return 1;
    case vst::effGetVendorString:
        std::strcpy(static_cast<char*>(ptr), "Test Vendor");
        return 1;
    case vst::effGetParamName:
        // Any index but 0 gives "Touch"; the range is not checked here, which lets a test see
        // whether the host does.
        std::strcpy(static_cast<char*>(ptr), index == 0 ? "Gain" : "Touch");
        return 1;
    case vst::effGetParamLabel:
        std::strcpy(static_cast<char*>(ptr), "x");
        return 1;
    case vst::effGetParamDisplay:
        std::strcpy(static_cast<char*>(ptr), "shown");
        return 1;
    case vst::effSetProgram:
        // Programs are 0 to 2, as numPrograms says; another number leaves the current one in
        // place.
        if (value >= 0 && value < 3)
            p->program = static_cast<int>(value);
        return 0;
    case vst::effGetProgram:
        return p->program;
    case vst::effGetProgramName:
        std::strcpy(static_cast<char*>(ptr), p->program == 2 ? "Third" : "Other");
        return 1;
    case vst::effMainsChanged:
        // Sent for both on and off, so the counters cover the time since the last switch.
        p->maxFrames = 0;
        p->calls = 0;
        return 0;
    case vst::effGetChunk:
        *static_cast<void**>(ptr) = p->chunk;
        // The host gets a pointer to the probe's own array, not a copy: a later effSetChunk
        // changes those bytes and effClose frees them.
        return sizeof p->chunk;
    case vst::effSetChunk:
        // Any other length is refused and the old chunk stays whole.
        if (value != sizeof p->chunk)
            return 0;
        std::memcpy(p->chunk, ptr, sizeof p->chunk);
        return 1;
    case vst::effEditGetRect:
        *static_cast<vst::ERect**>(ptr) = &p->rect;
        return 1;
    case vst::effString2Parameter: {
        // Accepts "half" only: 0.5.
        if (!ptr || std::strcmp(static_cast<const char*>(ptr), "half") != 0)
            return 0;
        // The mask keeps the index inside the two parameters: 2 becomes 0 and 3 becomes 1.
        p->params[index & 1] = 0.5f;
        return 1;
    }
    case vst::effVendorSpecific:
        // Diagnostics for the tests: index 1 answers the largest block, 2 the number of calls.
        return index == 1 ? p->maxFrames : index == 2 ? p->calls : 0;
    default:
        (void)opt;
        return 0;
    }
}

void processReplacing(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    auto* p = static_cast<Probe*>(e->object);
    // The largest block is tracked in this function alone; the accumulating one below counts its
    // calls but not their length.
    p->maxFrames = frames > p->maxFrames ? frames : p->maxFrames;
    ++p->calls;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][i] = 2.0f * in[c][i];
}

// Adds the doubled input to what the buffer holds: 3.0 with an input of 1.0 becomes 5.0.
void processAccumulating(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    auto* p = static_cast<Probe*>(e->object);
    ++p->calls;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][i] += 2.0f * in[c][i];
}

void setParameter(vst::AEffect* e, vst::int32 index, float v)
{
    auto* p = static_cast<Probe*>(e->object);
    if (index < 0 || index > 1)
        return;
    // Stored before the host is called, so a host that reads the parameter during the callbacks
    // gets the new value.
    p->params[index] = v;
    if (index == 1) {
        // The three calls run on the caller's thread and must keep this order, since the automate
        // has to fall between begin and end.
        p->host(e, vst::audioMasterBeginEdit, 1, 0, nullptr, 0);
        p->host(e, vst::audioMasterAutomate, 1, 0, nullptr, v);
        p->host(e, vst::audioMasterEndEdit, 1, 0, nullptr, 0);
    }
}

float getParameter(vst::AEffect* e, vst::int32 index)
{
    auto* p = static_cast<Probe*>(e->object);
    return index >= 0 && index < 2 ? p->params[index] : 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    // No record exists yet, so the effect passed is null. Leaving here, before the allocation,
    // means a refused host has nothing to free.
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0) == 0)
        return nullptr;
#ifdef PROBE_BAD_MAGIC
    // A host never closes a record it refuses: nothing to free.
    static Probe probe;
    auto* p = &probe;
#else
    auto* p = new Probe;
#endif
    // Must be set before the record is handed out, as setParameter calls it without a test for
    // null.
    p->host = host;
    vst::AEffect& e = p->effect;
#ifdef PROBE_BAD_MAGIC
    e.magic = vst::fourCC('N', 'o', 'p', 'e');
#else
    e.magic = vst::kEffectMagic;
#endif
    e.dispatcher = dispatcher;
    e.process = processAccumulating;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 3;
    e.numParams = 2;
    e.numInputs = 2;
    e.numOutputs = 2;
    // Each flag has its part above: processReplacing, the two chunk opcodes and effEditGetRect.
    e.flags = vst::effFlagsCanReplacing | vst::effFlagsProgramChunks | vst::effFlagsHasEditor;
    e.initialDelay = 7;
    // Without this the functions above would cast a null pointer back to Probe.
    e.object = p;
    e.uniqueID = vst::fourCC('P', 'r', 'b', '1');
    e.version = 3;
    return &e;
}
