#pragma once

#include "dsp/ParameterRamp.h"
#include "dsp/Transform.h"

#include <vector>

// Feed-forward compressor for one band of one or two channels. The detector
// looks at the undelayed band (80 % mean square smoothed over 0.8 ms, 20 % peak
// of the last interval, in power units); every interval samples a hard-knee
// static curve gives the target gain; the gain follows with one-pole attack,
// hold and release and is applied to the band delayed by L - 1 samples
// (L = 2 ms). Construction allocates; processing does not.
class Compress {
public:
    Compress(int channels, float sampleRate, float attackMs, float releaseMs, int interval, float peakWeight);
    virtual ~Compress() = default;

    // Setters: audio thread, physical units. Non-finite values are ignored,
    // the others kept within the limits below. Threshold, ratio and make-up
    // glide to the new value over ParameterRamp::kGlideSeconds (threshold and
    // ratio at each gain computation, the make-up sample by sample).
    void setThreshold(float db);
    void setRatio(float r);
    void setAttack(float ms);
    void setRelease(float ms);
    void setMakeUp(float db);
    // Ends the glides: every setting at its value now.
    void snapParameters();

    // Non-interleaved channels, in place allowed.
    void process(float** in, float** out, int count);
    // Interleaved stereo frames (a mono band in the left lane), in place.
    void processFrames(float* frames, int count);
    void reset();
    // Three compressors of one bank, each on its band (count interleaved
    // frames, in place), their ballistics side by side in one register: the
    // same results as processFrames() on each. Needs canRunTogether().
    static void processTogether(Compress* const compressors[3], float* const frames[3], int count);
    static bool canRunTogether(const Compress& a, const Compress& b, const Compress& c);
    int getDelay() const { return delayLength - 1; }
    // Gain applied now, in dB (<= 0 while compressing).
    float readGainReductionDb();
    // True when the detector and gain state are finite.
    bool isFinite() const;

    float getThreshold() const { return threshold; }
    float getRatio() const { return ratio; }
    float getCurrentGain() const { return currentGain; }
    float getTargetGain() const { return targetGain; }
    int getHoldLength() const { return holdLength; }

    static constexpr float kMinTimeMs = 0.01f;
    static constexpr float kMaxTimeMs = 60000.0f;
    static constexpr float kMinRatio = 0.5f;
    static constexpr float kMaxRatio = 1000.0f;
    static constexpr float kMinThresholdDb = -100.0f;
    static constexpr float kMaxThresholdDb = 0.0f;
    static constexpr float kMinGainDb = -100.0f;
    static constexpr float kMaxGainDb = 40.0f;

private:
    void resetCurve();
    float timeCoefficient(float ms) const;
    void computeGain();
    void chunk(float* frames, int count);
    // processTogether() in each encoding (see VexEncoding.h).
    static void togetherPortable(Compress* const compressors[3], float* const frames[3], int count);
    static void togetherVex(Compress* const compressors[3], float* const frames[3], int count);
    // Advances the threshold and ratio glides by one gain interval.
    void glideCurve();
    // The make-up glide over n frames folded into their gains (stride apart);
    // returns the make-up still to apply.
    float glideMakeUp(float* gain, int n, int stride);
    template <int Stride, int Lane>
    void applyGain(float* frames, int count, const float* gain, float makeUp);

    std::vector<float> delayLine; // L - 1 interleaved frames, oldest at writeIndex
    float sampleRate;
    float attackCoef = 0;
    float releaseCoef = 0;
    float detectorTimeMs = 0.8f;
    int sampleCounter = 0;
    float intervalPeak = 1e-6f;
    float smoothedPower = 1e-6f;
    float detectorCoef;
    float peakWeight;
    float level = 0;
    float targetGain = 1;
    float currentGain = 1;
    double gainDb = 0;
    float threshold = -20;
    float ratio = 2;
    float gainAtFullScale = 0;
    float makeUpGain = 1;
    float meterGain = 1;
    ParameterRamp thresholdGlide;
    ParameterRamp ratioGlide;
    ParameterRamp makeUpGlide; // linear gain
    int channels;
    int interval;
    int delayLength;
    int writeIndex = 0;
    int holdCounter = 0;
    int holdLength;
    Transform curve{false};
};
