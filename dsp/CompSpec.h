#pragma once

#include "dsp/Compress.h"
#include "dsp/SplittSpecLinearPhase.h"

#include <memory>
#include <vector>

// Splitter plus one compressor per band: splits, compresses and sums.
class CompSpec : public SplittSpecLinearPhase {
public:
    CompSpec(int sampleRate, int channels, int N, int bands, int order);
    ~CompSpec() override;

    // Audio thread; band indices outside 0 .. bands - 1 are ignored.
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
    void processBands(float** bandFrames) override;

private:
    bool valid(int band) const { return band >= 0 && band < static_cast<int>(compressors.size()); }

    std::vector<std::unique_ptr<Compress>> compressors;
};
