// The instance's lifecycle driven through its AEffect record: when the
// processing object is rebuilt and for what, speaker arrangements, the wheel
// call, meters and the editor notifications.
#include "PluginTestSupport.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing_support::Build;
using testing_support::CountingPlugIn;
using testing_support::FakeEditor;
using testing_support::latencyFor;

// Drives a CountingPlugIn, mostly through its dispatcher, and checks the recorded builds, the
// reported delay and the output buffers. Value 1 of effMainsChanged resumes and 0 suspends. The
// list p.builds gains a record for each build attempt, so its size tells a rebuild from a reused
// object. Outputs start at the sentinel below, so a channel nobody wrote differs from one that got
// silence, which is exactly 0.0f. The meter and parameter cases also work on the table from
// getOpcodes, which the processing call reads and updates.
constexpr float kUntouched = 123.0f;

// Two channels of input and output; outputs start at kUntouched.
struct Buffers {
    // The pointer arrays hold addresses inside the vectors' storage. A copied Buffers would still
    // point at the samples of the original, and resizing a channel could leave its pointer
    // dangling.
    explicit Buffers(int frames)
        : in(2, std::vector<float>(frames, 0.25f)), out(2, std::vector<float>(frames, kUntouched))
    {
        for (int c = 0; c < 2; ++c) {
            inPtrs[c] = in[c].data();
            outPtrs[c] = out[c].data();
        }
    }
    // True only while each sample still equals the sentinel. Written zeros count as touched, so a
    // silent channel gives false.
    bool channelUntouched(int c) const
    {
        for (float v : out[c])
            if (v != kUntouched)
                return false;
        return true;
    }
    std::vector<std::vector<float>> in, out;
    float* inPtrs[2];
    float* outPtrs[2];
};

// The callee gets raw pointers without a length, so frames must not exceed the size the Buffers
// was made with.
void processReplacing(CountingPlugIn& p, Buffers& b, int frames)
{
    p.getAeffect()->processReplacing(p.getAeffect(), b.inPtrs, b.outPtrs, frames);
}

// The order is inputs, sample rate, outputs: 1, 44100, 1 means a mono build at 44100 Hz. The
// checks are not fatal, so one failure still shows the other two values.
void expectBuild(const Build& got, int in, int rate, int out)
{
    EXPECT_EQ(got.inputs, in);
    EXPECT_EQ(got.sampleRate, rate);
    EXPECT_EQ(got.outputs, out);
}

TEST(PluginRebuild, FirstResumeBuildsASecondOneWithoutChangeDoesNot)
{
    CountingPlugIn p;
    EXPECT_TRUE(p.builds.empty()) << "construction must not build a processing object";
    p.dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_EQ(p.builds.size(), 1u);
    // Neither a rate nor an arrangement was set, so these are the defaults: stereo in and out at
    // 44100 Hz.
    expectBuild(p.builds[0], 2, 44100, 2);
    EXPECT_TRUE(p.isReady());
    // Suspending first makes the next call a real change from off to on.
    p.dispatch(vst::effMainsChanged, 0, 0);
    p.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(p.builds.size(), 1u) << "a resume without a change rebuilt";
}

// The count is 1 right after the rate call, although the instance is suspended, 2 after the next
// resume, and still 2 after another suspend and resume. Building at once does not cancel the
// rebuild due at the resume.
TEST(PluginRebuild, SampleRateChangeRebuildsAtOnceAndAtTheNextResume)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    ASSERT_EQ(p.builds.size(), 1u);
    expectBuild(p.builds[0], 2, 48000, 2);
    p.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(p.builds.size(), 2u);
    p.dispatch(vst::effMainsChanged, 0, 0);
    p.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(p.builds.size(), 2u);
    // The same rate again changes nothing.
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // No resume follows, so this covers only a build made by the repeated rate call itself.
    EXPECT_EQ(p.builds.size(), 2u);
}

// A new block size, while suspended or while processing, neither rebuilds
// nor moves the delay the host compensates.
TEST(PluginRebuild, BlockSizeChangesRebuildNothing)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetBlockSize, 0, 512);
    p.dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_EQ(p.builds.size(), 1u);
    // Read after the first build, because the delay is 0 until then. Checking it against
    // latencyFor ties the later comparisons to the right value and not merely to an unchanged one.
    const int delay = p.getAeffect()->initialDelay;
    ASSERT_EQ(delay, latencyFor(44100));
    // Each size is tried twice: announced and processed while resumed, then carried through a
    // suspend and resume, where a pending rebuild would run.
    for (const int block : {256, 32, 4096, 8192, 1}) {
        p.dispatch(vst::effSetBlockSize, 0, block);
        Buffers b(block);
        processReplacing(p, b, block);
        EXPECT_FALSE(b.channelUntouched(0)) << "block " << block << " while resumed";
        p.dispatch(vst::effMainsChanged, 0, 0);
        p.dispatch(vst::effMainsChanged, 0, 1);
        EXPECT_EQ(p.builds.size(), 1u) << "block size " << block << " rebuilt";
        EXPECT_EQ(p.getAeffect()->initialDelay, delay) << "block size " << block;
    }
}

// The rate call builds at once and the resume builds again, so the last record is the one that
// describes the object in use.
TEST(PluginRebuild, InitialDelayIsTheLatencyOfTheAlgorithmBuilt)
{
    CountingPlugIn p;
    EXPECT_EQ(p.getAeffect()->initialDelay, 0);
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    p.dispatch(vst::effSetBlockSize, 0, 512);
    p.dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_FALSE(p.builds.empty());
    expectBuild(p.builds.back(), 2, 48000, 2);
    EXPECT_EQ(p.getAeffect()->initialDelay, latencyFor(48000));
}

// The announced size stays 512 even after calls of 2048 and 100000 frames: a long call does not
// raise it, nor does it move the reported delay.
TEST(PluginRebuild, ABlockLongerThanTheBlockSizeIsProcessedWithoutARebuild)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    p.dispatch(vst::effSetBlockSize, 0, 512);
    p.dispatch(vst::effMainsChanged, 0, 1);
    // Counted after the setup, which has already built, so that only builds made during processing
    // show up.
    const std::size_t before = p.builds.size();

    for (const int frames : {2048, 100000}) {
        Buffers b(frames);
        processReplacing(p, b, frames);
        EXPECT_FALSE(b.channelUntouched(0)) << "the oversized block of " << frames << " was not processed";
    }
    EXPECT_EQ(p.builds.size(), before) << "an oversized block rebuilt a running algorithm";
    EXPECT_EQ(p.getBlockSize(), 512);
    EXPECT_EQ(p.getAeffect()->initialDelay, latencyFor(48000));
}

// There is no resume here. The call of 2048 frames against an announced 512 is itself what
// triggers the build, whereas the 256-frame calls before any resume in the PluginProcessing case
// build nothing.
TEST(PluginRebuild, ABlockLongerThanTheBlockSizeBuildsTheFirstAlgorithm)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetBlockSize, 0, 512);
    ASSERT_TRUE(p.builds.empty());
    Buffers b(2048);
    processReplacing(p, b, 2048);
    ASSERT_EQ(p.builds.size(), 1u);
    expectBuild(p.builds.back(), 2, 44100, 2);
    EXPECT_FALSE(b.channelUntouched(0));
    EXPECT_EQ(p.getAeffect()->initialDelay, latencyFor(44100));
}

// Without a rate to build for, a long block tries a build once: later calls
// of that length do not allocate again on the audio thread.
TEST(PluginRebuild, AFailedBuildForALongBlockIsNotRetriedAtEveryCall)
{
    CountingPlugIn p;
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 0.0f);
    p.dispatch(vst::effSetBlockSize, 0, 512);
    // Read after the setup, so an attempt made by the rate call itself stays out of the count.
    const std::size_t before = p.builds.size();
    for (int call = 0; call < 3; ++call) {
        // Fresh buffers bring the sentinel back for each call, so the 2048 zeros counted below
        // were written by this call and not left from the one before.
        Buffers b(2048);
        processReplacing(p, b, 2048);
        EXPECT_EQ(std::count(b.out[0].begin(), b.out[0].end(), 0.0f), 2048) << "call " << call;
    }
    // Three calls add one record: a failed attempt is recorded too, and the instance stays not
    // ready.
    EXPECT_EQ(p.builds.size(), before + 1);
    EXPECT_FALSE(p.isReady());
}

// Only the sample rate decides whether anything can be built: any block size
// the host announces builds for a usable rate. A replacing call that cannot
// process writes silence.
TEST(PluginRebuild, OnlyUnusableRatesCannotBeBuiltAndGiveSilence)
{
    // The builds field says whether an object must exist after the resume. It then selects both
    // the expected delay and the expected output.
    struct Case {
        float rate;
        int block;
        bool builds;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The refused rates are zero, negative, not a number, and one far above the largest 32-bit int
    // (about 2.1e9). A size of 1 << 30 frames would take 4 GiB of floats per channel if storage
    // followed the announcement, yet it must build like the others.
    const Case cases[] = {{0.0f, 512, false},    {-48000.0f, 512, false},   {nan, 512, false},
                          {1.0e12f, 512, false}, {48000.0f, 1 << 30, true}, {48000.0f, 0, true},
                          {48000.0f, -64, true}, {48000.0f, 1, true}};
    for (const Case& c : cases) {
        const std::string what = "rate " + std::to_string(c.rate) + " block " + std::to_string(c.block);
        CountingPlugIn p;
        p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, c.rate);
        p.dispatch(vst::effSetBlockSize, 0, c.block);
        p.dispatch(vst::effMainsChanged, 0, 1);
        EXPECT_EQ(p.isReady(), c.builds) << what;
        // Each row that builds uses 48000 Hz, so one latency serves them all. Without an object
        // the delay stays 0.
        EXPECT_EQ(p.getAeffect()->initialDelay, c.builds ? latencyFor(48000) : 0) << what;
        // 64 frames is more than the announced sizes 0, -64 and 1, so those rows also cover a call
        // longer than the block size.
        Buffers b(64);
        processReplacing(p, b, 64);
        if (c.builds)
            EXPECT_FALSE(b.channelUntouched(0)) << what;
        else
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ(std::count(b.out[ch].begin(), b.out[ch].end(), 0.0f), 64)
                    << what << " channel " << ch;
    }
}

// Accumulating adds to what the buffer holds, so before a build it must leave the sentinel as it
// is. Replacing must overwrite it with zeros. Neither call builds anything.
TEST(PluginProcessing, OnlySilenceIsWrittenBeforeTheFirstBuild)
{
    CountingPlugIn p;
    Buffers b(256);
    p.getAeffect()->process(p.getAeffect(), b.inPtrs, b.outPtrs, 256);
    EXPECT_TRUE(b.channelUntouched(0) && b.channelUntouched(1)) << "accumulating added something";
    processReplacing(p, b, 256);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::count(b.out[ch].begin(), b.out[ch].end(), 0.0f), 256) << "channel " << ch;
    EXPECT_TRUE(p.builds.empty());
    // The replacing call above left zeros, so the sentinel has to be put back before the next
    // check can mean anything.
    for (auto& o : b.out)
        std::fill(o.begin(), o.end(), kUntouched);
    // Degenerate calls are ignored even when ready.
    p.dispatch(vst::effMainsChanged, 0, 1);
    processReplacing(p, b, 0);
    processReplacing(p, b, -5);
    // A valid frame count with null channel arrays: the arrays have to be checked before they are
    // read.
    p.getAeffect()->processReplacing(p.getAeffect(), nullptr, nullptr, 64);
    EXPECT_TRUE(b.channelUntouched(0));
    EXPECT_EQ(p.builds.size(), 1u);
}

TEST(PluginArrangement, MonoInAndOutIsAcceptedAndBuildsOneChannel)
{
    CountingPlugIn p;
    vst::VstSpeakerArrangement in{vst::kSpeakerArrMono, 1, {}};
    vst::VstSpeakerArrangement out{vst::kSpeakerArrMono, 1, {}};
    // The input arrangement travels as an integer in the value argument and the output arrangement
    // in the pointer argument. An answer of 1 means accepted.
    EXPECT_EQ(p.dispatch(vst::effSetSpeakerArrangement, 0, reinterpret_cast<vst::VstIntPtr>(&in), &out), 1);
    p.dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_EQ(p.builds.size(), 1u);
    expectBuild(p.builds[0], 1, 44100, 1);

    Buffers b(128);
    processReplacing(p, b, 128);
    EXPECT_FALSE(b.channelUntouched(0));
    EXPECT_TRUE(b.channelUntouched(1)) << "a one-channel object wrote the second output";
}

// A refusal can still change the channel counts. The offered input count is taken if it is 1 or 2,
// otherwise the old one stays, and the output then follows the input. An offer of 1 in and 2 out
// therefore answers false but leaves a mono instance, which the next resume builds.
TEST(PluginArrangement, RefusedArrangementsMirrorTheInputOnTheOutput)
{
    struct Case {
        int in, out;
        bool accepted;
        int builtIn, builtOut;
    };
    const Case cases[] = {
        {2, 2, true, 2, 2},  {2, 1, false, 2, 2}, // output count differs: output becomes stereo
        {1, 2, false, 1, 1}, {6, 6, false, 2, 2}, // more inputs than the plug-in has: old input kept
        {0, 0, false, 2, 2},                      // no channels at all cannot be processed
    };
    for (const Case& c : cases) {
        CountingPlugIn p;
        // The arrangement type is the same in each row, so only the channel counts can cause the
        // different answers.
        vst::VstSpeakerArrangement in{vst::kSpeakerArrUserDefined, c.in, {}};
        vst::VstSpeakerArrangement out{vst::kSpeakerArrUserDefined, c.out, {}};
        EXPECT_EQ(p.setSpeakerArrangement(&in, &out), c.accepted) << c.in << " in, " << c.out << " out";
        EXPECT_EQ(p.getInputChannels(), c.builtIn) << c.in << " in, " << c.out << " out";
        EXPECT_EQ(p.getOutputChannels(), c.builtOut) << c.in << " in, " << c.out << " out";
        p.dispatch(vst::effMainsChanged, 0, 1);
        ASSERT_EQ(p.builds.size(), 1u);
        expectBuild(p.builds[0], c.builtIn, 44100, c.builtOut);
    }
    CountingPlugIn p;
    vst::VstSpeakerArrangement stereo{vst::kSpeakerArrStereo, 2, {}};
    EXPECT_FALSE(p.setSpeakerArrangement(nullptr, &stereo));
    EXPECT_FALSE(p.setSpeakerArrangement(&stereo, nullptr));
}

// Stereo is already in force here, yet setting it again still leads to a second build. This
// differs from the sample rate, where repeating the current value changes nothing.
TEST(PluginArrangement, SettingAnArrangementRebuildsAtTheNextResume)
{
    CountingPlugIn p;
    p.dispatch(vst::effMainsChanged, 0, 1);
    p.dispatch(vst::effMainsChanged, 0, 0);
    vst::VstSpeakerArrangement stereo{vst::kSpeakerArrStereo, 2, {}};
    p.setSpeakerArrangement(&stereo, &stereo);
    p.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(p.builds.size(), 2u);
}

// The call counts as a wheel message only if both index and value match; the float argument
// carries the movement. The dispatcher returns the editor's own answer.
TEST(PluginWheel, OnlyTheWheelMessageReachesTheEditor)
{
    CountingPlugIn p;
    const auto index = CountingPlugIn::kWheelIndex;
    const auto value = CountingPlugIn::kWheelValue;
    // Removes whatever editor construction may have set, so the first answer is known to come
    // without one.
    p.setEditor(nullptr);
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, index, value, nullptr, 1.0f), 0)
        << "answered without an editor";

    auto* editor = new FakeEditor;
    p.setEditor(editor);
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, index, value, nullptr, 1.0f), 1);
    ASSERT_EQ(editor->wheels.size(), 1u);
    EXPECT_FLOAT_EQ(editor->wheels[0], 1.0f);

    // A wheel the editor declines still reaches it: the list grows to 2 while the dispatcher
    // returns 0.
    editor->wheelAnswer = false;
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, index, value, nullptr, -2.0f), 0);
    ASSERT_EQ(editor->wheels.size(), 2u);
    EXPECT_FLOAT_EQ(editor->wheels[1], -2.0f);

    // With the editor willing again, a 0 from the next two calls can only mean that the message
    // was not passed on. Each of them has just one of the two codes wrong.
    editor->wheelAnswer = true;
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, vst::fourCC('s', 't', 'C', 'B'), value, nullptr, 1.0f), 0);
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, index, vst::fourCC('W', 'h', 'e', 'f'), nullptr, 1.0f), 0);
    EXPECT_EQ(editor->wheels.size(), 2u) << "a message other than the wheel reached the editor";
}

TEST(PluginEditor, HasEditorFlagFollowsTheEditorAndHearsOfSampleRates)
{
    CountingPlugIn p;
    p.setEditor(nullptr);
    EXPECT_FALSE(p.getAeffect()->flags & vst::effFlagsHasEditor);
    auto* editor = new FakeEditor;
    p.setEditor(editor);
    EXPECT_TRUE(p.getAeffect()->flags & vst::effFlagsHasEditor);
    p.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
    // Once for the change, once from the rebuild it causes.
    ASSERT_FALSE(editor->rates.empty());
    // Only the last rate heard is compared, so the number of notifications is left open.
    EXPECT_FLOAT_EQ(editor->rates.back(), 96000.0f);
    p.setEditor(nullptr);
    EXPECT_FALSE(p.getAeffect()->flags & vst::effFlagsHasEditor);
}

TEST(PluginMeters, SuspendWithTheEditorOpenDropsTheMeters)
{
    for (bool open : {false, true}) {
        CountingPlugIn p;
        auto* editor = new FakeEditor;
        p.setEditor(editor);
        p.dispatch(vst::effMainsChanged, 0, 1);
        // A host passes its parent window in this pointer argument; here it is merely a non-null
        // address.
        if (open)
            p.dispatch(vst::effEditOpen, 0, 0, &p);
        // Written after the resume and with no block processed before the suspend, so only the
        // suspend can change them. They go to 0 dB with the editor open and keep -6 dB without it.
        for (int i = kGainReductionLow; i <= kGainReductionHigh; ++i)
            p.getOpcodes()->setPhysical(i, -6.0f);
        p.dispatch(vst::effMainsChanged, 0, 0);
        for (int i = kGainReductionLow; i <= kGainReductionHigh; ++i)
            EXPECT_FLOAT_EQ(p.getOpcodes()->getPhysical(i), open ? 0.0f : -6.0f)
                << "entry " << i << (open ? " with" : " without") << " the editor open";
    }
}

// Three calls on one instance. While the editor reads, the meters stay as they are and the request
// stays pending. After the read ends, that same request is served and cleared. With no new
// request, the third call leaves the meters alone.
TEST(PluginMeters, ProcessingReadsTheMetersOnlyWhenAskedAndNotWhileTheEditorReads)
{
    CountingPlugIn p;
    p.dispatch(vst::effMainsChanged, 0, 1);
    COpcodesBasis& t = *p.getOpcodes();
    Buffers b(64);
    auto setMeters = [&](float v) {
        for (int i = kGainReductionLow; i <= kGainReductionHigh; ++i)
            t.setPhysical(i, v);
    };
    auto expectMeters = [&](bool fromAlgorithm, const char* when) {
        for (int band = 0; band < 3; ++band) {
            // -99 is the marker setMeters wrote, so finding it means that processing did not touch
            // the entry.
            const float want = fromAlgorithm ? p.getAlgorithm()->getGainReductionDb(band) : -99.0f;
            EXPECT_FLOAT_EQ(t.getPhysical(kGainReductionLow + band), want) << "band " << band << " " << when;
        }
    };

    setMeters(-99.0f);
    t.setMeterRequest(true);
    t.beginEditorRead();
    processReplacing(p, b, 64);
    expectMeters(false, "while the editor reads");
    // If the blocked call cleared the request, the editor would have to ask again before getting
    // any values.
    EXPECT_TRUE(t.getMeterRequest());
    t.endEditorRead();

    processReplacing(p, b, 64);
    expectMeters(true, "after a request");
    EXPECT_FALSE(t.getMeterRequest());

    setMeters(-99.0f);
    processReplacing(p, b, 64);
    expectMeters(false, "without a new request");
}

// Processing hands changed entries to the algorithm and clears their marks. Between beginLoad and
// endLoad it leaves them set, so a change made just before a program load is delayed and not lost.
TEST(PluginParameters, ProcessingTakesTheHostEntriesUnlessAProgramIsBeingApplied)
{
    CountingPlugIn p;
    p.dispatch(vst::effMainsChanged, 0, 1);
    COpcodesBasis& t = *p.getOpcodes();
    Buffers b(64);
    // The rebuild marked everything for the new object.
    EXPECT_TRUE(t.isChanged(kLowThreshold));
    processReplacing(p, b, 64);
    for (int i = 0; i < kNumControlsVST; ++i)
        EXPECT_FALSE(t.isChanged(i)) << "entry " << i << " not handed to the algorithm";

    p.setParameter(kMidRatio, 0.7f);
    ASSERT_TRUE(t.isChanged(kMidRatio));
    t.beginLoad();
    processReplacing(p, b, 64);
    EXPECT_TRUE(t.isChanged(kMidRatio)) << "applied while a program was being loaded";
    t.endLoad();
    processReplacing(p, b, 64);
    EXPECT_FALSE(t.isChanged(kMidRatio));
}

// The user pointer must be the vector given to setMessageBoxHook and must outlive the hook. The
// colon and space added here are part of the strings expected below.
void captureMessage(const char* caption, const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(caption) + ": " + text);
}

TEST(PluginVersionCheck, MatchingLibrariesAreSilentMismatchesShowAMessage)
{
    std::vector<std::string> messages;
    // The earlier hook is kept so that it can be put back; otherwise the hook would go on pointing
    // at the local vector after this test returns.
    const auto previous = platform::setMessageBoxHook(captureMessage, &messages);
    {
        CountingPlugIn quiet;
    }
    // The streamed text is evaluated only if the check fails, and then the vector has a first
    // element.
    EXPECT_TRUE(messages.empty()) << "construction complained: " << messages.front();

    const LibraryVersion v{2007, 10, 15, 0};
    struct Case {
        LibraryVersion oldest, newest;
        bool passes;
    };
    // Both ends of the range are included, and earlier fields outweigh later ones: 2007.10.14.9 is
    // older than 2007.10.15.0 in spite of its higher build field.
    const Case cases[] = {
        {{2007, 10, 15, 0}, {2007, 10, 15, 0}, true},
        {{2007, 1, 1, 0}, {2008, 1, 1, 0}, true},
        {{2007, 10, 15, 1}, {2008, 1, 1, 0}, false}, // the build field counts too
        {{2006, 1, 1, 0}, {2007, 10, 14, 9}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPluginBasis::checkVersionRange(v, c.oldest, c.newest, "StandardLib"), c.passes);
    EXPECT_TRUE(APTrisectPlugIn::checkVersionEqual({2003, 4, 30, 0}, {2003, 4, 30, 0}, "PluginLib"));
    EXPECT_FALSE(APTrisectPlugIn::checkVersionEqual({2003, 4, 30, 1}, {2003, 4, 30, 0}, "PluginLib"));
    // Restored before the fatal check below, which could leave the test early.
    platform::setMessageBoxHook(previous);

    // Two failed ranges and one unequal pair make three messages; the checks that pass show none.
    // The text names the version passed as the first argument.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "StandardLib: Please check version: 2007. 10. 15. 0");
    EXPECT_EQ(messages[2], "PluginLib: Please use version: 2003. 4. 30. 1");
}

} // namespace
