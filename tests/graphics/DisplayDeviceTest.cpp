/*
 * Tests of DisplayDevice, which composes the CLayerManager's layers into a screen image and shows
 * it in a window through a VideoOutput, either through a d3d device or in software. The
 * DisplayTest fixture opens a window, a VideoOutput and the display at a 1024 x 640 picture with a
 * blocky background layer, and reads the window back to check what was shown. Tests drive
 * UpdateScreen and compare upload, present and reset counters from the output and the device.
 * Along the way they cover letterboxing (FitPicture), the software stretch (StretchAverage2x2,
 * StretchedArea), device loss and renderer resets, pausing, scene hooks and the clock time of full
 * redraws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/ManualGraphicsClock.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DisplayDevice.h"
#include "graphics/layers/SceneHooks.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pixels/SoftStretch.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoOutput.h"
#include "tests/graphics/LayerTestSupport.h"

namespace vosk {
namespace {

using layertest::MakeSurface;

struct FitCase {
    i32 cw, ch;
    Rect expected;
};

class FitPicture : public ::testing::TestWithParam<FitCase> {};

// FitPicture scales the 1024 x 640 picture to the largest size that fits the window and centres
// it. For example, at 1280 x 1024 the width limits the scale to 1.25, giving a height of 800 and
// bars of (1024 - 800) / 2 = 112 rows above and below.
TEST_P(FitPicture, KeepsTheAspectRatioWithinTheTolerance) {
    const FitCase& c = GetParam();
    EXPECT_EQ(DisplayDevice::FitPicture(c.cw, c.ch, 1024, 640), c.expected);
}

// A zero or negative window side yields an empty Rect, read as {left, top, right, bottom}.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, FitPicture,
    ::testing::Values(FitCase{1024, 640, {0, 0, 1024, 640}}, FitCase{1280, 800, {0, 0, 1280, 800}},
                      FitCase{1280, 1024, {0, 112, 1280, 912}},
                      FitCase{1920, 1080, {96, 0, 1824, 1080}},
                      FitCase{800, 600, {0, 50, 800, 550}},
                      // 640/1030 lies within 0.01 of the picture's ratio: filled whole.
                      FitCase{1030, 640, {0, 0, 1030, 640}},
                      FitCase{2048, 640, {512, 0, 1536, 640}}, FitCase{0, 100, {}},
                      FitCase{100, -1, {}}));

// Counts the present notices the display sends, so tests can check that each software present and
// black fill reaches the scene.
class FakeScene : public SceneHooks {
  public:
    void OnPresent() override { ++presents; }
    int presents = 0;
};

// A window on the headless video driver with the display device over it.
class DisplayTest : public ::testing::Test {
  protected:
    // Installs the clock globally and gives the layer manager its dirty list. The settings lambda
    // captures this and returns settings when it is called, so a test can set settings before Open
    // and the display reads them then.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InitPlatformVideo(&error)) << error;
        SetGraphicsClock(&clock);
        layers.SetDirtyList(&dirty);
        display.SetSettingsSource([this] { return settings; });
        display.SetSceneHooks(&scene);
    }
    // Releases the display before clearing the global clock, because the display still holds the
    // clock while releasing.
    void TearDown() override {
        display.Release();
        SetGraphicsClock(nullptr);
    }

    // Every test that shows pictures calls this first; a failed ASSERT inside returns only from
    // Open, not from the test.
    void Open(i32 w, i32 h, bool softwareOnly) {
        std::string error;
        ASSERT_TRUE(window.Create("test", w, h, &error)) << error;
        output = VideoOutput::Create(&window, &error);
        ASSERT_NE(output, nullptr) << error;
        ASSERT_EQ(display.InitDisplayDevice(output.get(), true, 1024, 640, softwareOnly), 0);
        EXPECT_TRUE(screen.Create(-1, -1, 32));
        display.Attach(&layers, &screen);
        // Builds opaque 64 x 64 blocks: red is (x / 64) * 16 and green is (y / 64) * 24, with blue
        // fixed. Pixel (110, 60) lies in block (1, 0), so red is 0x10 and green is 0.
        background = MakeSurface(1024, 640, [](i32 x, i32 y) {
            return 0xFF000000u | static_cast<u32>(x / 64 * 16) << 16 |
                   static_cast<u32>(y / 64 * 24) << 8 | 0x40u;
        });
        base.InitWithSurface(background.get());
        // Priority 0 keeps the background below any layer that a test adds later.
        base.priority = 0;
        layers.AddLayer(&base);
    }

    // Reads back the window's pixels row by row and reports the size that the output gives; w and
    // h may be null.
    std::vector<u32> Window(i32* w = nullptr, i32* h = nullptr) {
        std::vector<u32> pixels;
        i32 ww = 0, hh = 0;
        EXPECT_TRUE(output->ReadPixels(&pixels, &ww, &hh));
        if (w) *w = ww;
        if (h) *h = hh;
        return pixels;
    }

    ManualGraphicsClock clock;
    DisplaySettings settings;
    FakeScene scene;
    DirtyRectList dirty;
    CLayerManager layers;
    d3dResManager resources;
    // Built from resources and layers, so those two members must be declared above it. Members are
    // destroyed in reverse order, so output goes before the window it was created over.
    DisplayDevice display{resources, &layers};
    PlatformWindow window;
    std::unique_ptr<VideoOutput> output;
    ImageSurface screen;
    std::unique_ptr<ImageSurface> background;
    LayerEntry base;
};

TEST_F(DisplayTest, TheDeviceModeIsTheDefaultAndDdChoosesSoftware) {
    Open(1024, 640, false);
    EXPECT_EQ(display.GetPresentMode(), kPresentDevice);
    EXPECT_EQ(layers.GetPresentMode(), kPresentDevice);
    // In device mode the screen image is backed by a device texture.
    EXPECT_NE(dynamic_cast<d3dSurface*>(screen.CurrentTexture()), nullptr);
    EXPECT_FALSE(display.NeedsStretch());
    display.Release();
    // Releasing and initialising again with softwareOnly set switches modes without a new window
    // or output.
    ASSERT_EQ(display.InitDisplayDevice(output.get(), true, 1024, 640, true), 0);
    EXPECT_EQ(display.GetPresentMode(), kPresentSoftware);
    EXPECT_EQ(layers.GetDevice(), nullptr);
    display.Attach(&layers, &screen);
    EXPECT_FALSE(screen.UsesTextures());
}

TEST_F(DisplayTest, ADeviceWithoutTheNeededCapabilitiesFallsBackToSoftware) {
    d3dDeviceOptions small;
    small.caps.maxTextureWidth = 1024;
    // The device options must be set before Open, because Open initialises the device; a texture
    // width limit of 1024 is too small, so the display falls back to software.
    display.SetDeviceOptions(small);
    Open(1024, 640, false);
    EXPECT_EQ(display.GetPresentMode(), kPresentSoftware);
}

TEST_F(DisplayTest, InitialisingTwiceWithTheSameArgumentsKeepsTheDevice) {
    Open(1024, 640, false);
    d3dDevice* device = display.GetDevice();
    // Calling again with the same arguments keeps the existing device; a null output fails with a
    // nonzero code and leaves the display not ready.
    EXPECT_EQ(display.InitDisplayDevice(output.get(), true, 1024, 640, false), 0);
    EXPECT_EQ(display.GetDevice(), device);
    DisplayDevice other(resources, &layers);
    EXPECT_NE(other.InitDisplayDevice(nullptr, true, 1024, 640, false), 0);
    EXPECT_FALSE(other.IsReady());
}

TEST_F(DisplayTest, SoftwareModeUploadsOnlyTheDirtyRectangles) {
    Open(1024, 640, true);
    // The first update uploads the whole picture in one go.
    display.UpdateScreen(false, true);
    const VideoStats first = output->Stats();
    EXPECT_EQ(first.pixelsUploaded, 1024u * 640u);
    EXPECT_EQ(display.GetFrameCount(), 1);

    auto spot = MakeSurface(33, 20, [](i32, i32) { return 0xFFFF00FFu; });
    LayerEntry l;
    l.InitWithSurface(spot.get());
    l.position = {101, 50};
    layers.AddLayer(&l);
    const Point moved{301, 400};
    // Moving before the next update dirties both the old rectangle at x 101 and the new one at x
    // 301.
    layers.SetPosition(&l, &moved, false);
    display.UpdateScreen(false, true);
    // Two rectangles, widened to even columns: 100..134 by 20 rows each.
    EXPECT_EQ(output->Stats().pixelsUploaded - first.pixelsUploaded, 2u * 34u * 20u);
    EXPECT_EQ(output->Stats().uploads - first.uploads, 2u);
    // The update empties the dirty list and clears the change flag.
    EXPECT_EQ(dirty.Count(), 0);
    EXPECT_FALSE(layers.IsChanged());

    // Nothing changed: nothing uploaded, nothing shown, the frame still counted.
    const VideoStats idle = output->Stats();
    display.UpdateScreen(false, true);
    EXPECT_EQ(output->Stats().presents, idle.presents);
    EXPECT_EQ(display.GetFrameCount(), 3);
    EXPECT_EQ(clock.ScreenFrame(), 0u);  // the manual clock counts its own frames

    const std::vector<u32> shown = Window();
    // (310, 410) lies inside the spot's new place, and (110, 60) in its old place, which shows the
    // background again.
    EXPECT_EQ(shown[410 * 1024 + 310], 0xFFFF00FFu);
    EXPECT_EQ(shown[60 * 1024 + 110], background->GetPixel(110, 60));
}

// The device mode draws and uploads only the dirty rectangles; frame after frame of a moving,
// fading sprite over a translucent layer, the window shows what a whole composition shows.
TEST_F(DisplayTest, DeviceModeComposesAndUploadsOnlyTheDirtyRectangles) {
    Open(1024, 640, false);
    std::mt19937 random(5);
    auto veil = layertest::RandomSurface(400, 300, random);
    auto sprite = layertest::RandomSurface(33, 20, random);
    LayerEntry veilLayer, spriteLayer;
    veilLayer.InitWithSurface(veil.get());
    veilLayer.position = {200, 100};
    // Both layers are marked scaled, so the veil and the sprite go through the same composition
    // path.
    veilLayer.scaled = true;
    spriteLayer.InitWithSurface(sprite.get());
    spriteLayer.scaled = true;
    spriteLayer.priority = 5;
    layers.AddLayer(&veilLayer);
    layers.AddLayer(&spriteLayer);
    display.UpdateScreen(false, true);
    ImageSurface whole;
    ASSERT_TRUE(whole.Create(-1, -1, 32));
    for (i32 frame = 1; frame <= 6; ++frame) {
        const VideoStats before = output->Stats();
        const Point at{180 + 37 * frame, 90 + 23 * frame};
        layers.SetPosition(&spriteLayer, &at, false);
        // Opacity falls by 30 each frame, from 225 at frame 1 to 75 at frame 6.
        layers.SetOpacity(&spriteLayer, 255 - 30 * frame);
        layers.InvalidateLayer(&spriteLayer, nullptr);
        u64 area = 0;
        // The area is summed before UpdateScreen because the update empties the dirty list; the
        // upload must then match it exactly.
        for (const Rect& r : dirty.ValidRects()) area += static_cast<u64>(r.Width()) * r.Height();
        ASSERT_GT(area, 0u);
        display.UpdateScreen(false, true);
        EXPECT_EQ(output->Stats().pixelsUploaded - before.pixelsUploaded, area) << frame;
        // A whole composition of all layers into a separate image is the reference that the screen
        // image must equal after each partial update.
        ASSERT_TRUE(layers.d3dMix(&whole, true, false, true));
        EXPECT_EQ(layertest::Pixels(screen), layertest::Pixels(whole)) << frame;
    }
    const std::vector<u32> shown = Window();
    // Samples every 7th row and every 5th column, and forces the reference alpha to opaque as the
    // window shows it.
    for (i32 y = 0; y < 640; y += 7) {
        for (i32 x = 0; x < 1024; x += 5)
            ASSERT_EQ(shown[static_cast<size_t>(y) * 1024 + x], whole.GetPixel(x, y) | 0xFF000000u)
                << x << "," << y;
    }
}

TEST_F(DisplayTest, BothModesShowTheSamePictureOfOpaqueLayers) {
    std::mt19937 random(4);
    auto picture = layertest::RandomSurface(300, 200, random, true);
    LayerEntry l;
    std::vector<u32> device, software;
    for (bool softwareOnly : {false, true}) {
        Open(1024, 640, softwareOnly);
        // Each mode draws from its own copy of the random picture.
        auto copy = MakeSurface(300, 200, [&](i32 x, i32 y) { return picture->GetPixel(x, y); });
        l.InitWithSurface(copy.get());
        l.position = {700, 500};
        layers.AddLayer(&l);
        display.UpdateScreen(false, true);
        (softwareOnly ? software : device) = Window();
        // Removing the layers and dropping the output and window lets the next pass Open from
        // scratch with the same fixture.
        layers.RemoveLayer(&l);
        layers.RemoveLayer(&base);
        output.reset();
        window.Destroy();
    }
    ASSERT_EQ(device.size(), 1024u * 640u);
    EXPECT_EQ(device, software);
    // The picture starts at (700, 500), so only its rows 0..139 fit; window pixel (999, 639) is
    // picture pixel (299, 139).
    EXPECT_EQ(device[639 * 1024 + 999], picture->GetPixel(299, 139) | 0xFF000000u);
}

struct LetterboxCase {
    i32 w, h;
    bool softwareOnly;
};

class Letterbox : public DisplayTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(Letterbox, BarsAreBlackAndThePictureFillsTheFittedRectangle) {
    const LetterboxCase& c = GetParam();
    Open(c.w, c.h, c.softwareOnly);
    display.UpdateViewport();
    const Rect fit = DisplayDevice::FitPicture(c.w, c.h, 1024, 640);
    EXPECT_EQ(display.GetOutputRect(), fit);
    display.UpdateScreen(false, true);
    i32 w = 0, h = 0;
    const std::vector<u32> shown = Window(&w, &h);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    const auto at = [&](i32 x, i32 y) { return shown[static_cast<size_t>(y) * w + x]; };
    // Bars are checked one pixel outside the fitted rectangle on the centre lines, with alpha
    // masked off.
    if (fit.top > 0) {
        EXPECT_EQ(at(w / 2, fit.top - 1) & 0xFFFFFF, 0u);
        EXPECT_EQ(at(w / 2, fit.bottom) & 0xFFFFFF, 0u);
    }
    if (fit.left > 0) {
        EXPECT_EQ(at(fit.left - 1, h / 2) & 0xFFFFFF, 0u);
        EXPECT_EQ(at(fit.right, h / 2) & 0xFFFFFF, 0u);
    }
    // Middles of the 64 x 64 blocks of the background keep their colour under any scaling.
    for (i32 bx : {0, 7, 15})
        for (i32 by : {0, 5, 9}) {
            // Block centres lie 32 pixels from every edge, so scaling or averaging still lands
            // inside the block. At 1280 x 1024, block (7, 5) has its centre at (480, 352), which
            // maps to (480 * 1280 / 1024, 112 + 352 * 800 / 640) = (600, 552).
            const i32 px = bx * 64 + 32, py = by * 64 + 32;
            const i32 wx = fit.left + px * fit.Width() / 1024;
            const i32 wy = fit.top + py * fit.Height() / 640;
            EXPECT_EQ(at(wx, wy) & 0xFFFFFF, background->GetPixel(px, py) & 0xFFFFFF)
                << bx << "," << by;
        }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, Letterbox,
                         ::testing::Values(LetterboxCase{1280, 1024, false},
                                           LetterboxCase{1280, 1024, true},
                                           LetterboxCase{1600, 640, false},
                                           LetterboxCase{800, 600, true},
                                           LetterboxCase{1280, 800, false}));

TEST_F(DisplayTest, AStretchedWindowNeverShowsAStalePicture) {
    // Both stretch options are off here, so this path differs from the averaging stretch tested
    // below.
    settings.stretchAcc = false;
    settings.stretchAA = false;
    Open(1280, 800, true);
    display.UpdateViewport();
    EXPECT_TRUE(display.NeedsStretch());
    display.UpdateScreen(false, true);
    auto spot = MakeSurface(64, 64, [](i32, i32) { return 0xFF00FF00u; });
    LayerEntry l;
    l.InitWithSurface(spot.get());
    l.position = {128, 128};
    layers.AddLayer(&l);
    // The second update must show the layer that was added after the first stretched frame.
    display.UpdateScreen(false, true);
    const std::vector<u32> shown = Window();
    EXPECT_EQ(shown[200 * 1280 + 200], 0xFF00FF00u);  // (160, 160) scaled by 1.25
}

TEST_F(DisplayTest, TheSoftwareStretchResamplesOnlyAroundTheChanges) {
    settings.stretchAcc = true;
    settings.stretchAA = true;
    Open(1280, 800, true);
    display.UpdateViewport();
    display.UpdateScreen(false, true);
    // With both stretch options on, the output texture has the window's width, so the software
    // stretch runs before the upload.
    EXPECT_EQ(output->TextureWidth(), 1280);
    const VideoStats before = output->Stats();
    auto spot = MakeSurface(10, 10, [](i32, i32) { return 0xFFFFFFFFu; });
    LayerEntry l;
    l.InitWithSurface(spot.get());
    l.position = {500, 300};
    layers.AddLayer(&l);
    display.UpdateScreen(false, true);
    const u64 uploaded = output->Stats().pixelsUploaded - before.pixelsUploaded;
    EXPECT_GT(uploaded, 0u);
    // A 10 x 10 change spreads to about 13 x 13 after the 1.25 stretch plus the samples' reach,
    // well under 40 x 40.
    EXPECT_LT(uploaded, 40u * 40u);

    // The window shows exactly the stretch of the whole picture.
    std::vector<u32> expected(1280 * 800);
    // The reference stretches the whole screen image into a buffer the size of the window.
    StretchAverage2x2(screen.PixelAddress(0, 0), screen.GetPitch(), 1024, 640,
                      reinterpret_cast<u8*>(expected.data()), 1280 * 4, 1280, 800,
                      {0, 0, 1280, 800});
    EXPECT_EQ(Window(), expected);
}

TEST(SoftStretch, AveragesFourSamplesAndCoversItsReach) {
    // One row of four pixels with a pitch of 16 bytes; the third pixel has zero alpha, yet its
    // stretch comes out opaque.
    const std::vector<u32> source = {0xFF000000u, 0xFF040404u, 0x00080808u, 0xFF0C0C0Cu};
    std::vector<u32> target(8, 0);
    // Step 0.5: target pixel t samples t / 2 and t / 2 + 0.25.
    StretchAverage2x2(reinterpret_cast<const u8*>(source.data()), 16, 4, 1,
                      reinterpret_cast<u8*>(target.data()), 32, 8, 1, {0, 0, 8, 1});
    const std::vector<u32> enlarged = {0xFF000000u, 0xFF000000u, 0xFF040404u, 0xFF040404u,
                                       0xFF080808u, 0xFF080808u, 0xFF0C0C0Cu, 0xFF0C0C0Cu};
    EXPECT_EQ(target, enlarged);
    // Step 2: target pixel t averages source columns 2t and 2t + 1; alpha comes out 255.
    std::vector<u32> halved(2, 0);
    StretchAverage2x2(reinterpret_cast<const u8*>(source.data()), 16, 4, 1,
                      reinterpret_cast<u8*>(halved.data()), 8, 2, 1, {0, 0, 2, 1});
    // (0x00 + 0x04) / 2 = 0x02 and (0x08 + 0x0C) / 2 = 0x0A in each colour channel.
    EXPECT_EQ(halved, (std::vector<u32>{0xFF020202u, 0xFF0A0A0Au}));
    // 100..110 times 1.25 is 125..137.5, so the resampled area must reach at least these bounds.
    // The whole source maps exactly onto the whole target.
    const Rect area = StretchedArea({100, 100, 110, 110}, 1024, 640, 1280, 800);
    EXPECT_LE(area.left, 125);
    EXPECT_GE(area.right, 138);
    EXPECT_EQ(StretchedArea({0, 0, 1024, 640}, 1024, 640, 1280, 800), (Rect{0, 0, 1280, 800}));
}

// Each target pixel is the floor of the average of its four samples, whatever the sizes and
// the area, also where target rows share their source rows.
TEST(SoftStretch, EveryPixelAveragesItsFourSamples) {
    const i32 sw = 64, sh = 40;
    std::vector<u32> source(static_cast<size_t>(sw) * sh);
    std::mt19937 rng(5);
    for (u32& p : source) p = rng();
    // Reference sampler in 16.16 fixed point: the step is source size over target size, and the
    // far sample sits half a step on, clamped to the last pixel. For 64 to 80, the step is 52428,
    // so t = 1 samples columns 0 and 1.
    const auto sample = [](i32 t, i32 sourceSize, i32 targetSize, bool far) {
        const u64 step = (static_cast<u64>(sourceSize) << 16) / static_cast<u64>(targetSize);
        const u64 at = static_cast<u64>(t) * step + (far ? step / 2 : 0);
        return static_cast<i32>(std::min<u64>(at >> 16, static_cast<u64>(sourceSize - 1)));
    };
    const struct {
        i32 width, height;
        Rect area;
    } cases[] = {{80, 50, {0, 0, 80, 50}}, {240, 150, {0, 0, 240, 150}},
                 {48, 30, {0, 0, 48, 30}}, {200, 125, {13, 7, 190, 101}},
                 {64, 40, {0, 0, 64, 40}}, {127, 333, {-5, -5, 500, 500}}};
    for (const auto& c : cases) {
        // Pixels outside the area must keep this filler value.
        std::vector<u32> target(static_cast<size_t>(c.width) * c.height, 0x5A5A5A5Au);
        std::vector<u32> expected = target;
        for (i32 y = std::max(c.area.top, 0); y < std::min(c.area.bottom, c.height); ++y) {
            for (i32 x = std::max(c.area.left, 0); x < std::min(c.area.right, c.width); ++x) {
                u32 out = 0xFF000000u;
                // Each colour channel is averaged on its own, with the floor taken by integer
                // division; alpha is set to 0xFF.
                for (int shift = 0; shift < 24; shift += 8) {
                    u32 sum = 0;
                    for (bool farY : {false, true})
                        for (bool farX : {false, true})
                            sum += source[static_cast<size_t>(sample(y, sh, c.height, farY)) * sw +
                                          sample(x, sw, c.width, farX)] >>
                                       shift &
                                   0xFF;
                    out |= (sum / 4) << shift;
                }
                expected[static_cast<size_t>(y) * c.width + x] = out;
            }
        }
        StretchAverage2x2(reinterpret_cast<const u8*>(source.data()), sw * 4, sw, sh,
                          reinterpret_cast<u8*>(target.data()), c.width * 4, c.width, c.height,
                          c.area);
        EXPECT_EQ(target, expected) << c.width << "x" << c.height;
    }
}

TEST_F(DisplayTest, ADeviceLossEndsInAFullRedraw) {
    Open(1024, 640, false);
    auto painted = MakeSurface(50, 50, [](i32, i32) { return 0xFF000000u; });
    LayerEntry l;
    l.InitWithSurface(painted.get());
    layers.AddLayer(&l);
    display.UpdateScreen(false, true);
    // Pixels only the device holds must survive the reset.
    painted->SetDirectFill(false);
    painted->Fill(nullptr, 0x0000FF, 255);
    layers.InvalidateLayer(&l, nullptr);

    d3dDevice* device = display.GetDevice();
    // Recovery takes three updates: the first reports the loss, the second reports that the device
    // is not yet reset while the reset is counted, and the third draws again.
    device->LoseDevice();
    EXPECT_EQ(display.UpdateScreen(false, true), kD3dErrDeviceLost);
    EXPECT_FALSE(display.IsDeviceUsable());
    EXPECT_EQ(display.UpdateScreen(false, true), kD3dErrDeviceNotReset);
    EXPECT_EQ(device->Stats().resets, 1u);
    const u64 drawn = device->Stats().pixelsDrawn;
    EXPECT_EQ(display.UpdateScreen(false, true), 0);
    EXPECT_TRUE(display.IsDeviceUsable());
    // The redraw after the reset covers at least the whole 1024 x 640 picture, not just the
    // invalidated layer.
    EXPECT_GE(device->Stats().pixelsDrawn - drawn, 1024u * 640u);
    const std::vector<u32> shown = Window();
    EXPECT_EQ(shown[10 * 1024 + 10], 0xFFFF0000u);
    EXPECT_EQ(shown[300 * 1024 + 600], background->GetPixel(600, 300));
}

TEST_F(DisplayTest, ARendererResetNoticeRedrawsEverything) {
    Open(1024, 640, true);
    display.UpdateScreen(false, true);
    const VideoStats before = output->Stats();
    // In software mode a reset notice makes the next update create the texture once and upload the
    // whole picture, although only a 4 x 4 rectangle was invalidated.
    output->NotifyReset();
    const Rect small{0, 0, 4, 4};
    layers.InvalidateRect(&small, nullptr);
    display.UpdateScreen(false, true);
    EXPECT_EQ(output->Stats().textureCreations - before.textureCreations, 1u);
    EXPECT_EQ(output->Stats().pixelsUploaded - before.pixelsUploaded, 1024u * 640u);

    display.Release();
    ASSERT_EQ(display.InitDisplayDevice(output.get(), true, 1024, 640, false), 0);
    display.Attach(&layers, &screen);
    display.UpdateScreen(false, true);
    // In device mode the same notice costs one device reset over the next two updates, after which
    // the device is usable and shows the background.
    output->NotifyReset();
    display.UpdateScreen(false, true);
    display.UpdateScreen(false, true);
    EXPECT_EQ(display.GetDevice()->Stats().resets, 1u);
    EXPECT_TRUE(display.IsDeviceUsable());
    EXPECT_EQ(Window()[5], background->GetPixel(5, 0));
}

TEST_F(DisplayTest, PausedFramesShowNothing) {
    Open(1024, 640, true);
    display.SetPaused(true);
    // A paused update still returns 0 but presents nothing and does not count a frame.
    EXPECT_EQ(display.UpdateScreen(true, true), 0);
    EXPECT_EQ(output->Stats().presents, 0u);
    EXPECT_EQ(display.GetFrameCount(), 0);
    display.SetPaused(false);
    display.UpdateScreen(false, true);
    EXPECT_EQ(output->Stats().presents, 1u);
}

TEST_F(DisplayTest, AChangeMadeWhilePausedAppearsAfterThePause) {
    Open(1024, 640, false);
    display.UpdateScreen(false, true);
    display.SetPaused(true);
    auto spot = MakeSurface(16, 16, [](i32, i32) { return 0xFF00FFFFu; });
    LayerEntry l;
    l.InitWithSurface(spot.get());
    layers.AddLayer(&l);
    display.UpdateScreen(false, true);
    // The paused update is counted as frame 2, but the window keeps the old picture at (0, 0)
    // until the pause ends.
    EXPECT_EQ(display.GetFrameCount(), 2);
    EXPECT_NE(Window()[0], 0xFF00FFFFu);
    display.SetPaused(false);
    display.UpdateScreen(false, true);
    EXPECT_EQ(Window()[0], 0xFF00FFFFu);
}

// A movie's layer goes on being shown while the window is in the background: what changes in its
// rectangle reaches the window, what changes elsewhere waits for the pause to end.
TEST_F(DisplayTest, WhilePausedOnlyTheLayersShownWhilePausedMoveOn) {
    // Each pass opens a fresh window, and the loop end releases the display and destroys the
    // window, so the device and software modes both start clean.
    for (const bool softwareOnly : {false, true}) {
        SCOPED_TRACE(softwareOnly ? "software" : "device");
        Open(1024, 640, softwareOnly);
        auto movieFrame = MakeSurface(64, 32, [](i32, i32) { return 0xFF102030u; });
        auto spot = MakeSurface(16, 16, [](i32, i32) { return 0xFF00FFFFu; });
        LayerEntry movie, other;
        movie.InitWithSurface(movieFrame.get());
        movie.showsWhilePaused = true;
        const Point at{512, 320};
        layers.AddLayer(&movie);
        // The movie is shown at (512, 320), so reading that window pixel checks the movie.
        layers.SetPosition(&movie, &at, true);
        display.UpdateScreen(false, true);
        i32 w = 0;
        ASSERT_EQ(Window(&w)[320 * w + 512], 0xFF102030u);

        display.SetPaused(true);
        other.InitWithSurface(spot.get());
        layers.AddLayer(&other);
        // The frame is rewritten pixel by pixel, and the InvalidateLayer below marks the movie's
        // rectangle dirty for the paused update.
        for (i32 y = 0; y < movieFrame->GetHeight(); ++y) {
            for (i32 x = 0; x < movieFrame->GetWidth(); ++x)
                pixel::Store(movieFrame->PixelAddress(x, y), 0xFF4080C0u);
        }
        layers.InvalidateLayer(&movie, nullptr);
        display.UpdateScreen(false, true);
        std::vector<u32> shown = Window(&w);
        EXPECT_EQ(shown[320 * w + 512], 0xFF4080C0u) << "the movie plays on";
        EXPECT_NE(shown[0], 0xFF00FFFFu) << "the rest stands still";

        display.SetPaused(false);
        display.UpdateScreen(false, true);
        EXPECT_EQ(Window()[0], 0xFF00FFFFu) << "the rest comes after the pause";
        layers.RemoveLayer(&other);
        layers.RemoveLayer(&movie);
        layers.RemoveLayer(&base);
        display.Release();
        window.Destroy();
    }
}

TEST_F(DisplayTest, ScenesHearOfEverySoftwarePresentAndBlackFill) {
    Open(1024, 640, true);
    display.UpdateScreen(false, true);
    EXPECT_EQ(scene.presents, 1);
    // ClearTarget fills the window black and notifies the scene; PresentFrame(false) brings the
    // picture back and notifies it again.
    display.ClearTarget();
    EXPECT_EQ(scene.presents, 2);
    EXPECT_EQ(Window()[0] & 0xFFFFFF, 0u);
    display.PresentFrame(false);
    EXPECT_EQ(scene.presents, 3);
    EXPECT_EQ(Window()[0], background->GetPixel(0, 0));
}

TEST_F(DisplayTest, AFullRedrawRecordsTheClockTime) {
    Open(1024, 640, true);
    // The recorded time is ten times the tick count: 123 ticks give 1230 and 200 ticks give 2000.
    clock.SetTicks(123);
    display.UpdateScreen(true, true);
    EXPECT_EQ(display.GetLastFullPresentMs(), 1230u);
    clock.SetTicks(200);
    const Rect small{0, 0, 4, 4};
    layers.InvalidateRect(&small, nullptr);
    display.UpdateScreen(false, true);
    // An update of a small dirty rectangle keeps the last full-present time.
    EXPECT_EQ(display.GetLastFullPresentMs(), 1230u);
    display.UpdateScreen(true, false);
    EXPECT_EQ(display.GetLastFullPresentMs(), 2000u);
    // Three updates produce two presents in total.
    EXPECT_EQ(output->Stats().presents, 2u);
}

TEST_F(DisplayTest, AScreenImageMadeBeforeTheDeviceMovesOntoIt) {
    std::string error;
    ASSERT_TRUE(window.Create("test", 1024, 640, &error)) << error;
    output = VideoOutput::Create(&window, &error);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(screen.Create(-1, -1, 32));
    // Attached before the device exists, the screen stays in memory. InitDisplayDevice then gives
    // it a texture on the new device.
    display.Attach(&layers, &screen);
    EXPECT_FALSE(screen.UsesTextures());
    ASSERT_EQ(display.InitDisplayDevice(output.get(), true, 1024, 640, false), 0);
    auto* texture = dynamic_cast<d3dSurface*>(screen.CurrentTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Device(), display.GetDevice());
}

}  // namespace
}  // namespace vosk
