#include "plugin/APTrisectPlugIn.h"

#include "description/DescriptionLoader.h"
#include "dsp/APTrisectAlgo.h"
#include "dsp/FloatEnvironment.h"
#include "platform/MessageBox.h"
#include "vst/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <thread>

APTrisectPlugIn::APTrisectPlugIn()
    : CPluginBasis(kNumInputs, kNumOutputs, kNumParams, kNumParams, kNumPrograms)
{
    checkVersionEqual(kPluginLibBuiltWith, kPluginLibVersion, "PluginLib");
}

APTrisectPlugIn::~APTrisectPlugIn()
{
    // The format layer has let its editor go, which reads the table.
    opcodes.reset();
    ready.store(false);
    algo.reset();
}

bool APTrisectPlugIn::checkVersionEqual(const LibraryVersion& version, const LibraryVersion& required,
                                        const char* library)
{
    if (compareVersions(version, required) == 0)
        return true;
    char number[64];
    formatVersion(number, sizeof number, version);
    char text[96];
    std::snprintf(text, sizeof text, "Please use version: %s", number);
    platform::messageBox(library, text);
    return false;
}

void APTrisectPlugIn::createComponents()
{
    if (!opcodes)
        opcodes = std::make_unique<APTrisectOpcodes>();
    // Reading the UI description defines the table's entries; the format's
    // editor, where there is one, takes the loader over.
    UIDescriptionInfo description;
    description.firstId = description.currentId = description.lastId = kDescriptionResourceId;
    vst::copyText(description.name, "ui.bin", sizeof description.name);
    auto loader = std::make_unique<DescriptionLoader>(opcodes.get(), &description);
    loader->initFromDescription();
    if (host)
        host->createEditor(std::move(loader));
    initPrograms();
}

bool APTrisectPlugIn::getEffectName(char* name)
{
    vst::copyText(name, kEffectName, vst::kTextBufferBytes);
    return true;
}

bool APTrisectPlugIn::getVendorString(char* text)
{
    vst::copyText(text, kVendorString, vst::kTextBufferBytes);
    return true;
}

bool APTrisectPlugIn::takeMeters(float* db, int count)
{
    if (!db || count != kNumBands)
        return false;
    // A request still pending means no block has been metered since the last one.
    const bool measured = opcodes && !opcodes->getMeterRequest();
    for (int band = 0; band < kNumBands; ++band)
        db[band] = measured ? std::min(0.0f, opcodes->getPhysical(kGainReductionLow + band)) : 0.0f;
    if (opcodes)
        opcodes->setMeterRequest(true);
    return true;
}

void APTrisectPlugIn::suspend()
{
    if (algo)
        algo->suspend();
    if (host && host->isEditorOpen() && opcodes)
        for (int i = kGainReductionLow; i <= kGainReductionHigh; ++i)
            opcodes->setPhysical(i, 0.0f);
}

void APTrisectPlugIn::resume()
{
    if (configurationChanged())
        rebuildAlgorithm();
    if (algo)
        algo->resume();
}

void APTrisectPlugIn::rebuildAlgorithm()
{
    while (rebuilding.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    // The designs are made in the processing's own mode: the object is the
    // same whatever mode the host calls in.
    const FloatEnvironment floatEnvironment;

    if (ready.load(std::memory_order_seq_cst)) {
        ready.store(false, std::memory_order_seq_cst);
        while (inProcess.load(std::memory_order_seq_cst))
            std::this_thread::yield();
    }
    algo.reset();

    // Rates outside the int range (or NaN) cannot be truncated: no object.
    const bool rateUsable = sampleRate >= 1.0f && sampleRate <= 1.0e7f;
    createAlgorithm(numIn, rateUsable ? static_cast<int>(sampleRate) : 0, numOut);
    // Without an object nothing is processed, so nothing is delayed either.
    setLatency(algo ? algo->getLatency() : 0);
    if (algo) {
        // A new object starts resumed: a build for an oversized block comes
        // mid-stream, with no resume from the host to follow (the silence
        // limit and the bypass delay take the new latency here).
        algo->resume();
        applyParameters();
        ready.store(true, std::memory_order_seq_cst);
    }
    if (host)
        host->sampleRateChanged(sampleRate);
    if (opcodes)
        opcodes->markAllChanged();

    rebuilding.clear(std::memory_order_release);
}

void APTrisectPlugIn::createAlgorithm(int numInputs, int rate, int numOutputs)
{
    algo.reset();
    if (numInputs < 1 || numOutputs < 1 || !APTrisectAlgo::canBuild(rate, kProcessingPiece))
        return;
    try {
        algo = std::make_unique<APTrisectAlgo>(numInputs, rate, numOutputs, kProcessingPiece);
    } catch (const std::bad_alloc&) {
        algo.reset();
    }
}

void APTrisectPlugIn::processAudio(float** inputs, float** outputs, vst::int32 frames, bool accumulate)
{
    applyParameters();
    algo->process(inputs, outputs, frames, accumulate);
    readMeters();
}

void APTrisectPlugIn::applyParameters()
{
    if (!opcodes || !algo || opcodes->getLoadDepth() > 0 || opcodes->getChangedCount() == 0)
        return;
    // Marks of the other entries (meters, program loading) may stay set for
    // long: only a host parameter's change makes the pass below worth its work.
    static_assert(kNumControlsVST < 63, "one hint bit per host parameter");
    constexpr std::uint64_t kHostParameters = (std::uint64_t{1} << kNumControlsVST) - 1;
    if (opcodes->takeChangeHint(kHostParameters) == 0)
        return;
    COpcodesBasis& t = *opcodes;
    for (int band = 0; band < kNumBands; ++band)
        if (t.isChanged(bandEntry(kLowThreshold, band)))
            algo->setBandThreshold(t.takePhysical(bandEntry(kLowThreshold, band)), band);
    for (int band = 0; band < kNumBands; ++band)
        if (t.isChanged(bandEntry(kLowRatio, band)))
            algo->setBandRatio(t.takePhysical(bandEntry(kLowRatio, band)), band);
    for (int band = 0; band < kNumBands; ++band)
        if (t.isChanged(bandEntry(kLowAttack, band)))
            algo->setBandAttack(t.takePhysical(bandEntry(kLowAttack, band)), band);
    for (int band = 0; band < kNumBands; ++band)
        if (t.isChanged(bandEntry(kLowRelease, band)))
            algo->setBandRelease(t.takePhysical(bandEntry(kLowRelease, band)), band);
    for (int band = 0; band < kNumBands; ++band)
        if (t.isChanged(bandEntry(kLowMakeUp, band)))
            algo->setBandMakeUp(t.takePhysical(bandEntry(kLowMakeUp, band)), band);
    if (t.isChanged(kCrossoverFreq1))
        algo->setCrossoverLog2(t.takePhysical(kCrossoverFreq1), 1);
    if (t.isChanged(kCrossoverFreq2))
        algo->setCrossoverLog2(t.takePhysical(kCrossoverFreq2), 2);
    if (t.isChanged(kSolo))
        algo->setSolo(soloIsOn(t.takePhysical(kSolo)) ? 1.0f : 0.0f);
    if (t.isChanged(kBandSelect)) {
        // Truncation of a float outside the int range is undefined: clamp first.
        const float band = t.takePhysical(kBandSelect);
        algo->setSelectedBand(band >= -1.0f && band <= 3.0f ? static_cast<int>(band) : -1);
    }
    if (t.isChanged(kMakeUp))
        algo->setMakeUpDb(t.takePhysical(kMakeUp));
}

void APTrisectPlugIn::readMeters()
{
    if (!opcodes || !algo || opcodes->getEditorReadDepth() > 0 || !opcodes->getMeterRequest())
        return;
    for (int band = 0; band < kNumBands; ++band)
        opcodes->setPhysical(kGainReductionLow + band, algo->getGainReductionDb(band));
    opcodes->setMeterRequest(false);
}
