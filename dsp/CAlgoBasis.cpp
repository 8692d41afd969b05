#include "dsp/CAlgoBasis.h"

#include "dsp/CBypass.h"
#include "dsp/StereoVector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Largest float not above 1e-9: a sample counts as silent when its magnitude
// is at most 1e-9.
const float kSilenceLevel = [] {
    float f = static_cast<float>(1e-9);
    return static_cast<double>(f) > 1e-9 ? std::nextafter(f, 0.0f) : f;
}();
} // namespace

// An object that cannot be built for the request gets the smallest
// configuration: it never processes, it only has to exist safely.
static bool buildable(int inputs, int rate, int outputs, int block)
{
    return CAlgoBasis::canBuild(rate, block) && inputs >= 1 && inputs <= CAlgoBasis::kMaxChannels &&
           outputs >= 0 && outputs <= CAlgoBasis::kMaxChannels;
}

CAlgoBasis::CAlgoBasis(int inputs, int rate, int outputs, int block)
    : sampleRate(buildable(inputs, rate, outputs, block) ? rate : kMinSampleRate),
      silenceLimit(sampleRate / 10), numInputs(std::clamp(inputs, 1, kMaxChannels)),
      numOutputs(std::clamp(outputs == 0 ? inputs : outputs, 1, kMaxChannels)),
      maxBlock(buildable(inputs, rate, outputs, block) ? block : 1),
      valid(buildable(inputs, rate, outputs, block))
{
    bypass =
        std::make_unique<standardLib::CBypass<float>>(std::min(numInputs, numOutputs), sampleRate, maxBlock);
    workStorage.assign(static_cast<std::size_t>(numOutputs) * static_cast<std::size_t>(maxBlock), 0.0f);
    for (int c = 0; c < numOutputs; ++c)
        workBuffers[c] =
            workStorage.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(maxBlock);
}

CAlgoBasis::~CAlgoBasis() = default;

bool CAlgoBasis::canBuild(int rate, int block)
{
    return rate >= kMinSampleRate && rate <= kMaxSampleRate && block >= 1 && block <= kMaxBlock;
}

void CAlgoBasis::resume() {}

void CAlgoBasis::setBypass(bool on)
{
    if (bypassEnabled)
        bypass->setBypass(on);
    bypassValue = on;
}

bool CAlgoBasis::isSilent(float** in, int count) const
{
    using stereo::v4f;
    using stereo::v4i;
    const v4f limit = stereo::splat4(kSilenceLevel);
    // Sound is usually found in the first samples: the scan stops at the first
    // run of 16 that holds any.
    for (int c = 0; c < numInputs; ++c) {
        const float* x = in[c];
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            const v4i any = ~(stereo::abs4(stereo::load4(x + i)) <= limit) |
                            ~(stereo::abs4(stereo::load4(x + i + 4)) <= limit) |
                            ~(stereo::abs4(stereo::load4(x + i + 8)) <= limit) |
                            ~(stereo::abs4(stereo::load4(x + i + 12)) <= limit);
            if ((any[0] | any[1] | any[2] | any[3]) != 0)
                return false;
        }
        for (; i < count; ++i)
            if (!(std::fabs(x[i]) <= kSilenceLevel))
                return false;
    }
    return true;
}

void CAlgoBasis::process(float** in, float** out, int count, bool accumulate)
{
    if (!valid || !in || !out || count <= 0)
        return;
    if (count <= maxBlock) { // the usual case: the host keeps to the block size
        processChunk(in, out, count, accumulate);
        return;
    }
    for (int start = 0; start < count; start += maxBlock) {
        for (int c = 0; c < numInputs; ++c)
            inChunk[c] = in[c] + start;
        for (int c = 0; c < numOutputs; ++c)
            outChunk[c] = out[c] + start;
        processChunk(inChunk, outChunk, std::min(maxBlock, count - start), accumulate);
    }
}

void CAlgoBasis::processChunk(float** in, float** out, int count, bool accumulate)
{
    if (silenceDetection) {
        if (isSilent(in, count)) {
            // Suspend only once the silence already processed exceeds the
            // limit (at least the latency): the bank has then delivered the
            // last sound, and this block may be copied instead.
            const int processedSilence = silentSamples;
            silentSamples = silentSamples > INT_MAX - count ? INT_MAX : silentSamples + count;
            if (processedSilence > silenceLimit && silentState == 0) {
                suspend();
                silentState = 1;
                silenceLatch = true;
            }
        } else {
            silentSamples = 0;
            if (silenceLatch) {
                resume();
                silentState = 0;
                silenceLatch = false;
            }
        }
    }

    const int channels = std::min(numInputs, numOutputs);
    const bool bypassOn = bypassEnabled && bypass->getBypass();
    if (!accumulate && !bypassOn) {
        // Straight into the host's buffers. The bypass line takes the input
        // first, as processing in place overwrites it; it must see the switch
        // state read above, or a switch on another thread could overwrite
        // the input before it is processed.
        if (bypassEnabled)
            bypass->process(in, out, count, false);
        if (silentState == 0) {
            processSamples(in, out, count);
        } else {
            for (int c = 0; c < channels; ++c)
                if (out[c] != in[c])
                    std::memmove(out[c], in[c], sizeof(float) * count);
            for (int c = channels; c < numOutputs; ++c)
                std::memset(out[c], 0, sizeof(float) * count);
        }
        return;
    }

    if (silentState == 0) {
        processSamples(in, workBuffers, count);
    } else {
        for (int c = 0; c < channels; ++c)
            std::memcpy(workBuffers[c], in[c], sizeof(float) * count);
        for (int c = channels; c < numOutputs; ++c)
            std::memset(workBuffers[c], 0, sizeof(float) * count);
    }
    if (bypassEnabled)
        bypass->process(in, workBuffers, count, bypassOn);
    for (int c = 0; c < numOutputs; ++c) {
        if (accumulate) {
            float* o = out[c];
            const float* w = workBuffers[c];
            for (int i = 0; i < count; ++i)
                o[i] += w[i];
        } else {
            std::memcpy(out[c], workBuffers[c], sizeof(float) * count);
        }
    }
}
