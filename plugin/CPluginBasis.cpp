#include "plugin/CPluginBasis.h"

#include "dsp/FloatEnvironment.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxArrangementChannels = 8;

std::unique_ptr<vst::VstSpeakerArrangement> newStereoArrangement()
{
    auto a = std::make_unique<vst::VstSpeakerArrangement>();
    a->type = vst::kSpeakerArrStereo;
    a->numChannels = 2;
    a->speakers[0].type = vst::kSpeakerL;
    a->speakers[1].type = vst::kSpeakerR;
    return a;
}

// Copies the header and the speakers the arrangement declares (at most the
// eight of the fixed record; hosts may allocate the record shorter).
void matchArrangement(vst::VstSpeakerArrangement* to, const vst::VstSpeakerArrangement* from)
{
    if (to == from)
        return;
    const int n = from->numChannels < kMaxArrangementChannels ? from->numChannels : kMaxArrangementChannels;
    to->type = from->type;
    to->numChannels = from->numChannels;
    for (int i = 0; i < kMaxArrangementChannels; ++i)
        to->speakers[i] = i < n ? from->speakers[i] : vst::VstSpeakerProperties{};
}

} // namespace

CPluginBasis::CPluginBasis(vst::audioMasterCallback audioMaster, int numInputs, int numOutputs,
                           vst::int32 uniqueID, int numParams, int valuesPerProgram_, int numPrograms)
    : AudioEffectX(audioMaster, numPrograms, numParams), numMappedParams(numParams),
      valuesPerProgram(valuesPerProgram_), programCount(numPrograms), nameSlot(valuesPerProgram_),
      numIn(numInputs), numOut(numOutputs), prevSampleRate(sampleRate)
{
    setUniqueID(uniqueID);
    setNumInputs(numInputs);
    setNumOutputs(numOutputs);
    canProcessReplacing(true);
    programsAreChunks(true);
    curProgram = 0;
    checkVersionRange(kStandardLibBuiltWith, kStandardLibOldest, kStandardLibNewest, "StandardLib");
    inputArrangement = newStereoArrangement();
    outputArrangement = newStereoArrangement();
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
    if (editor)
        editor->notifySampleRate(sampleRate);
}

void CPluginBasis::processReplacing(float** inputs, float** outputs, vst::int32 frames)
{
    if (frames <= 0 || !inputs || !outputs)
        return;
    buildForLongBlock(frames);
    if (!runProcessing(inputs, outputs, frames, false)) {
        // Nothing to process with: silence, not whatever the host's buffers held.
        for (int c = 0; c < cEffect.numOutputs; ++c)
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

void CPluginBasis::process(float** inputs, float** outputs, vst::int32 frames)
{
    processAccumulating(inputs, outputs, frames);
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
        // The processing's own mode for this call; the host's comes back after.
        const FloatEnvironment floatEnvironment;
        processAudio(inputs, outputs, frames, accumulate);
        processed = true;
    }
    inProcess.store(false, std::memory_order_seq_cst);
    return processed;
}

int CPluginBasis::getInputChannels() { return inputArrangement ? inputArrangement->numChannels : 0; }

int CPluginBasis::getOutputChannels() { return outputArrangement ? outputArrangement->numChannels : 0; }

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

bool CPluginBasis::setSpeakerArrangement(vst::VstSpeakerArrangement* pluginInput,
                                         vst::VstSpeakerArrangement* pluginOutput)
{
    if (!pluginInput || !pluginOutput)
        return false;
    bool accepted = true;
    // A channel count below 1 can build no processing object: refused like too many.
    if (pluginInput->numChannels >= 1 && pluginInput->numChannels <= cEffect.numInputs)
        matchArrangement(inputArrangement.get(), pluginInput);
    else
        accepted = false;
    if (pluginOutput->numChannels == inputArrangement->numChannels &&
        pluginOutput->numChannels <= cEffect.numOutputs) {
        matchArrangement(outputArrangement.get(), pluginOutput);
    } else {
        matchArrangement(outputArrangement.get(), inputArrangement.get());
        accepted = false;
    }
    numIn = inputArrangement->numChannels;
    numOut = outputArrangement->numChannels;
    arrangementSet = true;
    return accepted;
}

bool CPluginBasis::getVendorString(char* text) { return false; }

vst::VstIntPtr CPluginBasis::vendorSpecific(vst::int32 index, vst::VstIntPtr value, void* ptr, float opt)
{
    if (wheelEnabled && editor && index == kWheelIndex && value == kWheelValue)
        return editor->onWheel(opt) ? 1 : 0;
    if (editor && index == kContentScaleIndex && value == kContentScaleValue)
        return editor->setContentScale(opt) ? 1 : 0;
    return 0;
}

vst::VstPlugCategory CPluginBasis::getPlugCategory() { return vst::kPlugCategEffect; }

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
