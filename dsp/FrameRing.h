#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The input's recent history in blocks of W interleaved stereo frames: block
// 0 is the one being filled, block 1 the one before it, and so on. Each
// block is contiguous. Construction allocates; the rest does not.
class FrameRing {
public:
    FrameRing(int window, int blocks)
        : w(std::max(window, 1)), n(std::max(blocks, 2)),
          frames(static_cast<std::size_t>(w) * 2 * static_cast<std::size_t>(n), 0.0f)
    {}

    // ago: 0 .. blocks() - 1.
    float* block(int ago) { return frames.data() + offset(ago); }
    const float* block(int ago) const { return frames.data() + offset(ago); }
    // Block 0 is complete: it becomes block 1, and the oldest is filled next.
    void advance() { newest = (newest + 1) % n; }
    void clear()
    {
        std::fill(frames.begin(), frames.end(), 0.0f);
        newest = 0;
    }
    int window() const { return w; }
    int blocks() const { return n; }

private:
    std::size_t offset(int ago) const
    {
        return static_cast<std::size_t>((newest - ago % n + n) % n) * 2 * static_cast<std::size_t>(w);
    }

    int w;
    int n;
    int newest = 0;
    std::vector<float> frames;
};
