#include "plugin/CPluginBasis.h"

#include "dsp/FloatEnvironment.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CPluginBasis::CPluginBasis(int numInputs, int numOutputs, int numParams, int valuesPerProgram_,
                           int numPrograms)
    : numMappedParams(numParams), valuesPerProgram(valuesPerProgram_), programCount(numPrograms),
      nameSlot(valuesPerProgram_), maxInputs(numInputs), maxOutputs(numOutputs), numIn(numInputs),
      numOut(numOutputs), prevSampleRate(sampleRate)
{
    checkVersionRange(kStandardLibBuiltWith, kStandardLibOldest, kStandardLibNewest, "StandardLib");
}

CPluginBasis::~CPluginBasis() = default;

bool CPluginBasis::initialize()
{
    createComponents();
    return true;
}

void CPluginBasis::setSampleRate(float rate)
{
    prevSampleRate = sampleRate;
    if (rate != sampleRate) {
        sampleRate = rate;
        rebuildAlgorithm();
    }
    if (host)
        host->sampleRateChanged(sampleRate);
}

void CPluginBasis::setLatency(int samples)
{
    latency = samples;
    if (host)
        host->latencyChanged(samples);
}

void CPluginBasis::processReplacing(float** inputs, float** outputs, vst::int32 frames)
{
    if (frames <= 0 || !inputs || !outputs)
        return;
    buildForLongBlock(frames);
    if (!runProcessing(inputs, outputs, frames, false)) {
        // Nothing to process with: silence, not whatever the host's buffers held.
        for (int c = 0; c < maxOutputs; ++c)
            if (outputs[c])
                std::fill_n(outputs[c], frames, 0.0f);
    }
}

void CPluginBasis::buildForLongBlock(vst::int32 frames)
{
    // A running algorithm takes any block as it is: only a first build can
    // come from here.
    if (frames > blockSize && !ready.load(std::memory_order_acquire)) {
        setBlockSize(frames);
        rebuildAlgorithm(); // the audio path's only allocation: processing before any build
    }
}

void CPluginBasis::processAccumulating(float** inputs, float** outputs, vst::int32 frames)
{
    if (frames <= 0 || !inputs || !outputs)
        return;
    buildForLongBlock(frames);
    runProcessing(inputs, outputs, frames, true);
}

bool CPluginBasis::runProcessing(float** inputs, float** outputs, vst::int32 frames, bool accumulate)
{
    if (!ready.load(std::memory_order_acquire))
        return false;
    bool processed = false;
    // Announce the use first, then look again: a rebuild clears ready before
    // it waits for inProcess, so one of the two sees the other (both seq_cst).
    inProcess.store(true, std::memory_order_seq_cst);
    if (ready.load(std::memory_order_seq_cst)) {
        // The processing's own mode for this call, the one place it is set:
        // parameters, algorithm and meters alike. The host's comes back after.
        const FloatEnvironment floatEnvironment;
        processAudio(inputs, outputs, frames, accumulate);
        processed = true;
    }
    inProcess.store(false, std::memory_order_seq_cst);
    return processed;
}

int CPluginBasis::getInputChannels() { return channelsIn; }

int CPluginBasis::getOutputChannels() { return channelsOut; }

bool CPluginBasis::configurationChanged()
{
    const int in = getInputChannels();
    const int out = getOutputChannels();
    if (ready.load(std::memory_order_acquire) && in == numIn && out == numOut && !arrangementSet &&
        sampleRate == prevSampleRate)
        return false;
    arrangementSet = false;
    numIn = in;
    numOut = out;
    prevSampleRate = sampleRate;
    return true;
}

bool CPluginBasis::setChannels(int inputs, int outputs)
{
    bool accepted = true;
    // A channel count below 1 can build no processing object: refused like too many.
    if (inputs >= 1 && inputs <= maxInputs)
        channelsIn = inputs;
    else
        accepted = false;
    if (outputs == channelsIn && outputs <= maxOutputs) {
        channelsOut = outputs;
    } else {
        channelsOut = channelsIn;
        accepted = false;
    }
    numIn = channelsIn;
    numOut = channelsOut;
    arrangementSet = true;
    return accepted;
}

void CPluginBasis::swapValue(void* p)
{
    auto* b = static_cast<unsigned char*>(p);
    unsigned char t = b[0];
    b[0] = b[3];
    b[3] = t;
    t = b[1];
    b[1] = b[2];
    b[2] = t;
}

void CPluginBasis::swapWords(void* p, int size)
{
    if (size % 4 != 0) // not a run of words: left as it is
        return;
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i + 4 <= size; i += 4)
        swapValue(b + i);
}

int CPluginBasis::compareVersions(const LibraryVersion& a, const LibraryVersion& b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    if (a.build != b.build)
        return a.build < b.build ? -1 : 1;
    return 0;
}

void CPluginBasis::formatVersion(char* text, int bytes, const LibraryVersion& v)
{
    std::snprintf(text, static_cast<std::size_t>(bytes), "%d. %d. %d. %d", v.year, v.month, v.day, v.build);
}

bool CPluginBasis::checkVersionRange(const LibraryVersion& version, const LibraryVersion& oldest,
                                     const LibraryVersion& newest, const char* library)
{
    if (compareVersions(version, oldest) >= 0 && compareVersions(version, newest) <= 0)
        return true;
    char number[64];
    formatVersion(number, sizeof number, version);
    char text[96];
    std::snprintf(text, sizeof text, "Please check version: %s", number);
    platform::messageBox(library, text);
    return false;
}
