// Start-up cost of the UI description: deciphering and reading it, one
// editor load with everything, and a whole instance's creation (which reads
// it twice and applies the factory bank).
#include "description/XmlParser.h"
#include "editor/BitmapTable.h"
#include "editor/CEditorBasis.h"
#include "gui/CBitmap.h"
#include "platform/Resources.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst2/VstPlugIn.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

vst::VstIntPtr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

std::string sealedDescription()
{
    const platform::ResourceData r =
        platform::loadResource("BINARY", APTrisectPlugIn::kDescriptionResourceId);
    return r ? std::string(reinterpret_cast<const char*>(r.data), r.size) : std::string();
}

void BM_Decipher(benchmark::State& state)
{
    const std::string sealed = sealedDescription();
    APTrisectOpcodes table;
    CEditorBasis editor(nullptr, &table, nullptr);
    for (auto _ : state) {
        std::istringstream in(sealed);
        std::ostringstream out;
        editor.decipherDescription(in, out);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sealed.size()));
}
BENCHMARK(BM_Decipher);

void BM_ReadDescription(benchmark::State& state)
{
    const std::string sealed = sealedDescription();
    APTrisectOpcodes table;
    CEditorBasis editor(nullptr, &table, nullptr);
    std::istringstream in(sealed);
    std::ostringstream out;
    editor.decipherDescription(in, out);
    const std::string text = out.str();
    for (auto _ : state) {
        XmlParser parser;
        parser.parse(text);
        benchmark::DoNotOptimize(parser.getControlCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDescription);

// Controls and parameters (flags 2 | 4 | 8), no bitmaps.
void BM_LoadDescription(benchmark::State& state)
{
    APTrisectOpcodes table;
    UIDescriptionInfo info;
    info.firstId = info.currentId = info.lastId = APTrisectPlugIn::kDescriptionResourceId;
    CEditorBasis editor(nullptr, &table, &info);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.loadDescription(info.currentId, 2 | 4 | 8));
}
BENCHMARK(BM_LoadDescription);

// Bitmaps only (flag 1): every PNG of the description made, which reads
// their headers; the pixels wait for the first draw.
void BM_LoadBitmaps(benchmark::State& state)
{
    APTrisectOpcodes table;
    UIDescriptionInfo info;
    info.firstId = info.currentId = info.lastId = APTrisectPlugIn::kDescriptionResourceId;
    CEditorBasis editor(nullptr, &table, &info);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.loadDescription(info.currentId, 1));
}
BENCHMARK(BM_LoadBitmaps)->Unit(benchmark::kMillisecond);

// As BM_LoadBitmaps, and every PNG decoded as its first draw would: what an
// editor's opening pays for its bitmaps.
void BM_LoadAndDecodeBitmaps(benchmark::State& state)
{
    APTrisectOpcodes table;
    UIDescriptionInfo info;
    info.firstId = info.currentId = info.lastId = APTrisectPlugIn::kDescriptionResourceId;
    CEditorBasis editor(nullptr, &table, &info);
    for (auto _ : state) {
        editor.loadDescription(info.currentId, 1);
        const BitmapTable& bitmaps = editor.getBitmaps();
        for (int i = 0; i < bitmaps.getCount(); ++i)
            if (VSTGUI::CBitmap* b = bitmaps.get(bitmaps.getIdAt(i)))
                benchmark::DoNotOptimize(b->getSurface());
    }
}
BENCHMARK(BM_LoadAndDecodeBitmaps)->Unit(benchmark::kMillisecond);

void BM_CreateInstance(benchmark::State& state)
{
    for (auto _ : state) {
        TrisectVstPlugIn plugIn(quietHost);
        plugIn.initialize();
        benchmark::DoNotOptimize(plugIn.getParameter(0));
    }
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
