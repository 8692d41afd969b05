#include "dsp/CompSpec.h"

CompSpec::CompSpec(int rate, int numChannels, int n, int numBands, int maxOrder)
    : SplittSpecLinearPhase(rate, numChannels, n, numBands, maxOrder)
{
    for (int b = 0; b < bands; ++b)
        compressors.push_back(std::make_unique<Compress>(channels, static_cast<float>(rate), 1.0f, 100.0f, 30, 0.8f));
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

float CompSpec::readGainReductionDb(int band) { return valid(band) ? compressors[band]->readGainReductionDb() : 0.0f; }

int CompSpec::getLatency() { return compressors[0]->getDelay() + SplittSpecLinearPhase::getLatency(); }

void CompSpec::reset()
{
    SplittSpecLinearPhase::reset();
    for (auto& c : compressors)
        c->reset();
}

void CompSpec::processBands(float** bandFrames)
{
    for (int b = 0; b < bands; ++b) {
        Compress& c = *compressors[b];
        c.processFrames(bandFrames[b], blockLength);
        if (!c.isFinite())
            c.reset();
    }
}
