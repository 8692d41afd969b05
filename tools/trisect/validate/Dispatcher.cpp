// trisect validate, family dispatcher: every opcode and random ones with
// random arguments, then processing.
#include "tools/trisect/validate/Checks.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace cli::validate {
namespace {

// Opcode names, for the reports.
const char* const kOpcodeNames[] = {
    "Open",
    "Close",
    "SetProgram",
    "GetProgram",
    "SetProgramName",
    "GetProgramName",
    "GetParamLabel",
    "GetParamDisplay",
    "GetParamName",
    "GetVu",
    "SetSampleRate",
    "SetBlockSize",
    "MainsChanged",
    "EditGetRect",
    "EditOpen",
    "EditClose",
    "EditDraw",
    "EditMouse",
    "EditKey",
    "EditIdle",
    "EditTop",
    "EditSleep",
    "Identify",
    "GetChunk",
    "SetChunk",
    "ProcessEvents",
    "CanBeAutomated",
    "String2Parameter",
    "GetNumProgramCategories",
    "GetProgramNameIndexed",
    "CopyProgram",
    "ConnectInput",
    "ConnectOutput",
    "GetInputProperties",
    "GetOutputProperties",
    "GetPlugCategory",
    "GetCurrentPosition",
    "GetDestinationBuffer",
    "OfflineNotify",
    "OfflinePrepare",
    "OfflineRun",
    "ProcessVarIo",
    "SetSpeakerArrangement",
    "SetBlockSizeAndSampleRate",
    "SetBypass",
    "GetEffectName",
    "GetErrorText",
    "GetVendorString",
    "GetProductString",
    "GetVendorVersion",
    "VendorSpecific",
    "CanDo",
    "GetTailSize",
    "Idle",
    "GetIcon",
    "SetViewPosition",
    "GetParameterProperties",
    "KeysRequired",
    "GetVstVersion",
    "EditKeyDown",
    "EditKeyUp",
    "SetEditKnobMode",
    "GetMidiProgramName",
    "GetCurrentMidiProgram",
    "GetMidiProgramCategory",
    "HasMidiProgramsChanged",
    "GetMidiKeyName",
    "BeginSetProgram",
    "EndSetProgram",
    "GetSpeakerArrangement",
    "ShellGetNextPlugin",
    "StartProcess",
    "StopProcess",
    "SetTotalSampleToProcess",
    "SetPanLaw",
    "BeginLoadBank",
    "BeginLoadProgram",
    "SetProcessPrecision",
    "GetNumMidiInputChannels",
    "GetNumMidiOutputChannels",
};

// The table is indexed by opcode, so its order must follow the opcode numbers: 0 gives "Open (0)".
// Numbers outside the table come back as bare digits, which the random draws past the last opcode
// rely on.
std::string opcodeName(vst::int32 op)
{
    if (op >= 0 && op < static_cast<vst::int32>(std::size(kOpcodeNames)))
        return std::string(kOpcodeNames[op]) + " (" + std::to_string(op) + ")";
    return std::to_string(op);
}

} // namespace

// Both checks work on the one instance p: the first sends it opcodes with odd arguments, the
// second processes audio through that same instance to see what state it was left in. Their order
// therefore matters, and p must outlive the first check.
void familyDispatcher(Context& c, Reporter& r)
{
    // Pointer semantics that would let a valid module write or read beyond
    // a zeroed buffer, or calls that end the instance or need a window.
    const vst::int32 skipped[] = {vst::effOpen,
                                  vst::effClose,
                                  vst::effEditOpen,
                                  vst::effSetChunk,
                                  vst::effProcessEvents,
                                  vst::effOfflineNotify,
                                  vst::effOfflinePrepare,
                                  vst::effOfflineRun,
                                  vst::effProcessVarIo,
                                  vst::effSetSpeakerArrangement,
                                  vst::effGetSpeakerArrangement,
                                  vst::effVendorSpecific,
                                  vst::effSetBlockSize,
                                  vst::effSetSampleRate,
                                  vst::effSetBlockSizeAndSampleRate,
                                  vst::effMainsChanged};
    auto isSkipped = [&](vst::int32 op) {
        for (auto s : skipped)
            if (s == op)
                return true;
        return false;
    };
    // The sweep ends at this opcode, and the random draws go up to eight past it.
    const vst::int32 last = vst::effGetNumMidiOutputChannels;
    // Taken from a separate instance, so the calls below cannot influence it. It decides whether
    // output that is not finite counts against the module at the end.
    const bool finiteBefore = freshFinite(c);
    auto p = open(c);
    const int calls = 200 * c.strictness;
    if (r.begin("dispatcher.random_opcodes")) {
        std::vector<unsigned char> buf(4096);
        auto call = [&](vst::int32 op) {
            // Cleared before each call, so that nothing one opcode wrote is read as input by the
            // next.
            std::fill(buf.begin(), buf.end(), 0);
            // Reaches past both ends of the parameter range: with 10 parameters, valid at 0 to 9,
            // it draws from -1 to 24, and with none from -1 to 4.
            const vst::int32 index =
                std::uniform_int_distribution<vst::int32>(-1, 2 * p->numParams() + 4)(c.rng);
            const vst::VstIntPtr values[] = {0, 1, -1, static_cast<vst::VstIntPtr>(c.rng() % 1024),
                                             static_cast<vst::VstIntPtr>(c.rng())};
            const float opts[] = {0.0f, 1.0f, -1.0f,
                                  std::uniform_real_distribution<float>(-1e6f, 1e6f)(c.rng)};
            // The 5 here and the 4 below are the lengths of the two arrays and must change with
            // them.
            const vst::VstIntPtr value = values[c.rng() % 5];
            const float opt = opts[c.rng() % 4];
            // Noted before the call, so the opcode and its arguments are already with the reporter
            // if the call never returns.
            r.note("opcode " + opcodeName(op) + " index " + std::to_string(index) + " value " +
                   std::to_string(value) + " opt " + std::to_string(opt));
            p->dispatch(op, index, value, buf.data(), opt);
        };
        // The sweep makes sure that each opcode not skipped is met at least once, whatever the
        // random draws bring.
        for (vst::int32 op = 0; op <= last; ++op) // every opcode once, then at random
            if (!isSkipped(op))
                call(op);
        // A draw that hits a skipped opcode is dropped and not repeated, so calls counts draws and
        // is the upper limit of what reaches the module here; the sweep comes on top.
        for (int k = 0; k < calls; ++k) {
            const auto op = std::uniform_int_distribution<vst::int32>(0, last + 8)(c.rng);
            if (!isSkipped(op))
                call(op);
        }
        std::string list;
        for (auto s : skipped)
            list.append(list.empty() ? "" : ", ").append(opcodeName(s));
        // No result of a call is judged: getting this far, with each call having returned, is what
        // passes.
        r.pass("dispatcher.random_opcodes",
               std::to_string(calls) + " random calls; opcodes skipped: " + list);
    }
    if (r.begin("dispatcher.processing_after")) {
        // The random calls may have left another program selected, so the check goes back to the
        // first one where there is one.
        if (p->numPrograms() > 0)
            p->setProgram(0);
        p->editClose();
        // Rate and block size are set before resume(), and the block size matches the 512 frames
        // process() uses at most per call.
        p->setSampleRate(44100);
        p->setBlockSize(512);
        p->resume();
        Buffers b(*p, 8192);
        fillNoise(b, c.rng, 0.5f);
        process(*p, b, 8192, 512);
        const std::string bad = nonFinite(b, 8192);
        // If a fresh instance already gave output that was not finite, the same here is no
        // failure, and the check then shows only that processing returns. The text for a pass says
        // which of the two was established.
        r.result("dispatcher.processing_after",
                 finiteBefore && !bad.empty() ? bad + " after the random calls" : "",
                 finiteBefore ? "processing finite after the random calls"
                              : "processing survives the random calls");
    }
}

} // namespace cli::validate
