// Trisect's interlocks seen from inside the instance: what setParameter tells
// the host and the editor, what a program load leaves alone, and how stored
// programs hold a data block.
#include "description/CrossoverLimits.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst/AEffEditor.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Call = std::pair<int, float>; // index, value

std::vector<Call>* automations = nullptr;
// Automation and gestures in order ("automate 2 0.5", "begin 2", "end 2").
std::vector<std::string>* hostLog = nullptr;

vst::VstIntPtr recordingHost(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::VstIntPtr, void*,
                             float opt)
{
    if (opcode == vst::audioMasterVersion)
        return vst::kVstVersion;
    if (opcode == vst::audioMasterAutomate && automations)
        automations->push_back({index, opt});
    if (hostLog) {
        char line[48];
        if (opcode == vst::audioMasterAutomate)
            std::snprintf(line, sizeof line, "automate %d %g", index, static_cast<double>(opt));
        else if (opcode == vst::audioMasterBeginEdit || opcode == vst::audioMasterEndEdit)
            std::snprintf(line, sizeof line, "%s %d", opcode == vst::audioMasterBeginEdit ? "begin" : "end",
                          index);
        else
            return 0;
        hostLog->push_back(line);
    }
    return 0;
}

class RecordingEditor : public vst::AEffEditor {
public:
    void setParameter(vst::int32 index, float value) override
    {
        calls.push_back({index, value});
        if (onParameter)
            onParameter(index, value);
    }
    std::vector<Call> calls;
    std::function<void(int, float)> onParameter;
};

class Instance : public TrisectVstPlugIn {
public:
    Instance() : TrisectVstPlugIn(recordingHost) { initialize(); }
    COpcodesBasis& table() { return *getOpcodes(); }
};

class Interlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        automations = &hostCalls;
        plugIn = std::make_unique<Instance>();
        // The table is defined by now; a recording editor replaces the real one.
        editor = new RecordingEditor;
        plugIn->setEditor(editor);
    }
    void TearDown() override
    {
        plugIn.reset();
        automations = nullptr;
        hostLog = nullptr;
    }
    void clear()
    {
        hostCalls.clear();
        editor->calls.clear();
    }
    std::vector<Call> hostCalls;
    std::unique_ptr<Instance> plugIn;
    RecordingEditor* editor = nullptr;
};

// Automation playback, a generic control, a script: the host's set of a
// band's control changes that control alone and tells the host nothing (it
// would record a band selection nobody made).
TEST_F(Interlock, HostSetsOfBandControlsSelectNoBandAndTellTheHostNothing)
{
    std::vector<std::string> log;
    hostLog = &log;
    struct Case {
        int index;
        float selected; // another band than the control's
    };
    for (Case c : {Case{kLowThreshold, 0.5f}, Case{kLowMakeUp, 1.0f}, Case{kMidRatio, 0.0f},
                   Case{kMidRelease, 1.0f}, Case{kHighAttack, 0.0f}, Case{kHighMakeUp, 0.5f}}) {
        plugIn->setParameter(kBandSelect, c.selected);
        clear();
        log.clear();
        const float value = plugIn->getParameter(c.index) < 0.5f ? 0.8f : 0.2f;
        plugIn->setParameter(c.index, value);
        EXPECT_NEAR(plugIn->getParameter(c.index), value, 1e-4f) << "parameter " << c.index;
        EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), c.selected) << "parameter " << c.index;
        EXPECT_TRUE(log.empty()) << "parameter " << c.index << ": " << log.front();
        ASSERT_EQ(editor->calls.size(), 1u) << "parameter " << c.index;
        EXPECT_EQ(editor->calls[0].first, c.index);
    }
}

// A user's change that changes nothing, or comes while a program loads,
// selects no band either.
TEST_F(Interlock, NoFollowWithoutARealChangeOrWhileLoading)
{
    plugIn->setParameter(kBandSelect, 1.0f);
    const float attack = plugIn->getParameter(kLowAttack);
    auto bandSelections = [this] {
        return std::count_if(hostCalls.begin(), hostCalls.end(),
                             [](const Call& c) { return c.first == kBandSelect; });
    };
    clear();
    plugIn->setParameterAutomated(kLowAttack, attack); // same value
    EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), 1.0f);
    EXPECT_EQ(bandSelections(), 0);

    plugIn->setParameter(kProgramLoading, 1.0f);
    plugIn->setParameterAutomated(kLowAttack, attack + 0.3f);
    EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), 1.0f);
    EXPECT_EQ(bandSelections(), 0);
    plugIn->setParameter(kProgramLoading, 0.0f);
}

TEST_F(Interlock, UnchangedBandSelectTellsNobody)
{
    plugIn->setParameter(kBandSelect, 0.5f);
    clear();
    plugIn->setParameter(kBandSelect, 0.5f);
    plugIn->setParameter(kBandSelect, 0.6f); // quantizes to mid as well
    EXPECT_TRUE(editor->calls.empty());
    EXPECT_TRUE(hostCalls.empty());
    plugIn->setParameter(kBandSelect, 1.0f);
    ASSERT_EQ(editor->calls.size(), 1u);
    EXPECT_EQ(editor->calls[0], Call(kBandSelect, 1.0f));
}

TEST_F(Interlock, CrossoversKeepHalfAnOctaveApart)
{
    constexpr float kHalfOctave = 0.05658348f;
    const float step = 0.0001f / (13.965784f - 5.129283f); // one step, normalized
    const float low = plugIn->getParameter(kCrossoverFreq1);
    const float high = plugIn->getParameter(kCrossoverFreq2);
    ASSERT_NEAR(low, 0.333333f, step);
    ASSERT_NEAR(high, 0.583333f, step);

    plugIn->setParameter(kCrossoverFreq1, 0.6f);
    EXPECT_NEAR(plugIn->getParameter(kCrossoverFreq1), high - kHalfOctave, step);
    plugIn->setParameter(kCrossoverFreq1, low);
    plugIn->setParameter(kCrossoverFreq2, 0.3f);
    EXPECT_NEAR(plugIn->getParameter(kCrossoverFreq2), low + kHalfOctave, step);
    // The editor hears the value that was stored.
    EXPECT_EQ(editor->calls.back(), Call(kCrossoverFreq2, plugIn->getParameter(kCrossoverFreq2)));
}

// The shared crossover rules agree with the range the description gives the
// crossover parameters: the normalized spacing is half an octave of it, and
// its top is the upper crossover's cap.
TEST_F(Interlock, CrossoverRulesMatchTheParameterRange)
{
    for (int index : {kCrossoverFreq1, kCrossoverFreq2}) {
        const ParameterRecord* r = plugIn->table().getRecord(index);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(CrossoverLimits::kSpacingNormalized,
                        CrossoverLimits::kSpacingOctaves / (r->max - r->min))
            << "parameter " << index;
        EXPECT_NEAR(std::exp2(r->max), CrossoverLimits::kUpperMaxHz, 0.5) << "parameter " << index;
    }
}

TEST_F(Interlock, SwitchesTellTheHostTheirOldValueFirst)
{
    plugIn->setParameter(kSolo, 0.0f);
    plugIn->setParameter(kBandSelect, 0.5f);
    clear();
    plugIn->setParameterAutomated(kSolo, 1.0f);
    ASSERT_EQ(hostCalls.size(), 2u);
    EXPECT_EQ(hostCalls[0], Call(kSolo, 0.0f));
    EXPECT_EQ(hostCalls[1], Call(kSolo, 1.0f));

    // Continuous entries send one automation only.
    clear();
    plugIn->setParameterAutomated(kLowThreshold, 0.4f);
    std::vector<Call> threshold;
    for (const Call& c : hostCalls)
        if (c.first == kLowThreshold)
            threshold.push_back(c);
    ASSERT_EQ(threshold.size(), 1u);
    EXPECT_EQ(threshold[0], Call(kLowThreshold, 0.4f));
}

// A user's change of a band control (setParameterAutomated) steps BandSelect
// as a user's change of it would: old value, then new, inside its gesture;
// nothing when the band is selected already.
TEST_F(Interlock, UserChangesFollowTheBandInsideItsGestureOnlyWhenItChanges)
{
    std::vector<std::string> log;
    hostLog = &log;
    plugIn->setParameter(kBandSelect, 1.0f);
    log.clear();
    plugIn->setParameterAutomated(kMidAttack, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 2", "automate 2 1", "automate 2 0.5", "end 2",
                                             "automate 12 0.25"}));
    EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), 0.5f);
    ASSERT_FALSE(editor->calls.empty());
    EXPECT_EQ(editor->calls.front(), Call(kBandSelect, 0.5f)) << "the editor hears of the band first";

    log.clear();
    plugIn->setParameterAutomated(kMidAttack, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"automate 12 0.5"})) << "the band is selected already";
}

// The host's sets come on its own threads, also while the user changes a
// control in the editor: only the user's change on the editor's thread
// selects its band.
TEST_F(Interlock, AHostSetDuringAUsersChangeSelectsNoBand)
{
    std::vector<std::string> log;
    hostLog = &log;
    plugIn->setParameter(kBandSelect, 1.0f);
    bool setDuringChange = false;
    editor->onParameter = [&](int index, float) {
        if (index != kMidAttack || setDuringChange)
            return;
        setDuringChange = true;
        std::thread audio([&] { plugIn->setParameter(kLowRatio, 0.9f); });
        audio.join();
    };
    log.clear();
    plugIn->setParameterAutomated(kMidAttack, 0.25f);
    editor->onParameter = nullptr;
    ASSERT_TRUE(setDuringChange);
    EXPECT_NEAR(plugIn->getParameter(kLowRatio), 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), 0.5f) << "the user's mid band, not the host's low one";
    EXPECT_EQ(log, (std::vector<std::string>{"begin 2", "automate 2 1", "automate 2 0.5", "end 2",
                                             "automate 12 0.25"}));
}

TEST_F(Interlock, ValuesThatAreNoNumbersAreIgnored)
{
    const float before = plugIn->getParameter(kMidRatio);
    plugIn->setParameter(kMidRatio, std::nanf(""));
    plugIn->setParameter(kMidRatio, INFINITY);
    plugIn->setParameter(kGainReductionLow, std::nanf(""));
    EXPECT_EQ(plugIn->getParameter(kMidRatio), before);
    EXPECT_FALSE(std::isnan(plugIn->getParameter(kGainReductionLow)));
}

// The base class's typed values: a number (',' as the point) is clamped and
// stored; anything else, NaN included, answers false and stores nothing.
TEST_F(Interlock, BaseTypedValueTakesOnlyNumbers)
{
    struct Case {
        const char* text;
        bool taken;
        float physical; // after; kept when not taken
    };
    const Case cases[] = {
        {"3,5", true, 3.5f},    {" +2.25 ms", true, 2.25f}, {"50", true, 8.0f},
        {"-1e400", true, 1.0f}, {"abc", false, 0},          {"", false, 0},
        {"nan", false, 0},      {"ratio 2", false, 0},
    };
    COpcodesBasis& t = plugIn->table();
    for (const Case& c : cases) {
        t.setPhysical(kMidRatio, 4.0f);
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(plugIn->getCore().CPluginBasis::string2parameter(kMidRatio, text), c.taken)
            << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(t.getPhysical(kMidRatio), c.taken ? c.physical : 4.0f) << '"' << c.text << '"';
    }
    EXPECT_TRUE(plugIn->getCore().CPluginBasis::string2parameter(kMidRatio, nullptr))
        << "the capability query";
    char text[] = "2";
    EXPECT_FALSE(plugIn->getCore().CPluginBasis::string2parameter(99, text)) << "no such entry";
}

TEST_F(Interlock, LoadingAProgramMovesNoInterlockAndAppliesNothingMeanwhile)
{
    plugIn->setSampleRate(44100);
    plugIn->setBlockSize(64);
    plugIn->resume();
    std::vector<float> left(64, 0.1f), right(64, 0.1f), outL(64), outR(64);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    plugIn->processReplacing(in, out, 64); // everything applied
    ASSERT_FALSE(plugIn->table().isChanged(kLowThreshold));

    // A program chunk with another LowThreshold, BandSelect high, and
    // crossovers closer than half an octave.
    void* data = nullptr;
    ASSERT_EQ(plugIn->getChunk(&data, true), 144);
    std::vector<unsigned char> chunk(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + 144);
    auto put = [&](int index, float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b)
            chunk[4 * index + b] = static_cast<unsigned char>(bits >> (24 - 8 * b));
    };
    put(kLowThreshold, 0.25f);
    put(kBandSelect, 1.0f);
    put(kCrossoverFreq1, 0.5f);
    put(kCrossoverFreq2, 0.52f);
    plugIn->setParameter(kBandSelect, 0.5f);

    bool checked = false;
    editor->onParameter = [&](int index, float) {
        if (index != kLowThreshold)
            return;
        EXPECT_FLOAT_EQ(plugIn->getParameter(kProgramLoading), 1.0f);
        EXPECT_GT(plugIn->table().getLoadDepth(), 0);
        plugIn->processReplacing(in, out, 64);
        EXPECT_TRUE(plugIn->table().isChanged(kLowThreshold)) << "applied while the program was loading";
        checked = true;
    };
    clear();
    plugIn->setChunk(chunk.data(), 144, true);
    editor->onParameter = nullptr;
    ASSERT_TRUE(checked);

    EXPECT_FLOAT_EQ(plugIn->getParameter(kBandSelect), 1.0f);
    EXPECT_NEAR(plugIn->getParameter(kCrossoverFreq1), 0.5f, 2e-5);
    EXPECT_NEAR(plugIn->getParameter(kCrossoverFreq2), 0.52f, 2e-5);
    EXPECT_FLOAT_EQ(plugIn->getParameter(kProgramLoading), 0.0f);
    EXPECT_EQ(plugIn->table().getLoadDepth(), 0);
    for (const Call& c : hostCalls)
        EXPECT_NE(c.first, kBandSelect) << "band select automated during a load";

    // The next processing call applies the whole program.
    plugIn->processReplacing(in, out, 64);
    EXPECT_FALSE(plugIn->table().isChanged(kLowThreshold));
}

// Stored programs hold a data-block entry as its raw bytes with each 4-byte
// word reversed; a block of another size is stored as it is.
TEST(ProgramStorage, BlockEntriesAreStoredWordByWordReversed)
{
    struct Case {
        int size;
        std::vector<unsigned char> stored; // of the block 1, 2, 3, ...
    };
    const Case cases[] = {
        {8, {4, 3, 2, 1, 8, 7, 6, 5}},
        {12, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
        {6, {1, 2, 3, 4, 5, 6}},
        {5, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Instance p;
        ParameterRecord block = *p.table().getRecord(kHighMakeUp);
        block.size = c.size;
        p.table().define(block);
        std::vector<unsigned char> data(c.size);
        for (int b = 0; b < c.size; ++b)
            data[b] = static_cast<unsigned char>(b + 1);
        p.table().setData(kHighMakeUp, data.data(), 0, 0);
        p.getCore().initPrograms(); // 19 floats, the block, the name

        void* stored = nullptr;
        const int bytes = p.getChunk(&stored, true);
        ASSERT_EQ(bytes, 4 * kHighMakeUp + c.size + 64) << "block of " << c.size;
        const auto* blockAt = static_cast<unsigned char*>(stored) + 4 * kHighMakeUp;
        EXPECT_EQ(std::vector<unsigned char>(blockAt, blockAt + c.size), c.stored) << "block of " << c.size;

        // And back: a chunk's block reaches the table in memory order.
        std::vector<unsigned char> chunk(static_cast<unsigned char*>(stored),
                                         static_cast<unsigned char*>(stored) + bytes);
        for (int b = 0; b < c.size; ++b)
            chunk[4 * kHighMakeUp + b] = static_cast<unsigned char>(c.stored[b] + 100);
        p.setChunk(chunk.data(), bytes, true);
        std::vector<unsigned char> loaded(c.size);
        p.table().copyData(kHighMakeUp, loaded.data(), 0, 0);
        for (int b = 0; b < c.size; ++b)
            EXPECT_EQ(static_cast<int>(loaded[b]), b + 101) << "byte " << b << " of a block of " << c.size;
    }
}

} // namespace
