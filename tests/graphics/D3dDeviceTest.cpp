/*
 * Exercises a Direct3D-style device object through its texture pools, locking, uploads and
 * read-backs, rectangle copies and fills, device loss and reset, and the drawing of screen-aligned
 * quads. Textures are read and written directly through Row(y), one u32 per pixel with alpha in
 * the top byte, so expected pixels can be checked without going through the device. The QuadTest
 * fixture opens a scene on a 64 x 48 render target for each quad test. Its draw tests set
 * texture-stage and blend states, draw with DrawPrimitiveUP, and compare the result with pixels
 * worked out by hand or with the same draw made with fast paths switched off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dDrawState.h"
#include "graphics/device/d3dQuad.h"

namespace vosk {
namespace {

// Reports a non-fatal failure if creation does not return kD3dOk, but still returns whatever
// pointer CreateTexture left, which may be null; callers dereference it without checking.
std::unique_ptr<d3dTexture> Make(d3dDevice& device, i32 w, i32 h, u32 usage, d3dPool pool) {
    std::unique_ptr<d3dTexture> t;
    EXPECT_EQ(device.CreateTexture(w, h, usage, pool, &t), kD3dOk);
    return t;
}

// Render targets must live in the default pool: the limits test below expects a system-memory
// render target to be refused.
std::unique_ptr<d3dTexture> Target(d3dDevice& device, i32 w, i32 h) {
    return Make(device, w, h, kD3dUsageRenderTarget, d3dPool::Default);
}

// A quarter of the texels get alpha 0 and a quarter alpha 255, the values most likely to take
// special branches in blending; the rest get a random alpha, and every texel gets random colour
// bits.
void FillRandom(d3dTexture& t, std::mt19937& random) {
    for (i32 y = 0; y < t.Height(); ++y)
        for (i32 x = 0; x < t.Width(); ++x) {
            const u32 pick = random() % 4;
            const u32 alpha = pick == 0 ? 0 : pick == 1 ? 255 : (random() & 0xFF);
            t.Row(y)[x] = (random() & 0xFFFFFF) | (alpha << 24);
        }
}

// Width 513 is one past the 512 cap and is refused without setting the out pointer, while exactly
// 512 x 512 is accepted; the live count of default-pool textures drops back to zero once the
// texture is destroyed.
TEST(d3dDevice, CreatesTexturesWithinItsLimits) {
    d3dDeviceOptions options;
    options.caps.maxTextureWidth = 512;
    options.caps.maxTextureHeight = 512;
    d3dDevice device(options);
    std::unique_ptr<d3dTexture> t;
    EXPECT_EQ(device.CreateTexture(513, 10, 0, d3dPool::SystemMem, &t), kD3dErrInvalidCall);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(device.CreateTexture(0, 10, 0, d3dPool::SystemMem, &t), kD3dErrInvalidCall);
    EXPECT_EQ(device.CreateTexture(8, 8, kD3dUsageRenderTarget, d3dPool::SystemMem, &t),
              kD3dErrInvalidCall);
    EXPECT_EQ(device.CreateTexture(512, 512, kD3dUsageRenderTarget, d3dPool::Default, &t), kD3dOk);
    EXPECT_EQ(device.LiveDefaultPoolTextures(), 1);
    t.reset();
    EXPECT_EQ(device.LiveDefaultPoolTextures(), 0);
}

// Only system-memory textures can be locked. The pitch of 16 bytes is 4 pixels of 4 bytes. A
// read-only lock leaves the dirty area empty, a writable lock marks the whole 4 x 4 texture dirty,
// and a second lock or a second unlock is refused.
TEST(d3dDevice, OnlySystemMemoryTexturesLock) {
    d3dDevice device;
    auto rt = Target(device, 4, 4);
    auto sys = Make(device, 4, 4, kD3dUsageDynamic, d3dPool::SystemMem);
    d3dLockedRect locked;
    EXPECT_EQ(rt->LockRect(&locked, 0), kD3dErrInvalidCall);
    EXPECT_EQ(sys->LockRect(&locked, kD3dLockReadOnly), kD3dOk);
    EXPECT_EQ(locked.pitch, 16);
    EXPECT_TRUE(sys->DirtyRect().IsEmpty());
    EXPECT_EQ(sys->LockRect(&locked, 0), kD3dErrInvalidCall);
    EXPECT_EQ(sys->UnlockRect(), kD3dOk);
    EXPECT_EQ(sys->UnlockRect(), kD3dErrInvalidCall);
    EXPECT_EQ(sys->LockRect(&locked, 0), kD3dOk);
    EXPECT_EQ(sys->DirtyRect(), (Rect{0, 0, 4, 4}));
    // A locked texture cannot be uploaded.
    EXPECT_EQ(device.UpdateTexture(sys.get(), rt.get()), kD3dErrInvalidCall);
    sys->UnlockRect();
}

// Each texel holds y * 8 + x under an opaque alpha, so a texel's value shows where it came from.
TEST(d3dDevice, UploadsTheDirtyAreaAndReadsRenderTargetsBack) {
    d3dDevice device;
    auto rt = Target(device, 8, 8);
    auto sys = Make(device, 8, 8, kD3dUsageDynamic, d3dPool::SystemMem);
    for (i32 y = 0; y < 8; ++y)
        for (i32 x = 0; x < 8; ++x) sys->Row(y)[x] = 0xFF000000u | (y * 8 + x);
    // Covers x 2 and 3 on row 2, two texels, which is exactly the texelsUploaded count expected
    // below; texel (2, 2) holds 0x12, which is 18.
    const Rect part{2, 2, 4, 3};
    sys->AddDirtyRect(&part);
    EXPECT_EQ(device.UpdateTexture(sys.get(), rt.get()), kD3dOk);
    EXPECT_EQ(rt->Row(2)[2], 0xFF000012u);
    // Texel (0, 0) lies outside the dirty area, is not uploaded, and keeps the zero a new render
    // target starts with.
    EXPECT_EQ(rt->Row(0)[0], 0u);
    EXPECT_EQ(device.Stats().texelsUploaded, 2u);
    EXPECT_TRUE(sys->DirtyRect().IsEmpty());

    device.ColorFill(rt.get(), nullptr, 0x80112233u);
    // Reading a render target back copies all of it; a destination of another size is refused, and
    // so is uploading in the reverse direction, from the default pool into system memory.
    EXPECT_EQ(device.GetRenderTargetData(rt.get(), sys.get()), kD3dOk);
    EXPECT_EQ(sys->Row(7)[7], 0x80112233u);
    auto small = Make(device, 4, 4, 0, d3dPool::SystemMem);
    EXPECT_EQ(device.GetRenderTargetData(rt.get(), small.get()), kD3dErrInvalidCall);
    EXPECT_EQ(device.UpdateTexture(rt.get(), sys.get()), kD3dErrInvalidCall);
}

// Source texels hold 10 * y + x. The 2 x 2 source rectangle goes to a 2 x 2 destination rectangle,
// so texels copy one to one: destination (5, 1) gets source (1, 0), which is 1, and destination
// (6, 2) gets source (2, 1), which is 12.
TEST(d3dDevice, StretchRectCopiesOrPicksTheNearestTexel) {
    d3dDevice device;
    auto src = Target(device, 4, 2);
    auto dst = Target(device, 8, 4);
    for (i32 y = 0; y < 2; ++y)
        for (i32 x = 0; x < 4; ++x) src->Row(y)[x] = static_cast<u32>(10 * y + x);
    const Rect s{1, 0, 3, 2}, d{5, 1, 7, 3};
    EXPECT_EQ(device.StretchRect(src.get(), &s, dst.get(), &d, d3dFilter::Point), kD3dOk);
    EXPECT_EQ(dst->Row(1)[5], 1u);
    EXPECT_EQ(dst->Row(2)[6], 12u);
    EXPECT_EQ(dst->Row(1)[4], 0u);
    // With no rectangles the whole 4 x 2 source is stretched onto the 8 x 4 destination, so each
    // texel fills 2 x 2 pixels: row 0 repeats each of 0 to 3 twice, and (7, 3) picks source (3,
    // 1), which is 13.
    EXPECT_EQ(device.StretchRect(src.get(), nullptr, dst.get(), nullptr, d3dFilter::None), kD3dOk);
    const std::vector<u32> row0 = {0, 0, 1, 1, 2, 2, 3, 3};
    EXPECT_EQ(std::vector<u32>(dst->Row(0), dst->Row(0) + 8), row0);
    EXPECT_EQ(dst->Row(3)[7], 13u);
    // A right edge of 5 reaches past the source's width of 4 and is refused; the linear filter is
    // refused even for a valid copy.
    const Rect outside{2, 0, 5, 2};
    EXPECT_EQ(device.StretchRect(src.get(), &outside, dst.get(), nullptr, d3dFilter::Point),
              kD3dErrInvalidCall);
    EXPECT_EQ(device.StretchRect(src.get(), nullptr, dst.get(), nullptr, d3dFilter::Linear),
              kD3dErrInvalidCall);
}

TEST(d3dDevice, ColorFillClipsToTheTexture) {
    d3dDevice device;
    auto rt = Target(device, 4, 4);
    // Clipped to the texture, this rectangle covers only columns 0 and 1 of row 3; column 2 and
    // row 2 stay zero.
    const Rect r{-2, 3, 2, 9};
    EXPECT_EQ(device.ColorFill(rt.get(), &r, 0xFFABCDEFu), kD3dOk);
    EXPECT_EQ(rt->Row(3)[1], 0xFFABCDEFu);
    EXPECT_EQ(rt->Row(3)[2], 0u);
    EXPECT_EQ(rt->Row(2)[0], 0u);
}

TEST(d3dDevice, ResetIsRefusedWhileDefaultPoolTexturesLive) {
    d3dDevice device;
    auto rt = Target(device, 4, 4);
    auto sys = Make(device, 4, 4, 0, d3dPool::SystemMem);
    EXPECT_EQ(device.TestCooperativeLevel(), kD3dOk);
    // While the device is lost, Present fails and fills are dropped, but reading render targets
    // back still works.
    device.LoseDevice();
    EXPECT_EQ(device.TestCooperativeLevel(), kD3dErrDeviceNotReset);
    EXPECT_EQ(device.Present(), kD3dErrDeviceLost);
    // Drawing on a lost device does nothing, reading back still works.
    device.ColorFill(rt.get(), nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(rt->Row(0)[0], 0u);
    EXPECT_EQ(device.GetRenderTargetData(rt.get(), sys.get()), kD3dOk);
    // Reset is refused while a default-pool texture lives; the system-memory texture does not
    // block it.
    EXPECT_EQ(device.Reset(), kD3dErrInvalidCall);
    rt.reset();
    EXPECT_EQ(device.Reset(), kD3dOk);
    EXPECT_EQ(device.TestCooperativeLevel(), kD3dOk);
    EXPECT_EQ(device.Stats().resets, 1u);
}

// Destroying the bound render target makes slot 0 report the back buffer again.
TEST(d3dDevice, ATextureGoingAwayLeavesNoBindingBehind) {
    d3dDevice device;
    auto rt = Target(device, 4, 4);
    device.SetRenderTarget(0, rt.get());
    device.SetTexture(0, rt.get());
    rt.reset();
    EXPECT_EQ(device.GetRenderTarget(0), device.GetBackBuffer());
    // And a texture outliving its device is harmless.
    auto device2 = std::make_unique<d3dDevice>();
    auto orphan = Target(*device2, 4, 4);
    device2.reset();
    orphan.reset();
}

// SetUp binds a fresh 64 x 48 target and opens a scene, and TearDown closes it; draws outside a
// scene are refused, so any test that ends the scene must begin it again before returning.
class QuadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = Target(device, 64, 48);
        device.SetRenderTarget(0, target.get());
        device.BeginScene();
    }
    void TearDown() override { device.EndScene(); }

    // Builds the quad's four corners in triangle-strip order: top-left, top-right, bottom-left,
    // bottom-right. Texture coordinates run from 0, 0 at the top-left to u1, v1 at the
    // bottom-right, so the defaults map the whole texture onto the quad.
    d3dResult Draw(float x0, float y0, float x1, float y1, u32 diffuse, float u1 = 1.0f,
                   float v1 = 1.0f) {
        const d3dVertexTL q[4] = {{x0, y0, 0, 1, diffuse, 0, 0},
                                  {x1, y0, 0, 1, diffuse, u1, 0},
                                  {x0, y1, 0, 1, diffuse, 0, v1},
                                  {x1, y1, 0, 1, diffuse, u1, v1}};
        return device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, q, sizeof(d3dVertexTL));
    }

    d3dDevice device;
    std::unique_ptr<d3dTexture> target;
};

TEST_F(QuadTest, CoversThePixelsWhoseCentresLieInside) {
    // Both colour and alpha select the diffuse value, so each covered pixel becomes exactly the
    // diffuse colour and no texture is needed.
    device.SetTexture(0, nullptr);
    SetStage(device, 0,
             {d3dTextureOp::SelectArg1, d3dTextureArg::Diffuse, d3dTextureArg::Texture,
              d3dTextureOp::SelectArg1, d3dTextureArg::Diffuse, d3dTextureArg::Texture});
    // Covers x from 2 to 5 and y from 3 to 4: the centres 2.5, 3.5 and 4.5 lie inside, which makes
    // three pixels, while column 5 (centre 5.5) and row 4 (centre 4.5) lie outside.
    EXPECT_EQ(Draw(2, 3, 5, 4, 0xFF0000FFu), kD3dOk);
    EXPECT_EQ(target->Row(3)[1], 0u);
    EXPECT_EQ(target->Row(3)[2], 0xFF0000FFu);
    EXPECT_EQ(target->Row(3)[4], 0xFF0000FFu);
    EXPECT_EQ(target->Row(3)[5], 0u);
    EXPECT_EQ(target->Row(4)[2], 0u);
    // Half-pixel edges: centres 10.5 and 11.5 lie in [10.4, 11.6), 12.5 does not.
    EXPECT_EQ(Draw(10.4f, 10, 11.6f, 11, 0xFF00FF00u), kD3dOk);
    EXPECT_EQ(target->Row(10)[10], 0xFF00FF00u);
    EXPECT_EQ(target->Row(10)[11], 0xFF00FF00u);
    EXPECT_EQ(target->Row(10)[12], 0u);
    // Clipped to the target.
    EXPECT_EQ(Draw(-10, 40, 100, 60, 0xFFFFFFFFu), kD3dOk);
    EXPECT_EQ(target->Row(47)[63], 0xFFFFFFFFu);
    // Only pixels left after clipping are counted: 3 from the first quad, 2 from the second, and
    // 64 columns by rows 40 to 47 from the third.
    EXPECT_EQ(device.Stats().pixelsDrawn, 3u + 2u + 64u * 8u);
}

TEST_F(QuadTest, RefusesWhatIsNotAScreenRectangle) {
    const d3dVertexTL skew[4] = {{0, 0, 0, 1, 0, 0, 0},
                                 {10, 1, 0, 1, 0, 1, 0},
                                 {0, 10, 0, 1, 0, 0, 1},
                                 {10, 10, 0, 1, 0, 1, 1}};
    // The second corner's y of 1 makes the quad skewed, so it is refused, as are a primitive count
    // of 1 and a stride that is not sizeof(d3dVertexTL).
    EXPECT_EQ(device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, skew, sizeof(d3dVertexTL)),
              kD3dErrInvalidCall);
    EXPECT_EQ(device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 1, skew, sizeof(d3dVertexTL)),
              kD3dErrInvalidCall);
    EXPECT_EQ(device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, skew, 32), kD3dErrInvalidCall);
    device.EndScene();
    EXPECT_EQ(Draw(0, 0, 1, 1, 0), kD3dErrInvalidCall);
    // Reopens the scene so that TearDown's EndScene is balanced.
    device.BeginScene();
}

TEST_F(QuadTest, ModulateRoundsToNearest) {
    auto texture = Make(device, 256, 1, 0, d3dPool::Default);
    // Texel x has alpha x and white colour; colour selects the texel while alpha is texel alpha
    // times diffuse alpha.
    for (i32 x = 0; x < 256; ++x) texture->Row(0)[x] = static_cast<u32>(x) << 24 | 0x00FFFFFFu;
    device.SetTexture(0, texture.get());
    SetStage(device, 0,
             {d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
              d3dTextureOp::Modulate, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
    auto wide = Target(device, 256, 1);
    device.SetRenderTarget(0, wide.get());
    // Diffuse alphas 0, 3, ..., 255. For each one the expected alpha is x * k / 255 rounded to
    // nearest, computed as (x * k + 127) / 255; for example x = 128 and k = 3 give 384, and (384 +
    // 127) / 255 = 2.
    for (u32 k = 0; k < 256; k += 3) {
        ASSERT_EQ(Draw(0, 0, 256, 1, (k << 24) | 0xFFFFFFu), kD3dOk);
        for (u32 x = 0; x < 256; ++x) {
            const u32 expected = (x * k + 127) / 255;
            ASSERT_EQ(wide->Row(0)[x] >> 24, expected) << x << " * " << k;
        }
    }
}

TEST_F(QuadTest, SourceOverBlendsWithSourceAlpha) {
    auto texture = Make(device, 1, 1, 0, d3dPool::Default);
    texture->Row(0)[0] = 0x80FF0000u;
    device.SetTexture(0, texture.get());
    SetStage(device, 0,
             {d3dTextureOp::Modulate, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
              d3dTextureOp::Modulate, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
    // The diffuse is white, so modulation leaves the texel unchanged. Alpha is blended with the
    // same factors as colour, because no separate alpha blend is set.
    SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
    device.ColorFill(target.get(), nullptr, 0xFF0000FFu);
    Draw(0, 0, 1, 1, 0xFFFFFFFFu);
    // a = 128: red 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127, alpha
    // round((128 * 128 + 255 * 127) / 255) = 191.
    EXPECT_EQ(target->Row(0)[0], 0xBF80007Fu);
}

// The loops kept for common state combinations give the pixels of the general pipeline.
TEST_F(QuadTest, FastPathsMatchTheGeneralPipeline) {
    std::mt19937 random(99);
    auto texture = Make(device, 256, 256, 0, d3dPool::Default);
    auto fast = Target(device, 64, 48);
    auto slow = Target(device, 64, 48);
    const d3dStageSetup modulate = {d3dTextureOp::Modulate, d3dTextureArg::Texture,
                                    d3dTextureArg::Diffuse, d3dTextureOp::Modulate,
                                    d3dTextureArg::Diffuse, d3dTextureArg::Texture};
    // Odd rounds blend and even rounds do not, and rounds with round % 4 below 2 use an opaque
    // diffuse, so each of the four combinations runs ten times.
    for (int round = 0; round < 40; ++round) {
        FillRandom(*texture, random);
        FillRandom(*fast, random);
        // The slow target starts as an exact copy, so blended results can be compared pixel for
        // pixel.
        std::copy(fast->Row(0), fast->Row(0) + 64 * 48, slow->Row(0));
        const bool blend = round % 2 == 1;
        const u32 alpha = round % 4 < 2 ? 255 : (random() & 0xFF);
        SetStage(device, 0, modulate);
        SetBlend(device, blend, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
        device.SetTexture(0, texture.get());
        // x lies in -10 to 19 and y in 0 to 19, so the 50 x 30 quad often spills past the left,
        // right or bottom edge. A u range of 50/256 across 50 pixels gives one texel per pixel.
        const float x = static_cast<float>(random() % 30) - 10,
                    y = static_cast<float>(random() % 20);
        // The same draw is made twice: with fast paths on into the fast target, and with them off
        // into the slow one.
        for (bool on : {true, false}) {
            device.SetFastPaths(on);
            device.SetRenderTarget(0, on ? fast.get() : slow.get());
            ASSERT_EQ(
                Draw(x, y, x + 50, y + 30, (alpha << 24) | 0xFFFFFFu, 50.0f / 256, 30.0f / 256),
                kD3dOk);
        }
        ASSERT_TRUE(std::equal(fast->Row(0), fast->Row(0) + 64 * 48, slow->Row(0))) << round;
    }
}

// A state combination of the compositor or the texture mixing, the loop it must take, and the
// pixels that loop must give: the general pipeline's for the same state.
struct PathCase {
    // Shown in assertion messages to identify the failing case.
    const char* name;
    d3dStageSetup stage;
    bool blend;
    d3dBlend source, destination;
    // When true, the alpha channel uses sourceAlpha and destinationAlpha instead of the colour
    // factors.
    bool separateAlpha;
    d3dBlend sourceAlpha, destinationAlpha;
    u32 diffuse;
    // The loop DecodeDrawState is expected to choose for this state while fast paths are enabled.
    d3dQuadPath path;
    // Cases that leave op and blendFactor alone still get Add and all ones, which ApplyPathCase
    // writes to undo an earlier case's overlay settings.
    d3dBlendOp op = d3dBlendOp::Add;
    u32 blendFactor = 0xFFFFFFFFu;
};

// Colour and alpha are both the texel times the diffuse.
constexpr d3dStageSetup kModulate = {d3dTextureOp::Modulate, d3dTextureArg::Texture,
                                     d3dTextureArg::Diffuse, d3dTextureOp::Modulate,
                                     d3dTextureArg::Diffuse, d3dTextureArg::Texture};
// Colour is diffuse times texel, and alpha is taken from the diffuse alone.
constexpr d3dStageSetup kMix = {d3dTextureOp::Modulate, d3dTextureArg::Diffuse,
                                d3dTextureArg::Texture, d3dTextureOp::SelectArg1,
                                d3dTextureArg::Diffuse, d3dTextureArg::Texture};
constexpr d3dStageSetup kTexelDiffuseAlpha = {d3dTextureOp::SelectArg1, d3dTextureArg::Texture,
                                              d3dTextureArg::Diffuse,   d3dTextureOp::SelectArg2,
                                              d3dTextureArg::Texture,   d3dTextureArg::Current};
constexpr d3dStageSetup kTexelOnly = {d3dTextureOp::SelectArg1, d3dTextureArg::Texture,
                                      d3dTextureArg::Diffuse,   d3dTextureOp::SelectArg1,
                                      d3dTextureArg::Texture,   d3dTextureArg::Diffuse};
constexpr d3dBlend kOne = d3dBlend::One, kZero = d3dBlend::Zero;
constexpr d3dBlend kSrcA = d3dBlend::SrcAlpha, kInvSrcA = d3dBlend::InvSrcAlpha;
constexpr d3dBlend kDestA = d3dBlend::DestAlpha, kInvDestA = d3dBlend::InvDestAlpha;

// Each General row differs from a nearby fast-path row in one or two values (a tinted diffuse
// colour, alphas added separately, a diffuse alpha below 255 without blending, a half-alpha
// overlay), so the table marks where each fast path stops applying.
const PathCase kPathCases[] = {
    {"copy", kModulate, false, kOne, kZero, false, kOne, kZero, 0xFFFFFFFFu, d3dQuadPath::Copy},
    {"copy through one-zero", kModulate, true, kOne, kZero, false, kOne, kZero, 0xFFFFFFFFu,
     d3dQuadPath::Copy},
    {"over", kModulate, true, kSrcA, kInvSrcA, false, kOne, kZero, 0xFFFFFFFFu, d3dQuadPath::Over},
    {"over at 77", kModulate, true, kSrcA, kInvSrcA, false, kOne, kZero, 0x4DFFFFFFu,
     d3dQuadPath::Over},
    {"over at 0", kModulate, true, kSrcA, kInvSrcA, false, kOne, kZero, 0x00FFFFFFu,
     d3dQuadPath::Over},
    {"add at 200", kModulate, true, kSrcA, kOne, false, kOne, kZero, 0xC8FFFFFFu,
     d3dQuadPath::AddScaled},
    {"add opaque", kModulate, true, kSrcA, kOne, false, kOne, kZero, 0xFFFFFFFFu,
     d3dQuadPath::AddScaled},
    {"overlay", kTexelOnly, true, kOne, kZero, false, kOne, kZero, 0x12345678u,
     d3dQuadPath::OverlayTexel, d3dBlendOp::Overlay, 0x5AFFFFFFu},
    {"overlay of a modulated texel", kModulate, true, kOne, kZero, false, kOne, kZero, 0xFFFFFFFFu,
     d3dQuadPath::OverlayTexel, d3dBlendOp::Overlay, 0xFF000000u},
    {"overlay of a half-alpha texel", kModulate, true, kOne, kZero, false, kOne, kZero, 0x80FFFFFFu,
     d3dQuadPath::General, d3dBlendOp::Overlay, 0xC0000000u},
    {"mix, first pass", kMix, true, kOne, kZero, false, kOne, kZero, 0x80FFFFFFu,
     d3dQuadPath::CopyDiffuseAlpha},
    {"texel with a tinted diffuse alpha", kTexelDiffuseAlpha, false, kOne, kZero, false, kOne,
     kZero, 0x40123456u, d3dQuadPath::CopyDiffuseAlpha},
    {"mix, second pass", kMix, true, kDestA, kInvDestA, true, kOne, kOne, 0x7FFFFFFFu,
     d3dQuadPath::MixByDestAlpha},
    {"tinted over", kModulate, true, kSrcA, kInvSrcA, false, kOne, kZero, 0xFFFF8080u,
     d3dQuadPath::General},
    {"over with alphas added", kModulate, true, kSrcA, kInvSrcA, true, kOne, kOne, 0xFFFFFFFFu,
     d3dQuadPath::General},
    {"copy at half opacity", kModulate, false, kOne, kZero, false, kOne, kZero, 0x80FFFFFFu,
     d3dQuadPath::General},
    {"mix, tinted", kMix, true, kOne, kZero, false, kOne, kZero, 0x80FF00FFu, d3dQuadPath::General},
};

// Every state a case can touch is written on each call, and stage 1 is disabled and the alpha
// blend op reset to Add, so that nothing set by the previous case carries over on the shared
// device.
void ApplyPathCase(d3dDevice& device, const PathCase& c) {
    SetStage(device, 0, c.stage);
    DisableStage(device, 1);
    SetBlend(device, c.blend, c.source, c.destination);
    device.SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(c.op));
    device.SetRenderState(d3dRenderState::BlendFactor, c.blendFactor);
    device.SetRenderState(d3dRenderState::SeparateAlphaBlendEnable, c.separateAlpha ? 1 : 0);
    device.SetRenderState(d3dRenderState::SrcBlendAlpha, static_cast<u32>(c.sourceAlpha));
    device.SetRenderState(d3dRenderState::DestBlendAlpha, static_cast<u32>(c.destinationAlpha));
    device.SetRenderState(d3dRenderState::BlendOpAlpha, static_cast<u32>(d3dBlendOp::Add));
}

// Each case over random pictures, placed partly outside the target, with texels one per pixel,
// stretched and shrunk.
TEST_F(QuadTest, EveryPathGivesTheGeneralPipelinesPixels) {
    std::mt19937 random(7);
    auto texture = Make(device, 256, 256, 0, d3dPool::Default);
    auto fast = Target(device, 64, 48);
    auto slow = Target(device, 64, 48);
    device.SetTexture(0, texture.get());
    for (const PathCase& c : kPathCases) {
        ApplyPathCase(device, c);
        // With the last argument true the decoder must choose the case's path; with it false it
        // must report General.
        EXPECT_EQ(DecodeDrawState(device, true, c.diffuse, true).path, c.path) << c.name;
        EXPECT_EQ(DecodeDrawState(device, true, c.diffuse, false).path, d3dQuadPath::General);
        for (int round = 0; round < 24; ++round) {
            FillRandom(*texture, random);
            FillRandom(*fast, random);
            std::copy(fast->Row(0), fast->Row(0) + 64 * 48, slow->Row(0));
            // x lies in -10 to 29, y in -8 to 21, the width in 1 to 70 and the height in 1 to 50,
            // so a quad can cross any edge of the 64 x 48 target.
            const float x = static_cast<float>(random() % 40) - 10,
                        y = static_cast<float>(random() % 30) - 8;
            const float w = static_cast<float>(1 + random() % 70),
                        h = static_cast<float>(1 + random() % 50);
            // One texel per pixel, then stretched or shrunk by up to four times.
            const float scale =
                round % 3 == 0 ? 1.0f : 0.25f + static_cast<float>(random() % 16) / 4;
            // The clamp keeps coordinates on the texture: a width of 70 at scale 4 would give
            // 280/256 and becomes 1.0.
            const float u1 = std::min(w * scale / 256, 1.0f), v1 = std::min(h * scale / 256, 1.0f);
            for (bool on : {true, false}) {
                device.SetFastPaths(on);
                device.SetRenderTarget(0, on ? fast.get() : slow.get());
                ASSERT_EQ(Draw(x, y, x + w, y + h, c.diffuse, u1, v1), kD3dOk);
            }
            ASSERT_TRUE(std::equal(fast->Row(0), fast->Row(0) + 64 * 48, slow->Row(0)))
                << c.name << ", round " << round;
        }
    }
}

TEST_F(QuadTest, TexelsMapOneToOneForTilesOfAnySize) {
    auto texture = Make(device, 256, 256, 0, d3dPool::Default);
    // Each texel stores its own coordinates as y << 8 | x, so a wrong texel shows which one was
    // drawn instead.
    for (i32 y = 0; y < 256; ++y)
        for (i32 x = 0; x < 256; ++x) texture->Row(y)[x] = static_cast<u32>(y << 8 | x);
    device.SetTexture(0, texture.get());
    SetStage(device, 0,
             {d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
              d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
    for (i32 w : {1, 7, 44, 63}) {
        for (i32 h : {1, 13, 47}) {
            device.ColorFill(target.get(), nullptr, 0xDEADBEEFu);
            // The tile sits at (1, 1); texel (x, y) must land on pixel (x + 1, y + 1), and the
            // pixels just right of and below the tile must keep the fill. The loop bounds skip
            // pixels past the target, because widths up to 63 and heights up to 47 reach its last
            // column and row.
            ASSERT_EQ(DrawTileQuad(device, 1, 1, w, h, 256, 0xFFFFFFFFu), kD3dOk);
            for (i32 y = 0; y < h && y + 1 < 48; ++y)
                for (i32 x = 0; x < w && x + 1 < 64; ++x)
                    ASSERT_EQ(target->Row(y + 1)[x + 1], static_cast<u32>(y << 8 | x));
            if (w + 1 < 64) {
                EXPECT_EQ(target->Row(1)[w + 1], 0xDEADBEEFu);
            }
            if (h + 1 < 48) {
                EXPECT_EQ(target->Row(h + 1)[1], 0xDEADBEEFu);
            }
        }
    }
}

// Quads at fractional places, one texel per pixel give or take a little, stretched, shrunk and
// mirrored, partly off the texture: every pixel shows the texel under its centre,
// floor(u x texture width) of the u interpolated there, clamped to the texture.
TEST_F(QuadTest, EveryPixelShowsTheTexelUnderItsCentre) {
    auto texture = Make(device, 256, 256, 0, d3dPool::Default);
    for (i32 y = 0; y < 256; ++y)
        for (i32 x = 0; x < 256; ++x) texture->Row(y)[x] = static_cast<u32>(y << 8 | x);
    device.SetTexture(0, texture.get());
    SetStage(device, 0,
             {d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
              d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
    SetBlend(device, false, d3dBlend::One, d3dBlend::Zero);
    std::mt19937 random(21);
    // Maps the pixel centre p + 0.5 linearly from the span p0 to p1 onto t0 to t1 in texels,
    // floors the result and clamps it to 0 to 255. For example p = 3, p0 = 2.5, p1 = 12.5, t0 = 0
    // and t1 = 10/256 give (3.5 - 2.5) * 1 = 1, so texel 1.
    const auto texel = [](double p, double p0, double p1, double t0, double t1) {
        const double t = t0 * 256 + (p + 0.5 - p0) * ((t1 - t0) / (p1 - p0) * 256);
        return std::clamp(static_cast<i32>(std::floor(t)), 0, 255);
    };
    for (int round = 0; round < 300; ++round) {
        // Positions step in eighths of a pixel, from -5 to just under 20 across and under 15 down.
        const float x0 = static_cast<float>(random() % 200) / 8 - 5;
        const float y0 = static_cast<float>(random() % 160) / 8 - 5;
        const float w = static_cast<float>(1 + random() % 60), h = static_cast<float>(1 + random() % 40);
        // Mostly near one texel per pixel, some far from it, some mirrored.
        const float scales[] = {1.0f, 1.0005f, 0.9995f, 1.01f, 0.5f, 3.25f, -1.0f};
        const float su = scales[random() % 7], sv = scales[random() % 7];
        // u0 and v0 lie in -0.5 to 1.5, so quads often start off the texture and depend on the
        // clamp. A scale of -1 makes u1 smaller than u0, which mirrors the texels.
        const float u0 = static_cast<float>(random() % 512) / 256 - 0.5f;
        const float v0 = static_cast<float>(random() % 512) / 256 - 0.5f;
        const float u1 = u0 + w * su / 256, v1 = v0 + h * sv / 256;
        const d3dVertexTL q[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, u0, v0},
                                  {x0 + w, y0, 0, 1, 0xFFFFFFFFu, u1, v0},
                                  {x0, y0 + h, 0, 1, 0xFFFFFFFFu, u0, v1},
                                  {x0 + w, y0 + h, 0, 1, 0xFFFFFFFFu, u1, v1}};
        device.ColorFill(target.get(), nullptr, 0xDEADBEEFu);
        ASSERT_EQ(device.DrawPrimitiveUP(d3dPrimitive::TriangleStrip, 2, q, sizeof(d3dVertexTL)),
                  kD3dOk);
        for (i32 y = 0; y < 48; ++y) {
            for (i32 x = 0; x < 64; ++x) {
                // The same half-open rule as in the coverage test: a pixel is drawn when its
                // centre lies in [x0, x0 + w) and [y0, y0 + h).
                const bool inside = x + 0.5 >= x0 && x + 0.5 < x0 + w && y + 0.5 >= y0 &&
                                    y + 0.5 < y0 + h;
                const u32 expected =
                    inside ? static_cast<u32>(texel(y, y0, y0 + h, v0, v1) << 8 |
                                              texel(x, x0, x0 + w, u0, u1))
                           : 0xDEADBEEFu;
                ASSERT_EQ(target->Row(y)[x], expected)
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

// A stretched, translucent quad drawn again under scissors in pieces gives the pixels of the
// whole draw inside each piece, and leaves everything outside the scissors alone.
TEST_F(QuadTest, TheScissorCutsADrawWithoutMovingItsTexels) {
    auto texture = Make(device, 16, 16, 0, d3dPool::Default);
    std::mt19937 random(3);
    for (i32 y = 0; y < 16; ++y)
        for (i32 x = 0; x < 16; ++x) texture->Row(y)[x] = random();
    device.SetTexture(0, texture.get());
    SetBlend(device, true, d3dBlend::SrcAlpha, d3dBlend::InvSrcAlpha);
    const auto picture = [&] {
        std::vector<u32> pixels;
        for (i32 y = 0; y < 48; ++y) pixels.insert(pixels.end(), target->Row(y), target->Row(y) + 64);
        return pixels;
    };
    device.ColorFill(target.get(), nullptr, 0xFF204060u);
    // A fractional, stretched quad with diffuse alpha 0xC0 over an opaque fill; this whole draw is
    // the reference.
    ASSERT_EQ(Draw(3.3f, 2.7f, 57.1f, 41.9f, 0xC0FFFFFFu), kD3dOk);
    const std::vector<u32> whole = picture();

    device.ColorFill(target.get(), nullptr, 0xFF204060u);
    // These four rectangles tile the 64 x 48 target with no overlap. The draw is translucent, so a
    // pixel covered by two pieces would be blended twice and no longer match.
    const Rect pieces[] = {{0, 0, 20, 48}, {20, 0, 64, 17}, {20, 17, 41, 48}, {41, 17, 64, 48}};
    for (const Rect& piece : pieces) {
        device.SetScissorRect(&piece);
        ASSERT_EQ(Draw(3.3f, 2.7f, 57.1f, 41.9f, 0xC0FFFFFFu), kD3dOk);
    }
    EXPECT_EQ(picture(), whole);

    // Clear respects the scissor: (63, 47) lies inside the corner and turns black, while (63, 39)
    // lies above row 40 and keeps the reference pixel.
    const Rect corner{50, 40, 64, 48};
    device.SetScissorRect(&corner);
    device.Clear(0xFF000000u);
    EXPECT_EQ(target->Row(47)[63], 0xFF000000u);
    EXPECT_EQ(target->Row(39)[63], whole[39 * 64 + 63]);
    device.SetScissorRect(nullptr);
    EXPECT_EQ(device.GetScissorRect(), nullptr);
}

// s is the texel drawn as the source, d the destination pixel beforehand, and expected the pixel
// afterwards.
struct BlendCase {
    const char* name;
    d3dBlend src, dst;
    d3dBlendOp op;
    u32 s, d, expected;
};

// Reuses QuadTest's setup, so each case draws on a fresh 64 x 48 target inside an open scene.
class BlendFactors : public QuadTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendFactors, CombineSourceAndDestination) {
    const BlendCase& c = GetParam();
    auto texture = Make(device, 1, 1, 0, d3dPool::Default);
    texture->Row(0)[0] = c.s;
    device.SetTexture(0, texture.get());
    SetStage(device, 0,
             {d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse,
              d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Diffuse});
    SetBlend(device, true, c.src, c.dst);
    device.SetRenderState(d3dRenderState::BlendOp, static_cast<u32>(c.op));
    target->Row(0)[0] = c.d;
    // The 1 x 1 quad covers only pixel (0, 0) and shows the one texel unchanged, so only the blend
    // acts on it.
    Draw(0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(target->Row(0)[0], c.expected) << c.name;
}

// Worked example for screen: red is 0x80 * (255 - 0x80) / 255, about 64, plus 0x80, giving 0xC0;
// green is 128 * 191 / 255, about 96, plus 0x40, giving 0xA0. Subtract takes destination from
// source in every channel, alpha included, so 0xFF - 0xFF leaves alpha 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendFactors,
    ::testing::Values(BlendCase{"one-zero", d3dBlend::One, d3dBlend::Zero, d3dBlendOp::Add,
                                0x12345678u, 0xFFFFFFFFu, 0x12345678u},
                      BlendCase{"screen", d3dBlend::InvDestColor, d3dBlend::One, d3dBlendOp::Add,
                                0xFF808080u, 0xFF804000u, 0xFFC0A080u},
                      BlendCase{"multiply", d3dBlend::Zero, d3dBlend::SrcColor, d3dBlendOp::Add,
                                0xFF80FF00u, 0xFF808080u, 0xFF408000u},
                      BlendCase{"add saturates", d3dBlend::One, d3dBlend::One, d3dBlendOp::Add,
                                0xFFC0C0C0u, 0xFF808080u, 0xFFFFFFFFu},
                      BlendCase{"subtract", d3dBlend::One, d3dBlend::One, d3dBlendOp::Subtract,
                                0xFF808080u, 0xFF204060u, 0x00604020u},
                      BlendCase{"dest alpha", d3dBlend::DestAlpha, d3dBlend::InvDestAlpha,
                                d3dBlendOp::Add, 0xFFFF0000u, 0x000000FFu, 0x000000FFu},
                      BlendCase{"overlay", d3dBlend::One, d3dBlend::Zero, d3dBlendOp::Overlay,
                                0xFF400000u, 0x7F80FF00u, 0x7F400000u},
                      BlendCase{"overlay of a clear texel", d3dBlend::One, d3dBlend::Zero,
                                d3dBlendOp::Overlay, 0x00FFFFFFu, 0x7F80FF00u, 0x7F80FF00u}));

}  // namespace
}  // namespace vosk
