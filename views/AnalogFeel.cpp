/*
 * After the first call or a restart, clamps each step from the last returned value.
 */
#include "views/AnalogFeel.h"

float AnalogFeel::apply(float v)
{
    if (firstUse) {
        last = v;
        firstUse = false;
    }
    const float d = last - v;
    if (d > fallLimit)
        v = last - fallLimit;
    else if (d < -riseLimit)
        v = last + riseLimit;
    last = v;
    return v;
}
