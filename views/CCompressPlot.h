// The static input/output curves of the three band compressors: one
// poly-line per band, output level (dB) over input level (dB), over a
// background bitmap. The selected band is drawn last, in the selected colour
// and two pixels wide. Passive: everything it shows is pushed in by the editor.
//
// Editor thread only.
#pragma once

#include "dsp/Transform.h"
#include "gui/CView.h"

#include <vector>

class CCompressPlot : public VSTGUI::CView {
public:
    // capacity + 2 points per band (at least three); the view takes its own
    // reference to the background (which may be null).
    CCompressPlot(const VSTGUI::CRect& size, int capacity, VSTGUI::CBitmap* background);
    ~CCompressPlot() override;

    CCompressPlot(const CCompressPlot&) = delete;
    CCompressPlot& operator=(const CCompressPlot&) = delete;

    // Input range at the left and right edges, output range at the bottom and
    // top edges (dB), and the colours of the selected and the other curves.
    void setRange(float inMin, float inMax, float outMin, float outMax, const VSTGUI::CColor& selected,
                  const VSTGUI::CColor& other);
    // curve = {threshold T, output O at 0 dB input} in dB; gain (dB) raises the
    // whole curve. Bands 0 and 1 as given, anything else band 2. Non-finite
    // input is ignored.
    void setBandCurve(const float curve[2], float gain, int band);
    // Paints the band last; does not mark the view dirty.
    void setSelectedBand(int band);
    // The band painted last (0, 1 or 2).
    int getSelectedBand() const;

    // The three drawn points of a band, in pixels from the view's top-left.
    const VSTGUI::CPoint* getBandPoints(int band) const;

    void draw(VSTGUI::CDrawContext* context) override;

private:
    int bandIndex(int band) const { return band == 0 || band == 1 ? band : 2; }

    int capacity;
    std::vector<VSTGUI::CPoint> curves[3];
    VSTGUI::CColor selectedColour = {197, 197, 197, 255};
    VSTGUI::CColor otherColour = {197, 197, 197, 255};
    float inMin = -60.0f;
    float inMax = 0.0f;
    float outMin = -60.0f;
    float outMax = 0.0f;
    int order[3] = {0, 2, 1};
    VSTGUI::CBitmap* background;
    Transform xMap{false};
    Transform yMap{false};
};
