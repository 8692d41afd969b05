// Trisect's editor: the framework editor plus the crossover display, the
// three gain-reduction meters and the compression curve display, which the
// control factory does not make.
//
// This file's construction needs no window; the window operations (building
// the views, parameter updates, read-out formats, the reset button) are in
// APTrisectEditorWindow.cpp.
#pragma once

#include "editor/CEditorBasis.h"

#include <cstdint>
#include <memory>

class CFrequencyPlot2;
class CVuMeterAnalogComp;
class CCompressPlot;

class APTrisectEditor : public CEditorBasis {
public:
    // The kit's linear knob mode.
    static constexpr int kLinearKnobMode = 2;

    // The plug-in's controller and loader (CEditorBasis).
    APTrisectEditor(vst::AudioEffect* effect, std::unique_ptr<EditController> controller,
                    std::unique_ptr<DescriptionLoader> loader);
    ~APTrisectEditor() override;

    float getSampleRate() const { return sampleRate; }

    // Window half (APTrisectEditorWindow.cpp).
    // index below kNumControlsVST: normalized host value; from there on: physical.
    void setParameter(vst::int32 index, float value) override;
    void sampleRateChanged(float rate) override;
    // The numeric read-outs' texts (value physical), by the parameter each shows.
    void getDisplayText(float value, char* text, long tag) override;
    // Places the crossover display, the meters and the curve display at their
    // records, then the factory's controls.
    bool buildControls() override;
    // The frame takes the views with it.
    void close() override;
    // Crossover display edits and the reset button, then the base.
    void valueChanged(VSTGUI::CControl* pControl) override;
    // Edit gestures of the crossover display arrive as kDisplayGestureBase +
    // parameter; others as the base maps them.
    void beginEdit(long index) override;
    void endEdit(long index) override;

    // Gesture indices the crossover display uses for its handles: the base
    // plus the host parameter (control tags take the indices below).
    static constexpr int kDisplayGestureBase = 1000;

    // Window scales offered, in percent.
    static constexpr int kScalePercents[] = {100, 125, 150, 175, 200};
    static constexpr int kScaleCount = 5;
    // Tag of the scale button in the title strip (no record, no parameter).
    static constexpr int kScaleButtonTag = 2000;
    static constexpr const char* kScaleTooltip =
        "Size of the editor. Click for the next size, right-click for the one before.";
    // The offered percent nearest to a factor (1 = 100 %).
    static int nearestScalePercent(double factor);
    // The user's choice from the settings file; 0 when there is none (or it
    // is unreadable or not an offered percent).
    static int savedScalePercent();
    static bool saveScalePercent(int percent);

    // Scale (APTrisectEditorScale.cpp): the rectangle and the window follow
    // the host's scale, else the user's saved choice, else the screen's.
    bool getRect(vst::ERect** ppRect) override;
    bool open(void* ptr) override;
    // A pending scale change first (the window is made again), then the base.
    void idle() override;
    // The scale a host asks for (its content scale); 0 forgets it.
    void setHostScale(double factor);
    bool setContentScale(float factor) override
    {
        setHostScale(factor);
        return factor > 0.0f;
    }
    VSTGUI::CControl* getScaleButton() const { return scaleButton; }

    CFrequencyPlot2* getCrossoverDisplay() const { return crossoverDisplay; }
    CVuMeterAnalogComp* getMeter(int band) const { return band >= 0 && band < 3 ? meters[band] : nullptr; }
    CCompressPlot* getCurveDisplay() const { return curveDisplay; }

protected:
    // First record whose name equals name, ignoring case; -1 none.
    int findRecord(const char* name) const;
    // Band k's curve from its threshold, ratio and make-up and the global make-up.
    void drawBandCurve(int band);
    // A user change of a host parameter, automated inside its gesture unless
    // the table holds that value already; true when sent.
    bool automateIfChanged(int entry, float normalized);
    // BandSelect to the crossover display's selected band, when it differs.
    void automateSelectedBand();
    // The host parameters that differ from their defaults to them, each in
    // its gesture, in an order the crossover spacing and the band-select
    // follow leave intact.
    void resetAllParameters();
    // The scale: chosen for the next rectangle and window; the title
    // strip's button; the button's choice, taken at the next idle.
    void chooseScale();
    void addScaleButton();
    int currentScalePercent() const;
    void applyPendingScale();
    void scaleButtonChanged(VSTGUI::CControl* control);

    // Tags of the named control records, refreshed at every build; -1 none.
    std::int32_t filterDisplayTag = -1;
    std::int32_t resetButtonTag = -1;
    std::int32_t meterTags[3] = {-1, -1, -1};
    std::int32_t curveDisplayTag = -1;
    float sampleRate = 44100.0f;       // Hz, survives closing
    float curvePair[2] = {0.0f, 0.0f}; // threshold and output level of the band drawn, dB
    // Made at each build, owned by the frame.
    CFrequencyPlot2* crossoverDisplay = nullptr;
    CVuMeterAnalogComp* meters[3] = {nullptr, nullptr, nullptr};
    CCompressPlot* curveDisplay = nullptr;
    VSTGUI::CControl* scaleButton = nullptr;
    int screenScalePercent = 0;  // asked of the screen once
    int hostScalePercent = 0;    // the host's, 0 none
    int pendingScalePercent = 0; // for the next idle, 0 none
    bool reopening = false;      // the window is made again at a new scale
};
