// Trisect's editor at its offered scales: the rectangle and the window are
// the scaled size and drawn to the edges with the same picture as at 100 %;
// the scale button asks the host, and only a host that agrees gets the new
// window and the saved choice; the choice is read back from the settings
// file, whose broken forms mean the default.
#include "EditorSession.h"

#include "gui/CControl.h"
#include "gui/PixelImage.h"
#include "platform/ScreenScale.h"
#include "plugin/APTrisectOpcodes.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using editorsession::EditorSession;
using VSTGUI::CColor;
using VSTGUI::CPoint;
using VSTGUI::PixelImage;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1200; // the editor at 100 %
constexpr int kHeight = 604;

// The user's settings kept out of the test, with its file at hand.
class PrivateSettings : public testsupport::PrivateSettings {
public:
    void write(const std::string& bytes) const
    {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string read() const
    {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

int scaled(int length, int percent) { return static_cast<int>(std::lround(length * percent / 100.0)); }

int channelDistance(const CColor& a, const CColor& b)
{
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// The screen's scale as the editor snaps it (the default of these tests).
int screenDefault() { return APTrisectEditor::nearestScalePercent(platform::screenScale()); }

class EditorAtScale : public ::testing::TestWithParam<int> {};

TEST_P(EditorAtScale, IsTheScaledSizeAndDrawnToTheEdgesLikeAt100Percent)
{
    const int percent = GetParam();
    PrivateSettings settings;
    PixelImage reference;
    {
        EditorSession at100(100);
        reference = at100.frame()->renderImage();
    }
    EditorSession s(percent);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(s.editor().getRect(&rect));
    EXPECT_EQ(rect->right - rect->left, scaled(kWidth, percent));
    EXPECT_EQ(rect->bottom - rect->top, scaled(kHeight, percent));
    // The views keep the editor's coordinates; the window is the rectangle.
    EXPECT_EQ(s.frame()->getWidth(), kWidth);
    EXPECT_EQ(s.frame()->getWindowWidth(), scaled(kWidth, percent));
    EXPECT_EQ(s.frame()->getWindowHeight(), scaled(kHeight, percent));

    const PixelImage image = s.frame()->renderImage();
    ASSERT_EQ(image.getWidth(), scaled(kWidth, percent));
    ASSERT_EQ(image.getHeight(), scaled(kHeight, percent));
    // Each editor pixel against the window pixel at its centre: the outer
    // rows and columns (where an unpainted strip or a picture left in a
    // corner shows first) and the whole picture.
    const double f = percent / 100.0;
    long edgeMisses = 0, edgePixels = 0, misses = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const CColor want = reference.pixel(x, y);
            const CColor got = image.pixel(static_cast<int>((x + 0.5) * f), static_cast<int>((y + 0.5) * f));
            const bool miss = channelDistance(want, got) > 40;
            misses += miss;
            if (x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3) {
                ++edgePixels;
                edgeMisses += miss;
            }
        }
    EXPECT_LT(edgeMisses, edgePixels / 100) << "of " << edgePixels << " pixels at the edges";
    // Text and thin lines fall differently on the finer grid, little else.
    EXPECT_LT(misses, kWidth * kHeight / 20) << "of " << kWidth * kHeight << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Offered, EditorAtScale, ::testing::Values(100, 125, 150, 175, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Percent" + std::to_string(info.param);
                         });

CPoint scaleButton(EditorSession& s)
{
    VSTGUI::CControl* button = s.editor().getScaleButton();
    EXPECT_NE(button, nullptr);
    return button ? button->getViewSize().getCenter() : CPoint(0, 0);
}

void dragUp(EditorSession& s, const char* knob, int pixels)
{
    const CPoint c = s.centreOf(knob);
    s.drag(c, CPoint(c.x, c.y - pixels));
}

bool automates(const EditorSession& s, int index)
{
    for (const auto& c : s.calls())
        if (c.opcode == vst::audioMasterAutomate && c.index == index)
            return true;
    return false;
}

TEST(EditorScaleButton, AHostThatAgreesGetsTheNextScaleAndTheChoiceIsSaved)
{
    PrivateSettings settings;
    settings.write("");
    EditorSession at100(100);
    at100.host().sizeWindowAnswer = 1;
    // A host scale is no user choice: nothing saved at the open.
    EXPECT_EQ(settings.read(), "");

    at100.click(scaleButton(at100));
    at100.idle();
    ASSERT_EQ(at100.host().sizeRequests.size(), 1u);
    EXPECT_EQ(at100.host().sizeRequests[0], std::make_pair(1500, 755));
    EXPECT_EQ(at100.frame()->getScale(), 1.25);
    EXPECT_EQ(at100.frame()->getWindowWidth(), 1500);
    vst::ERect* rect = nullptr;
    at100.editor().getRect(&rect);
    EXPECT_EQ(rect->right, 1500);
    EXPECT_EQ(rect->bottom, 755);
    EXPECT_EQ(settings.read(), "scale=125\n");

    // The new window works: a knob drag reaches the host.
    at100.startRecording();
    dragUp(at100, "KnobThreshold2", 20);
    EXPECT_TRUE(automates(at100, kMidThreshold)) << hostcalls::describe(at100.calls());

    // A right click goes back, from the smallest round to the largest.
    at100.click(scaleButton(at100), VSTGUI::kRButton);
    at100.idle();
    EXPECT_EQ(at100.frame()->getScale(), 1.0);
    at100.click(scaleButton(at100), VSTGUI::kRButton);
    at100.idle();
    EXPECT_EQ(at100.frame()->getScale(), 2.0);
    EXPECT_EQ(settings.read(), "scale=200\n");

    // Read on open: a new instance's editor opens at the saved scale.
    EditorSession next;
    EXPECT_EQ(next.frame()->getScale(), 2.0);
    next.editor().getRect(&rect);
    EXPECT_EQ(rect->right, 2400);
}

TEST(EditorScaleButton, AHostThatRefusesKeepsAWorkingEditorAtItsSize)
{
    PrivateSettings settings;
    EditorSession s(100);
    s.host().sizeWindowAnswer = 0;
    VSTGUI::CFrame* before = s.frame();
    s.click(scaleButton(s));
    s.idle();
    EXPECT_EQ(s.host().sizeRequests.size(), 1u);
    EXPECT_EQ(s.frame(), before);
    EXPECT_EQ(s.frame()->getScale(), 1.0);
    EXPECT_EQ(s.frame()->getWindowWidth(), kWidth);
    vst::ERect* rect = nullptr;
    s.editor().getRect(&rect);
    EXPECT_EQ(rect->right, kWidth);
    EXPECT_EQ(rect->bottom, kHeight);
    EXPECT_FALSE(fs::exists(settings.file()));

    s.startRecording();
    dragUp(s, "KnobThreshold1", 20);
    EXPECT_TRUE(automates(s, kLowThreshold)) << hostcalls::describe(s.calls());
    // Asked again, it refuses again, and still nothing moves.
    s.click(scaleButton(s));
    s.idle();
    EXPECT_EQ(s.host().sizeRequests.size(), 2u);
    EXPECT_EQ(s.frame(), before);
}

struct SettingsCase {
    const char* name;
    std::string bytes;
    int percent; // 0: none taken, the default applies
};

const SettingsCase kSettingsCases[] = {
    {"Plain", "scale=150\n", 150},
    {"AmongOthersWithCommentAndCrLf", "# editor\r\nother=1\r\nscale=175\r\n", 175},
    {"LastLineWithoutNewline", "scale=200", 200},
    {"Empty", "", 0},
    {"NoValue", "scale=\n", 0},
    {"Word", "scale=large\n", 0},
    {"NotOffered", "scale=130\n", 0},
    {"OutOfRange", "scale=1000\n", 0},
    {"Negative", "scale=-125\n", 0},
    {"Fraction", "scale=1.5\n", 0},
    {"TrailingGarbage", "scale=125abc\n", 0},
    {"SpacedName", "scale = 150\n", 0},
    {"ControlCharacterInValue",
     "scale=1\x01"
     "50\n",
     0},
    {"NulBytes", std::string("scale=150\n\0\0\0", 13), 0},
    {"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
    {"Oversized", std::string(20000, '#') + "\nscale=150\n", 0},
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, GivesTheSavedScaleOrTheDefault)
{
    const SettingsCase& c = GetParam();
    PrivateSettings settings;
    settings.write(c.bytes);
    EXPECT_EQ(APTrisectEditor::savedScalePercent(), c.percent);
    EditorSession s;
    const int expected = c.percent ? c.percent : screenDefault();
    EXPECT_EQ(s.frame()->getScale(), expected / 100.0);
    // A broken file is left alone (nothing is written until the user chooses).
    std::ifstream in(settings.file(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Contents, SettingsFile, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(SettingsFileOnDisk, MissingOrADirectoryMeansTheDefault)
{
    PrivateSettings settings;
    EXPECT_EQ(APTrisectEditor::savedScalePercent(), 0);
    fs::create_directories(settings.file());
    EXPECT_EQ(APTrisectEditor::savedScalePercent(), 0);
    EditorSession s;
    EXPECT_EQ(s.frame()->getScale(), screenDefault() / 100.0);
}

// Where the pointer rests, the tooltip box it brings (editor coordinates),
// empty for none.
VSTGUI::CRect tooltipAfterResting(EditorSession& s, CPoint where)
{
    s.move(where, 0);
    s.idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(650));
    s.idle();
    VSTGUI::CView* box = s.frame()->getOverlayView();
    return box && box->isVisible() ? box->getViewSize() : VSTGUI::CRect();
}

TEST(EditorAtScaleTooltips, ShowWhereTheyShowAt100Percent)
{
    PrivateSettings settings;
    auto places = [](EditorSession& s) {
        return std::vector<CPoint>{s.centreOf("KnobThreshold1"), s.centreOf("EditAttack3"),
                                   s.onDisplay(CPoint(300, 40)), scaleButton(s)};
    };
    EditorSession at100(100), at200(200);
    const std::vector<CPoint> points = places(at100);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const VSTGUI::CRect want = tooltipAfterResting(at100, points[i]);
        ASSERT_FALSE(want.isEmpty());
        const VSTGUI::CRect got = tooltipAfterResting(at200, places(at200)[i]);
        // The same place; the width is the text's as drawn at each size (a
        // few pixels apart), so a box against the right edge keeps that edge.
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.bottom, want.bottom);
        if (want.right == kWidth)
            EXPECT_EQ(got.right, want.right);
        else
            EXPECT_EQ(got.left, want.left);
        EXPECT_NEAR(got.width(), want.width(), want.width() / 20 + 1);
        at100.move(CPoint(0, 0), 0);
        at200.move(CPoint(0, 0), 0);
    }
}

TEST(EditorScaleChoice, TheNearestOfferedPercent)
{
    const std::pair<double, int> cases[] = {{0.5, 100},  {1.0, 100}, {1.1, 100},  {1.13, 125},
                                            {1.25, 125}, {1.4, 150}, {1.75, 175}, {1.9, 200},
                                            {2.0, 200},  {3.0, 200}, {NAN, 100}};
    for (const auto& [factor, percent] : cases)
        EXPECT_EQ(APTrisectEditor::nearestScalePercent(factor), percent) << factor;
}

} // namespace
