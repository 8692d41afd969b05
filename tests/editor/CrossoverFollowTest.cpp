// The crossover display follows the crossover parameters at the next idle,
// whatever changed them: the crossover knobs, host automation (from the
// editor's thread or another), a program change, the reset. Read back from
// the display and seen in the rendered window: the band outlines stand at
// the crossovers' new places and no longer at the old ones.
#include "EditorSession.h"

#include "gui/PixelImage.h"
#include "plugin/APTrisectOpcodes.h"
#include "views/CFrequencyPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using editorsession::EditorSession;
using VSTGUI::CPoint;

namespace {

// The crossovers far from every factory program's.
void crossoversToTheTop(EditorSession& s)
{
    s.hostSets(kCrossoverFreq2, 0.98f);
    s.hostSets(kCrossoverFreq1, 0.9f);
}

struct Source {
    const char* what;
    std::function<void(EditorSession&)> setUp; // before the old places are read
    std::function<void(EditorSession&)> change;
};

const Source kSources[] = {
    {"the lower crossover's knob turned",
     {},
     [](EditorSession& s) {
         const CPoint c = s.centreOf("KnobCrossover1");
         s.drag(c, CPoint(c.x, c.y - 30));
     }},
    {"the upper crossover's knob turned down",
     {},
     [](EditorSession& s) {
         const CPoint c = s.centreOf("KnobCrossover2");
         s.drag(c, CPoint(c.x, c.y + 24));
     }},
    {"host automation",
     {},
     [](EditorSession& s) {
         s.hostSets(kCrossoverFreq1, 0.2f);
         s.hostSets(kCrossoverFreq2, 0.8f);
     }},
    {"host automation from another thread",
     {},
     [](EditorSession& s) {
         std::thread host([&s] {
             s.hostSets(kCrossoverFreq2, 0.75f);
             s.hostSets(kCrossoverFreq1, 0.5f);
         });
         host.join();
     }},
    {"a program change", crossoversToTheTop, [](EditorSession& s) { s.hostSetsProgram(1); }},
    {"the reset", crossoversToTheTop, [](EditorSession& s) { s.click(s.centreOf("ButtonGlobalReset")); }},
};

// A band outline's vertical edge crosses this row of the display.
bool outlineAt(const VSTGUI::PixelImage& image, const CPoint& displayOrigin, int x, int row)
{
    for (int dx = -1; dx <= 1; ++dx) {
        const VSTGUI::CColor c = image.pixel(displayOrigin.x + x + dx, displayOrigin.y + row);
        if (std::min({c.red, c.green, c.blue}) > 150)
            return true;
    }
    return false;
}

std::string snapshotPath(const std::string& what)
{
    const std::string folder = "editor-snapshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string name = what;
    std::replace(name.begin(), name.end(), ' ', '-');
    std::replace(name.begin(), name.end(), '\'', '-');
    return folder + "/crossover-" + name + ".png";
}

TEST(CrossoverFollow, TheDisplayFollowsEveryChangeOfTheCrossoversAtTheNextIdle)
{
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.what);
        EditorSession s;
        if (source.setUp)
            source.setUp(s);
        s.idle();
        CFrequencyPlot2& display = s.display();
        const int before[2] = {display.getFrequencyPoint(1).x, display.getFrequencyPoint(2).x};

        source.change(s);
        s.idle();
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(display.getFrequency(j), s.table().getPhysical(kCrossoverFreq1 + j - 1), 1e-4f)
                << "crossover " << j;
        const int after[2] = {display.getFrequencyPoint(1).x, display.getFrequencyPoint(2).x};
        EXPECT_TRUE(std::abs(after[0] - before[0]) > 6 || std::abs(after[1] - before[1]) > 6)
            << "the change moves a crossover";
        EXPECT_FALSE(display.isDirty()) << "the idle drew it";

        // The window as the user sees it.
        const VSTGUI::PixelImage image = s.frame()->getImage();
        image.savePng(snapshotPath(source.what));
        const CPoint origin(display.getViewSize().left, display.getViewSize().top);
        const int row = display.getPlotArea().bottom - 12;
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("crossover " + std::to_string(k + 1));
            EXPECT_TRUE(outlineAt(image, origin, after[k], row)) << "no outline at x " << after[k];
            const bool stillAnEdge =
                std::abs(before[k] - after[0]) <= 4 || std::abs(before[k] - after[1]) <= 4;
            if (!stillAnEdge) {
                EXPECT_FALSE(outlineAt(image, origin, before[k], row))
                    << "an outline left at x " << before[k];
            }
        }
    }
}

} // namespace
