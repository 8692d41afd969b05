#pragma once

#include <array>

// Highest order a design is given, and the sections it takes: every
// coefficient and section store is sized for it, so a redesign allocates
// nothing.
inline constexpr int kMaxIirOrder = 4;
inline constexpr int kMaxIirSections = (kMaxIirOrder + 1) / 2;

// Design record, reused by every design of one IirDesign.
struct IirSpec {
    double passRippleDb = 0; // negative level, e.g. -0.3
    double passRippleDb2 = 0;
    double stopAttenDb = 0; // negative level, e.g. -30
    double passEdge = 0;    // Hz when filled, rad/s after conversion, then pre-warped
    double passEdge2 = 0;
    double stopEdge = 0;
    double stopEdge2 = 0;
    double sampleRate = 0; // Hz
    double gain = 0;
    // 3 per section: s^2, s, 1 (analog) or 1, z^-1, z^-2; zero beyond the
    // sections of the last design.
    std::array<double, 3 * kMaxIirSections> numerator{};
    std::array<double, 3 * kMaxIirSections> denominator{}; // same layout
    int order = 0;
    char bandCode = 0;
    char familyCode = 0;
};

// Result of a design: the transfer function
//   gain * prod_i (1 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// For an odd order the first section is of first order (b2 = a2 = 0).
struct IirCoefficients {
    // [0] section count, [1] gain, then b1, b2, a1, a2 per section; zero
    // beyond the sections.
    std::array<double, 2 + 4 * kMaxIirSections> values{0.0, 1.0};

    int sectionCount() const { return static_cast<int>(values[0]); }
    double gain() const { return values[1]; }
    double b1(int i) const { return values[2 + 4 * i]; }
    double b2(int i) const { return values[3 + 4 * i]; }
    double a1(int i) const { return values[4 + 4 * i]; }
    double a2(int i) const { return values[5 + 4 * i]; }
};

// Which of the designer's discrete choices a design took: its order and how
// the stop edge was widened to reach it. Within one family the result moves
// continuously with the pass edge; between families it jumps.
struct IirFamily {
    int order = 0;
    int widenings = 0;   // times the stop edge was widened by 10 %
    bool capped = false; // the widening reached kMaxStopEdge
    bool operator==(const IirFamily&) const = default;
};

// Elliptic (Cauer) low-pass design: analog prototype from Jacobi elliptic
// functions, scaled to the pre-warped pass edge, bilinear transform.
// Allocates nothing: the record and the result are filled in place.
class IirDesign {
public:
    IirDesign() = default;

    // Ripple and attenuation as negative levels in dB, edges in Hz; maxOrder
    // is kept within 1 .. kMaxIirOrder. When maxOrder is too small for the transition band, the stop edge is widened
    // in steps of 10 %, never beyond kMaxStopEdge of the sample rate; if that is
    // still too narrow the order limit holds and the attenuation falls short.
    const IirCoefficients& design(double sampleRate, double passRippleDb, double stopAttenDb,
                                  double passEdgeHz, double stopEdgeHz, int maxOrder);

    // The same design with the order and widening of `family` instead of the
    // ones the edges would choose: for the family design() took, the same
    // result bit for bit; for another, the nearest filter of that family (an
    // order above the need gains attenuation, one below has its stop edge
    // widened further until it meets the attenuation).
    const IirCoefficients& designInFamily(double sampleRate, double passRippleDb, double stopAttenDb,
                                          double passEdgeHz, double stopEdgeHz, const IirFamily& family);

    // The family design() would take, without designing; the result stays.
    IirFamily familyOf(double sampleRate, double passRippleDb, double stopAttenDb, double passEdgeHz,
                       double stopEdgeHz, int maxOrder);

    const IirCoefficients& result() const { return coefficients; }
    // The family of the last design.
    IirFamily family() const { return lastFamily; }
    const IirSpec& spec() const { return record; }
    int order() const { return record.order; }
    // Stop edge in Hz after the widening of the last design.
    double stopEdgeHz() const { return widenedStopHz; }

    // Edges as fractions of the sample rate that a design never goes beyond.
    static constexpr double kMaxPassEdge = 0.45;
    static constexpr double kMaxStopEdge = 0.499;
    static constexpr double kMinEdgeHz = 1.0;

    static double ellipticK(double k);
    static void jacobiSnCnDn(double u, double k, double& sn, double& cn, double& dn);
    static double arcSc(double x, double k);

private:
    // Fills the record; false for a specification no design can take.
    bool fill(double sampleRate, double passRippleDb, double stopAttenDb, double passEdgeHz,
              double stopEdgeHz);
    // The order search with widening: the family the record's edges take.
    IirFamily chooseFamily(int maxOrder);
    // The order the edges (Hz) call for, not rounded; HUGE_VAL for none.
    double neededOrder(double passEdge, double stopEdge) const;
    void estimateOrder();
    // Pre-warps the edges, designs the prototype for record.order and builds the result.
    const IirCoefficients& finish();
    void prototype();

    IirSpec record;
    IirCoefficients coefficients;
    int sections = 0;
    double widenedStopHz = 0;
    IirFamily lastFamily;
};
