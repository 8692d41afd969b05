// The needle's inertia of the gain-reduction meter: the shown position moves
// towards the value by at most a fixed step per draw.
#pragma once

class AnalogFeel {
public:
    virtual ~AnalogFeel() = default;

    // The position to show for v: on first use v itself, later the last shown
    // position moved towards v by at most fallLimit down or riseLimit up.
    virtual float apply(float v);

    float getLast() const { return last; }
    void restart() { firstUse = true; }

    float riseLimit = 0.05f; // position per draw
    float fallLimit = 0.1f;  // position per draw

private:
    float last = 0.0f;
    bool firstUse = true;
};
