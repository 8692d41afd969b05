// Preset and bank files (.fxp/.fxb): round trips through real modules, and
// bad files refused with a clear error, never a crash.
#include "tools/trisect/Cli.h"
#include "tools/trisect/State.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes with the highest first: 00 00 00 38 gives 56. The bytes are widened before the
// shift so that a first byte of 0x80 or more does not land in the sign bit of an int. Nothing
// checks the range; `at + 4` must not go past the end.
std::uint32_t wordAt(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           b[at + 3];
}

// The inverse of wordAt: k = 0 writes bits 31 to 24. It overwrites in place, so the size of the
// buffer and the place of the other fields stay as they are.
void putWord(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// Chunks hold physical values: a normalized value read back may differ in
// its last bits.
void expectSameParameters(const host::Plugin& got, const host::Plugin& want, const char* what)
{
    // A failed ASSERT leaves this helper, not the test that called it. It stops here so that the
    // loop does not ask `got` for parameters it does not have.
    ASSERT_EQ(got.numParams(), want.numParams());
    for (int i = 0; i < want.numParams(); ++i) {
        EXPECT_NEAR(got.getParameter(i), want.getParameter(i), 1e-5) << what << ": parameter " << i;
        EXPECT_EQ(got.parameterDisplay(i), want.parameterDisplay(i)) << what << ": parameter " << i;
    }
}

std::string fourCC(const Bytes& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// A snapshot for exact comparison, used to show that one instance did not change. Values from two
// instances go through expectSameParameters instead, with its tolerance.
std::vector<float> parameters(const host::Plugin& p)
{
    std::vector<float> v;
    for (int i = 0; i < p.numParams(); ++i)
        v.push_back(p.getParameter(i));
    return v;
}

struct ModuleCase {
    const char* path;
    const char* change1; // --set assignments that move the state away from the defaults
    const char* change2;
    const char* programKind;
    const char* bankKind;
};

// The modules cover both ways of storing a state: the delay module's files list its parameter
// values (FxCk, FxBk), the other's hold a chunk of the plug-in's own (FPCh, FBCh).
const ModuleCase kModules[] = {
    {DELAY_MODULE, "Gain=0.25x", "Gain=0.1x", "FxCk", "FxBk"},
#ifdef TRISECT_MODULE
    {TRISECT_MODULE, "LowRatio=4", "CrossoverFreq1=300", "FPCh", "FBCh"},
#endif
};

TEST(StateFile, ProgramsAndBanksRoundTrip)
{
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.path);
        // A program: the state after the changes comes back in a fresh instance.
        host::Plugin source(m.path);
        cli::applySet(source, m.change1);
        cli::applySet(source, m.change2);
        const Bytes preset = cli::encodeState(source, cli::StateKind::Program);
        // 56 bytes come before the contents, and at least one word must follow: the first
        // parameter or the chunk's size. The delay module's preset has two parameters, so 56 + 2 *
        // 4 = 64 bytes.
        ASSERT_GE(preset.size(), 60u);
        EXPECT_EQ(fourCC(preset, 0), "CcnK");
        // The first word and the size field itself are not counted, so a 64-byte preset says 56.
        EXPECT_EQ(wordAt(preset, 4), preset.size() - 8) << "the size counts the bytes after it";
        EXPECT_EQ(fourCC(preset, 8), m.programKind);
        EXPECT_EQ(wordAt(preset, 16), static_cast<std::uint32_t>(source.uniqueId()));

        host::Plugin target(m.path);
        // Without this check a load that does nothing would pass, as both instances would show
        // their defaults.
        ASSERT_NE(parameters(target), parameters(source)) << "the changes must differ from the defaults";
        cli::applyState(target, preset, "preset");
        expectSameParameters(target, source, "preset");
        EXPECT_EQ(target.programName(), source.programName());

        // A bank: every program, and the current one, come back.
        if (source.numPrograms() > 1) {
            // The bank is saved at program 1 because a fresh instance of the delay module stands
            // at program 0; a load that ignores the bank's current program would otherwise go
            // unnoticed.
            source.setProgram(1);
            cli::applySet(source, m.change1);
            const Bytes bank = cli::encodeState(source, cli::StateKind::Bank);
            EXPECT_EQ(fourCC(bank, 8), m.bankKind);
            EXPECT_EQ(wordAt(bank, 4), bank.size() - 8);
            host::Plugin again(m.path);
            cli::applyState(again, bank, "bank");
            EXPECT_EQ(again.program(), 1);
            // As the source stands after saving (a plug-in may reset a
            // program's edits when the bank is read program by program).
            expectSameParameters(again, source, "bank");
            for (int i = 0; i < source.numPrograms(); ++i)
                EXPECT_EQ(again.programNameIndexed(i), source.programNameIndexed(i)) << "program " << i;
            // Only a bank that lists its programs must come out byte for byte the same. For a
            // chunk the values are compared, within the tolerance above.
            if (std::string(m.bankKind) == "FxBk") {
                EXPECT_EQ(cli::encodeState(again, cli::StateKind::Bank), bank)
                    << "saved again: the same file";
            }
        }
    }
}

TEST(StateFile, BadFilesAreRefusedWithTheirReason)
{
    host::Plugin delay(DELAY_MODULE);
    const Bytes good = cli::encodeState(delay, cli::StateKind::Program);
    const Bytes goodBank = cli::encodeState(delay, cli::StateKind::Bank);
    // The buffer is taken by value, so each bad file is a changed copy and `good` and `goodBank`
    // stay intact for the next row.
    auto edited = [](Bytes b, std::size_t at, std::uint32_t v) {
        putWord(b, at, v);
        return b;
    };
    auto cut = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    Bytes nanValue = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    // The first parameter's value stands at byte 56. Its bits are copied with memcpy and stored
    // highest byte first, like the other words.
    putWord(nanValue, 56, nanBits);
    Bytes chunkKind = edited(good, 8, vst::fourCC('F', 'P', 'C', 'h'));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // The offsets follow the file's layout: size at 4, kind at 8, format version at 12, plug-in ID
    // at 16, count at 24. In a bank the first program starts at 156 and repeats that header, so
    // 156 + 16 is that program's own ID.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, "no 'CcnK'"},
        {"truncated", cut(good, good.size() - 3), "size field"},
        {"size too large", edited(good, 4, 0x7fffffff), "size field"},
        {"unknown kind", edited(good, 8, vst::fourCC('F', 'x', 'Z', 'z')), "unknown kind 'FxZz'"},
        {"format version", edited(good, 12, 9), "format version 9"},
        {"another plug-in", edited(good, 16, vst::fourCC('T', 'S', 'C', '2')), "'TSC2', not 'Dly1'"},
        {"parameter count", edited(good, 24, 3), "holds 3 parameters; the plug-in has 2"},
        {"not normalized", nanValue, "not a normalized value"},
        {"chunk for a list plug-in", chunkKind, "keeps no chunks"},
        {"bank with too many programs", edited(goodBank, 24, 1000), "holds 1000 programs"},
        {"bank program's ID", edited(goodBank, 156 + 16, 1), "not 'Dly1'"},
        {"bank program's size", edited(goodBank, 156 + 4, 1 << 20), "size field"},
        {"bank cut short", cut(goodBank, goodBank.size() - 4), "size field"},
    };
    // The same instance takes all the rows in turn. This works because a refused file must leave
    // it unchanged, which is compared after each row, including the one whose error is a
    // parameter's value.
    for (const auto& c : cases) {
        const std::vector<float> before = parameters(delay);
        try {
            cli::applyState(delay, c.bytes, "f.fxp");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const cli::CliError& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("cannot load 'f.fxp': ", 0), 0u) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos)
                << c.what << ": expected '" << c.message << "' in " << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << c.what;
        }
        EXPECT_EQ(parameters(delay), before) << c.what << ": nothing applied from a bad file";
    }
}

TEST(StateFile, TruncatedAndScrambledFilesNeverCrash)
{
    for (const auto& m : kModules) {
        SCOPED_TRACE(m.path);
        host::Plugin p(m.path), source(m.path);
        for (auto kind : {cli::StateKind::Program, cli::StateKind::Bank}) {
            // Prefixes grow by one byte up to 200 and then by 97. The delay module's 64-byte
            // preset is therefore cut at every length, and its 284-byte bank at 0 to 200.
            const Bytes good = cli::encodeState(source, kind);
            // The fixed seed gives the same damaged files in every run, so a failure can be
            // repeated.
            std::mt19937 random(7);
            // Taken, or refused with one line naming the file and nothing of
            // it applied: the instance is set away from the file's state
            // first, so that any part of the file applied would show.
            auto attempt = [&](const Bytes& b) {
                // Set before each attempt, as an earlier damaged file may have been accepted and
                // have changed the instance.
                cli::applySet(p, m.change1);
                const std::vector<float> before = parameters(p);
                try {
                    cli::applyState(p, b, "fuzz");
                } catch (const cli::CliError& e) {
                    const std::string message = e.what();
                    EXPECT_EQ(message.rfind("cannot load 'fuzz': ", 0), 0u) << message;
                    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
                    EXPECT_EQ(parameters(p), before) << message;
                }
            };
            // Every length short of the whole (the longer a prefix, the later the check).
            for (std::size_t n = 0; n < good.size(); n += n < 200 ? 1 : 97)
                attempt(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
            // Random words written over the header and the first program.
            for (int round = 0; round < 300; ++round) {
                Bytes b = good;
                // Four bytes are kept back so that the word written below stays inside the buffer.
                // The remainder is then rounded down to a multiple of four: for a 64-byte preset
                // the span is 60 and the offsets are 0, 4, up to 56.
                const std::size_t span = std::min<std::size_t>(b.size() - 4, 256);
                putWord(b, random() % span & ~std::size_t{3}, static_cast<std::uint32_t>(random()));
                attempt(b);
            }
        }
    }
}

} // namespace
