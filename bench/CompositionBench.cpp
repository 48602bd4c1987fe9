// Composing a typical frame: a 1024x640 background, three 400x600 characters with alpha, a
// message panel with its text, and a full-screen effect layer that is mostly clear. Measured in
// the software mode for the whole screen and for a text-only dirty set (the glyphs of one line),
// and in the device mode (always the whole picture). Beside each, in the same run, memcpy of as
// many bytes as the composition writes and, for the whole screen, pixman compositing the same
// layers. Counters: over_memcpy = our time / memcpy's (the goal for a whole screen is 3 or
// less), over_pixman = our time / pixman's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dTextureProvider.h"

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
};

constexpr LayerShape kLayers[] = {
    {1024, 640, 0, 0, true, 1.0},      // background
    {400, 600, 20, 40, false, 0.6},    // three characters
    {400, 600, 312, 40, false, 0.6},   //
    {400, 600, 604, 40, false, 0.6},   //
    {1000, 180, 12, 448, false, 1.0},  // message panel, half transparent
    {960, 150, 32, 464, false, 0.15},  // its text
    {1024, 640, 0, 0, false, 0.05},    // effect: sparse flakes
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

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The frame's layers in one manager, composing into a screen image; in the device mode every
// surface lives on a software device.
struct Frame {
    explicit Frame(bool deviceMode) {
        if (deviceMode) {
            device = std::make_unique<d3dDevice>();
            provider = std::make_unique<d3dTextureProvider>(*device, resources);
            SetSurfaceTextureProvider(provider.get());
        }
        screen.Create(kW, kH, 32);
        u32 seed = 1;
        for (const LayerShape& shape : kLayers) {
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

    // Pixels the composition writes for the current dirty set (layers meeting each rectangle).
    double TouchedPixels(bool wholePicture) const {
        double total = 0;
        std::vector<Rect> areas;
        if (wholePicture || dirty.IsFullScreen()) {
            areas.push_back({0, 0, kW, kH});
        } else {
            for (i32 i = 0; i < dirty.Count(); ++i)
                if (dirty.IsValid(i)) areas.push_back(dirty.At(i));
        }
        for (const Rect& r : areas) {
            for (const auto& l : layers) {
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
// over it.
struct PixmanFrame {
    explicit PixmanFrame(const Frame& frame) : target(static_cast<size_t>(kW) * kH) {
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, target.data(), kW * 4);
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            std::vector<u32> p = frame.pixels[i];
            for (u32& v : p) {
                const u32 a = v >> 24;
                u32 out = a << 24;
                for (int shift = 0; shift < 24; shift += 8)
                    out |= (((v >> shift) & 0xFF) * a / 255) << shift;
                v = out;
            }
            premultiplied.push_back(std::move(p));
            const LayerShape& shape = kLayers[i];
            sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, shape.width, shape.height,
                                                       premultiplied.back().data(),
                                                       shape.width * 4));
        }
    }
    ~PixmanFrame() {
        for (pixman_image_t* s : sources) pixman_image_unref(s);
        pixman_image_unref(dst);
    }
    void Compose() {
        for (size_t i = 0; i < sources.size(); ++i) {
            const LayerShape& shape = kLayers[i];
            pixman_image_composite32(shape.opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, sources[i],
                                     nullptr, dst, 0, 0, 0, 0, shape.x, shape.y, shape.width,
                                     shape.height);
        }
    }
    std::vector<u32> target;
    std::vector<std::vector<u32>> premultiplied;
    std::vector<pixman_image_t*> sources;
    pixman_image_t* dst = nullptr;
};
#endif

void Report(benchmark::State& state, double ours, double copy, double pixman, double pixels) {
    const double n = static_cast<double>(state.iterations());
    state.counters["Mpix/s"] = pixels * n / ours / 1e6;
    state.counters["over_memcpy"] = ours / copy;
    if (pixman > 0) state.counters["over_pixman"] = ours / pixman;
}

void RunFrame(benchmark::State& state, bool deviceMode, bool textOnly) {
    Frame frame(deviceMode);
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
#if defined(VOSK_HAVE_PIXMAN)
    std::unique_ptr<PixmanFrame> reference;
    if (!textOnly) reference = std::make_unique<PixmanFrame>(frame);
#endif
    double ours = 0, copy = 0, pixman = 0;
    for (auto _ : state) {
        markDirty();
        const double s =
            Seconds([&] { frame.manager.ComposeFrame(&frame.screen, true, false, true); });
        state.SetIterationTime(s);
        ours += s;
        copy += Seconds([&] { std::memcpy(to.data(), from.data(), from.size()); });
        benchmark::DoNotOptimize(to.data());
#if defined(VOSK_HAVE_PIXMAN)
        if (reference) pixman += Seconds([&] { reference->Compose(); });
#endif
    }
    Report(state, ours, copy, pixman, pixels);
}

void BM_ComposeSoftwareFullScreen(benchmark::State& state) {
    RunFrame(state, false, false);
}
void BM_ComposeSoftwareTextLine(benchmark::State& state) {
    RunFrame(state, false, true);
}
void BM_ComposeDeviceFullScreen(benchmark::State& state) {
    RunFrame(state, true, false);
}

BENCHMARK(BM_ComposeSoftwareFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSoftwareTextLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeDeviceFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vosk
