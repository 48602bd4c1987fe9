/*
 * Checks that the layer manager's device composition draws what its software composition draws,
 * and that the alpha blitters and Blit move onto the device when a destination's directFill is
 * cleared. The fixture's ScopedDeviceSurfaces installs a texture provider, so each 32-bit surface
 * made during a test gets a d3dSurface texture, and a 1024x640 background layer is added at
 * priority 0. ComposeBoth renders the same layers once in software mode into softScreen and once
 * in device mode into screen. Tests then compare the two pictures exactly or within
 * kColourTolerance, and read device statistics such as draws and texels read back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "graphics/device/d3dSurface.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/graphics/LayerTestSupport.h"

namespace vosk {
namespace {

using layertest::MakeSurface;

// The device path rounds each product to nearest where the blitters truncate; no colour channel
// drifts further than this from the software picture.
constexpr int kColourTolerance = 3;

// Fixture shared by every device-composition test; its members are built in declaration order, so
// the provider inside devices is live before screen, softScreen and background are created, and is
// removed only after they are destroyed.
class D3dMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager.SetDirtyList(&dirty);
        // Device mode is the default state of each test; ComposeBoth and RefusedCallsSayWhy switch
        // away from it and back.
        manager.SetPresentMode(kPresentDevice, &devices.device);
        // With the provider installed both targets get device textures, which
        // SurfacesLiveOnTheDevice checks for screen.
        EXPECT_TRUE(screen.Create(-1, -1, 32));
        EXPECT_TRUE(softScreen.Create(-1, -1, 32));
        // Opaque background whose channels follow x and y, so a misplaced pixel shows: at (10, 4)
        // red is 50, green 12 and blue 10^4 = 14, giving 0xFF320C0E.
        background = MakeSurface(1024, 640, [](i32 x, i32 y) {
            return 0xFF000000u | static_cast<u32>((x * 5) & 0xFF) << 16 |
                   static_cast<u32>((y * 3) & 0xFF) << 8 | static_cast<u32>((x ^ y) & 0xFF);
        });
        base.InitWithSurface(background.get());
        base.priority = 0;
        manager.AddLayer(&base);
    }

    void ComposeBoth() {
        // The software pass goes first and invalidates everything so softScreen holds the full
        // reference picture.
        manager.SetPresentMode(kPresentSoftware, nullptr);
        manager.InvalidateAll();
        manager.ComposeFrame(&softScreen, true, false, true);
        manager.SetPresentMode(kPresentDevice, &devices.device);
        // The device pass starts from an empty dirty list; ComposesTheWholePictureWhateverIsDirty
        // shows it still draws the whole frame.
        dirty.Clear();
        ASSERT_TRUE(manager.ComposeFrame(&screen, true, false, true));
    }

    // Largest colour difference between the two pictures.
    int ColourDistance() {
        // Only shifts 0, 8 and 16 are compared, so alpha is ignored; for 0xFF102030 against
        // 0xFF0F2233 the channel gaps are 3, 2 and 1 and the result is 3.
        int worst = 0;
        for (i32 y = 0; y < 640; ++y)
            for (i32 x = 0; x < 1024; ++x) {
                const u32 a = screen.GetPixel(x, y), b = softScreen.GetPixel(x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                     static_cast<int>((b >> shift) & 0xFF)));
            }
        return worst;
    }

    // Declared first so it outlives every surface made on its device.
    devicetest::ScopedDeviceSurfaces devices;
    DirtyRectList dirty;
    CLayerManager manager;
    ImageSurface screen, softScreen;
    std::unique_ptr<ImageSurface> background;
    // The background layer; tests add their own layers above it.
    LayerEntry base;
};

TEST_F(D3dMixTest, SurfacesLiveOnTheDevice) {
    // The background picture was made after the provider was installed, so it too must carry a
    // device texture.
    EXPECT_NE(dynamic_cast<d3dSurface*>(screen.CurrentTexture()), nullptr);
    EXPECT_NE(dynamic_cast<d3dSurface*>(background->CurrentTexture()), nullptr);
}

TEST_F(D3dMixTest, OpaqueLayersGiveTheSoftwarePictureExactly) {
    std::mt19937 random(5);
    // Two random pictures with the last argument set to true; each is clipped by a different edge
    // of the screen.
    auto a = layertest::RandomSurface(300, 280, random, true);
    auto b = layertest::RandomSurface(513, 100, random, true);
    LayerEntry la, lb;
    la.InitWithSurface(a.get());
    la.position = {700, 400};
    // The source rectangle drops the top-left corner, and at position (700, 400) its 260 rows run
    // past the bottom edge at 640.
    la.sourceRect = {10, 20, 300, 280};
    lb.InitWithSurface(b.get());
    // At x = -50 the left 50 columns fall off screen and the 513-wide picture ends at x = 463.
    lb.position = {-50, 77};
    manager.AddLayer(&la);
    manager.AddLayer(&lb);
    ComposeBoth();
    auto* target = dynamic_cast<d3dSurface*>(screen.CurrentTexture());
    // kTargetNewer means the device render target holds the result, so reading screen's pixels
    // must bring them back from it.
    EXPECT_EQ(target->GetSyncState(), d3dSurface::kTargetNewer);
    // Opaque layers allow no rounding slack: the two pictures must match bit for bit.
    EXPECT_EQ(layertest::Pixels(screen), layertest::Pixels(softScreen));
}

TEST_F(D3dMixTest, NothingBlackBeyondAnOpaqueLayersRightAndBottomEdges) {
    auto square = MakeSurface(300, 300, [](i32, i32) { return 0xFFFFFFFFu; });
    LayerEntry l;
    l.InitWithSurface(square.get());
    // The 300x300 square covers columns and rows 100 to 399; row and column 400 must already show
    // the background, not black.
    l.position = {100, 100};
    manager.AddLayer(&l);
    ComposeBoth();
    EXPECT_EQ(screen.GetPixel(399, 399), 0xFFFFFFFFu);
    EXPECT_EQ(screen.GetPixel(400, 150), background->GetPixel(400, 150));
    EXPECT_EQ(screen.GetPixel(150, 400), background->GetPixel(150, 400));
    EXPECT_EQ(screen.GetPixel(611, 611), background->GetPixel(611, 611));
}

// One parameter set: the layer's blendMode value, whether the layer is scaled, and its opacity.
struct ModeCase {
    i32 mode;
    bool scaled;
    i32 opacity;
};

class D3dMixModes : public D3dMixTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(D3dMixModes, EveryBlendModeAgreesWithTheSoftwareColours) {
    const ModeCase& c = GetParam();
    // The seed mixes mode and opacity so each case draws a different picture; mode 2 at opacity
    // 180 seeds 2180.
    std::mt19937 random(static_cast<u32>(c.mode * 1000 + c.opacity));
    auto picture = layertest::RandomSurface(400, 300, random);
    LayerEntry l;
    l.InitWithSurface(picture.get());
    l.blendMode = c.mode;
    l.scaled = c.scaled;
    l.opacity = c.opacity;
    l.position = {500, 200};
    manager.AddLayer(&l);
    ComposeBoth();
    EXPECT_LE(ColourDistance(), kColourTolerance);
}

// Each of modes 0 to 4 runs at opacity 256 and at one lower value; only mode 0 runs scaled.
INSTANTIATE_TEST_SUITE_P(Modes, D3dMixModes,
                         ::testing::Values(ModeCase{0, true, 256}, ModeCase{0, true, 100},
                                           ModeCase{1, false, 256}, ModeCase{1, false, 60},
                                           ModeCase{2, false, 256}, ModeCase{2, false, 180},
                                           ModeCase{3, false, 256}, ModeCase{3, false, 90},
                                           ModeCase{4, false, 256}, ModeCase{4, false, 200}));

TEST_F(D3dMixTest, AnOverlayLayerIsDrawn) {
    auto grey = MakeSurface(64, 64, [](i32, i32) { return 0xFFC0C0C0u; });
    LayerEntry l;
    l.InitWithSurface(grey.get());
    l.blendMode = kBlendOverlay;
    manager.AddLayer(&l);
    ComposeBoth();
    // The overlay must change the picture at all, and then match the software colours within
    // tolerance.
    EXPECT_NE(screen.GetPixel(10, 10), background->GetPixel(10, 10));
    EXPECT_LE(ColourDistance(), kColourTolerance);
}

TEST_F(D3dMixTest, OpacityAbove255DrawsAs255) {
    std::mt19937 random(8);
    auto picture = layertest::RandomSurface(200, 200, random);
    LayerEntry l;
    l.InitWithSurface(picture.get());
    l.scaled = true;
    manager.AddLayer(&l);
    // Calls d3dMix directly, without ComposeFrame, first at the layer's default opacity.
    ASSERT_TRUE(manager.d3dMix(&screen, true, false, true));
    const auto unscaled = layertest::Pixels(screen);
    l.opacity = 255;
    ASSERT_TRUE(manager.d3dMix(&screen, true, false, true));
    // Opacity 255 must reproduce the default-opacity picture bit for bit.
    EXPECT_EQ(layertest::Pixels(screen), unscaled);
}

// A destination whose owner cleared directFill takes the alpha blitters on the device, to the
// software picture within the device's rounding; with directFill set the rows run on the CPU.
TEST_F(D3dMixTest, AlphaBlittersDrawOnTheDeviceWhenTheDestinationAsks) {
    // Each blitter runs twice, once with directFill cleared (onDevice) and once set, into a
    // device-backed destination, and the same blit into a memory-only copy gives the reference.
    std::mt19937 random(11);
    auto source = layertest::RandomSurface(300, 90, random, false);
    struct Case {
        const char* label;
        std::function<void(ImageSurface*, const ImageSurface*)> blit;
    };
    // The part starts at (20, 10) and is 270 by 70; placed at x = -5 its first five columns are
    // clipped and it runs past the 256-wide destination.
    const Rect part{20, 10, 290, 80};
    const Point at{-5, 7};
    const Case cases[] = {
        {"alpha", [&](ImageSurface* d, const ImageSurface* s) { AlphaBlit(d, s, &part, &at); }},
        {"keep alpha",
         [&](ImageSurface* d, const ImageSurface* s) { AlphaBlitKeepAlpha(d, s, &part, &at); }},
        {"scaled",
         [&](ImageSurface* d, const ImageSurface* s) { BlitLayerScaled(d, s, &part, &at, 140); }},
    };
    for (const Case& c : cases) {
        for (const bool onDevice : {true, false}) {
            auto device = layertest::MakeSurface(256, 128, [&](i32 x, i32 y) {
                return background->GetPixel(x, y);
            });
            // Clearing directFill is what routes the blit to the device; the draw counter checked
            // below must move only in that case.
            device->SetDirectFill(!onDevice);
            // With no provider the memory destination and the source copy below are plain memory
            // surfaces; the provider is put back before blitting.
            SetSurfaceTextureProvider(nullptr);
            auto memory = layertest::MakeSurface(256, 128, [&](i32 x, i32 y) {
                return background->GetPixel(x, y);
            });
            auto memorySource = std::make_unique<ImageSurface>();
            ASSERT_TRUE(memorySource->CopyFrom(source.get()));
            SetSurfaceTextureProvider(&devices.provider);
            const u64 draws = devices.device.Stats().draws;
            c.blit(device.get(), source.get());
            c.blit(memory.get(), memorySource.get());
            EXPECT_EQ(devices.device.Stats().draws > draws, onDevice) << c.label;
            // Samples every fifth column of every third row, colour channels only.
            for (i32 y = 0; y < 128; y += 3)
                for (i32 x = 0; x < 256; x += 5)
                    for (int shift = 0; shift < 24; shift += 8)
                        ASSERT_LE(std::abs(static_cast<int>(device->GetPixel(x, y) >> shift & 0xFF) -
                                           static_cast<int>(memory->GetPixel(x, y) >> shift & 0xFF)),
                                  kColourTolerance)
                            << c.label << " at " << x << "," << y;
        }
    }
}

// Blit to such a destination copies on the device, from the source's render target, exactly as
// the rows would: nothing is read back or sent up for it.
TEST_F(D3dMixTest, BlitCopiesOnTheDeviceWhenTheDestinationAsks) {
    // Compares Blit into a device-backed destination with directFill cleared and set; both runs
    // must give identical pixels and neither may read texels back.
    std::mt19937 random(12);
    auto source = layertest::RandomSurface(300, 90, random, false);
    const Rect part{20, 10, 290, 80};
    std::vector<std::vector<u32>> results;
    for (const bool onDevice : {true, false}) {
        auto device = layertest::MakeSurface(256, 128, [&](i32 x, i32 y) {
            return background->GetPixel(x, y);
        });
        device->SetDirectFill(!onDevice);
        auto* texture = dynamic_cast<d3dSurface*>(device->CurrentTexture());
        ASSERT_NE(texture, nullptr);
        // Syncing first levels both copies, so the sync state after Blit shows only where the copy
        // was made.
        ASSERT_TRUE(texture->Sync());
        const d3dDeviceStats before = devices.device.Stats();
        EXPECT_EQ(Blit(device.get(), source.get(), &part, 30, 7), 1);
        // A device copy leaves the render target newer; a CPU copy leaves the system copy newer.
        EXPECT_EQ(texture->GetSyncState(),
                  onDevice ? d3dSurface::kTargetNewer : d3dSurface::kSystemNewer);
        EXPECT_EQ(devices.device.Stats().texelsReadBack, before.texelsReadBack);
        results.push_back(layertest::Pixels(*device));
    }
    EXPECT_EQ(results[0], results[1]);
    // Pixel (30, 7) sits at index 7*256+30 = 1822 and must hold the part's top-left source pixel
    // (20, 10), so 30 and 7 place the copy in the destination.
    EXPECT_EQ(results[0][7 * 256 + 30], source->GetPixel(20, 10));
}

TEST_F(D3dMixTest, AnEmptySourceRectangleDrawsNothing) {
    auto white = MakeSurface(64, 64, [](i32, i32) { return 0xFFFFFFFFu; });
    LayerEntry l;
    l.InitWithSurface(white.get());
    // Left and right are both 10, a zero-wide rectangle.
    l.sourceRect = {10, 0, 10, 64};
    manager.AddLayer(&l);
    const u64 draws = devices.device.Stats().draws;
    ASSERT_TRUE(manager.d3dMix(&screen, true, false, true));
    EXPECT_EQ(screen.GetPixel(10, 10), background->GetPixel(10, 10));
    // Only the background is drawn; the empty layer adds no draw call.
    EXPECT_EQ(devices.device.Stats().draws - draws, 1u);  // the background alone
}

TEST_F(D3dMixTest, ComposesTheWholePictureWhateverIsDirty) {
    dirty.Clear();
    // The target is filled beforehand so any region left undrawn would show in the corner check.
    screen.Fill(nullptr, 0, 255);
    EXPECT_TRUE(manager.ComposeFrame(&screen, true, false, true));
    EXPECT_EQ(screen.GetPixel(1023, 639), background->GetPixel(1023, 639));
    // Composition leaves no dirty rectangle behind.
    EXPECT_EQ(dirty.Count(), 0);
}

TEST_F(D3dMixTest, APictureKeptInMemoryIsDrawnToo) {
    // With the provider removed the picture is made without a texture; UsesTextures confirms it.
    SetSurfaceTextureProvider(nullptr);
    auto memory =
        MakeSurface(300, 20, [](i32 x, i32) { return 0xFF000000u | static_cast<u32>(x); });
    SetSurfaceTextureProvider(&devices.provider);
    ASSERT_FALSE(memory->UsesTextures());
    LayerEntry l;
    l.InitWithSurface(memory.get());
    l.position = {3, 5};
    manager.AddLayer(&l);
    ComposeBoth();
    // Colour x overflows blue into green: x = 299 is 0x12B, so at (302, 24) the pixel is
    // 0xFF00012B.
    EXPECT_EQ(screen.GetPixel(3 + 299, 5 + 19), 0xFF000000u + 299);
    EXPECT_EQ(layertest::Pixels(screen), layertest::Pixels(softScreen));
}

TEST_F(D3dMixTest, ASourceRectangleBeyondThePictureIsCutLikeTheAlphaBlitters) {
    auto white = MakeSurface(50, 50, [](i32, i32) { return 0xFFFFFFFFu; });
    LayerEntry l;
    l.InitWithSurface(white.get());
    // The rectangle reaches 10 pixels beyond the 50x50 picture on each side; only the picture's
    // own pixels are drawn, shifted by the 10 cut from the left and top.
    l.sourceRect = {-10, -10, 80, 80};
    l.position = {100, 100};
    l.scaled = true;
    manager.AddLayer(&l);
    ComposeBoth();
    EXPECT_LE(ColourDistance(), kColourTolerance);
    // Source column 0 lands at 100 + 10 = 110 and column 49 at 159; columns 109 and 160 keep the
    // background.
    EXPECT_EQ(screen.GetPixel(110, 110), 0xFFFFFFFFu);
    EXPECT_EQ(screen.GetPixel(159, 159), 0xFFFFFFFFu);
    EXPECT_EQ(screen.GetPixel(109, 109), background->GetPixel(109, 109));
    EXPECT_EQ(screen.GetPixel(160, 160), background->GetPixel(160, 160));
}

TEST_F(D3dMixTest, RefusedCallsSayWhy) {
    devicetest::ScopedDebugCapture capture;
    // Each refusal returns false and leaves one exact debug line: no destination, a destination
    // without a device texture, software present mode, and no device.
    EXPECT_FALSE(manager.d3dMix(nullptr, true, false, true));
    EXPECT_TRUE(capture.Saw("CLayerManager::d3dMix() : destination == NULL\n"));
    SetSurfaceTextureProvider(nullptr);
    // Built while no provider is installed, so it has no device texture and d3dMix refuses it.
    ImageSurface memory(-1, -1, 32);
    SetSurfaceTextureProvider(&devices.provider);
    EXPECT_FALSE(manager.d3dMix(&memory, true, false, true));
    EXPECT_TRUE(capture.Saw("CLayerManager::d3dMix() : destination surface == NULL\n"));
    manager.SetPresentMode(kPresentSoftware, &devices.device);
    EXPECT_FALSE(manager.d3dMix(&screen, true, false, true));
    EXPECT_TRUE(capture.Saw("CLayerManager::d3dMix() : presentMode != D3D\n"));
    manager.SetPresentMode(kPresentDevice, nullptr);
    EXPECT_FALSE(manager.d3dMix(&screen, true, false, true));
    EXPECT_TRUE(capture.Saw("CLayerManager::d3dMix() : CDD.lpD3DDev == NULL\n"));
}

TEST_F(D3dMixTest, TheRenderTargetAndStatesAreRestored) {
    d3dDevice& device = devices.device;
    ASSERT_TRUE(manager.d3dMix(&screen, true, false, true));
    // After a mix the device must be left as other drawing expects: back buffer bound, no open
    // scene, alpha blending on, stage 1 colour disabled and stage 0 alpha taking its first
    // argument.
    EXPECT_EQ(device.GetRenderTarget(0), device.GetBackBuffer());
    EXPECT_FALSE(device.InScene());
    EXPECT_EQ(device.GetRenderState(d3dRenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device.GetTextureStageState(1, d3dStageState::ColorOp),
              static_cast<u32>(d3dTextureOp::Disable));
    EXPECT_EQ(device.GetTextureStageState(0, d3dStageState::AlphaOp),
              static_cast<u32>(d3dTextureOp::SelectArg1));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Pictures made on a device that has since gone keep drawing from their memory copy.
TEST(D3dMixAfterRelease, PicturesOfAReleasedDeviceStillDraw) {
    // The picture is made while the first device's provider is installed; resetting old removes
    // that device and its provider before the fresh one is installed.
    devicetest::ScopedDebugCapture capture;
    auto old = std::make_unique<devicetest::ScopedDeviceSurfaces>();
    auto picture = MakeSurface(300, 300, [](i32, i32) { return 0xFF123456u; });
    old.reset();
    devicetest::ScopedDeviceSurfaces fresh;
    // Created after fresh is installed, so the target lives on the new device.
    ImageSurface screen(-1, -1, 32);
    DirtyRectList dirty;
    CLayerManager manager;
    manager.SetDirtyList(&dirty);
    manager.SetPresentMode(kPresentDevice, &fresh.device);
    LayerEntry l;
    l.InitWithSurface(picture.get());
    manager.AddLayer(&l);
    ASSERT_TRUE(manager.ComposeFrame(&screen, true, false, true));
    EXPECT_EQ(screen.GetPixel(299, 299), 0xFF123456u);
    // No background layer here, so outside the 300x300 picture the target stays 0.
    EXPECT_EQ(screen.GetPixel(300, 300), 0u);  // the cleared target
    // The old picture must draw without the render target creation failure being logged.
    EXPECT_FALSE(capture.Saw("CreateTexture(RT) failed.\n"));
}

}  // namespace
}  // namespace vosk
