// The render device's quads at 1024x640, in the state combinations the compositor and the texture
// mixing draw with, beside memcpy of the same bytes and pixman's operator of the same kind, timed
// in the same run on freshly reset targets (x_memcpy, x_pixman: the reference's time / ours, so
// above 1 is faster). "General" runs the same state through the general per-pixel pipeline, the
// measure of what the specialised loops buy. The texture is a character-like picture (soft-edged
// shapes on a clear ground) over an opaque background.
//
// pixman has no operator for the cross-fade's second pass; OVER through the same mask stands in
// as work of the same kind. The device's overlay chooses its branch on the source, pixman's
// OVERLAY on the destination: similar work, a different result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/Premultiplied.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dQuad.h"

#if defined(VOSK_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace vosk {
namespace {

constexpr i32 kWidth = 1024, kHeight = 640;

std::vector<u32> SpritePixels(i32 width, i32 height) {
    std::mt19937 rng(1);
    std::vector<u32> pixels(static_cast<size_t>(width) * height);
    const double cx = width * 0.5, cy = height * 0.5, radius = std::min(width, height) * 0.4;
    for (i32 y = 0; y < height; ++y) {
        for (i32 x = 0; x < width; ++x) {
            const double edge = std::clamp((radius - std::hypot(x - cx, y - cy)) / 24.0, 0.0, 1.0);
            const u32 alpha = static_cast<u32>(edge * 255);
            const u32 colour = (x * 255 / width) << 16 | (y * 255 / height) << 8 | (rng() & 0xff);
            pixels[static_cast<size_t>(y) * width + x] = alpha << 24 | colour;
        }
    }
    return pixels;
}

std::vector<u32> BackgroundPixels(i32 width, i32 height) {
    std::mt19937 rng(2);
    std::vector<u32> pixels(static_cast<size_t>(width) * height);
    for (u32& p : pixels) p = 0xff000000u | (rng() & 0x00ffffffu);
    return pixels;
}

void Load(d3dTexture& t, const std::vector<u32>& pixels) {
    for (i32 y = 0; y < t.Height(); ++y)
        std::memcpy(t.Row(y), pixels.data() + static_cast<size_t>(y) * t.Width(),
                    static_cast<size_t>(t.Width()) * 4);
}

// The cross-fade's passes: the texel's colour with the diffuse alpha, then weighed against the
// target by the target's alpha.
enum class Kind { Copy, Over, Add, Overlay, MixFirst, MixSecond };

struct QuadCase {
    const char* name;
    Kind kind;
    u32 opacity;
    // The texture's side over the target's: 1 draws texels one to one, 2 stretches.
    i32 shrink;
    bool fastPaths;
};

const QuadCase kCases[] = {
    {"Copy", Kind::Copy, 255, 1, true},
    {"Over", Kind::Over, 255, 1, true},
    {"Over128", Kind::Over, 128, 1, true},
    {"OverStretched", Kind::Over, 255, 2, true},
    {"OverGeneral", Kind::Over, 255, 1, false},
    {"Over128General", Kind::Over, 128, 1, false},
    {"Add", Kind::Add, 255, 1, true},
    {"AddGeneral", Kind::Add, 255, 1, false},
    {"Overlay", Kind::Overlay, 255, 1, true},
    {"OverlayGeneral", Kind::Overlay, 255, 1, false},
    {"MixFirstPass", Kind::MixFirst, 128, 1, true},
    {"MixFirstPassGeneral", Kind::MixFirst, 128, 1, false},
    {"MixSecondPass", Kind::MixSecond, 128, 1, true},
    {"MixSecondPassGeneral", Kind::MixSecond, 128, 1, false},
};

// The device, its target and texture, and pixman images over copies of the same pixels.
struct QuadScene {
    d3dDevice device;
    std::unique_ptr<d3dTexture> target, texture;
    std::vector<u32> backgroundPixels, spritePixels, premultiplied, pixmanDst;
#if defined(VOSK_HAVE_PIXMAN)
    pixman_image_t* pSrc = nullptr;
    pixman_image_t* pDst = nullptr;
    pixman_image_t* pMask = nullptr;
#endif

    explicit QuadScene(const QuadCase& c) {
        const i32 tw = kWidth / c.shrink, th = kHeight / c.shrink;
        VOSK_BENCH_REQUIRE(device.CreateTexture(kWidth, kHeight, kD3dUsageRenderTarget,
                                                d3dPool::Default, &target) == kD3dOk);
        VOSK_BENCH_REQUIRE(device.CreateTexture(tw, th, 0, d3dPool::Default, &texture) == kD3dOk);
        backgroundPixels = BackgroundPixels(kWidth, kHeight);
        spritePixels = SpritePixels(tw, th);
        Load(*texture, spritePixels);
        premultiplied = bench::Premultiplied(spritePixels);
        pixmanDst = backgroundPixels;
#if defined(VOSK_HAVE_PIXMAN)
        pSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, premultiplied.data(), tw * 4);
        pDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixmanDst.data(),
                                        kWidth * 4);
        const pixman_color_t mask{0, 0, 0, static_cast<uint16_t>(c.opacity * 257)};
        pMask = pixman_image_create_solid_fill(&mask);
        if (c.shrink != 1) {
            pixman_transform_t transform;
            pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / c.shrink),
                                        pixman_double_to_fixed(1.0 / c.shrink));
            pixman_image_set_transform(pSrc, &transform);
            pixman_image_set_filter(pSrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
#endif
        device.SetRenderTarget(0, target.get());
        device.SetTexture(0, texture.get());
        device.SetFastPaths(c.fastPaths);
        SetStage(device, 0,
                 {d3dTextureOp::Modulate, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
                  d3dTextureOp::Modulate, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
        DisableStage(device, 1);
        if (c.kind == Kind::Copy) SetBlend(device, false, d3dBlend::One, d3dBlend::Zero);
        if (c.kind == Kind::Over) SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
        if (c.kind == Kind::Add) SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::One);
        if (c.kind == Kind::MixFirst || c.kind == Kind::MixSecond) {
            SetStage(device, 0,
                     {d3dTextureOp::Modulate, d3dTextureArg::Diffuse, d3dTextureArg::Texture,
                      d3dTextureOp::SelectArg1, d3dTextureArg::Diffuse, d3dTextureArg::Texture});
        }
        if (c.kind == Kind::Overlay) {
            SetBlend(device, true, d3dBlend::One, d3dBlend::Zero);
            device.SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(d3dBlendOp::Overlay));
            device.SetRenderState(d3dRenderState::BlendFactor, 0xC0FFFFFFu);
        }
        if (c.kind == Kind::MixFirst) SetBlend(device, true, d3dBlend::One, d3dBlend::Zero);
        if (c.kind == Kind::MixSecond) {
            SetBlend(device, true, d3dBlend::DestAlpha, d3dBlend::InvDestAlpha);
            device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, 1);
            device.SetRenderState(d3dRenderState::SrcBlendAlpha, static_cast<u32>(d3dBlend::One));
            device.SetRenderState(d3dRenderState::DestBlendAlpha, static_cast<u32>(d3dBlend::One));
        }
        VOSK_BENCH_REQUIRE(device.BeginScene() == kD3dOk);
    }
    ~QuadScene() {
        device.EndScene();
#if defined(VOSK_HAVE_PIXMAN)
        pixman_image_unref(pSrc);
        pixman_image_unref(pDst);
        pixman_image_unref(pMask);
#endif
    }
    void Reset() {
        Load(*target, backgroundPixels);
        std::memcpy(pixmanDst.data(), backgroundPixels.data(), backgroundPixels.size() * 4);
    }
};

void QuadBench(benchmark::State& state, const QuadCase& c) {
    QuadScene scene(c);
    const u32 diffuse = WhiteWithAlpha(static_cast<i32>(c.opacity));
    const d3dVertexTL quad[4] = {{0, 0, 0, 1, diffuse, 0, 0},
                                 {kWidth, 0, 0, 1, diffuse, 1, 0},
                                 {0, kHeight, 0, 1, diffuse, 0, 1},
                                 {kWidth, kHeight, 0, 1, diffuse, 1, 1}};
    const auto ours = [&] {
        scene.device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, quad, sizeof(d3dVertexTL));
    };
    const auto reset = [&] { scene.Reset(); };
    // memcpy writes as many bytes as the quad covers.
    const auto copy = [&] {
        std::memcpy(scene.target->Row(0), scene.backgroundPixels.data(),
                    scene.backgroundPixels.size() * 4);
    };
    std::vector<std::function<void()>> sides{ours, copy};
#if defined(VOSK_HAVE_PIXMAN)
    pixman_op_t op = PIXMAN_OP_OVER;
    if (c.kind == Kind::Copy || c.kind == Kind::MixFirst) op = PIXMAN_OP_SRC;
    if (c.kind == Kind::Add) op = PIXMAN_OP_ADD;
    if (c.kind == Kind::Overlay) op = PIXMAN_OP_OVERLAY;
    sides.push_back([&] {
        pixman_image_composite32(op, scene.pSrc, c.opacity < 255 ? scene.pMask : nullptr,
                                 scene.pDst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    });
#endif
    double total = 0;
    for (auto _ : state) {
        reset();
        const double s = bench::Seconds(bench::Clock::kThreadCpu, ours);
        state.SetIterationTime(s);
        total += s;
    }
    bench::TurnOptions options;
    options.reset = reset;
    const bench::TurnResult result = bench::TimeInTurns(sides, options);
    const double pixels = static_cast<double>(kWidth) * kHeight;
    state.counters["Mpix/s"] = pixels * static_cast<double>(state.iterations()) / total / 1e6;
    state.counters["x_memcpy"] = result.ratios[0] > 0 ? 1 / result.ratios[0] : 0;
    if (result.ratios.size() > 1)
        state.counters["x_pixman"] = result.ratios[1] > 0 ? 1 / result.ratios[1] : 0;
}

int RegisterQuadBenches() {
    for (const QuadCase& c : kCases) {
        benchmark::RegisterBenchmark((std::string("BM_DeviceQuad/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { QuadBench(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(bench::kMinTime);
    }
    return 0;
}
const int kRegistered = RegisterQuadBenches();

}  // namespace
}  // namespace vosk
