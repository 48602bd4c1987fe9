// A 400-character message page drawn by the text drawer: once with a cold glyph cache (every
// glyph rasterised, the font created), once with a warm one (the page drawn again). The warm page
// reports its time as a ratio to the cold page measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchRatio.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/text/CTextDrawer.h"
#include "graphics/text/GlyphCache.h"

namespace vosk {
namespace {

// Cp1252 prose with the punctuation the line rules look at; exactly 400 bytes.
std::string MakePage() {
    const std::string prose =
        "\x93I never thought the lighthouse would go dark,\x94 she said, turning the brass key "
        "until the lamp room answered with a low hum. Outside, the tide pulled at the rocks; "
        "gulls argued over the harbour wall. \x93Will it hold until morning?\x94 He didn't "
        "answer at once. The glass was cold under his palm, and somewhere below the keeper's "
        "clock struck nine - slow, deliberate, like someone counting the ships that never came "
        "home again.";
    std::string page = prose;
    while (page.size() < 400) page += " " + prose;
    page.resize(400);
    return page;
}

// A message window: 900 x 200, shadow and word wrap on, the default sizes.
struct PageFixture {
    PageFixture() : page(MakePage()) {
        VOSK_BENCH_REQUIRE(canvas.Create(900, 200, 32));
        const char* face = std::filesystem::exists(kTestFont) ? kTestFont : nullptr;
        drawer.ResetFonts(face, face);
        drawer.SetCanvas(&canvas);
    }

    void Draw() {
        drawer.Reset(true);
        drawer.SetWordWrap(true);
        drawer.SetText(page);
        drawer.InterpretText(true, true, nullptr, true);
        benchmark::DoNotOptimize(canvas.PixelAddress(0, 0));
    }
    void DrawCold() {
        GetGlyphCache().Clear();
        Draw();
    }

    static constexpr const char* kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    std::string page;
    ImageSurface canvas;
    CTextDrawer drawer;
};

void BM_TextPageCold(benchmark::State& state) {
    PageFixture f;
    for (auto _ : state) f.DrawCold();
    state.SetItemsProcessed(state.iterations() * static_cast<i64>(f.page.size()));
}
BENCHMARK(BM_TextPageCold)->Unit(benchmark::kMicrosecond)->MinTime(bench::kMinTime);

// x_reference: warm page time / cold page time (the goal is 0.2 or less: at least five times
// faster); speedup: its inverse.
void BM_TextPageWarm(benchmark::State& state) {
    PageFixture f;
    f.Draw();
    bench::RunWithRatio(
        state, [&] { f.Draw(); }, [&] { f.DrawCold(); });
    GetGlyphCache().Clear();
    state.counters["speedup"] =
        state.counters["x_reference"] > 0 ? 1.0 / state.counters["x_reference"] : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<i64>(f.page.size()));
}
BENCHMARK(BM_TextPageWarm)->Unit(benchmark::kMicrosecond)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
