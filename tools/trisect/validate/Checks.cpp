/*
 * Opens plugin instances, feeds them noise in blocks and measures what comes out, for the check
 * families to share. The usual path is open(), resume() by the caller, fillNoise() into the
 * inputs, process(), then nonFinite() or peak() on the outputs. The frames passed along must not
 * exceed the length the Buffers were made with, as nothing here checks it.
 */
#include "tools/trisect/validate/Checks.h"

#include "vst/CopyText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cli::validate {

std::unique_ptr<Plugin> open(const Context& c, float rate, int block)
{
    host::HostConfig config;
    config.sampleRate = rate;
    config.blockSize = block;
    return std::make_unique<Plugin>(c.module, config);
}

void process(Plugin& p, Buffers& b, std::size_t frames, int block, std::mt19937* vary, bool inPlace)
{
    std::vector<float*> ins(b.inPtr.size()), outs(b.outPtr.size());
    // In place, the input is copied to the outputs and both pointer sets then aim there, which
    // leaves b.in intact. Unequal channel counts fall back to separate buffers.
    if (inPlace && b.in.size() == b.out.size())
        for (std::size_t c = 0; c < b.out.size(); ++c)
            std::copy(b.in[c].begin(), b.in[c].begin() + static_cast<long>(frames), b.out[c].begin());
    for (std::size_t pos = 0; pos < frames;) {
        int n = block;
        if (vary)
            n = std::uniform_int_distribution<int>(1, block)(*vary);
        // The last call is cut to what is left: 5120 frames in blocks of 333 end with a call of
        // 125.
        n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), frames - pos));
        for (std::size_t c = 0; c < ins.size(); ++c)
            ins[c] = (inPlace && b.in.size() == b.out.size() ? b.outPtr[c] : b.inPtr[c]) + pos;
        for (std::size_t c = 0; c < outs.size(); ++c)
            outs[c] = b.outPtr[c] + pos;
        if (p.canReplacing())
            p.processReplacing(ins.data(), outs.data(), n);
        else {
            // Accumulating adds to what the outputs hold, so they are cleared first, except in
            // place, where that would erase the input.
            for (std::size_t c = 0; c < outs.size(); ++c)
                if (!(inPlace && b.in.size() == b.out.size()))
                    std::fill(outs[c], outs[c] + n, 0.0f);
            p.processAccumulating(ins.data(), outs.data(), n);
        }
        pos += static_cast<std::size_t>(n);
    }
}

std::string nonFinite(const Buffers& b, std::size_t frames)
{
    for (std::size_t c = 0; c < b.out.size(); ++c)
        for (std::size_t i = 0; i < frames; ++i)
            if (!std::isfinite(b.out[c][i]))
                return "output " + std::to_string(b.out[c][i]) + " at channel " + std::to_string(c) +
                       " frame " + std::to_string(i);
    return {};
}

// NaN samples do not count, since std::max keeps m when the comparison fails.
double peak(const Buffers& b, std::size_t frames)
{
    double m = 0;
    for (const auto& ch : b.out)
        for (std::size_t i = 0; i < frames; ++i)
            m = std::max(m, static_cast<double>(std::fabs(ch[i])));
    return m;
}

void fillNoise(Buffers& b, std::mt19937& rng, float level)
{
    std::uniform_real_distribution<float> d(-level, level);
    for (auto& ch : b.in)
        for (float& x : ch)
            x = d(rng);
}

bool validUtf8(const std::string& s) { return vst::isValidUtf8(s.data(), s.size()); }

bool freshFinite(const Context& c)
{
    auto p = open(c);
    p->resume();
    Buffers b(*p, 4096);
    // A fixed seed gives the same noise each time and leaves the generator in c untouched.
    std::mt19937 rng(7);
    fillNoise(b, rng, 0.5f);
    process(*p, b, 4096, 512);
    return nonFinite(b, 4096).empty();
}

} // namespace cli::validate
