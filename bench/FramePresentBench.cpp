// The engine's frame on the demo's quay while a line waits: the stage pictures the demo builder
// draws (sky, quay, boats, lamps, railing, the two figures) under a translucent message window,
// with the page's animation moving on each frame (a gull crossing the sky, an eye blinking, a
// mouth talking, a lamp swaying: a few small dirty rectangles). The frame composes and presents
// through the display device in its default (device) mode onto SDL's headless window. Beside
// it, in the same run, the whole picture composed and presented (x_reference): a frame that
// draws or uploads the whole picture again for a few changed pixels brings the ratio near 1.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DisplayDevice.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoOutput.h"
#include "support/MemoryReader.h"
#include "support/ScopedEnv.h"
#include "tools/demo/DemoStage.h"

namespace vosk {
namespace {

// The quay page: the stage pictures and the figures' places in the demo's first scene.
struct QuayPage {
    QuayPage() {
        env.Set("SDL_VIDEODRIVER", "dummy");
        std::string error;
        VOSK_BENCH_REQUIRE(InitPlatformVideo(&error));
        VOSK_BENCH_REQUIRE(window.Create("bench", 1024, 640, &error));
        output = VideoOutput::Create(&window, &error);
        VOSK_BENCH_REQUIRE(output != nullptr);
        layers.SetDirtyList(&dirty);
        // Pictures made after the device live on it, as the game's do.
        VOSK_BENCH_REQUIRE(display.InitDisplayDevice(output.get(), true, 1024, 640, false) == 0);
        VOSK_BENCH_REQUIRE(display.GetPresentMode() == kPresentDevice);
        VOSK_BENCH_REQUIRE(screen.Create(-1, -1, 32));
        display.Attach(&layers, &screen);

        test::MemoryReader reader;
        for (auto& [name, bytes] : demo::StageBackgroundPictures()) reader.Put(name, bytes);
        for (auto& [name, bytes] : demo::StageStandPictures()) reader.Put(name, bytes);
        Add(reader, "stagesky.png", {0, 0}, 0);
        Add(reader, "quay.png", {0, 0}, 10);
        Add(reader, "quayboats.png", {0, 0}, 20);
        Add(reader, "quaylamps.png", {0, 0}, 30);
        mira = Add(reader, "mira.png", {170, 90}, 40);
        Add(reader, "osk.png", {560, 90}, 41);
        Add(reader, "railing.png", {0, 0}, 50);
        // The message window: translucent grey over the lower part of the picture.
        panelPicture = std::make_unique<ImageSurface>();
        VOSK_BENCH_REQUIRE(panelPicture->Create(790, 200, 32));
        panelPicture->Fill(nullptr, 0x808898, 170);
        AddLayer(panelPicture.get(), {17, 428}, 60);
        gullPicture = std::make_unique<ImageSurface>();
        VOSK_BENCH_REQUIRE(gullPicture->Create(40, 12, 32));
        gullPicture->Fill(nullptr, 0x303040, 255);
        gull = AddLayer(gullPicture.get(), {0, 60}, 5);
        display.UpdateScreen(false, true);
    }

    LayerEntry* Add(test::MemoryReader& reader, const std::string& name, Point at, i32 priority) {
        auto picture = std::make_unique<ImageSurface>();
        VOSK_BENCH_REQUIRE(reader.OpenEntry(name.c_str()));
        VOSK_BENCH_REQUIRE(LoadPicture(picture.get(), &reader, true));
        pictures.push_back(std::move(picture));
        return AddLayer(pictures.back().get(), at, priority);
    }

    LayerEntry* AddLayer(ImageSurface* picture, Point at, i32 priority) {
        entries.push_back(std::make_unique<LayerEntry>());
        LayerEntry* layer = entries.back().get();
        layer->InitWithSurface(picture);
        layer->position = at;
        layer->priority = priority;
        layer->scaled = true;
        VOSK_BENCH_REQUIRE(layers.AddLayer(layer));
        return layer;
    }

    // One frame of the waiting page's animation, then the engine's frame.
    void Frame() {
        ++frame;
        const Point at{(frame * 3) % 1024, 60 + (frame / 8) % 6};
        layers.SetPosition(gull, &at, false);
        const Rect eye{130, 130, 146, 140}, mouth{150, 160, 172, 170};
        if (frame % 4 == 0) layers.InvalidateLayer(mira, &eye);
        if (frame % 2 == 0) layers.InvalidateLayer(mira, &mouth);
        const Rect lamp{470, 380, 492, 420};
        layers.InvalidateRect(&lamp, nullptr);
        layers.SetChanged(true);
        display.UpdateScreen(false, true);
    }

    // The same picture composed and presented whole.
    void WholeFrame() {
        dirty.MarkFullScreenDirty();
        layers.SetChanged(true);
        display.UpdateScreen(false, true);
    }

    test::ScopedEnv env;
    PlatformWindow window;
    std::unique_ptr<VideoOutput> output;
    DirtyRectList dirty;
    CLayerManager layers;
    d3dResManager resources;
    DisplayDevice display{resources, &layers};
    ImageSurface screen;
    std::vector<std::unique_ptr<ImageSurface>> pictures;
    std::unique_ptr<ImageSurface> panelPicture, gullPicture;
    std::vector<std::unique_ptr<LayerEntry>> entries;
    LayerEntry* mira = nullptr;
    LayerEntry* gull = nullptr;
    int frame = 0;
};

void BM_WaitingPageFrame_vs_WholeFrame(benchmark::State& state) {
    QuayPage page;
    bench::RunWithRatio(state, [&] { page.Frame(); }, [&] { page.WholeFrame(); });
    state.counters["frames/s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_WaitingPageFrame_vs_WholeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
