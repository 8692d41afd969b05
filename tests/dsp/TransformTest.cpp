/*
 * Checks a mapping from an x range to a y range in both directions, on linear and logarithmic
 * scales.
 */
#include "dsp/Transform.h"

#include <gtest/gtest.h>

TEST(TransformTest, LinearMapsForwardAndBack)
{
    Transform t(0, 10, 100, 200, false);
    EXPECT_DOUBLE_EQ(t.forward(5.0), 150.0);
    EXPECT_DOUBLE_EQ(t.inverse(150.0), 5.0);
    EXPECT_DOUBLE_EQ(t.getXMin(), 0.0);
    EXPECT_DOUBLE_EQ(t.getXMax(), 10.0);
}

TEST(TransformTest, LogarithmicMapsToDecades)
{
    Transform t(0, 1, 10, 1000, true);
    EXPECT_NEAR(t.forward(0.5), 100.0, 1e-9);
    EXPECT_NEAR(t.inverse(100.0), 0.5, 1e-12);
}

TEST(TransformTest, EqualXValuesGiveSlopeOne)
{
    // With no x span there is nothing to divide by; y becomes 5 - 3 + 7 = 9.
    Transform t(3, 3, 7, 100, false);
    EXPECT_DOUBLE_EQ(t.forward(5.0), 5.0 - 3.0 + 7.0);
}
