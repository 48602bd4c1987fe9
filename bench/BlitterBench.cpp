// The compositor's blitters at 1024x640 and 300x600, each layer of pixel routines (scalar, sse2,
// avx2) on its own, beside pixman's operator of the same name and memcpy of the same bytes, all
// timed in the same run on freshly reset destinations. The counters give the rates and the
// ratios (x_pixman = pixman's time / ours, so above 1 is faster than pixman; x_memcpy likewise).
//
// The character-like picture is mostly clear or opaque, where the engine skips most of the work
// and pixman's blend operators do not; the all-translucent ("Dense") picture is the fair case and
// the headline for the blend modes. The engine's overlay chooses its branch on the source (as
// the system's overlay is defined) while pixman's OVERLAY chooses on the destination: similar
// work, a different result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/Premultiplied.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/ScaledCopy.h"
#include "graphics/pixels/CpuFeatures.h"
#include "graphics/pixels/PixelRoutines.h"

#if defined(VOSK_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace vosk {
namespace {

struct Size {
    i32 width, height;
};
constexpr Size kSizes[] = {{1024, 640}, {300, 600}};

// A picture like a character layer: soft-edged opaque shapes on a transparent ground, so that
// every alpha from 0 to 255 occurs, with large runs of 0 and 255. A dense picture has no such runs:
// every pixel is partly transparent (the worst case for both sides).
std::vector<u32> SpritePixels(i32 width, i32 height, u32 seed, bool dense = false) {
    std::mt19937 rng(seed);
    std::vector<u32> pixels(static_cast<std::size_t>(width) * height);
    const double cx = width * 0.5, cy = height * 0.5, radius = std::min(width, height) * 0.4;
    for (i32 y = 0; y < height; ++y) {
        for (i32 x = 0; x < width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double edge = std::clamp((radius - d) / 24.0, 0.0, 1.0);
            const u32 alpha = dense ? 1 + rng() % 254 : static_cast<u32>(edge * 255);
            const u32 colour = (x * 255 / width) << 16 | (y * 255 / height) << 8 | (rng() & 0xff);
            pixels[static_cast<std::size_t>(y) * width + x] = alpha << 24 | colour;
        }
    }
    return pixels;
}

// A background: opaque, varied colours.
std::vector<u32> BackgroundPixels(i32 width, i32 height, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<u32> pixels(static_cast<std::size_t>(width) * height);
    for (u32& p : pixels) p = 0xff000000u | (rng() & 0x00ffffffu);
    return pixels;
}

void Load(ImageSurface& s, const std::vector<u32>& pixels) {
    std::memcpy(s.PixelAddress(0, 0), pixels.data(), pixels.size() * 4);
}

// The routine under test and its references; `reset` runs before each of them, untimed.
struct Timed {
    std::function<void()> ours;
    std::function<void()> pixman;  // empty when there is none
    std::function<void()> memcpy;
    std::function<void()> reset;
};

// Times `ours` in the benchmark's loop (the reported time), then ours and the references in
// turns for the ratios.
void Run(benchmark::State& state, const Timed& t, double pixels) {
    double ours = 0;
    for (auto _ : state) {
        t.reset();
        const double s = bench::Seconds(bench::Clock::kThreadCpu, t.ours);
        state.SetIterationTime(s);
        ours += s;
    }
    std::vector<std::function<void()>> sides{t.ours, t.memcpy};
    if (t.pixman) sides.push_back(t.pixman);
    bench::TurnOptions options;
    options.reset = t.reset;
    const bench::TurnResult result = bench::TimeInTurns(sides, options);
    const double n = static_cast<double>(state.iterations());
    state.counters["Mpix/s"] = pixels * n / ours / 1e6;
    state.counters["x_memcpy"] = result.ratios[0] > 0 ? 1 / result.ratios[0] : 0;
    if (t.pixman) {
        state.counters["pixman_Mpix/s"] = pixels / result.seconds[2] / 1e6;
        state.counters["x_pixman"] = result.ratios[1] > 0 ? 1 / result.ratios[1] : 0;
    }
}

// Source, destination and their pristine copies, plus pixman images over the same memory (the
// pixman source premultiplied, as its formats require).
struct Scene {
    Size size;
    ImageSurface src, dst;
    std::vector<u32> srcPixels, dstPixels, premultiplied, pixmanDst;
#if defined(VOSK_HAVE_PIXMAN)
    pixman_image_t* pSrc = nullptr;
    pixman_image_t* pDst = nullptr;
    pixman_image_t* pMask = nullptr;
#endif

    explicit Scene(Size s, i32 srcWidth = 0, i32 srcHeight = 0, bool dense = false)
        : size(s),
          src(srcWidth ? srcWidth : s.width, srcHeight ? srcHeight : s.height, 32),
          dst(s.width, s.height, 32) {
        srcPixels = SpritePixels(src.GetWidth(), src.GetHeight(), 1, dense);
        dstPixels = BackgroundPixels(s.width, s.height, 2);
        Load(src, srcPixels);
        Load(dst, dstPixels);
        premultiplied = bench::Premultiplied(srcPixels);
        pixmanDst = dstPixels;
#if defined(VOSK_HAVE_PIXMAN)
        pSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.GetWidth(), src.GetHeight(),
                                        premultiplied.data(), src.GetWidth() * 4);
        pDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, pixmanDst.data(),
                                        s.width * 4);
        const pixman_color_t half{0, 0, 0, 128 * 257};
        pMask = pixman_image_create_solid_fill(&half);
#endif
    }
    ~Scene() {
#if defined(VOSK_HAVE_PIXMAN)
        pixman_image_unref(pSrc);
        pixman_image_unref(pDst);
        pixman_image_unref(pMask);
#endif
    }
    void Reset() {
        Load(dst, dstPixels);
        std::memcpy(pixmanDst.data(), dstPixels.data(), dstPixels.size() * 4);
    }
    void Memcpy() {
        std::memcpy(dst.PixelAddress(0, 0), src.PixelAddress(0, 0),
                    static_cast<std::size_t>(size.width) * size.height * 4);
    }
    double Pixels() const {
        return static_cast<double>(size.width) * size.height;
    }
};

struct BlendCase {
    const char* name;
    BinaryPixelRoutine PixelRoutines::*routine;
    int opacity;
    int pixmanOp;  // -1: none
    bool pixmanMask;
};

#if defined(VOSK_HAVE_PIXMAN)
constexpr int kOver = PIXMAN_OP_OVER, kScreen = PIXMAN_OP_SCREEN, kOverlay = PIXMAN_OP_OVERLAY,
              kMultiply = PIXMAN_OP_MULTIPLY, kAdd = PIXMAN_OP_ADD;
#else
constexpr int kOver = -1, kScreen = -1, kOverlay = -1, kMultiply = -1, kAdd = -1;
#endif

// AlphaBlit against OVER; BlitLayerScaled at opacity 128 against OVER through a solid mask of
// alpha 128 (the same opacity scaling); each blend mode against pixman's operator of its name.
const BlendCase kBlendCases[] = {
    {"AlphaBlit", &PixelRoutines::alphaOver_8888_8888, 255, kOver, false},
    {"BlitLayerScaled128", &PixelRoutines::alphaOverScaled_8888_8888, 128, kOver, true},
    {"ScreenBlend", &PixelRoutines::screenBlend_8888_8888, 255, kScreen, false},
    {"OverlayBlend", &PixelRoutines::overlayBlend_8888_8888, 255, kOverlay, false},
    {"MultiplyBlend", &PixelRoutines::multiplyBlend_8888_8888, 255, kMultiply, false},
    {"AddBlend", &PixelRoutines::addBlend_8888_8888, 255, kAdd, false},
    {"AlphaTestBlit", &PixelRoutines::alphaTest_8888_8888, 255, -1, false},
    {"OpacityBlitClipped", &PixelRoutines::maxOpacity_8888_8888, 200, -1, false},
};

void BlendBench(benchmark::State& state, const BlendCase& c, SimdLevel level, Size size,
                bool dense) {
    const PixelRoutines* layer = PixelRoutinesFor(level);
    if (!layer) {
        state.SkipWithError("layer not offered by this processor");
        return;
    }
    Scene scene(size, 0, 0, dense);
    Timed t;
    t.reset = [&] { scene.Reset(); };
    t.ours = [&] {
        (layer->*c.routine)(scene.dst.PixelAddress(0, 0), scene.dst.GetPitch(),
                            scene.src.PixelAddress(0, 0), scene.src.GetPitch(), size.width,
                            size.height, c.opacity);
    };
#if defined(VOSK_HAVE_PIXMAN)
    if (c.pixmanOp >= 0) {
        t.pixman = [&] {
            pixman_image_composite32(static_cast<pixman_op_t>(c.pixmanOp), scene.pSrc,
                                     c.pixmanMask ? scene.pMask : nullptr, scene.pDst, 0, 0, 0, 0,
                                     0, 0, size.width, size.height);
        };
    }
#endif
    t.memcpy = [&] { scene.Memcpy(); };
    Run(state, t, scene.Pixels());
}

// Blit of a whole surface (one memmove) against memcpy of the same bytes (and pixman's SRC copy).
void BlitBench(benchmark::State& state, Size size) {
    Scene scene(size);
    Timed t;
    t.reset = [] {};
    t.ours = [&] { Blit(&scene.dst, &scene.src, nullptr, 0, 0); };
#if defined(VOSK_HAVE_PIXMAN)
    t.pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, scene.pSrc, nullptr, scene.pDst, 0, 0, 0, 0, 0, 0,
                                 size.width, size.height);
    };
#endif
    t.memcpy = [&] { scene.Memcpy(); };
    Run(state, t, scene.Pixels());
}

// Blit of a partial rectangle to an offset between surfaces of different pitches: row by row.
void BlitRowsBench(benchmark::State& state, Size size) {
    Scene scene(size, size.width + 64, size.height);
    const Rect rect{16, 8, size.width - 16, size.height - 8};
    const i32 x = 24, y = 12;
    const i32 w = std::min(rect.Width(), size.width - x),
              h = std::min(rect.Height(), size.height - y);
    Timed t;
    t.reset = [] {};
    t.ours = [&] { Blit(&scene.dst, &scene.src, &rect, x, y); };
#if defined(VOSK_HAVE_PIXMAN)
    t.pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, scene.pSrc, nullptr, scene.pDst, rect.left,
                                 rect.top, 0, 0, x, y, w, h);
    };
#endif
    t.memcpy = [&] {
        std::memcpy(scene.dst.PixelAddress(0, 0), scene.src.PixelAddress(0, 0),
                    static_cast<std::size_t>(w) * h * 4);
    };
    Run(state, t, static_cast<double>(w) * h);
}

// Nearest-neighbour scaling of a 5/8-size source up to the destination, against pixman's SRC
// composite through a scaling transform with the nearest filter.
void ScaledCopyBench(benchmark::State& state, Size size) {
    const i32 sw = size.width * 5 / 8, sh = size.height * 5 / 8;
    Scene scene(size, sw, sh);
#if defined(VOSK_HAVE_PIXMAN)
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(sw) / size.width),
                                pixman_double_to_fixed(double(sh) / size.height));
    pixman_image_set_transform(scene.pSrc, &transform);
    pixman_image_set_filter(scene.pSrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
#endif
    Timed t;
    t.reset = [] {};
    t.ours = [&] { ScaledCopy(&scene.dst, &scene.src, nullptr); };
#if defined(VOSK_HAVE_PIXMAN)
    t.pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, scene.pSrc, nullptr, scene.pDst, 0, 0, 0, 0, 0, 0,
                                 size.width, size.height);
    };
#endif
    t.memcpy = [&] {
        std::memcpy(scene.dst.PixelAddress(0, 0), scene.dstPixels.data(),
                    scene.dstPixels.size() * 4);
    };
    Run(state, t, scene.Pixels());
}

std::string SizeName(Size s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

const bool kRegistered = [] {
    for (Size size : kSizes) {
        for (const BlendCase& c : kBlendCases) {
            for (bool dense : {false, true}) {
                // The dense picture for the operators pixman has.
                if (dense && c.pixmanOp < 0) continue;
                for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
                    const std::string name = std::string(c.name) + (dense ? "Dense/" : "/") +
                                             SimdLevelName(level) + "/" + SizeName(size);
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [&c, level, size, dense](benchmark::State& s) {
                                                     BlendBench(s, c, level, size, dense);
                                                 })
                        ->UseManualTime()
                        ->MinTime(bench::kMinTime);
                }
            }
        }
        benchmark::RegisterBenchmark(("Blit/" + SizeName(size)).c_str(),
                                     [size](benchmark::State& s) { BlitBench(s, size); })
            ->UseManualTime()
            ->MinTime(bench::kMinTime);
        benchmark::RegisterBenchmark(("BlitRows/" + SizeName(size)).c_str(),
                                     [size](benchmark::State& s) { BlitRowsBench(s, size); })
            ->UseManualTime()
            ->MinTime(bench::kMinTime);
        benchmark::RegisterBenchmark(("ScaledCopy/" + SizeName(size)).c_str(),
                                     [size](benchmark::State& s) { ScaledCopyBench(s, size); })
            ->UseManualTime()
            ->MinTime(bench::kMinTime);
    }
    return true;
}();

}  // namespace
}  // namespace vosk
