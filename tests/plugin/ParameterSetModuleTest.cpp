// Trisect's parameter set, programs and chunks as a host sees them, through
// our host library: names, labels, display texts, typed values, the factory
// bank, the chunk rules and the sound of a loaded chunk, and the host's own
// sets that are never sent back.
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kProgramBytes = 144;
constexpr int kBankBytes = 1440;

// Ranges of the 20 host parameters in the UI description: min, max, step.
struct Range {
    float min, max, step;
};
const Range kRanges[20] = {
    {0, 1, 1},
    {-12, 24, 0.001f},
    {0, 2, 1},
    {5.129283f, 13.965784f, 0.0001f},
    {5.129283f, 13.965784f, 0.0001f},
    {-60, 0, 0.001f},
    {1, 8, 0.001f},
    {1, 100, 0.01f},
    {10, 500, 0.01f},
    {-12, 24, 0.001f},
    {-60, 0, 0.001f},
    {1, 8, 0.001f},
    {1, 100, 0.01f},
    {10, 500, 0.01f},
    {-12, 24, 0.001f},
    {-60, 0, 0.001f},
    {1, 8, 0.001f},
    {1, 100, 0.01f},
    {10, 500, 0.01f},
    {-12, 24, 0.001f},
};

float normalized(int index, float physical)
{
    return (physical - kRanges[index].min) / (kRanges[index].max - kRanges[index].min);
}

float readBig(const std::uint8_t* p)
{
    const std::uint32_t bits =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

void writeBig(std::uint8_t* p, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

// The committed factory bank text, decoded.
std::vector<std::uint8_t> factoryBank()
{
    std::ifstream in(TRISECT_FACTORY_BANK_PATH);
    std::string text;
    in >> text;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// True when text is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, surrogates or code points past 0x10FFFF.
bool isValidUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int length = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        if (length == 0 || i + length > n)
            return false;
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The name of program index as effGetProgramNameIndexed answers it; nullopt-like
// "<false>" when the plug-in answers false.
std::string indexedName(host::Plugin& p, int index)
{
    char text[256] = {};
    if (p.dispatch(vst::effGetProgramNameIndexed, index, -1, text) == 0)
        return "<false>";
    return text;
}

host::HostConfig atRate(float rate)
{
    host::HostConfig config;
    config.sampleRate = rate;
    return config;
}

TEST(ParameterSet, NamesAndLabels)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    ASSERT_EQ(p.numParams(), 20);
    const char* names[20] = {"Solo",          "MakeUp",    "BandSelect", "CrossoverFreq1", "CrossoverFreq2",
                             "LowThreshold",  "LowRatio",  "LowAttack",  "LowRelease",     "LowMakeUp",
                             "MidThreshold",  "MidRatio",  "MidAttack",  "MidRelease",     "MidMakeUp",
                             "HighThreshold", "HighRatio", "HighAttack", "HighRelease",    "HighMakeUp"};
    const char* labels[20] = {"",   "dB", "",   "Hz", "Hz", "dB", ":1", "ms", "ms", "dB",
                              "dB", ":1", "ms", "ms", "dB", "dB", ":1", "ms", "ms", "dB"};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(p.parameterName(i), names[i]) << "parameter " << i;
        EXPECT_EQ(p.parameterLabel(i), labels[i]) << "parameter " << i;
        EXPECT_TRUE(p.canBeAutomated(i)) << "parameter " << i;
    }
}

TEST(ParameterSet, DisplayTexts)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    struct Case {
        int index;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {0, "On", "On"},        {0, "off", "Off"},   {0, "1", "On"},
        {2, "Low", "Low"},      {2, "mid", "Mid"},   {2, "High", "High"},
        {4, "4000", "4000"},    {3, "1024", "1024"}, // physical 10 octaves
        {1, "-3.456", "-3.46"}, {6, "2.5", "2.50"},  {8, "250", "250.00"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(p.string2parameter(c.index, c.typed));
        EXPECT_EQ(p.parameterDisplay(c.index), c.shown) << "parameter " << c.index << " typed " << c.typed;
    }
}

TEST(ParameterSet, TypedValues)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    // The decimal comma is read as a point.
    ASSERT_TRUE(p.string2parameter(1, "1,5"));
    EXPECT_EQ(p.parameterDisplay(1), "1.50");
    EXPECT_NEAR(p.getParameter(1), normalized(1, 1.5f), 1e-6);

    // Out of range: clamped.
    p.string2parameter(5, "12");
    EXPECT_EQ(p.parameterDisplay(5), "0.00");
    p.string2parameter(6, "0.2");
    EXPECT_EQ(p.parameterDisplay(6), "1.00");

    // Beyond a float: overflow reads as an infinity, underflow as zero, then
    // the range clamps.
    const struct {
        int index;
        const char* text;
        const char* shown;
    } extreme[] = {{8, "1e-400", "10.00"},      {8, ".5e-400", "10.00"}, {8, "1234e-420", "10.00"},
                   {9, "0,00001e-395", "0.00"}, {8, "1e400", "500.00"},  {5, "-1e400", "-60.00"},
                   {7, "0.001e+4000", "100.00"}};
    for (const auto& e : extreme) {
        p.string2parameter(e.index, e.text);
        EXPECT_EQ(p.parameterDisplay(e.index), e.shown)
            << "parameter " << e.index << " typed '" << e.text << "'";
    }

    // Not a number: every entry keeps its value.
    p.string2parameter(0, "On");
    p.string2parameter(2, "Mid");
    p.string2parameter(7, "25");
    const struct {
        int index;
        const char* text;
        const char* shown;
    } keep[] = {
        {0, "maybe", "On"}, {2, "Middle", "Mid"}, {7, "fast", "25.00"}, {1, "", "1.50"}, {7, "nan", "25.00"}};
    for (const auto& k : keep) {
        p.string2parameter(k.index, k.text);
        EXPECT_EQ(p.parameterDisplay(k.index), k.shown)
            << "parameter " << k.index << " typed '" << k.text << "'";
    }
}

// Text that names no value is refused: the host hears false and every host
// parameter keeps its value, its display text and its place in the processing.
TEST(ParameterSet, TextThatIsNoNumberIsRefusedAndChangesNothing)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    // Away from the factory values first, so that "kept" cannot mean "reset".
    for (int i = 0; i < 20; ++i)
        p.setParameter(i, i == 0 || i == 2 ? 1.0f : 0.37f);
    const char* const refused[] = {"abc", "",    " ",    "dB",  "-",      ".",
                                   "+-3", "nan", "-nan", "x12", "Middle", "maybe"};
    for (int i = 0; i < 20; ++i) {
        const float before = p.getParameter(i);
        const std::string shown = p.parameterDisplay(i);
        for (const char* text : refused) {
            EXPECT_FALSE(p.string2parameter(i, text)) << "parameter " << i << " accepted '" << text << "'";
            EXPECT_EQ(p.getParameter(i), before) << "parameter " << i << " after '" << text << "'";
            EXPECT_EQ(p.parameterDisplay(i), shown) << "parameter " << i << " after '" << text << "'";
        }
    }
    // What each entry does read is still taken.
    EXPECT_TRUE(p.string2parameter(0, "Off"));
    EXPECT_TRUE(p.string2parameter(2, "low"));
    EXPECT_EQ(p.parameterDisplay(2), "Low");
    for (int i = 1; i < 20; ++i) {
        if (i == 2)
            continue;
        EXPECT_TRUE(p.string2parameter(i, "2,5e0 units")) << "parameter " << i;
    }
}

TEST(ParameterSet, TypedCrossoversRespectRateAndSpacing)
{
    // A typed crossover lands on the parameter's steps of 0.0001 octave.
    const float halfStep = 0.5f * kRanges[4].step / (kRanges[4].max - kRanges[4].min);
    {
        host::Plugin p(TRISECT_MODULE_PATH, atRate(44100));
        p.string2parameter(3, "100");
        p.string2parameter(4, "20000"); // a third of 44.1 kHz at most
        EXPECT_NEAR(p.getParameter(4), normalized(4, std::log2(44100 * 0.333333f)), halfStep);
        EXPECT_EQ(p.parameterDisplay(4), "14700");
        // The lower one stays half an octave below the upper one.
        p.string2parameter(3, "14000");
        EXPECT_NEAR(p.getParameter(3), normalized(3, std::log2(44100 * 0.333333f) - 0.5f), halfStep);
        EXPECT_EQ(p.parameterDisplay(3), "10394");
        // And the upper one half an octave above the lower one.
        p.string2parameter(3, "1000");
        p.string2parameter(4, "1100");
        EXPECT_NEAR(p.getParameter(4), normalized(4, std::log2(1000.0f) + 0.5f), halfStep);
        EXPECT_EQ(p.parameterDisplay(4), "1414");
    }
    {
        host::Plugin p(TRISECT_MODULE_PATH, atRate(96000));
        p.string2parameter(4, "30000"); // 16 kHz at most
        EXPECT_NEAR(p.getParameter(4), 1.0f, halfStep);
        EXPECT_EQ(p.parameterDisplay(4), "16000");
        p.string2parameter(3, "30000"); // a third of 96 kHz, then half an octave below 16 kHz
        EXPECT_NEAR(p.getParameter(3), normalized(3, std::log2(16000.0f) - 0.5f), halfStep);
    }
}

TEST(ParameterSet, CrossoverLimitsOfHostValues)
{
    {
        host::Plugin p(TRISECT_MODULE_PATH, atRate(44100));
        const float capped = normalized(4, std::log2(44100 * 0.333333f));
        p.setParameter(4, 1.0f);
        EXPECT_NEAR(p.getParameter(4), capped, 2e-5);
        p.setParameter(3, 1.0f);
        EXPECT_NEAR(p.getParameter(3), capped - 0.05658348f, 2e-5);
        // The upper crossover never goes below 50 Hz, nor the lower one above it.
        p.setParameter(3, 0.0f);
        p.setParameter(4, 0.0f);
        EXPECT_NEAR(p.getParameter(4), normalized(4, std::log2(50.0f)), 2e-5);
    }
    {
        host::Plugin p(TRISECT_MODULE_PATH, atRate(96000));
        p.setParameter(4, 1.0f); // a third of 96 kHz lies above the range
        EXPECT_NEAR(p.getParameter(4), 1.0f, 2e-5);
        EXPECT_EQ(p.parameterDisplay(4), "16000");
    }
}

TEST(Programs, FreshBankIsTheFactoryBank)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    const std::vector<std::uint8_t> factory = factoryBank();
    ASSERT_EQ(factory.size(), static_cast<std::size_t>(kBankBytes));
    const std::vector<std::uint8_t> bank = p.getChunk(false);
    ASSERT_EQ(bank.size(), static_cast<std::size_t>(kBankBytes));

    for (int prog = 1; prog < 10; ++prog)
        for (int b = 0; b < kProgramBytes; ++b)
            ASSERT_EQ(bank[prog * kProgramBytes + b], factory[prog * kProgramBytes + b])
                << "program " << prog << " byte " << b;

    // Program 0 holds the factory values as the entries' steps quantize them.
    EXPECT_STREQ(reinterpret_cast<const char*>(bank.data() + 80), "Default");
    for (int i = 0; i < 20; ++i) {
        const float stored = readBig(bank.data() + 4 * i);
        const float given = readBig(factory.data() + 4 * i);
        const Range& r = kRanges[i];
        EXPECT_NEAR(stored, given, 0.5f * r.step / (r.max - r.min) + 1e-6f) << "parameter " << i;
        EXPECT_EQ(stored, p.getParameter(i)) << "parameter " << i;
    }
    EXPECT_EQ(p.program(), 0);
    EXPECT_EQ(p.programName(), "Default");
}

TEST(Programs, FactoryProgramsMeanWhatTheyAreCalled)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    const char* names[10] = {"Default",   "Presence",       "Film mastering",  "Music mastering", "Vocal",
                             "Telephone", "Upward comp +6", "Upward comp + 8", "Bass comp",       "Basic"};
    for (int prog = 0; prog < 10; ++prog) {
        p.setProgram(prog);
        EXPECT_EQ(p.programName(), names[prog]);
    }
    p.setProgram(0);
    EXPECT_EQ(p.parameterDisplay(3), "270");
    EXPECT_EQ(p.parameterDisplay(4), "1247");
    EXPECT_EQ(p.parameterDisplay(2), "High");
    p.setProgram(5);
    EXPECT_EQ(p.parameterDisplay(0), "On");
    EXPECT_EQ(p.parameterDisplay(2), "Mid");
    p.setProgram(6);
    EXPECT_EQ(p.parameterDisplay(9), "6.00");
    EXPECT_EQ(p.parameterDisplay(14), "6.00");
    EXPECT_EQ(p.parameterDisplay(2), "Mid");
}

TEST(Programs, SwitchingKeepsEdits)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    p.setProgram(0);
    p.string2parameter(7, "42");
    p.setParameter(11, 0.5f);
    p.setProgram(1);
    EXPECT_NE(p.parameterDisplay(7), "42.00");
    p.setProgram(0);
    EXPECT_EQ(p.parameterDisplay(7), "42.00");
    EXPECT_NEAR(p.getParameter(11), 0.5f, 1e-6);
    EXPECT_EQ(p.programName(), "Default");
    // Out of range programs are ignored.
    p.setProgram(10);
    EXPECT_EQ(p.program(), 0);
}

TEST(Programs, ProgramChunkFollowsEditsAndCarriesItsName)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    p.setParameter(16, 0.25f);
    std::vector<std::uint8_t> chunk = p.getChunk(true);
    ASSERT_EQ(chunk.size(), static_cast<std::size_t>(kProgramBytes));
    EXPECT_EQ(readBig(chunk.data() + 4 * 16), p.getParameter(16));
    EXPECT_NEAR(readBig(chunk.data() + 4 * 16), 0.25f, 1e-6);

    p.setProgram(3);
    std::memset(chunk.data() + 80, 0, 64);
    std::strcpy(reinterpret_cast<char*>(chunk.data() + 80), "My preset");
    writeBig(chunk.data() + 4 * 7, 0.5f);
    p.setChunk(chunk, true);
    EXPECT_EQ(p.programName(), "My preset");
    EXPECT_NEAR(p.getParameter(7), 0.5f, 1e-6);
    EXPECT_NEAR(p.getParameter(16), 0.25f, 1e-6);
    EXPECT_EQ(p.program(), 3);

    // A long stored name reaches the host cut to 23 characters.
    std::memset(chunk.data() + 80, 'x', 64);
    p.setChunk(chunk, true);
    EXPECT_EQ(p.programName(), std::string(23, 'x'));
    EXPECT_EQ(p.getChunk(true)[80 + 63], 0); // stored terminated
}

TEST(Programs, SetChunkTakesOnlyExactSizes)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    const std::vector<std::uint8_t> before = p.getChunk(false);
    std::vector<std::uint8_t> ones(kBankBytes + 1, 0x3F);
    struct Case {
        std::size_t size;
        bool program;
    };
    for (Case c : {Case{143, true}, Case{145, true}, Case{0, true}, Case{1439, false}, Case{1441, false},
                   Case{144, false}}) {
        p.setChunk(std::vector<std::uint8_t>(ones.begin(), ones.begin() + c.size), c.program);
        EXPECT_EQ(p.getChunk(false), before) << c.size << " bytes as " << (c.program ? "program" : "bank");
    }
}

TEST(Programs, BankChunkRoundTripsAndSkipsValuesThatAreNoNumbers)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    std::vector<std::uint8_t> bank = p.getChunk(false);
    // Program 0: entry 6 set, entry 8 not a number, entry 9 infinite.
    writeBig(bank.data() + 4 * 6, 0.75f);
    writeBig(bank.data() + 4 * 8, std::nanf(""));
    writeBig(bank.data() + 4 * 9, INFINITY);
    const float release = p.getParameter(8);
    const float makeUp = p.getParameter(9);
    std::strcpy(reinterpret_cast<char*>(bank.data() + 2 * kProgramBytes + 80), "Third");
    p.setChunk(bank, false);
    EXPECT_NEAR(p.getParameter(6), 0.75f, 1e-6);
    EXPECT_EQ(p.getParameter(8), release);
    EXPECT_EQ(p.getParameter(9), makeUp);
    EXPECT_FALSE(std::isnan(p.getParameter(8)));
    p.setProgram(2);
    EXPECT_EQ(p.programName(), "Third");

    host::Plugin q(TRISECT_MODULE_PATH);
    const std::vector<std::uint8_t> saved = p.getChunk(false);
    q.setChunk(saved, false);
    q.setProgram(2);
    EXPECT_EQ(q.getChunk(false), p.getChunk(false));
}

// Every normalized value the host reads lies within 0..1, at both ends of
// each range and in every factory program, while the stored program keeps
// the value as the step leaves it (a threshold at 0 dB a hair above 1).
TEST(Programs, HostReadsNormalizedValuesWithinRange)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    for (int prog = 0; prog < 10; ++prog) {
        p.setProgram(prog);
        for (int i = 0; i < 20; ++i) {
            const float v = p.getParameter(i);
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "program " << prog << " parameter " << i << ": " << v;
        }
    }
    // Program 8's thresholds at 0 dB, visited and saved again, keep their bytes.
    const std::vector<std::uint8_t> factory = factoryBank();
    const std::vector<std::uint8_t> bank = p.getChunk(false);
    ASSERT_EQ(bank.size(), factory.size());
    for (const int entry : {10, 15}) {
        const int at = 8 * kProgramBytes + 4 * entry;
        EXPECT_GT(readBig(factory.data() + at), 1.0f) << "entry " << entry;
        EXPECT_EQ(std::memcmp(bank.data() + at, factory.data() + at, 4), 0) << "entry " << entry;
    }

    host::Plugin q(TRISECT_MODULE_PATH);
    for (const float x : {0.0f, 1.0f})
        for (int i = 0; i < 20; ++i) {
            q.setParameter(i, x);
            const float v = q.getParameter(i);
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " set to " << x << ": " << v;
        }
}

// Chunks of the right size with damaged contents: the table gets values
// within 0..1, the host gets valid UTF-8 names, and the stored bytes stay
// as loaded (the current program's values are saved again from the table).
TEST(Programs, GarbageChunksReachTheHostWithinRangeAndAsUtf8)
{
    const std::vector<std::uint8_t> factory = factoryBank();
    ASSERT_EQ(factory.size(), static_cast<std::size_t>(kBankBytes));
    std::mt19937 random(13);
    auto randomBytes = [&](int n) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    auto withValue = [&](int program, int entry, float v) {
        std::vector<std::uint8_t> bank = factory;
        writeBig(bank.data() + program * kProgramBytes + 4 * entry, v);
        return bank;
    };
    auto withName = [&](int program, const char* name) {
        std::vector<std::uint8_t> bank = factory;
        std::memset(bank.data() + program * kProgramBytes + 80, 0, 64);
        std::memcpy(bank.data() + program * kProgramBytes + 80, name, std::strlen(name));
        return bank;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> chunk;
        bool program;
    };
    std::vector<Case> cases = {
        {"random program", randomBytes(kProgramBytes), true},
        {"random bank", randomBytes(kBankBytes), false},
        {"+3e38", withValue(0, 5, 3e38f), false},
        {"-3e38", withValue(0, 7, -3e38f), false},
        {"+inf", withValue(0, 1, INFINITY), false},
        {"-inf", withValue(0, 3, -INFINITY), false},
        {"NaN", withValue(0, 10, std::nanf("")), false},
        {"value above 1 elsewhere", withValue(4, 8, 3e16f), false},
        {"invalid name bytes", withName(0, "A\xFF\xC3z\xC0\xAF\xED\xA0\x80\xF5\x80"), false},
        {"cut sequence", withName(1, "caf\xE2\x82"), false},
    };
    for (int b = 0; b < kBankBytes; b += 37) {
        std::vector<std::uint8_t> bank = factory;
        bank[static_cast<std::size_t>(b)] ^= 0x5A;
        cases.push_back({"one byte changed", std::move(bank), false});
    }
    for (int k = 0; k < 8; ++k) {
        cases.push_back({"random program", randomBytes(kProgramBytes), true});
        cases.push_back({"random bank", randomBytes(kBankBytes), false});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Plugin p(TRISECT_MODULE_PATH);
        p.setChunk(c.chunk, c.program);
        for (int i = 0; i < 20; ++i) {
            const float v = p.getParameter(i);
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << ": " << v;
        }
        for (int prog = 0; prog < 10; ++prog) {
            const std::string name = indexedName(p, prog);
            EXPECT_TRUE(isValidUtf8(name)) << "program " << prog;
            EXPECT_LT(name.size(), 24u) << "program " << prog;
        }
        EXPECT_TRUE(isValidUtf8(p.programName()));

        // The stored bytes: all but the current program's values (saved
        // from the table) and each name's last byte (kept terminated).
        const std::vector<std::uint8_t> saved = p.getChunk(c.program);
        ASSERT_EQ(saved.size(), c.chunk.size());
        for (std::size_t b = 0; b < saved.size(); ++b) {
            const int inProgram = static_cast<int>(b % kProgramBytes);
            const bool currentValue = b < 80;
            if (!currentValue && inProgram != kProgramBytes - 1) {
                ASSERT_EQ(saved[b], c.chunk[b]) << "byte " << b;
            }
        }

        // Every program of the damaged bank, once current, reads within range.
        for (int prog = 1; prog < 10 && !c.program; ++prog) {
            p.setProgram(prog);
            for (int i = 0; i < 20; ++i) {
                const float v = p.getParameter(i);
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "program " << prog << " parameter " << i << ": " << v;
            }
        }
    }
}

// Invalid bytes reach the host as '?', whole code points stay, and a name is
// cut between code points.
TEST(Programs, StoredNamesReachTheHostAsValidUtf8)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"A\xFFz", "A?z"},                                            // never a UTF-8 byte
        {"\x80x", "?x"},                                              // stray continuation
        {"\xC3x", "?x"},                                              // lead without its continuation
        {"\xC0\xAF", "??"},                                           // overlong '/'
        {"\xED\xA0\x80", "???"},                                      // surrogate
        {"\xF4\x90\x80\x80", "????"},                                 // past 0x10FFFF
        {"abc\xE2\x82", "abc??"},                                     // cut sequence at the end
        {"xxxxxxxxxxxxxxxxxxxxxx\xC3\xA9", "xxxxxxxxxxxxxxxxxxxxxx"}, // cut before a code point
    };
    host::Plugin p(TRISECT_MODULE_PATH);
    std::vector<std::uint8_t> chunk = p.getChunk(true);
    ASSERT_EQ(chunk.size(), static_cast<std::size_t>(kProgramBytes));
    for (const Case& c : cases) {
        std::memset(chunk.data() + 80, 0, 64);
        std::memcpy(chunk.data() + 80, c.stored, std::strlen(c.stored));
        p.setChunk(chunk, true);
        EXPECT_EQ(p.programName(), c.shown) << c.shown;
        EXPECT_EQ(indexedName(p, 0), c.shown) << c.shown;
        const std::vector<std::uint8_t> saved = p.getChunk(true);
        EXPECT_EQ(std::memcmp(saved.data() + 80, chunk.data() + 80, 64), 0) << c.shown; // stored as loaded
    }
}

// Hosts list the programs by index without switching to them.
TEST(Programs, NamesByIndexWithoutSwitching)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    p.setProgram(3);
    p.setParameter(7, 0.25f);
    const float edited = p.getParameter(7);
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {
        {-1, "<false>"},        {0, "Default"},   {1, "Presence"},  {2, "Film mastering"},
        {3, "Music mastering"}, {4, "Vocal"},     {5, "Telephone"}, {6, "Upward comp +6"},
        {7, "Upward comp + 8"}, {8, "Bass comp"}, {9, "Basic"},     {10, "<false>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexedName(p, c.index), c.name) << "index " << c.index;
    EXPECT_EQ(p.program(), 3);
    EXPECT_EQ(p.getParameter(7), edited);
    EXPECT_EQ(p.programNameIndexed(8), "Bass comp");
}

// Settings a user types, each off its default and most between the steps of
// its parameter, and the same with the solo on: every parameter that shapes
// the sound.
struct Settings {
    const char* what;
    std::vector<std::pair<int, const char*>> typed;
};
const Settings kTypedSettings[] = {
    {"every band compressing",
     {{1, "2.3456"},
      {2, "Low"},
      {4, "3456.7"},
      {3, "234.56"},
      {5, "-31.2345"},
      {6, "3.14159"},
      {7, "0.7777"},
      {8, "66.666"},
      {9, "4.4444"},
      {10, "-27.777"},
      {11, "5.55555"},
      {12, "12.3456"},
      {13, "222.22"},
      {14, "-2.2222"},
      {15, "-40.0001"},
      {16, "7.77777"},
      {17, "3.3333"},
      {18, "444.444"},
      {19, "1.2345"}}},
    {"the mid band solo",
     {{0, "On"},
      {2, "Mid"},
      {10, "-35.5555"},
      {11, "6.6666"},
      {13, "123.4567"},
      {3, "500.5"},
      {4, "5000.5"}}},
};

// Noise through the instance in blocks of 512 after a resume, both channels.
std::vector<float> render(host::Plugin& p)
{
    constexpr std::size_t kFrames = 24000;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-0.7f, 0.7f);
    for (std::size_t i = 0; i < kFrames; ++i) {
        left[i] = u(rng);
        right[i] = 0.5f * left[i] + 0.3f * u(rng);
    }
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    p.resume();
    p.processBlocks(in, out, kFrames, 512);
    p.suspend();
    outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
    return outLeft;
}

// Where two renders first differ, or "" when they are the same bit for bit.
std::string firstDifference(const std::vector<float>& got, const std::vector<float>& want)
{
    if (got.size() != want.size())
        return std::to_string(got.size()) + " samples instead of " + std::to_string(want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &want[i], sizeof(float)) != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g instead of %.9g", static_cast<double>(got[i]),
                          static_cast<double>(want[i]));
            return "sample " + std::to_string(i) + ": " + text;
        }
    return "";
}

// A saved state loaded into a fresh instance sounds as the same settings
// typed into one by hand, sample for sample: a program chunk, a bank chunk,
// and a bank whose settings are in a program other than the first.
TEST(Programs, ALoadedChunkSoundsAsTheSameSettingsMadeByHand)
{
    for (const Settings& settings : kTypedSettings) {
        SCOPED_TRACE(settings.what);
        // The settings typed into a fresh instance at a program.
        auto made = [&settings](int program) {
            auto p = std::make_unique<host::Plugin>(TRISECT_MODULE_PATH);
            p->setProgram(program);
            for (const auto& [index, text] : settings.typed)
                EXPECT_TRUE(p->string2parameter(index, text)) << index << " " << text;
            return p;
        };
        const auto atZero = made(0), atFour = made(4);
        const std::vector<float> expected = render(*atZero), expectedAtFour = render(*atFour);
        host::Plugin fresh(TRISECT_MODULE_PATH);
        ASSERT_NE(firstDifference(render(fresh), expected), "") << "the settings must change the sound";

        const auto source = made(0);
        const std::vector<std::uint8_t> preset = source->getChunk(true), bank = source->getChunk(false);
        source->setProgram(4);
        for (const auto& [index, text] : settings.typed)
            source->string2parameter(index, text);
        struct Load {
            const char* what;
            std::vector<std::uint8_t> chunk;
            bool program;
            const host::Plugin& byHand;
            const std::vector<float>& sound;
        };
        const Load loads[] = {
            {"the program chunk", preset, true, *atZero, expected},
            {"the bank chunk", bank, false, *atZero, expected},
            {"the bank chunk at program 4", source->getChunk(false), false, *atFour, expectedAtFour}};
        for (const Load& load : loads) {
            host::Plugin loaded(TRISECT_MODULE_PATH);
            loaded.setChunk(load.chunk, load.program);
            if (&load.byHand == atFour.get())
                loaded.setProgram(4); // a bank file names its current program besides the chunk
            EXPECT_EQ(firstDifference(render(loaded), load.sound), "") << load.what;
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(loaded.parameterDisplay(i), load.byHand.parameterDisplay(i))
                    << load.what << ", parameter " << i;
        }
    }
}

// Automation playback as a DAW runs it: the audio thread sets the bands'
// controls between its blocks while a lane of BandSelect is being written.
// The module sends no automation and no gesture back, so nothing lands in that
// lane, and the session saved afterwards keeps the band the user chose.
TEST(HostAutomation, PlaybackOfBandControlsRecordsNothingAndKeepsTheUsersBand)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    ASSERT_TRUE(p.string2parameter(2, "Mid"));
    p.resume();
    p.clearEvents();
    std::thread audio([&p] {
        constexpr int kBlock = 256;
        std::vector<float> in(kBlock, 0.1f), out(kBlock);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out.data(), out.data()};
        for (int block = 0; block < 200; ++block) {
            const float ramp = static_cast<float>(block % 50) / 50.0f;
            for (int index : {5, 6, 9, 15, 17, 19}) // the low and the high band's lanes
                p.setParameter(index, index < 10 ? ramp : 1.0f - ramp);
            p.processReplacing(inputs, outputs, kBlock);
        }
    });
    audio.join();
    for (const host::HostEvent& e : p.takeEvents())
        EXPECT_TRUE(e.kind != host::HostEvent::Kind::Automate && e.kind != host::HostEvent::Kind::BeginEdit &&
                    e.kind != host::HostEvent::Kind::EndEdit)
            << "a call back for parameter " << e.index;
    EXPECT_EQ(p.parameterDisplay(2), "Mid");
    p.suspend();
    host::Plugin reopened(TRISECT_MODULE_PATH);
    reopened.setChunk(p.getChunk(false), false);
    EXPECT_EQ(reopened.parameterDisplay(2), "Mid") << "the saved session's band";
}

} // namespace
