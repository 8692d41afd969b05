#pragma once

#include "dsp/Compress.h"
#include "dsp/SplittSpecLinearPhase.h"

#include <memory>
#include <vector>

// Splitter plus one compressor per band: splits, compresses and sums.
class CompSpec : public SplittSpecLinearPhase {
public:
    CompSpec(int sampleRate, int channels, int bands, int order);
    ~CompSpec() override;

    // Audio thread; band indices outside 0 .. bands - 1 are ignored. Thresholds,
    // ratios and make-ups glide to the new value.
    void setThreshold(float db, int band);
    void setRatio(float r, int band);
    void setAttack(float ms, int band);
    void setRelease(float ms, int band);
    void setMakeUp(float db, int band);
    // Audio thread, right after processing; 0 for an invalid band.
    float readGainReductionDb(int band);
    // Look-ahead of the compressors plus the splitter's latency.
    int getLatency();
    void reset() override;

    Compress& compressor(int band) { return *compressors[band]; }

protected:
    void processBands(float** bandFrames, int count) override;

private:
    bool valid(int band) const { return band >= 0 && band < static_cast<int>(compressors.size()); }
    // A change made while the state rests takes effect at once.
    void settle(int band)
    {
        if (isResting())
            compressors[band]->snapParameters();
    }

    std::vector<std::unique_ptr<Compress>> compressors;
};
