// The wide scrolls started by a script over a real stage: they take the stage's picture and first
// stand, cover the stage while they run, pan the engine's view over the background, and leave
// their last frame on the stage when the script ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/effects/SEWScroll2.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using test::PatternPng;

// How far a colour channel the device blends may lie from the processor's: the device rounds each
// product to nearest where the processor's rows truncate.
constexpr int kDeviceRounding = 3;

// Each colour channel within `most` of the wanted one.
bool ChannelsWithin(u32 shown, u32 wanted, int most) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(shown >> shift & 0xFF) - int(wanted >> shift & 0xFF)) > most) return false;
    return true;
}

// A window frame: opaque and tagged round a clear pane.
std::vector<u8> WindowFramePng(u32 width, u32 height, u32 tag) {
    return picturetest::EncodeRgbaPng(width, height, [=](u32 x, u32 y) {
        const bool pane = x >= 60 && x < width - 60 && y >= 60 && y < height - 60;
        return pane ? 0u : 0xFF000000u | tag;
    });
}

// Every alpha from clear to opaque, each pixel's from its place.
std::vector<u8> VeilPng(u32 width, u32 height) {
    return picturetest::EncodeRgbaPng(width, height, [](u32 x, u32 y) {
        return ((x * 3 + y) & 0xFF) << 24 | ((x * 5 + y * 7) & 0xFFFFFFu);
    });
}

// Clear but for a post every hundred columns.
std::vector<u8> PostsPng(u32 width, u32 height) {
    return picturetest::EncodeRgbaPng(width, height,
                                      [](u32 x, u32) { return x % 100 < 8 ? 0xFF102030u : 0u; });
}

class EngineWideScrollTest : public test::EngineEffectFixture {
  protected:
    EngineWideScrollTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            LendEffectLayer(env);
        };
        backgrounds.reader.Put("far.png", PatternPng(2000, kH, 7));
        backgrounds.reader.Put("hills.png", PatternPng(kW + 100, kH + 200, 9));
        backgrounds.reader.Put("window.png", WindowFramePng(kW + 100, kH + 200, 9));
        backgrounds.reader.Put("short.png", PatternPng(kW + 100, kH - 140, 5));
        std::vector<u8> damaged = PatternPng(2000, kH, 3);
        damaged.resize(damaged.size() / 2);
        backgrounds.reader.Put("damaged.png", std::move(damaged));
        stands.reader.Put("posts.png", PostsPng(1500, kH));
        stands.reader.Put("veil.png", VeilPng(1500, kH));
    }

    struct Scene {
        std::vector<u32> pixels;
        u64 scrollDraws = 0;  // the device's draws during the frames, before the composition
        i64 farX = 0;
        i32 nearX = 0;
    };
    // The scene composed after the script's first 20 frames, with its pictures, the scroll's
    // strips and the composition on `device`, or in memory without one.
    Scene ScrollScene(d3dDevice* device) {
        layers.SetPresentMode(device ? kPresentDevice : kPresentSoftware, device);
        ImageSurface shown(kW, kH, 32);
        Start("test.sc");
        Scene scene;
        const u64 before = device ? device->Stats().draws : 0;
        Frames(20);
        if (device) scene.scrollDraws = device->Stats().draws - before;
        dirty.MarkFullScreenDirty();
        EXPECT_TRUE(layers.ComposeFrame(&shown, true, false, false));
        if (const auto* scroll = static_cast<const WideScroll*>(engine->GetEffect())) {
            scene.farX = scroll->FarX();
            scene.nearX = scroll->GetScrollPosition();
        }
        for (i32 y = 0; y < kH; ++y)
            for (i32 x = 0; x < kW; ++x) scene.pixels.push_back(shown.GetPixel(x, y));
        // The engine's pictures go before the device they may live on.
        engine.reset();
        layers.SetPresentMode(kPresentSoftware, nullptr);
        return scene;
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
};

TEST_F(EngineWideScrollTest, ScrollCoversThePansAndLeavesItsLastFrame) {
    archive.Add("test.sc",
                ".stage window.png far.png 0 0 posts.png 512\n"
                ".effect WScroll2 * 40 30\n.message 1 * * Hi.\n");
    Start("test.sc");
    Frames(20);
    ASSERT_NE(engine->GetEffect(), nullptr);
    auto& scroll = static_cast<SEWScroll2&>(*engine->GetEffect());
    EXPECT_EQ(scroll.GetClassName(), "SEWScroll2");
    EXPECT_EQ(scroll.FarPicture().GetWidth(), 2000) << "the stage picture";
    EXPECT_EQ(scroll.NearPicture().GetWidth(), 1500) << "the first stand";
    EXPECT_GT(scroll.Offset(), 0);
    const Point view = engine->GetViewOffset();
    EXPECT_EQ(view.x, 0);
    EXPECT_GE(view.y, 0);
    EXPECT_LE(view.y, 200) << "inside the background's extra height";
    Frames(10);
    EXPECT_NE(engine->GetViewOffset(), view) << "the pan goes on";

    // The scroll covers the stage: its far picture shows through the background's clear pane
    // where no post stands, and the background's frame lies over the scroll.
    const ImageSurface& frame = Compose();
    const u32 shown = frame.GetPixel(kW / 2, kH / 2);
    EXPECT_EQ(shown & 0xFF, 7u) << std::hex << shown;
    EXPECT_NEAR(frame.GetPixel(5, kH / 2) & 0xFF, 9u, 1) << "the window frame stays in front";
    const u32 last = effectLayer.GetDrawSurface()->GetPixel(kW / 2, 300);

    engine->StartEffect("", "", 0, 0, 0);
    EXPECT_EQ(engine->GetEffect(), nullptr);
    // The stage layer blends the kept frame, which may take a step off a channel.
    const u32 kept = Compose().GetPixel(kW / 2, 300);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_LE(std::abs(int(kept >> shift & 0xFF) - int(last >> shift & 0xFF)), 1)
            << std::hex << kept << " " << last << ": the last frame stays on the stage";
}

// In Direct3D presentation WScroll2 draws its strips on the device: the near picture is blended
// there, over the far one copied there, and the scene is the processor's give or take the
// device's rounding.
TEST_F(EngineWideScrollTest, OnTheDeviceTheStripsAreDrawnThereToTheProcessorsPicture) {
    archive.Add("test.sc",
                ".stage window.png far.png 0 0 veil.png 512\n"
                ".effect WScroll2 * 40 30\n.message 1 * * Hi.\n");
    const Scene processor = ScrollScene(nullptr);
    Scene onDevice;
    {
        devicetest::ScopedDeviceSurfaces devices;
        onDevice = ScrollScene(&devices.device);
    }
    EXPECT_GT(onDevice.scrollDraws, 0u) << "the strips are drawn on the device";
    EXPECT_EQ(onDevice.farX, processor.farX);
    EXPECT_EQ(onDevice.nearX, processor.nearX);
    ASSERT_EQ(onDevice.pixels.size(), processor.pixels.size());
    const auto channel = [](u32 pixel, int shift) {
        return static_cast<int>(pixel >> shift & 0xFF);
    };
    int worst = 0;
    for (size_t i = 0; i < processor.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(channel(onDevice.pixels[i], shift) -
                                             channel(processor.pixels[i], shift)));
    EXPECT_LE(worst, kDeviceRounding);
}

// Over a background shorter than the screen the window's row stays above its top, and a
// negative ratio from the script moves the far picture against the near one; a save and load
// brings both back.
TEST_F(EngineWideScrollTest, ShortBackgroundAndNegativeRatioHoldThroughALoad) {
    archive.Add("test.sc",
                ".set wscroll2Ratio = -3\n.stage short.png far.png 0 0 posts.png 512\n"
                ".effect WScroll2 * 40 30\n.message 1 * * Hi.\n");
    test::TempDir saves;
    Start("test.sc");
    for (const bool loaded : {false, true}) {
        Frames(20);
        ASSERT_NE(engine->GetEffect(), nullptr) << loaded;
        auto& scroll = static_cast<SEWScroll2&>(*engine->GetEffect());
        EXPECT_EQ(scroll.RatioInUse(), -3) << loaded;
        EXPECT_GT(scroll.Offset(), 6) << loaded;
        EXPECT_EQ(scroll.FarX(), -(scroll.Offset() / 3)) << loaded << ": three pixels, one back";
        EXPECT_EQ(engine->GetViewOffset(), (Point{0, -140})) << loaded;
        if (loaded) break;
        ASSERT_TRUE(engine->SaveGame(saves / "s.sav", kSaveTag, "c", -1)) << engine->GetSaveError();
        engine->StartEffect("", "", 0, 0, 0);
        ASSERT_TRUE(engine->RestoreFromSave(saves / "s.sav", kSaveTag)) << engine->GetSaveError();
    }
}

// A pan period below 0 pans the window as its size does; only 0 holds it still.
TEST_F(EngineWideScrollTest, NegativePeriodsPanAsTheirSize) {
    const char* const effects[] = {".effect WScroll2 * 40 30", ".effect WScroll2 * -40 30",
                                   ".effect WScroll3 * 40 0 30", ".effect WScroll3 * -40 0 30"};
    int n = 0;
    for (const char* effect : effects)
        archive.Add("s" + std::to_string(++n) + ".sc",
                    std::string(".stage hills.png far.png 0 0 posts.png 512\n") + effect +
                        "\n.message 1 * * Hi.\n");
    std::vector<std::vector<Point>> views;
    for (n = 1; n <= 4; ++n) {
        Start("s" + std::to_string(n) + ".sc");
        std::vector<Point>& seen = views.emplace_back();
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            seen.push_back(engine->GetViewOffset());
        }
        engine.reset();
    }
    for (size_t pair = 0; pair < views.size(); pair += 2) {
        const std::vector<Point>& positive = views[pair];
        EXPECT_TRUE(std::any_of(positive.begin(), positive.end(),
                                [&](Point view) { return view != positive.front(); }))
            << effects[pair] << ": the window pans";
        EXPECT_EQ(views[pair + 1], positive) << effects[pair + 1];
    }
}

// Pictures whose names carry filters show them once: the stage picture negated, the stand
// flipped, in both scrolls and after a load.
TEST_F(EngineWideScrollTest, FilteredPicturesAreFilteredOnce) {
    constexpr u32 kPost = 0xFF102030u;
    const char* const effects[] = {".effect WScroll2 * 40 30", ".effect WScroll3 * 40 40 30"};
    int n = 0;
    for (const char* effect : effects)
        archive.Add("s" + std::to_string(++n) + ".sc",
                    std::string(".stage window.png [nega]far.png 0 0 [hflip]posts.png 512\n") +
                        effect + "\n.message 1 * * Hi.\n");
    test::TempDir saves;
    n = 0;
    for (const char* effect : effects) {
        Start("s" + std::to_string(++n) + ".sc");
        for (const bool loaded : {false, true}) {
            Frames(20);
            ASSERT_NE(engine->GetEffect(), nullptr) << effect;
            const auto& scroll = static_cast<const WideScroll&>(*engine->GetEffect());
            const i64 farX = scroll.FarX(), nearX = scroll.GetScrollPosition();
            const ImageSurface& frame = Compose();
            // Inside the background's clear pane: a post where the flipped stand has one (its
            // columns 92 to 99 of every hundred), else the negated far picture.
            for (i32 x = 100; x < 900; ++x) {
                const u32 nearColumn = static_cast<u32>(((nearX + x) % 1500 + 1500) % 1500);
                const u32 farColumn = static_cast<u32>(((farX + x) % 2000 + 2000) % 2000);
                const u32 want = nearColumn % 100 >= 92
                                     ? kPost
                                     : 0xFF000000u | ~test::PatternPixel(farColumn, 320, 7);
                // The stand blended over the far picture and the layer's blend may each take a
                // step off.
                ASSERT_TRUE(ChannelsWithin(frame.GetPixel(x, 320), want, 2))
                    << effect << " at " << x << (loaded ? " after the load: " : ": ") << std::hex
                    << frame.GetPixel(x, 320) << " for " << want;
            }
            if (loaded) break;
            const std::string save = saves / ("s" + std::to_string(n) + ".sav");
            ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "c", -1)) << engine->GetSaveError();
            engine->StartEffect("", "", 0, 0, 0);
            ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
        }
        engine.reset();
    }
}

// A picture the stage cannot give (no name, a missing or a damaged one, or a greyscale one of 8
// bits a pixel) shows as opaque green (far) or red (near) through the background's clear pane,
// the log names it, why, and the line that asked for the scroll, and a save and load brings the
// same screen back.
TEST_F(EngineWideScrollTest, MissingPicturesShowGreenOrRedAndComeBackAfterALoad) {
    picturetest::PngRecipe grey;
    grey.width = 2 * kW, grey.height = kH, grey.colourType = 0;  // PNG_COLOR_TYPE_GRAY
    grey.sample = [](u32, u32, int) { return 0x80u; };
    backgrounds.reader.Put("grey8.png", picturetest::EncodePng(grey));
    stands.reader.Put("grey8.png", picturetest::EncodePng(grey));
    struct Case {
        const char* stage;
        const char* effect;
        u32 pane;  // red in the low byte
        const char* missing;
    };
    const Case cases[] = {
        {".stage window.png * 0 0", ".effect WScroll2 * 40 30", 0x00FF00,
         "stage picture \"\" cannot be loaded"},
        {".stage window.png * 0 0", ".effect WScroll3 * 40 40 30", 0x0000FF, "stand picture"},
        {".stage window.png far.png 0 0 gone.png 512", ".effect WScroll2 * 40 30", 0x0000FF,
         "gone.png\" is missing"},
        {".stage window.png gone.png 0 0", ".effect WScroll2 * 40 30", 0x00FF00,
         "stage picture \"gone.png\" cannot be loaded"},
        {".stage window.png damaged.png 0 0", ".effect WScroll2 * 40 30", 0x00FF00,
         "stage picture \"damaged.png\" cannot be loaded"},
        {".stage window.png grey8.png 0 0", ".effect WScroll2 * 400 20", 0x00FF00,
         "stage picture \"grey8.png\" has 8 bits a pixel where the scroll draws only 32"},
        {".stage window.png far.png 0 0 grey8.png 512", ".effect WScroll2 * 40 30", 0x0000FF,
         "stand picture \"grey8.png\" has 8 bits a pixel where the scroll draws only 32"}};
    std::vector<std::string> logged;
    adjustEnvironment = [&](EngineEnvironment& env) {
        LendEffectLayer(env);
        env.log = [&](const std::string& line) { logged.push_back(line); };
        env.effects.log = env.log;
    };
    test::TempDir saves;
    int n = 0;
    for (const Case& c : cases) {
        const std::string script = "s" + std::to_string(++n) + ".sc";
        archive.Add(script, std::string(c.stage) + "\n" + c.effect + "\n.message 1 * * Hi.\n");
    }
    n = 0;
    for (const Case& c : cases) {
        const std::string script = "s" + std::to_string(++n) + ".sc";
        logged.clear();
        Start(script);
        Frames(20);
        ASSERT_NE(engine->GetEffect(), nullptr) << c.effect;
        EXPECT_TRUE(static_cast<WideScroll&>(*engine->GetEffect()).Running()) << c.effect;
        const u32 want = 0xFF000000u | (c.pane & 0xFF) << 16 | (c.pane & 0xFF00);
        // Red blended over green and the stage layer's blend may each take a step off.
        EXPECT_TRUE(ChannelsWithin(Compose().GetPixel(kW / 2, kH / 2), want, 2))
            << std::hex << Compose().GetPixel(kW / 2, kH / 2) << " " << c.effect;
        const auto named = std::find_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(c.missing) != std::string::npos;
        });
        ASSERT_NE(named, logged.end()) << c.effect;
        EXPECT_NE(named->find(script + " line 2"), std::string::npos) << *named;

        const std::string save = saves / (script + ".sav");
        ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "c", -1)) << engine->GetSaveError();
        engine->StartEffect("", "", 0, 0, 0);
        ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
        Frames(20);
        ASSERT_NE(engine->GetEffect(), nullptr) << c.effect;
        EXPECT_TRUE(ChannelsWithin(Compose().GetPixel(kW / 2, kH / 2), want, 2))
            << std::hex << Compose().GetPixel(kW / 2, kH / 2) << " " << c.effect
            << " after the load";
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
