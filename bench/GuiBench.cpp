// Timing of the GUI kit's redraw work on the editor's thread (Google Benchmark):
// what one idle costs with a few dirty meters, a whole-window redraw, text;
// and an editor-sized window at each scale (argument: percent), where an idle
// redraw at 200 % should cost no more than four times the one at 100 %; with
// the editor built, Trisect's own editor likewise.
#include "gui/vstgui.h"

#ifdef TRISECT_GUI_BENCH_EDITOR
#include "editor/APTrisectEditor.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst2/VstPlugIn.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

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

// A meter: its lit and unlit parts from one bitmap strip, as the editor's
// gain-reduction meters draw.
class StripMeter : public CControl {
public:
    StripMeter(const CRect& size, CBitmap* strip) : CControl(size, nullptr, 0, strip) {}
    void draw(CDrawContext* context) override
    {
        const CCoord lit = static_cast<CCoord>(value * size.width());
        pBackground->draw(context, CRect(size.left, size.top, size.left + lit, size.bottom), CPoint(0, 0));
        pBackground->draw(context, CRect(size.left + lit, size.top, size.right, size.bottom),
                          CPoint(lit, size.height()));
        setDirty(false);
    }
};

// A read-out: a framed box with a value's text.
class Readout : public CControl {
public:
    using CControl::CControl;
    void draw(CDrawContext* context) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f dB", -40.0f * value);
        context->setFillColor(CColor{13, 12, 11, 255});
        context->setFrameColor(CColor{66, 60, 48, 255});
        context->drawRect(size, kDrawFilledAndStroked);
        context->setFont(kNormalFontSmaller);
        context->setFontColor(CColor{232, 235, 240, 255});
        context->drawString(text, size);
        setDirty(false);
    }
};

// A display composed in an offscreen (grid and a curve), as the crossover
// display draws each time a handle moves.
class ComposedDisplay : public CControl {
public:
    using CControl::CControl;
    void draw(CDrawContext* context) override
    {
        COffscreenContext off(getFrame(), size.width(), size.height(), CColor{13, 12, 11, 255});
        off.setFrameColor(CColor{78, 59, 20, 255});
        for (CCoord x = 0; x < size.width(); x += 40) {
            off.moveTo(CPoint(x, 0));
            off.lineTo(CPoint(x, size.height()));
        }
        off.setDrawMode(kAntialias);
        off.setFrameColor(kWhiteCColor);
        off.setLineWidth(2);
        const CCoord y = static_cast<CCoord>(size.height() * (0.2 + 0.6 * value));
        off.moveTo(CPoint(4, size.height() - 4));
        off.lineTo(CPoint(size.width() / 2, y));
        off.lineTo(CPoint(size.width() - 4, y));
        off.copyFrom(context, size);
        setDirty(false);
    }
};

// A bitmap of one colour at width x height, with its drawing at twice the size.
CBitmap* bitmapWithDouble(CCoord width, CCoord height, CColor colour)
{
    auto* bitmap = new CBitmap(width, height);
    auto* twice = new CBitmap(2 * width, 2 * height);
    for (CBitmap* b : {bitmap, twice}) {
        COffscreenContext paint(nullptr, b, true);
        paint.setFillColor(colour);
        paint.fillRect(CRect(0, 0, b->getWidth(), b->getHeight()));
    }
    bitmap->setHighResolution(twice);
    twice->forget();
    return bitmap;
}

// 1200 x 604 at a scale: background, three meters, nine read-outs and a
// display.
struct ScaledEditor {
    explicit ScaledEditor(double scale) : frame(new CFrame(CRect(0, 0, 1200, 604), nullptr, nullptr, scale))
    {
        CBitmap* background = bitmapWithDouble(1200, 604, CColor{34, 32, 30, 255});
        frame->setBackground(background);
        background->forget();
        CBitmap* strip = bitmapWithDouble(240, 24, CColor{232, 178, 58, 255});
        for (int band = 0; band < 3; ++band) {
            const CCoord x = 80 + band * 348;
            auto* meter = new StripMeter(CRect(x, 440, x + 240, 452), strip);
            meters.push_back(meter);
            frame->addView(meter);
            for (int k = 0; k < 3; ++k) {
                auto* readout = new Readout(CRect(x + k * 70, 550, x + k * 70 + 58, 568), nullptr, 0);
                readouts.push_back(readout);
                frame->addView(readout);
            }
        }
        strip->forget();
        display = new ComposedDisplay(CRect(24, 104, 734, 376), nullptr, 0);
        frame->addView(display);
        frame->idle();
    }
    ~ScaledEditor() { frame->forget(); }
    ScaledEditor(const ScaledEditor&) = delete;
    ScaledEditor& operator=(const ScaledEditor&) = delete;

    CFrame* frame;
    std::vector<CControl*> meters;
    std::vector<CControl*> readouts;
    CControl* display = nullptr;
};

// The idle of an editor whose audio plays: the three meters move, one
// read-out changes; every eighth idle a handle moves on the display.
void IdleRedrawAtScale(benchmark::State& state)
{
    ScaledEditor editor(static_cast<double>(state.range(0)) / 100.0);
    float v = 0;
    int round = 0;
    for (auto _ : state) {
        v = v > 0.9f ? 0.0f : v + 0.01f;
        for (CControl* meter : editor.meters)
            meter->setValue(v);
        editor.readouts[static_cast<std::size_t>(round) % editor.readouts.size()]->setValue(v);
        if (++round % 8 == 0)
            editor.display->setValue(v);
        editor.frame->idle();
    }
}
BENCHMARK(IdleRedrawAtScale)->Arg(100)->Arg(125)->Arg(150)->Arg(175)->Arg(200)->Unit(benchmark::kMicrosecond);

void WholeWindowRedrawAtScale(benchmark::State& state)
{
    ScaledEditor editor(static_cast<double>(state.range(0)) / 100.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.frame->renderImage().getSurface());
}
BENCHMARK(WholeWindowRedrawAtScale)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

#ifdef TRISECT_GUI_BENCH_EDITOR
// Trisect's own editor on an offscreen frame at a scale (argument: percent):
// one idle with the three gain-reduction meters moving, as while audio plays.
class BenchInstance : public TrisectVstPlugIn {
public:
    BenchInstance() : TrisectVstPlugIn(quietHost) { initialize(); }
    COpcodesBasis& table() { return *getOpcodes(); }
    static vst::VstIntPtr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*,
                                    float)
    {
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    }
};

void TrisectEditorIdleAtScale(benchmark::State& state)
{
    BenchInstance instance;
    auto* editor = dynamic_cast<APTrisectEditor*>(instance.getEditor());
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    editor->setHostScale(static_cast<double>(state.range(0)) / 100.0);
    editor->open(nullptr);
    editor->idle();
    float db = 0;
    for (auto _ : state) {
        db = db < -30.0f ? 0.0f : db - 0.7f;
        for (int band = 0; band < 3; ++band)
            instance.table().setPhysical(kGainReductionLow + band,
                                         db * (1.0f + 0.2f * static_cast<float>(band)));
        editor->idle();
    }
    editor->close();
}
BENCHMARK(TrisectEditorIdleAtScale)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
BENCHMARK_MAIN();
