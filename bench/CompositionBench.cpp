// Composing a typical frame: a 1024x640 background, three 400x600 characters with alpha, a
// message panel with its text, and a full-screen effect layer that is mostly clear. Measured in
// the software mode for the whole screen and for a text-only dirty set (the glyphs of one line),
// and in the device mode (always the whole picture); and the same frame with a half-transparent
// character, a screen-blended effect layer and an overlay layer. Beside each, in the same run,
// memcpy of as many bytes as the composition writes and, for the whole screen, pixman
// compositing the same layers; and a stage with four full-height character layers moving at
// once. Counters: over_memcpy = our time / memcpy's (the goal for a whole screen is 3 or less),
// over_pixman = our time / pixman's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/Premultiplied.h"
#include "graphics/ManualGraphicsClock.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dTextureProvider.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngWriter.h"
#include "stage/CCharLayerManager.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"

#if defined(VOSK_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace vosk {
namespace {

constexpr i32 kW = 1024;
constexpr i32 kH = 640;

struct LayerShape {
    i32 width, height, x, y;
    bool opaque;
    double coverage;  // share of pixels that are not clear
    i32 opacity = kUnscaledOpacity;
    i32 blendMode = kBlendNormal;
};

using Shapes = std::vector<LayerShape>;

const Shapes kLayers = {
    {1024, 640, 0, 0, true, 1.0},      // background
    {400, 600, 20, 40, false, 0.6},    // three characters
    {400, 600, 312, 40, false, 0.6},   //
    {400, 600, 604, 40, false, 0.6},   //
    {1000, 180, 12, 448, false, 1.0},  // message panel, half transparent
    {960, 150, 32, 464, false, 0.15},  // its text
    {1024, 640, 0, 0, false, 0.05},    // effect: sparse flakes
};

// The same scene with the scaled and blended paths: the middle character half transparent, the
// flakes screen-blended, and a translucent overlay layer lighting the whole picture.
const Shapes kBlendedLayers = {
    {1024, 640, 0, 0, true, 1.0},
    {400, 600, 20, 40, false, 0.6},
    {400, 600, 312, 40, false, 0.6, 128},
    {400, 600, 604, 40, false, 0.6},
    {1000, 180, 12, 448, false, 1.0},
    {960, 150, 32, 464, false, 0.15},
    {1024, 640, 0, 0, false, 0.05, 255, kBlendScreen},
    {1024, 640, 0, 0, false, 1.0, 255, kBlendOverlay},
};

std::vector<u32> LayerPixels(const LayerShape& shape, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<u32> pixels(static_cast<size_t>(shape.width) * shape.height);
    const double cx = shape.width / 2.0, cy = shape.height / 2.0;
    for (i32 y = 0; y < shape.height; ++y) {
        for (i32 x = 0; x < shape.width; ++x) {
            const u32 colour = rng() & 0x00FFFFFFu;
            u32 alpha = 255;
            if (!shape.opaque) {
                if (shape.coverage >= 1.0) {
                    alpha = 0x80;
                } else if (shape.coverage > 0.5) {
                    // A soft-edged figure.
                    const double d = std::hypot((x - cx) / cx, (y - cy) / cy);
                    alpha = static_cast<u32>(std::clamp((0.9 - d) * 10.0, 0.0, 1.0) * 255);
                } else {
                    alpha = (rng() % 1000) < shape.coverage * 1000 ? rng() & 0xFF : 0;
                }
            }
            pixels[static_cast<size_t>(y) * shape.width + x] = alpha << 24 | colour;
        }
    }
    return pixels;
}

// Pixels the composition writes for the dirty set (layers meeting each rectangle), or for the
// whole picture.
double TouchedPixels(const DirtyRectList& dirty, const std::vector<const LayerEntry*>& layers,
                     bool wholePicture) {
    double total = 0;
    std::vector<Rect> areas;
    if (wholePicture || dirty.IsFullScreen()) {
        areas.push_back({0, 0, kW, kH});
    } else {
        for (i32 i = 0; i < dirty.Count(); ++i)
            if (dirty.IsValid(i)) areas.push_back(dirty.At(i));
    }
    for (const Rect& r : areas) {
        for (const LayerEntry* l : layers) {
            const i32 left = std::max(r.left, l->position.x);
            const i32 top = std::max(r.top, l->position.y);
            const i32 right = std::min(r.right, l->position.x + l->sourceRect.Width());
            const i32 bottom = std::min(r.bottom, l->position.y + l->sourceRect.Height());
            if (left < right && top < bottom)
                total += static_cast<double>(right - left) * (bottom - top);
        }
    }
    return total;
}

// The frame's layers in one manager, composing into a screen image; in the device mode every
// surface lives on a software device.
struct Frame {
    Frame(const Shapes& shapes, bool deviceMode) : shapes(shapes) {
        if (deviceMode) {
            device = std::make_unique<d3dDevice>();
            provider = std::make_unique<d3dTextureProvider>(*device, resources);
            SetSurfaceTextureProvider(provider.get());
        }
        VOSK_BENCH_REQUIRE(screen.Create(kW, kH, 32));
        u32 seed = 1;
        for (const LayerShape& shape : shapes) {
            pixels.push_back(LayerPixels(shape, seed++));
            auto surface = std::make_unique<ImageSurface>(shape.width, shape.height, 32);
            for (i32 y = 0; y < shape.height; ++y)
                std::memcpy(surface->PixelAddress(0, y),
                            pixels.back().data() + static_cast<size_t>(y) * shape.width,
                            static_cast<size_t>(shape.width) * 4);
            auto layer = std::make_unique<LayerEntry>();
            layer->InitWithSurface(surface.get());
            layer->position = {shape.x, shape.y};
            layer->scaled = !shape.opaque;
            layer->opacity = shape.opacity;
            layer->blendMode = shape.blendMode;
            layer->priority = static_cast<i32>(layers.size());
            manager.AddLayer(layer.get());
            surfaces.push_back(std::move(surface));
            layers.push_back(std::move(layer));
        }
        if (deviceMode) {
            SetSurfaceTextureProvider(nullptr);
            manager.SetPresentMode(kPresentDevice, device.get());
        }
        manager.SetDirtyList(&dirty);
        // The first composition brings every picture onto the device; later frames find them there.
        dirty.MarkFullScreenDirty();
        manager.ComposeFrame(&screen, true, false, true);
        dirty.Clear();
    }

    double TouchedPixels(bool wholePicture) const {
        std::vector<const LayerEntry*> listed;
        for (const auto& l : layers) listed.push_back(l.get());
        return vosk::TouchedPixels(dirty, listed, wholePicture);
    }

    const Shapes& shapes;
    d3dResManager resources;
    std::unique_ptr<d3dDevice> device;
    std::unique_ptr<d3dTextureProvider> provider;
    DirtyRectList dirty;
    CLayerManager manager;
    ImageSurface screen;
    std::vector<std::vector<u32>> pixels;
    std::vector<std::unique_ptr<ImageSurface>> surfaces;
    std::vector<std::unique_ptr<LayerEntry>> layers;
};

// The glyph boxes of one line of text: what a message panel invalidates per frame.
void MarkTextLine(DirtyRectList& dirty) {
    for (i32 i = 0; i < 24; ++i) {
        const Rect glyph{40 + 23 * i, 474, 40 + 23 * i + 22, 502};
        dirty.AddDirtyRect(glyph);
    }
}

#if defined(VOSK_HAVE_PIXMAN)
// pixman compositing the same layers: the background copied, the rest premultiplied and laid
// over it with the operator of their blend mode, scaled opacities through a solid mask.
pixman_op_t PixmanOperator(const LayerShape& shape) {
    if (shape.opaque) return PIXMAN_OP_SRC;
    switch (shape.blendMode) {
        case kBlendScreen:
            return PIXMAN_OP_SCREEN;
        case kBlendOverlay:
            return PIXMAN_OP_OVERLAY;
        case kBlendMultiply:
            return PIXMAN_OP_MULTIPLY;
        case kBlendAdd:
            return PIXMAN_OP_ADD;
        default:
            return PIXMAN_OP_OVER;
    }
}

struct PixmanFrame {
    explicit PixmanFrame(const Frame& frame)
        : shapes(frame.shapes), target(static_cast<size_t>(kW) * kH) {
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, target.data(), kW * 4);
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            premultiplied.push_back(bench::Premultiplied(frame.pixels[i]));
            const LayerShape& shape = shapes[i];
            sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, shape.width, shape.height,
                                                       premultiplied.back().data(),
                                                       shape.width * 4));
            pixman_image_t* mask = nullptr;
            if (shape.opacity < 255) {
                const auto alpha = static_cast<uint16_t>(shape.opacity * 257);
                const pixman_color_t colour{0, 0, 0, alpha};
                mask = pixman_image_create_solid_fill(&colour);
            }
            masks.push_back(mask);
        }
    }
    ~PixmanFrame() {
        for (pixman_image_t* s : sources) pixman_image_unref(s);
        for (pixman_image_t* m : masks)
            if (m) pixman_image_unref(m);
        pixman_image_unref(dst);
    }
    void Compose() {
        for (size_t i = 0; i < sources.size(); ++i) {
            const LayerShape& shape = shapes[i];
            pixman_image_composite32(PixmanOperator(shape), sources[i], masks[i], dst, 0, 0, 0, 0,
                                     shape.x, shape.y, shape.width, shape.height);
        }
    }
    const Shapes& shapes;
    std::vector<u32> target;
    std::vector<std::vector<u32>> premultiplied;
    std::vector<pixman_image_t*> sources;
    std::vector<pixman_image_t*> masks;
    pixman_image_t* dst = nullptr;
};
#endif

// Composes in the benchmark's loop (the reported time), then in turns with memcpy of as many
// bytes and, for the whole screen, pixman's composition of the same layers.
void RunFrame(benchmark::State& state, const Shapes& shapes, bool deviceMode, bool textOnly) {
    Frame frame(shapes, deviceMode);
    const auto markDirty = [&] {
        frame.dirty.Clear();
        if (textOnly)
            MarkTextLine(frame.dirty);
        else
            frame.dirty.MarkFullScreenDirty();
    };
    markDirty();
    const double pixels = frame.TouchedPixels(deviceMode);
    std::vector<u8> from(static_cast<size_t>(pixels) * 4, 1), to(from.size());
    const auto compose = [&] { frame.manager.ComposeFrame(&frame.screen, true, false, true); };
    for (auto _ : state) {
        markDirty();
        state.SetIterationTime(bench::Seconds(bench::Clock::kThreadCpu, compose));
    }
    std::vector<std::function<void()>> sides{compose, [&] {
                                                 std::memcpy(to.data(), from.data(), from.size());
                                                 benchmark::DoNotOptimize(to.data());
                                             }};
#if defined(VOSK_HAVE_PIXMAN)
    std::unique_ptr<PixmanFrame> reference;
    if (!textOnly) {
        reference = std::make_unique<PixmanFrame>(frame);
        sides.push_back([&] { reference->Compose(); });
    }
#endif
    bench::TurnOptions options;
    options.reset = markDirty;
    const bench::TurnResult result = bench::TimeInTurns(sides, options);
    state.counters["Mpix/s"] = pixels / result.seconds[0] / 1e6;
    state.counters["over_memcpy"] = result.ratios[0];
    if (result.ratios.size() > 1) state.counters["over_pixman"] = result.ratios[1];
}

void BM_ComposeSoftwareFullScreen(benchmark::State& state) {
    RunFrame(state, kLayers, false, false);
}
void BM_ComposeSoftwareBlendedFullScreen(benchmark::State& state) {
    RunFrame(state, kBlendedLayers, false, false);
}
void BM_ComposeSoftwareTextLine(benchmark::State& state) {
    RunFrame(state, kLayers, false, true);
}
void BM_ComposeDeviceFullScreen(benchmark::State& state) {
    RunFrame(state, kLayers, true, false);
}

BENCHMARK(BM_ComposeSoftwareFullScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);
BENCHMARK(BM_ComposeSoftwareBlendedFullScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);
BENCHMARK(BM_ComposeSoftwareTextLine)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(bench::kMinTime);
BENCHMARK(BM_ComposeDeviceFullScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);

// The stage with four full-height characters moving at once, through the character layers
// themselves: a 1024x640 background and four 400x640 soft-edged figures of the character-layer
// manager, each on a slow timed move. Every frame the moves step (outside the timed part) and
// the frame is composed over the dirty set they leave; the reference copies as many bytes as
// that composition touches.
constexpr i32 kCharacterWidth = 400;

struct MovingCharacters {
    MovingCharacters() : chars(&manager) {
        SetGraphicsClock(&clock);
        SetPictureArchiveReader(kCharPictureSlot, &reader);
        const LayerShape figure{kCharacterWidth, kH, 0, 0, false, 0.6};
        for (int i = 0; i < 4; ++i) {
            const std::string name = "figure" + std::to_string(i) + ".png";
            reader.Put(name, EncodedPicture(LayerPixels(figure, 20 + i), kCharacterWidth, kH));
            VOSK_BENCH_REQUIRE(chars.LoadChar(i + 1, name, "", ""));
            chars.ShowById(i + 1, 200 + 210 * i, 0, false);
        }
        VOSK_BENCH_REQUIRE(background.Create(kW, kH, 32));
        const std::vector<u32> sky = LayerPixels({kW, kH, 0, 0, true, 1.0}, 7);
        for (i32 y = 0; y < kH; ++y)
            std::memcpy(background.PixelAddress(0, y), sky.data() + static_cast<size_t>(y) * kW,
                        static_cast<size_t>(kW) * 4);
        stage.InitWithSurface(&background);
        manager.AddLayer(&stage);
        VOSK_BENCH_REQUIRE(screen.Create(kW, kH, 32));
        manager.SetDirtyList(&dirty);
        dirty.MarkFullScreenDirty();
        manager.ComposeFrame(&screen, true, false, true);
        dirty.Clear();
    }
    ~MovingCharacters() {
        chars.ClearCharLayers(0, 0, false);
        SetPictureArchiveReader(kCharPictureSlot, nullptr);
        SetGraphicsClock(nullptr);
    }
    // One frame's step of every move; the dirty set it leaves. The figures walk 200 pixels
    // back and forth at 2 pixels a tick, neighbours in opposite directions.
    void Step() {
        dirty.Clear();
        clock.AdvanceTicks(1);
        for (int i = 0; i < 4; ++i) {
            if (chars.FindById(i + 1)->IsMoving()) continue;
            CCharLayer::Move move;
            move.x = ((i + rounds) % 2 ? -200 : 200), move.relative = true, move.duration = 100;
            chars.MoveLayer(i + 1, move);
            if (i == 3) ++rounds;
        }
        chars.UpdateAll();
    }
    std::vector<const LayerEntry*> Layers() const {
        std::vector<const LayerEntry*> layers{&stage};
        for (int i = 0; i < 4; ++i) layers.push_back(&chars.FindById(i + 1)->Main());
        return layers;
    }
    static std::vector<u8> EncodedPicture(const std::vector<u32>& pixels, i32 w, i32 h) {
        ImageSurface picture(w, h, 32);
        for (i32 y = 0; y < h; ++y)
            std::memcpy(picture.PixelAddress(0, y), pixels.data() + static_cast<size_t>(y) * w,
                        static_cast<size_t>(w) * 4);
        const std::string path = folder / "figure.png";
        VOSK_BENCH_REQUIRE(SaveSurfacePng(&picture, path));
        std::ifstream in(path, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }

    static inline test::TempDir folder;
    int rounds = 0;
    ManualGraphicsClock clock;
    test::MemoryReader reader;
    DirtyRectList dirty;
    CLayerManager manager;
    CCharLayerManager chars;
    ImageSurface background, screen;
    LayerEntry stage;
};

void BM_ComposeMovingCharacters(benchmark::State& state) {
    MovingCharacters frame;
    // The first step starts the moves; the second moves every figure.
    frame.Step();
    frame.Step();
    // The reference turns redo the dirty set of one step.
    std::vector<Rect> stepped;
    for (i32 i = 0; i < frame.dirty.Count(); ++i)
        if (frame.dirty.IsValid(i)) stepped.push_back(frame.dirty.At(i));
    const bool full = frame.dirty.IsFullScreen();
    const double pixels = TouchedPixels(frame.dirty, frame.Layers(), false);
    std::vector<u8> from(static_cast<size_t>(pixels) * 4, 1), to(from.size());
    const auto compose = [&] { frame.manager.ComposeFrame(&frame.screen, true, false, true); };
    for (auto _ : state) {
        frame.Step();
        state.SetIterationTime(bench::Seconds(bench::Clock::kThreadCpu, compose));
    }
    bench::TurnOptions options;
    options.reset = [&] {
        frame.dirty.Clear();
        if (full) frame.dirty.MarkFullScreenDirty();
        for (const Rect& r : stepped) frame.dirty.AddDirtyRect(r);
    };
    const bench::TurnResult result =
        bench::TimeInTurns({compose,
                            [&] {
                                std::memcpy(to.data(), from.data(), from.size());
                                benchmark::DoNotOptimize(to.data());
                            }},
                           options);
    state.counters["Mpix/s"] = pixels / result.seconds[0] / 1e6;
    state.counters["over_memcpy"] = result.ratios[0];
}

BENCHMARK(BM_ComposeMovingCharacters)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
