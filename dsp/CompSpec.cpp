#include "dsp/CompSpec.h"

CompSpec::CompSpec(int rate, int numChannels, int n, int numBands, int maxOrder)
    : SplittSpecLinearPhase(rate, numChannels, n, numBands, maxOrder)
{
    for (int b = 0; b < bands; ++b)
        compressors.push_back(
            std::make_unique<Compress>(channels, static_cast<float>(rate), 1.0f, 100.0f, 30, 0.8f));
}

CompSpec::~CompSpec() = default;

void CompSpec::setThreshold(float db, int band)
{
    if (valid(band))
        compressors[band]->setThreshold(db);
}

void CompSpec::setRatio(float r, int band)
{
    if (valid(band))
        compressors[band]->setRatio(r);
}

void CompSpec::setAttack(float ms, int band)
{
    if (valid(band))
        compressors[band]->setAttack(ms);
}

void CompSpec::setRelease(float ms, int band)
{
    if (valid(band))
        compressors[band]->setRelease(ms);
}

void CompSpec::setMakeUp(float db, int band)
{
    if (valid(band))
        compressors[band]->setMakeUp(db);
}

float CompSpec::readGainReductionDb(int band)
{
    return valid(band) ? compressors[band]->readGainReductionDb() : 0.0f;
}

int CompSpec::getLatency() { return compressors[0]->getDelay() + SplittSpecLinearPhase::getLatency(); }

void CompSpec::reset()
{
    SplittSpecLinearPhase::reset();
    for (auto& c : compressors)
        c->reset();
}

void CompSpec::processBands(float** bandFrames)
{
    if (bands == 3 && Compress::canRunTogether(*compressors[0], *compressors[1], *compressors[2])) {
        Compress* const c[3] = {compressors[0].get(), compressors[1].get(), compressors[2].get()};
        Compress::processTogether(c, bandFrames, blockLength);
    } else {
        for (int b = 0; b < bands; ++b)
            compressors[b]->processFrames(bandFrames[b], blockLength);
    }
    // A non-finite input leaves non-finite detector or gain state: start over.
    for (auto& c : compressors)
        if (!c->isFinite())
            c->reset();
}
