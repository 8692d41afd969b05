// The parameter table: definitions, value mapping, changed marks and counters.
#include "plugin/APTrisectOpcodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

ParameterRecord record(int index, float min, float max, float step, float value, const char* name = "p",
                       int notify = 1, int size = 4)
{
    ParameterRecord r;
    r.index = index;
    r.min = min;
    r.max = max;
    r.step = step;
    r.value = value;
    r.defaultValue = value;
    std::strcpy(r.name, name);
    std::strcpy(r.friendlyName, name);
    std::strcpy(r.label, "dB");
    r.notify = notify;
    r.size = size;
    return r;
}

TEST(OpcodesTable, FreshTableHasTheTemplateInEveryEntry)
{
    APTrisectOpcodes t;
    EXPECT_EQ(t.getCount(), 24);
    EXPECT_EQ(t.getChangedCount(), 0);
    EXPECT_TRUE(t.getMeterRequest());
    EXPECT_EQ(t.getLoadDepth(), 0);
    EXPECT_EQ(t.getEditorReadDepth(), 0);
    const ParameterRecord* r = t.getRecord(23);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, -1);
    EXPECT_FLOAT_EQ(r->steps, 100.0f);
    EXPECT_EQ(r->controlIndex, -1);
    EXPECT_STREQ(r->locale, "Ansi");
    EXPECT_EQ(t.getStyle(0), -1);
    // Undefined entries map 0..1 normalized onto 100 steps of 0.1: 0..10.
    t.setNormalized(0, 0.26f);
    EXPECT_NEAR(t.getPhysical(0), 2.6f, 1e-5f);
    EXPECT_NEAR(t.getNormalized(0), 2.6f, 1e-5f);
}

TEST(OpcodesTable, SteppedAndContinuousMapping)
{
    struct Case {
        float min, max, step, x;
        float physical, normalized;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f, 0.26f, 3.0f, 0.3f}, // quantized to the step
        {0.0f, 10.0f, 1.0f, 0.04f, 0.0f, 0.0f},
        {0.0f, 2.0f, 1.0f, 0.74f, 1.0f, 0.5f},      // band selector: 0, 0.5, 1
        {-60.0f, 0.0f, 0.0f, 0.26f, -44.4f, 0.26f}, // continuous
        {-60.0f, 0.0f, 0.5f, 1.2f, 12.0f, 1.2f},    // no clamping
    };
    for (const Case& c : cases) {
        APTrisectOpcodes t;
        t.define(record(5, c.min, c.max, c.step, 0.0f));
        t.setNormalized(5, c.x);
        EXPECT_NEAR(t.getPhysical(5), c.physical, 1e-4f)
            << "range " << c.min << ".." << c.max << " step " << c.step << " x " << c.x;
        EXPECT_NEAR(t.getNormalized(5), c.normalized, 1e-5f)
            << "range " << c.min << ".." << c.max << " step " << c.step << " x " << c.x;
    }
}

TEST(OpcodesTable, ChangedMarksCountOncePerEntry)
{
    APTrisectOpcodes t;
    // Clearing entries that carry no mark leaves the count at 0.
    t.clearChanged(3);
    t.clearChanged(4);
    t.markChanged(3);
    t.markChanged(3);
    EXPECT_EQ(t.getChangedCount(), 1);
    EXPECT_TRUE(t.isChanged(3));
    t.clearChanged(4);
    EXPECT_EQ(t.getChangedCount(), 1) << "clearing an unmarked entry changed the count";
    EXPECT_FLOAT_EQ(t.takePhysical(3), 0.0f);
    EXPECT_FALSE(t.isChanged(3));
    EXPECT_EQ(t.getChangedCount(), 0);
    t.clearChanged(3);
    EXPECT_EQ(t.getChangedCount(), 0);
}

TEST(OpcodesTable, EntriesThatDoNotNotifyKeepTheirMarkAndTheCount)
{
    APTrisectOpcodes t;
    ParameterRecord quiet = record(7, 0.0f, 1.0f, 0.0f, 0.0f, "quiet", 0);
    quiet.changed = 0;
    t.define(quiet);
    const int before = t.getChangedCount();
    t.setPhysical(7, 0.5f);
    EXPECT_FLOAT_EQ(t.getPhysical(7), 0.5f);
    EXPECT_FALSE(t.isChanged(7));
    EXPECT_EQ(t.getChangedCount(), before);
}

TEST(OpcodesTable, IndicesOutsideTheTableAreIgnored)
{
    APTrisectOpcodes t;
    for (int i : {-1, 24, 99}) {
        t.setPhysical(i, 5.0f);
        t.setNormalized(i, 0.5f);
        t.markChanged(i);
        t.setControlIndex(i, 3);
        EXPECT_FLOAT_EQ(t.getPhysical(i), 0.0f) << i;
        EXPECT_FLOAT_EQ(t.takeNormalized(i), 0.0f) << i;
        EXPECT_EQ(t.getStyle(i), -1) << i;
        EXPECT_EQ(t.getTracks(i), -1) << i;
        EXPECT_EQ(t.getRecord(i), nullptr) << i;
        EXPECT_FALSE(t.isChanged(i)) << i;
        // A record naming such an index defines nothing.
        t.define(record(i, 0.0f, 1.0f, 0.5f, 1.0f));
    }
    EXPECT_EQ(t.getChangedCount(), 0);
}

TEST(OpcodesTable, DefineComputesTheDerivedFieldsAndTerminatesTexts)
{
    APTrisectOpcodes t;
    ParameterRecord r = record(2, 0.0f, 2.0f, 1.0f, 1.0f, "BandSelect");
    std::memset(r.label, 'u', sizeof r.label);
    t.define(r);
    const ParameterRecord* got = t.getRecord(2);
    EXPECT_FLOAT_EQ(got->invRange, 0.5f);
    EXPECT_FLOAT_EQ(got->steps, 2.0f);
    EXPECT_EQ(std::strlen(got->label), sizeof r.label - 1);
    EXPECT_FLOAT_EQ(t.getPhysical(2), 1.0f);
    EXPECT_TRUE(t.isChanged(2));
    EXPECT_EQ(t.getChangedCount(), 1);
    EXPECT_FLOAT_EQ(t.getNormalizedDefault(2), 0.5f);

    t.defineParameter(4, 8.0f, 5.0f, 14.0f, 0.0f, "oct", "CrossoverFreq2", "", 0, 1, 4);
    EXPECT_STREQ(t.getRecord(4)->friendlyName, "CrossoverFreq2");
    EXPECT_FLOAT_EQ(t.getSteps(4), 0.0f);
    EXPECT_FLOAT_EQ(t.getPhysical(4), 8.0f);
}

TEST(OpcodesTable, DefineAllAppliesAtMostCountRecords)
{
    APTrisectOpcodes t;
    std::vector<ParameterRecord> records;
    for (int k = 0; k < 30; ++k)
        records.push_back(record(k % 24, 0.0f, 1.0f, 0.0f, k / 100.0f));
    t.defineAll(records.data(), 30, false);
    EXPECT_FLOAT_EQ(t.getPhysical(0), 0.0f) << "record 24 (index 0) was applied";
    EXPECT_FLOAT_EQ(t.getPhysical(5), 0.05f) << "record 29 (index 5) was applied";
    EXPECT_FLOAT_EQ(t.getPhysical(23), 0.23f);
}

TEST(OpcodesTable, RedefiningKeepingValuesLeavesFloatEntriesAsTheyAre)
{
    APTrisectOpcodes t;
    t.define(record(1, -20.0f, 20.0f, 0.5f, 3.0f, "MakeUp"));
    t.setPhysical(1, 4.5f);
    ASSERT_TRUE(t.isChanged(1));

    const ParameterRecord other = record(1, 0.0f, 1.0f, 0.1f, 0.2f, "Other");
    t.defineAll(&other, 1, true);
    const ParameterRecord* got = t.getRecord(1);
    EXPECT_FLOAT_EQ(got->min, -20.0f);
    EXPECT_FLOAT_EQ(got->max, 20.0f);
    EXPECT_STREQ(got->name, "MakeUp");
    EXPECT_FLOAT_EQ(t.getPhysical(1), 4.5f);
    EXPECT_FALSE(t.isChanged(1));
}

TEST(OpcodesTable, BlockEntriesHoldTheirDataAcrossARedefinition)
{
    APTrisectOpcodes t;
    t.define(record(6, 0.0f, 1.0f, 0.0f, 0.0f, "curve", 1, 16));
    EXPECT_TRUE(t.isBlock(6));
    EXPECT_EQ(t.getSize(6), 16);
    unsigned char zero[16] = {};
    unsigned char got[16];
    t.copyData(6, got, 0, 0);
    EXPECT_EQ(std::memcmp(got, zero, 16), 0) << "a new block starts zero-filled";

    const unsigned char data[4] = {1, 2, 3, 4};
    t.setData(6, data, 4, 12);
    t.setData(6, data, 4, 13); // would run past the block: ignored
    t.setData(6, data, -4, 0);
    t.copyData(6, got, 0, 0);
    EXPECT_EQ(std::memcmp(got + 12, data, 4), 0);
    EXPECT_EQ(std::memcmp(got, zero, 12), 0);

    const ParameterRecord again = record(6, 0.0f, 1.0f, 0.0f, 0.0f, "curve", 1, 16);
    t.defineAll(&again, 1, true);
    unsigned char after[16];
    t.takeData(6, after, 0, 0);
    EXPECT_EQ(std::memcmp(after, got, 16), 0) << "the block's data was lost";
}

TEST(OpcodesTable, MarkAllChangedMarksExactlyTheNotifyingEntries)
{
    APTrisectOpcodes t;
    ParameterRecord quiet = record(0, 0.0f, 1.0f, 0.0f, 0.0f, "quiet", 0);
    t.define(quiet);
    t.define(record(1, 0.0f, 1.0f, 0.0f, 0.0f));
    t.markAllChanged();
    EXPECT_EQ(t.getChangedCount(), 23);
    EXPECT_FALSE(t.isChanged(0));
    EXPECT_TRUE(t.isChanged(1));
    for (int i = 0; i < 24; ++i)
        t.takePhysical(i);
    EXPECT_EQ(t.getChangedCount(), 0);
}

// The change hint tells the audio thread whether any of its entries may have
// been marked; its bits are taken per mask, the others stay.
TEST(OpcodesTable, ChangeHintFollowsTheMarksPerMask)
{
    const std::uint64_t low = COpcodesBasis::changeBit(3) | COpcodesBasis::changeBit(4);
    APTrisectOpcodes t;
    EXPECT_EQ(t.takeChangeHint(low), low) << "the template's entries are marked";
    EXPECT_EQ(t.takeChangeHint(low), 0u);

    t.setPhysical(3, 1.0f);
    t.setPhysical(21, 1.0f);
    EXPECT_EQ(t.takeChangeHint(low), COpcodesBasis::changeBit(3));
    EXPECT_EQ(t.takeChangeHint(low), 0u);
    EXPECT_EQ(t.takeChangeHint(COpcodesBasis::changeBit(21)), COpcodesBasis::changeBit(21))
        << "a bit outside the mask was taken";

    ParameterRecord quiet = record(4, 0.0f, 1.0f, 0.0f, 0.0f, "quiet", 0);
    quiet.changed = 0;
    t.define(quiet);
    t.setPhysical(4, 0.5f);
    EXPECT_EQ(t.takeChangeHint(low), 0u) << "an entry that does not notify gets no mark";
    t.define(record(4, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.takeChangeHint(low), COpcodesBasis::changeBit(4)) << "a definition with its mark set";

    EXPECT_EQ(COpcodesBasis::changeBit(63), COpcodesBasis::changeBit(200))
        << "entries from 63 on share a bit";
}

// A writer marks while the reader takes: whatever the interleaving, the
// reader that applies only when the hint says so ends with the last value.
TEST(OpcodesTable, ChangeHintLosesNoChangeToAConcurrentWriter)
{
    APTrisectOpcodes t;
    t.define(record(5, 0.0f, 100000.0f, 0.0f, 0.0f));
    const std::uint64_t bit = COpcodesBasis::changeBit(5);
    const int last = 20000;
    float applied = -1.0f;
    auto apply = [&] {
        if (t.takeChangeHint(bit) != 0 && t.isChanged(5))
            applied = t.takePhysical(5);
    };
    std::thread writer([&] {
        for (int v = 1; v <= last; ++v)
            t.setPhysical(5, static_cast<float>(v));
    });
    for (int k = 0; k < 200000 && applied < static_cast<float>(last); ++k)
        apply();
    writer.join();
    apply();
    EXPECT_EQ(applied, static_cast<float>(last));
}

TEST(OpcodesTable, DepthCountersNeverGoBelowZero)
{
    APTrisectOpcodes t;
    t.beginLoad();
    t.beginLoad();
    t.endLoad();
    EXPECT_EQ(t.getLoadDepth(), 1);
    t.endLoad();
    t.endLoad();
    EXPECT_EQ(t.getLoadDepth(), 0);
    t.endEditorRead();
    EXPECT_EQ(t.getEditorReadDepth(), 0);
    t.beginEditorRead();
    EXPECT_EQ(t.getEditorReadDepth(), 1);
}

// Sequences of definitions, sets and takes on a six-entry table. Steps:
// D define (marked), d define unmarked, q define an entry that does not
// notify (marked), B define a 16-byte block (marked), K redefine keeping the
// value, S set, N set normalized, T take, M mark, C clear, A mark all; each
// but A names its entry. After every step the count equals the marks.
class TableSequence {
public:
    static constexpr int kEntries = 6;

    void run(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            apply(step[0], step.size() > 1 ? std::stoi(step.substr(1)) : 0);
            ASSERT_EQ(table.getChangedCount(), markCount()) << "after " << step << " of \"" << steps << '"';
        }
    }
    std::string marks() const
    {
        std::string s;
        for (int i = 0; i < kEntries; ++i)
            if (table.isChanged(i)) {
                if (!s.empty())
                    s += ' ';
                s += std::to_string(i);
            }
        return s;
    }
    int markCount() const
    {
        int n = 0;
        for (int i = 0; i < kEntries; ++i)
            n += table.isChanged(i) ? 1 : 0;
        return n;
    }
    void apply(char op, int i)
    {
        switch (op) {
        case 'D':
            table.define(record(i, 0.0f, 10.0f, 1.0f, 2.0f));
            break;
        case 'd': {
            ParameterRecord r = record(i, 0.0f, 10.0f, 1.0f, 2.0f);
            r.changed = 0;
            table.define(r);
            break;
        }
        case 'q':
            table.define(record(i, 0.0f, 10.0f, 1.0f, 2.0f, "quiet", 0));
            break;
        case 'B':
            table.define(record(i, 0.0f, 1.0f, 0.0f, 0.0f, "block", 1, 16));
            break;
        case 'K': {
            const ParameterRecord r = record(i, 0.0f, 1.0f, 0.0f, 0.0f, "again", 1, table.getSize(i));
            table.defineAll(&r, 1, true);
            break;
        }
        case 'S':
            table.setPhysical(i, 3.0f);
            break;
        case 'N':
            table.setNormalized(i, 0.4f);
            break;
        case 'T':
            table.takePhysical(i);
            break;
        case 'M':
            table.markChanged(i);
            break;
        case 'C':
            table.clearChanged(i);
            break;
        case 'A':
            table.markAllChanged();
            break;
        default:
            FAIL() << "unknown step " << op;
        }
    }

    COpcodesBasis table{kEntries};
};

TEST(OpcodesTable, ChangedCountAgreesWithTheMarksAfterAnySequence)
{
    struct Case {
        const char* steps;
        const char* marked; // entries marked at the end
    };
    const Case cases[] = {
        {"", ""},                               // a fresh table has no marks
        {"D1 D1 T1", ""},                       // redefined, then taken
        {"D1 D1", "1"},                         // one mark however often defined
        {"D1 d1", ""},                          // redefined without a mark
        {"d1 S1 N1 S1", "1"},                   // set three times, counted once
        {"D1 T1 T1 C1", ""},                    // taken and cleared more often than marked
        {"D0 D1 D2 A T1", "0 2 3 4 5"},         // every entry that notifies
        {"q2 A", "0 1 3 4 5"},                  // marking all leaves the quiet one out
        {"q2 S2 T2", "2"},                      // the quiet one keeps the mark it was defined with
        {"q2 C2 S2", ""},                       // ... and gets none from a set
        {"D3 S3 K3", ""},                       // a kept float entry gives its mark up
        {"B4 K4", "4"},                         // a kept block is put back, marked
        {"B4 B4 T4", ""},                       // a block redefined, then taken
        {"M5 M5 C5 C5 M5", "5"},                // marks and clears directly
        {"D9 M9 S9 B9 K9 A T0 T1 T2", "3 4 5"}, // entry 9 does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TableSequence t;
        t.run(c.steps);
        EXPECT_EQ(t.marks(), c.marked);
        EXPECT_EQ(t.table.getChangedCount(), t.markCount());
    }
}

// The same agreement along a long walk of random steps (fixed seed).
TEST(OpcodesTable, ChangedCountAgreesWithTheMarksAlongARandomWalk)
{
    const char ops[] = "DdqBKSNTMCA";
    std::mt19937 random(11);
    std::uniform_int_distribution<int> op(0, static_cast<int>(sizeof ops) - 2);
    std::uniform_int_distribution<int> entry(-1, TableSequence::kEntries);
    TableSequence t;
    for (int k = 0; k < 5000; ++k) {
        const char o = ops[op(random)];
        const int i = entry(random);
        t.apply(o, i);
        ASSERT_EQ(t.table.getChangedCount(), t.markCount()) << "after step " << k << " (" << o << i << ")";
    }
}

} // namespace
