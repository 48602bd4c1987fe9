// The script engine's two hot roads. Loading a 1 MiB script (decipher, split into lines, expand
// macros, tokenize, build statements) against deciphering the same entry and splitting it at
// line ends with memchr. One engine frame while a page types out (the engine's step, the glyph
// drawn, the changed rectangles composed) against a memcpy of one 1024x640 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "core/ArcFourDummyFileReader.h"
#include "graphics/pictures/ImageSurface.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// About 1 MiB of a realistic script: stage changes, speakers, messages, labels and choices.
std::string MakeBigScript() {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        text += ".stage * harbour.png 0 0\n";
        text += ".message " + std::to_string(i) +
                " * Mira The lamps of the harbour town flicker on, one by one, and the tide "
                "pulls at the rocks below the quay.\n";
        text += "; a comment between the lines\n";
        text += ".label l" + std::to_string(i) + "\n";
        text += ".select Lighthouse:l" + std::to_string(i) + " Market:l" + std::to_string(i) + "\n";
    }
    return text;
}

// Runs the fixture's set-up outside a test.
class BenchEngine : public test::EngineFixture {
  public:
    void TestBody() override {}
    using EngineFixture::archive;
    using EngineFixture::Build;
    using EngineFixture::clock;
    using EngineFixture::engine;
    using EngineFixture::layers;
    using EngineFixture::reader;
};

void BM_LoadScript_vs_DecipherAndSplit(benchmark::State& state) {
    BenchEngine f;
    f.archive.Add("big.sc", MakeBigScript());
    f.Build();
    const ScriptPoolSetup setup = f.archive.Setup(f.reader);
    auto load = [&] {
        ScriptPool pool(setup);
        benchmark::DoNotOptimize(pool.Open("big.sc", false));
    };
    auto reference = [&] {
        f.reader->OpenEntry("big.sc");
        ArcFourDummyFileReader plain;
        VOSK_BENCH_REQUIRE(plain.Load(f.reader, setup.scriptKey.c_str()));
        f.reader->CloseEntry();
        std::vector<u8> bytes(plain.GetSize());
        plain.Read(bytes.data(), static_cast<u32>(bytes.size()));
        size_t lines = 0;
        const u8* at = bytes.data();
        const u8* end = at + bytes.size();
        while (at < end) {
            const void* next = std::memchr(at, '\n', static_cast<size_t>(end - at));
            if (!next) break;
            at = static_cast<const u8*>(next) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    };
    bench::RunWithRatio(state, load, reference);
}
BENCHMARK(BM_LoadScript_vs_DecipherAndSplit)->Unit(benchmark::kMillisecond);

void BM_TypingFrame_vs_FrameMemcpy(benchmark::State& state) {
    BenchEngine f;
    std::string page = ".panel 10\n.message 1 * Mira ";
    for (int i = 0; i < 40; ++i) page += "The lamps flicker on. ";
    f.archive.Add("page.sc", page + "\n");
    f.Build();
    VOSK_BENCH_REQUIRE(f.engine->StartScriptAtLabel("page.sc"));
    // Past the panel's change into mode 10, to the typing of the page.
    for (int i = 0; i < 1000 && f.engine->GetState() != kStateTyping; ++i) {
        f.engine->Update();
        f.clock.OnTick();
    }
    const std::string text = f.engine->GetMessageText();
    ImageSurface screen;
    VOSK_BENCH_REQUIRE(screen.Create(1024, 640, 32));
    f.layers.ComposeFrame(&screen, true, false, false);
    // One frame: three ticks of the clock (a glyph is due), the engine's step, the changed
    // rectangles composed. A page that has typed out starts again.
    auto frame = [&] {
        f.clock.OnTick();
        f.clock.OnTick();
        f.clock.OnTick();
        if (f.engine->GetState() != kStateTyping)
            f.engine->ShowMessage(1, "*", "Mira", text, false);
        f.engine->Update();
        f.layers.ComposeFrame(&screen, true, false, false);
    };
    std::vector<u8> source(1024 * 640 * 4, 0x5A);
    std::vector<u8> target(source.size());
    auto reference = [&] {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    };
    bench::RunWithRatio(state, frame, reference);
}
BENCHMARK(BM_TypingFrame_vs_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vosk
