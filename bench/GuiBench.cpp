// Timing of the GUI kit's redraw work on the editor's thread (Google Benchmark):
// what one idle costs with a few dirty meters, a whole-window redraw, text.
#include "gui/vstgui.h"

#include <benchmark/benchmark.h>

using namespace VSTGUI;

namespace {

// A view that fills itself, as a meter or display does each time it changes.
class Block : public CControl {
public:
    using CControl::CControl;
    void draw(CDrawContext* context) override
    {
        context->setFillColor(CColor{static_cast<unsigned char>(value * 255), 80, 40, 255});
        context->drawRect(size, kDrawFilled);
        context->setFrameColor(kWhiteCColor);
        context->drawRect(size);
        setDirty(false);
    }
};

// 640 x 400 with a background bitmap and a grid of 40 controls.
struct Editor {
    Editor() : frame(new CFrame(CRect(0, 0, 640, 400), nullptr, nullptr))
    {
        auto* background = new CBitmap(640, 400);
        {
            COffscreenContext paint(nullptr, background, true);
            paint.setFillColor(CColor{60, 60, 60, 255});
            paint.fillRect(CRect(0, 0, 640, 400));
        }
        frame->setBackground(background);
        background->forget();
        for (int i = 0; i < 40; ++i) {
            const CCoord x = 10 + (i % 8) * 78, y = 10 + (i / 8) * 78;
            auto* block = new Block(CRect(x, y, x + 60, y + 60));
            blocks.push_back(block);
            frame->addView(block);
        }
        frame->idle();
    }
    ~Editor() { frame->forget(); }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    CFrame* frame;
    std::vector<Block*> blocks;
};

void IdleWithThreeDirtyControls(benchmark::State& state)
{
    Editor editor;
    float v = 0;
    for (auto _ : state) {
        v = v > 0.9f ? 0.0f : v + 0.01f;
        for (int i = 0; i < 3; ++i)
            editor.blocks[static_cast<std::size_t>(i) * 7]->setValue(v);
        editor.frame->idle();
    }
}
BENCHMARK(IdleWithThreeDirtyControls)->Unit(benchmark::kMicrosecond);

void IdleWithNothingDirty(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state)
        editor.frame->idle();
}
BENCHMARK(IdleWithNothingDirty)->Unit(benchmark::kMicrosecond);

void WholeWindowRedraw(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.frame->renderImage().getSurface());
}
BENCHMARK(WholeWindowRedraw)->Unit(benchmark::kMicrosecond);

void DrawStringInRect(benchmark::State& state)
{
    COffscreenContext context(nullptr, 100, 20);
    context.setFont(kNormalFontVerySmall);
    for (auto _ : state)
        context.drawString("-12.50 dB", CRect(0, 0, 100, 20), true, kCenterText);
}
BENCHMARK(DrawStringInRect)->Unit(benchmark::kMicrosecond);

void PolyLineOf200Segments(benchmark::State& state)
{
    COffscreenContext context(nullptr, 400, 200);
    std::vector<CPoint> pairs;
    for (int i = 0; i < 200; ++i) {
        pairs.emplace_back(2 * i, 100 + (i * 37) % 90);
        pairs.emplace_back(2 * i + 2, 100 + ((i + 1) * 37) % 90);
    }
    context.setFrameColor(kWhiteCColor);
    context.setLineWidth(2);
    for (auto _ : state)
        context.drawLines(pairs.data(), 200);
}
BENCHMARK(PolyLineOf200Segments)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
