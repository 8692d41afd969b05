// The host's floating-point control state around every call into the built
// module: MXCSR's rounding, exception masks, flush-to-zero and
// denormals-are-zero, and the x87 control word, come back as the host had
// them, whatever they were; a processing call restores MXCSR's sticky flags
// too (other calls may raise them: both systems' calling conventions leave
// the flags to any callee). And processing and the builds for it, which set
// their own mode, sound the same under any mode of the host.
#include "host/Library.h"
#include "vst/AEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if !defined(__x86_64__) && !defined(__i386__)
#error "these tests read the x86 floating-point registers"
#endif

namespace {

struct FloatState {
    std::uint32_t mxcsr;
    std::uint16_t x87;
    bool operator==(const FloatState&) const = default;
};

// MXCSR fields.
constexpr std::uint32_t kFlags = 0x003f, kInvalidMask = 0x0080, kZeroDivideMask = 0x0200,
                        kOverflowMask = 0x0400, kRoundMask = 0x6000, kRoundDown = 0x2000, kRoundUp = 0x4000,
                        kRoundToZero = 0x6000, kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040,
                        kInexactFlag = 0x0020;
// x87 control word: precision (00 single) and rounding (01 down).
constexpr std::uint16_t kX87PrecisionMask = 0x0300, kX87RoundMask = 0x0c00, kX87RoundDown = 0x0400;

FloatState controlOf(const FloatState& s) { return {s.mxcsr & ~kFlags, s.x87}; }

// Out of line, so that no call is moved across them.
__attribute__((noinline)) FloatState readState()
{
    FloatState s{};
    asm volatile("stmxcsr %0" : "=m"(s.mxcsr)::"memory");
    asm volatile("fnstcw %0" : "=m"(s.x87)::"memory");
    return s;
}

__attribute__((noinline)) void writeState(const FloatState& s)
{
    asm volatile("ldmxcsr %0" ::"m"(s.mxcsr) : "memory");
    asm volatile("fldcw %0" ::"m"(s.x87) : "memory");
}

std::string describe(const FloatState& s)
{
    char text[64];
    std::snprintf(text, sizeof text, "MXCSR %04x, x87 %04x", static_cast<unsigned>(s.mxcsr),
                  static_cast<unsigned>(s.x87));
    return text;
}

struct HostMode {
    const char* what;
    std::function<FloatState(FloatState)> from; // the state the process started with
};

// Modes hosts run their threads in: the default, a debugging host's unmasked
// exceptions, other rounding, flush-to-zero already on, a graphics library's
// x87 at single precision.
const HostMode kModes[] = {
    {"the process's default", [](FloatState s) { return s; }},
    {"flush-to-zero and denormals-are-zero on",
     [](FloatState s) {
         return FloatState{s.mxcsr | kFlushToZero | kDenormalsAreZero, s.x87};
     }},
    {"rounding toward zero, an inexact result flagged",
     [](FloatState s) {
         return FloatState{(s.mxcsr & ~kRoundMask) | kRoundToZero | kInexactFlag, s.x87};
     }},
    {"rounding up, flush-to-zero on",
     [](FloatState s) {
         return FloatState{(s.mxcsr & ~kRoundMask) | kRoundUp | kFlushToZero, s.x87};
     }},
    {"rounding down, denormals-are-zero on",
     [](FloatState s) {
         return FloatState{(s.mxcsr & ~kRoundMask) | kRoundDown | kDenormalsAreZero, s.x87};
     }},
    {"invalid, divide-by-zero and overflow unmasked",
     [](FloatState s) {
         return FloatState{s.mxcsr & ~(kInvalidMask | kZeroDivideMask | kOverflowMask | kFlags), s.x87};
     }},
    {"x87 at single precision, rounding down",
     [](FloatState s) {
         return FloatState{s.mxcsr, static_cast<std::uint16_t>(
                                        (s.x87 & ~(kX87PrecisionMask | kX87RoundMask)) | kX87RoundDown)};
     }},
};

vst::VstIntPtr plainHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// The module's entry, loaded once for the test program.
vst::AEffect* newInstance()
{
    static void* module = nullptr;
    static std::string why;
    if (!module)
        module = host::openLibrary(TRISECT_MODULE_PATH, why);
    if (!module)
        return nullptr;
    using Entry = vst::AEffect* (*)(vst::audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(host::librarySymbol(module, "VSTPluginMain"));
    return entry ? entry(plainHost) : nullptr;
}

vst::VstIntPtr dispatch(vst::AEffect* e, vst::int32 opcode, vst::int32 index = 0, vst::VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Noise with loud bursts, runs of exact silence and denormal tails: every
// path of the detectors and the filters.
struct Signal {
    explicit Signal(int frames) : in(2, std::vector<float>(static_cast<std::size_t>(frames)))
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (auto& channel : in)
            for (std::size_t i = 0; i < channel.size(); ++i) {
                const std::size_t part = (i / 700) % 4;
                channel[i] = part == 0   ? u(rng)
                             : part == 1 ? 0.0f
                             : part == 2 ? 0.05f * u(rng)
                                         : 1e-39f * u(rng);
            }
        out = in;
    }
    float** inputs(std::size_t at)
    {
        inPtr = {in[0].data() + at, in[1].data() + at};
        return inPtr.data();
    }
    float** outputs(std::size_t at)
    {
        outPtr = {out[0].data() + at, out[1].data() + at};
        return outPtr.data();
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
};

// Every band compressing hard, the crossovers and gains off their defaults.
void setCompressing(vst::AEffect* e)
{
    const float values[20] = {0.0f, 0.55f, 0.5f,  0.3f, 0.62f, 0.4f, 0.8f, 0.05f, 0.1f, 0.6f,
                              0.5f, 0.7f,  0.02f, 0.2f, 0.55f, 0.6f, 0.9f, 0.1f,  0.3f, 0.45f};
    for (int i = 0; i < 20; ++i)
        e->setParameter(e, i, values[i]);
}

TEST(FloatState, TheHostsStateSurvivesEveryCall)
{
    const FloatState initial = readState();
    struct Step {
        const char* what;
        std::function<void(vst::AEffect*&, Signal&)> call;
    };
    constexpr int kBlock = 256;
    std::vector<std::uint8_t> bank, preset;
    const std::vector<Step> steps = {
        {"creating an instance", [](vst::AEffect*& e, Signal&) { e = newInstance(); }},
        {"effOpen", [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effOpen); }},
        {"effSetSampleRate",
         [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f); }},
        {"effSetBlockSize", [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effSetBlockSize, 0, kBlock); }},
        // Before any resume: the first build comes from the audio thread.
        {"processReplacing of a block longer than the block size, before any resume",
         [](vst::AEffect*& e, Signal& s) { e->processReplacing(e, s.inputs(0), s.outputs(0), 3 * kBlock); }},
        {"setParameter of every parameter", [](vst::AEffect*& e, Signal&) { setCompressing(e); }},
        {"getParameter and effGetParamDisplay",
         [](vst::AEffect*& e, Signal&) {
             char text[64];
             for (int i = 0; i < e->numParams; ++i) {
                 e->getParameter(e, i);
                 dispatch(e, vst::effGetParamDisplay, i, 0, text);
             }
         }},
        {"effString2Parameter",
         [](vst::AEffect*& e, Signal&) {
             char ratio[] = "3.3", crossover[] = "1234.5";
             dispatch(e, vst::effString2Parameter, 11, 0, ratio);
             dispatch(e, vst::effString2Parameter, 4, 0, crossover);
         }},
        {"effMainsChanged on", [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effMainsChanged, 0, 1); }},
        {"effStartProcess", [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effStartProcess); }},
        {"processReplacing",
         [](vst::AEffect*& e, Signal& s) {
             for (std::size_t at = 0; at + kBlock <= s.in[0].size(); at += kBlock)
                 e->processReplacing(e, s.inputs(at), s.outputs(at), kBlock);
         }},
        {"processReplacing in place",
         [](vst::AEffect*& e, Signal& s) { e->processReplacing(e, s.outputs(0), s.outputs(0), kBlock); }},
        {"processReplacing of a block longer than the algorithm's pieces",
         [](vst::AEffect*& e, Signal& s) {
             e->processReplacing(e, s.inputs(0), s.outputs(0), static_cast<vst::int32>(s.in[0].size()));
         }},
        {"process (accumulating)",
         [](vst::AEffect*& e, Signal& s) { e->process(e, s.inputs(kBlock), s.outputs(kBlock), kBlock); }},
        {"processDoubleReplacing",
         [](vst::AEffect*& e, Signal&) {
             std::vector<double> l(kBlock, 0.25), r(kBlock, -0.25);
             double* io[2] = {l.data(), r.data()};
             if (e->processDoubleReplacing)
                 e->processDoubleReplacing(e, io, io, kBlock);
         }},
        {"the gain-reduction query",
         [](vst::AEffect*& e, Signal&) {
             float db[3];
             dispatch(e, vst::effVendorSpecific, vst::fourCC('T', 'S', 'C', '2'),
                      vst::fourCC('G', 'R', 'd', 'B'), db);
         }},
        {"effGetChunk",
         [&bank, &preset](vst::AEffect*& e, Signal&) {
             void* data = nullptr;
             const auto bytes = dispatch(e, vst::effGetChunk, 0, 0, &data);
             bank.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + bytes);
             const auto presetBytes = dispatch(e, vst::effGetChunk, 1, 0, &data);
             preset.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + presetBytes);
         }},
        {"effSetProgram", [](vst::AEffect*& e, Signal&) { dispatch(e, vst::effSetProgram, 0, 3); }},
        {"effSetChunk of a bank and of a program",
         [&bank, &preset](vst::AEffect*& e, Signal&) {
             dispatch(e, vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(bank.size()), bank.data());
             dispatch(e, vst::effSetChunk, 1, static_cast<vst::VstIntPtr>(preset.size()), preset.data());
         }},
        {"processReplacing after the load",
         [](vst::AEffect*& e, Signal& s) { e->processReplacing(e, s.inputs(0), s.outputs(0), kBlock); }},
        {"effStopProcess and effMainsChanged off",
         [](vst::AEffect*& e, Signal&) {
             dispatch(e, vst::effStopProcess);
             dispatch(e, vst::effMainsChanged, 0, 0);
         }},
        {"a new sample rate and effMainsChanged on (a rebuild)",
         [](vst::AEffect*& e, Signal&) {
             dispatch(e, vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
             dispatch(e, vst::effMainsChanged, 0, 1);
         }},
        {"processReplacing at the new rate",
         [](vst::AEffect*& e, Signal& s) { e->processReplacing(e, s.inputs(0), s.outputs(0), kBlock); }},
        {"effClose",
         [](vst::AEffect*& e, Signal&) {
             dispatch(e, vst::effMainsChanged, 0, 0);
             dispatch(e, vst::effClose);
             e = nullptr;
         }},
    };
    for (const HostMode& mode : kModes) {
        SCOPED_TRACE(mode.what);
        const FloatState host = mode.from(initial);
        Signal signal(5000);
        vst::AEffect* e = nullptr;
        for (const Step& step : steps) {
            writeState(host);
            step.call(e, signal);
            const FloatState after = readState();
            writeState(initial);
            // A processing call leaves even the host's flags as they were.
            const bool processes = std::string_view(step.what).starts_with("process");
            EXPECT_EQ(processes ? after : controlOf(after), processes ? host : controlOf(host))
                << step.what << ": the host had " << describe(host) << ", gets back " << describe(after);
            if (!e)
                break; // closed, or no instance made
        }
        EXPECT_EQ(e, nullptr) << "every step ran";
    }
    EXPECT_EQ(controlOf(readState()), controlOf(initial));
}

// The same settings and input, with the host in each mode around the build
// (effMainsChanged) and the processing calls: the output is the one of the
// default mode, sample for sample, and finite (unmasked exceptions never trap
// in processing). On Windows the C library's exp2 and log2 run on the x87
// unit, so its control word counts there too.
TEST(FloatState, ProcessingSoundsTheSameUnderAnyModeOfTheHost)
{
    const FloatState initial = readState();
    constexpr int kBlock = 512;
    auto render = [&initial](const FloatState& host) {
        vst::AEffect* e = newInstance();
        EXPECT_NE(e, nullptr);
        if (!e)
            return std::vector<float>{};
        dispatch(e, vst::effOpen);
        dispatch(e, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(e, vst::effSetBlockSize, 0, kBlock);
        setCompressing(e);
        writeState(host);
        dispatch(e, vst::effMainsChanged, 0, 1); // builds the processing object
        writeState(initial);
        Signal s(20 * kBlock);
        for (std::size_t at = 0; at < s.in[0].size(); at += kBlock) {
            writeState(host);
            if ((at / kBlock) % 3 == 2)
                e->process(e, s.inputs(at), s.outputs(at), kBlock);
            else
                e->processReplacing(e, s.inputs(at), s.outputs(at), kBlock);
            writeState(initial);
            // A change between blocks: the glides and the moving crossover run too.
            e->setParameter(e, 3, 0.3f + 0.01f * static_cast<float>(at / kBlock));
        }
        dispatch(e, vst::effMainsChanged, 0, 0);
        dispatch(e, vst::effClose);
        std::vector<float> out = s.out[0];
        out.insert(out.end(), s.out[1].begin(), s.out[1].end());
        return out;
    };
    const std::vector<float> expected = render(initial);
    ASSERT_FALSE(expected.empty());
    for (const HostMode& mode : kModes) {
        SCOPED_TRACE(mode.what);
        const std::vector<float> got = render(mode.from(initial));
        ASSERT_EQ(got.size(), expected.size());
        std::size_t differ = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(std::isfinite(got[i])) << "sample " << i;
            if (std::memcmp(&got[i], &expected[i], sizeof(float)) != 0 && differ++ == 0)
                first = i;
        }
        EXPECT_EQ(differ, 0u) << "from sample " << first << " of " << got.size() << ": " << got[first]
                              << " instead of " << expected[first];
    }
}

} // namespace
