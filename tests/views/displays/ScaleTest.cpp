#include "views/CScale.h"
#include <gtest/gtest.h>
TEST(ScaleTest, Placeholder) { CScale s(VSTGUI::CRect(0, 0, 100, 20), 0, 1); s.update(); EXPECT_GT(s.getTickCount(), 0); }
