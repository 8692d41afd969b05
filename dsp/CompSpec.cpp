#include "dsp/CompSpec.h"

CompSpec::CompSpec(int rate, int numChannels, int numBands, int maxOrder)
    : SplittSpecLinearPhase(rate, numChannels, numBands, maxOrder)
{
    for (int b = 0; b < bands; ++b)
        compressors.push_back(
            std::make_unique<Compress>(channels, static_cast<float>(rate), 1.0f, 100.0f, 30, 0.8f));
}

CompSpec::~CompSpec() = default;

void CompSpec::setThreshold(float db, int band)
{
    if (valid(band)) {
        compressors[band]->setThreshold(db);
        settle(band);
    }
}

void CompSpec::setRatio(float r, int band)
{
    if (valid(band)) {
        compressors[band]->setRatio(r);
        settle(band);
    }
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
    if (valid(band)) {
        compressors[band]->setMakeUp(db);
        settle(band);
    }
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

void CompSpec::processBands(float** bandFrames, int count)
{
    if (bands == 3 && Compress::canRunTogether(*compressors[0], *compressors[1], *compressors[2])) {
        Compress* const c[3] = {compressors[0].get(), compressors[1].get(), compressors[2].get()};
        Compress::processTogether(c, bandFrames, count);
    } else {
        for (int b = 0; b < bands; ++b)
            compressors[b]->processFrames(bandFrames[b], count);
    }
    // A non-finite input leaves non-finite detector or gain state: start over.
    for (auto& c : compressors)
        if (!c->isFinite())
            c->reset();
}
