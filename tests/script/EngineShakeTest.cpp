// The shakes that redraw a picture of the screen: while a zoom, a rotation or a tilt runs the
// composed frame differs from the resting one, and when it ends the frame is the resting one
// again, pixel for pixel; the sideways, up-and-down and random shakes show the whole screen
// moved, even over an effect that covers the stage; a save and load during any of them bring
// back the live screen, its stand whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureLoader.h"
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

// Every pixel tells where it is, so any zoom or turn shows.
std::vector<u8> PatternPng() {
    return picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32 y) {
        return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
    });
}

// A stand of posts 8 pixels wide, 100 apart, wider than the screen.
constexpr u32 kPost = 0xFF102030u;
constexpr i32 kPostsRows[] = {100, 300};

bool IsPostColumn(i32 column) {
    return column % 100 < 8;
}

class EngineShakeTest : public test::EngineEffectFixture {
  protected:
    EngineShakeTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            LendEffectLayer(env);
            env.effects.loadBackground = [](ImageSurface* picture, const std::string& name) {
                return LoadPictureFromArchive(picture, kArchiveBg, name, true);
            };
        };
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("grid.png", PatternPng());
        backgrounds.reader.Put("dawn.png", test::PatternPng(kW, kH, 0x40));
        backgrounds.reader.Put("dusk.png", test::PatternPng(kW, kH, 0xC0));
        backgrounds.reader.Put("far.png", test::PatternPng(2000, kH, 0x70));
        stands.reader.Put("posts.png", picturetest::EncodeRgbaPng(1500, kH, [](u32 x, u32) {
                              return IsPostColumn(static_cast<i32>(x)) ? kPost : 0u;
                          }));
    }
    ~EngineShakeTest() override { engine.reset(); }

    // The frame at rest, before a shake.
    void TakeRest() {
        Compose();
        ASSERT_TRUE(rest.CopyFrom(&screen));
    }

    // Steps of a running H, V or random shake: each shows the first step's picture moved by
    // its own offset, and the offset changes.
    void ExpectMovedSnapshots();
    // Saved while the shake runs and loaded while it still runs: the line comes back on the live
    // screen, its effect going on, nothing black along its edges and, where `postsShown`, the
    // stand's posts whole and upright.
    void ExpectWholeAfterSaveAndLoad(bool postsShown);

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
    LayerDoubleBuffer doubleBuffer{layers};
    ImageSurface rest{kW, kH, 32};
    test::TempDir saves;
};

bool IsBlack(u32 pixel) {
    return (pixel & 0xFFFFFFu) == 0;
}

// Pixels of `frame` that do not show the screen's picture moved by `offset`: `first` is that
// picture moved by `firstOffset`, and what the move uncovers is black.
size_t NotMovedBy(const ImageSurface& frame, Point offset, const ImageSurface& first,
                  Point firstOffset) {
    const auto inside = [](i32 x, i32 y) { return x >= 0 && x < kW && y >= 0 && y < kH; };
    size_t wrong = 0;
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x) {
            const i32 sx = x - offset.x, sy = y - offset.y;
            if (!inside(sx, sy)) {
                if (!IsBlack(frame.GetPixel(x, y))) ++wrong;
            } else if (inside(sx + firstOffset.x, sy + firstOffset.y) &&
                       frame.GetPixel(x, y) !=
                           first.GetPixel(sx + firstOffset.x, sy + firstOffset.y)) {
                ++wrong;
            }
        }
    return wrong;
}

// Black pixels along the frame's four edges.
size_t BlackEdgePixels(const ImageSurface& frame) {
    size_t black = 0;
    for (i32 x = 0; x < kW; ++x)
        black += IsBlack(frame.GetPixel(x, 0)) + IsBlack(frame.GetPixel(x, kH - 1));
    for (i32 y = 0; y < kH; ++y)
        black += IsBlack(frame.GetPixel(0, y)) + IsBlack(frame.GetPixel(kW - 1, y));
    return black;
}

// Where the posts begin along `row` (0 .. 99) when the row shows them whole: from the first
// post column to the last, the columns of posts 8 wide and 100 apart, and no others; -1 otherwise.
i32 PostsPhase(const ImageSurface& frame, i32 row) {
    const auto post = [&](i32 x) { return frame.GetPixel(x, row) == kPost; };
    i32 first = -1, last = -1, start = -1;
    for (i32 x = 0; x < kW; ++x) {
        if (!post(x)) continue;
        if (first < 0) first = x;
        if (start < 0 && x > 0 && !post(x - 1)) start = x;
        last = x;
    }
    if (start < 0) return -1;
    const i32 phase = start % 100;
    for (i32 x = first; x <= last; ++x)
        if (post(x) != IsPostColumn(x + 100 - phase)) return -1;
    const bool lastWhole = last == kW - 1 || (last + 100 - phase) % 100 == 7;
    return lastWhole ? phase : -1;
}

size_t Differing(const ImageSurface& a, const ImageSurface& b) {
    size_t differing = 0;
    for (i32 y = 0; y < kH; ++y)
        for (i32 x = 0; x < kW; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differing;
    return differing;
}

void EngineShakeTest::ExpectMovedSnapshots() {
    const StageMovement& movement = engine->GetMovement();
    ImageSurface first{kW, kH, 32};
    ASSERT_TRUE(first.CopyFrom(&Compose()));
    const Point firstOffset = movement.ShakeOffset();
    ASSERT_NE(firstOffset, Point{});
    EXPECT_GT(BlackEdgePixels(first), 0u);
    int moved = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        const Point offset = movement.ShakeOffset();
        SCOPED_TRACE(testing::Message()
                     << "frame " << i << ", moved by " << offset.x << "," << offset.y);
        EXPECT_EQ(NotMovedBy(Compose(), offset, first, firstOffset), 0u);
        if (offset != firstOffset) ++moved;
    }
    EXPECT_GE(moved, 1);
}

void EngineShakeTest::ExpectWholeAfterSaveAndLoad(bool postsShown) {
    const std::string save = saves.path() + "/shaking.sav";
    ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "shaking", -1)) << engine->GetSaveError();
    Frames(2);
    ASSERT_TRUE(engine->GetMovement().IsRunning());
    ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "three");
    Frames(5);
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    ImageSurface loaded{kW, kH, 32};
    ASSERT_TRUE(loaded.CopyFrom(&Compose()));
    EXPECT_EQ(BlackEdgePixels(loaded), 0u);
    if (postsShown) {
        const i32 phase = PostsPhase(loaded, kPostsRows[0]);
        EXPECT_GE(phase, 0) << "the stand's posts show whole, 100 pixels apart";
        EXPECT_EQ(PostsPhase(loaded, kPostsRows[1]), phase) << "the stand's posts stand upright";
    }
    // The effect goes on where the shake's picture would stand still.
    for (int i = 0; i < 100 && Differing(Compose(), loaded) == 0; ++i) Frames(1);
    EXPECT_GT(Differing(Compose(), loaded), 0u);
}

struct ShakeCase {
    const char* kind;
    i32 kindNumber;
};

TEST_F(EngineShakeTest, ZoomRotationAndTiltChangeTheFrameAndEndAtRest) {
    archive.Add("test.sc", ".stage grid.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);  // the message stands whole
    TakeRest();
    const ShakeCase cases[] = {{"Z", StageMovement::kShakeZoom},
                               {"O", StageMovement::kShakeRotate},
                               {"T", StageMovement::kShakeTilt}};
    for (const ShakeCase& shake : cases) {
        SCOPED_TRACE(shake.kind);
        engine->StartShake(shake.kind, 12, 60);
        ASSERT_EQ(engine->GetMovement().GetKind(), shake.kindNumber);
        size_t mostDiffering = 0;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            mostDiffering = std::max(mostDiffering, Differing(Compose(), rest));
        }
        EXPECT_GT(mostDiffering, static_cast<size_t>(kW * kH / 10));
        Frames(60);
        EXPECT_FALSE(engine->GetMovement().IsRunning());
        EXPECT_EQ(Differing(Compose(), rest), 0u);
    }
}

// Over an effect that covers the stage (a cross fade, a wide scroll), every step of the H, V and
// random shakes shows the picture of the whole screen taken at the shake's start moved by the
// step's offset (the effect goes on beneath, unseen). A save and a load during any screen shake
// bring the live screen back: no black strips or corners, the stand's posts whole and upright
// where the wide scroll shows them, nothing of the shake's picture left over the effect.
TEST_F(EngineShakeTest, ScreenShakesShowTheWholeScreenOverAnEffectAndLoadWhole) {
    const char* const kCrossFade = "CrossFade dawn.png:dusk.png 32 4";
    const char* const kWideScroll = "WScroll2 * 40 30";
    const char* const kPosts = "far.png 0 0 posts.png 512";
    const struct {
        const char* name;
        const char* kind;
        i32 kindNumber;
        const char* stage;
        const char* effect;
    } cases[] = {
        {"H", "H", StageMovement::kShakeHorizontal, "dawn.png 0 0", kCrossFade},
        {"V", "V", StageMovement::kShakeVertical, "dawn.png 0 0", kCrossFade},
        {"random", "X", StageMovement::kShakeRandom, "dawn.png 0 0", kCrossFade},
        {"H over the wide scroll", "H", StageMovement::kShakeHorizontal, kPosts, kWideScroll},
        {"zoom", "Z", StageMovement::kShakeZoom, kPosts, kWideScroll},
        {"rotation", "O", StageMovement::kShakeRotate, kPosts, kWideScroll},
        {"tilt", "T", StageMovement::kShakeTilt, kPosts, kWideScroll},
    };
    for (const auto& shake : cases)
        archive.Add(std::string(shake.name) + ".sc",
                    std::string(".stage * 0 0 ") + shake.stage + "\n.message 1 * * one\n.effect " +
                        shake.effect + "\n.message 2 * * two\n.shakeScreen " + shake.kind +
                        " 6 40\n.message 3 * * three\n");
    for (const auto& shake : cases) {
        SCOPED_TRACE(shake.name);
        Start(std::string(shake.name) + ".sc");
        const StageMovement& movement = engine->GetMovement();
        ASSERT_TRUE(RunUntil(kStateClick));
        Click();
        Frames(2);
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_NE(engine->GetEffect(), nullptr);
        Frames(10);
        Click();
        for (int i = 0; i < 10 && movement.ShakeSteps() == 0; ++i) Frames(1);
        ASSERT_EQ(movement.GetKind(), shake.kindNumber);
        if (StageMovement::MovesSnapshot(shake.kindNumber)) ExpectMovedSnapshots();
        // The cross fade covers the stage's stand; the wide scroll shows it.
        ExpectWholeAfterSaveAndLoad(std::string(shake.effect) == kWideScroll);
        engine.reset();
    }
}

TEST_F(EngineShakeTest, ExperimentColours) {
    backgrounds.reader.Put("tint.png", picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32 y) {
        return 0xFF000000u | (1 + x % 255) << 16 | (1 + y % 255) << 8 | (1 + (x + y) % 255);
    }));
    archive.Add("test.sc", ".stage tint.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);
    TakeRest();
    engine->StartShake("H", 10, 500);
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        const Point o = engine->GetMovement().ShakeOffset();
        Compose();
        std::printf("offset %d %d rest %08x shaken-back %08x\n", o.x, o.y, rest.GetPixel(40, 300),
                    screen.GetPixel(40 + o.x, 300 + o.y));
    }
}

TEST_F(EngineShakeTest, AClickEndsTheZoomAtRest) {
    archive.Add("test.sc", ".stage grid.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);
    TakeRest();
    engine->StartShake("Z", 12, 600);
    Frames(1);
    EXPECT_GT(Differing(Compose(), rest), 0u);
    Click();
    Frames(2);
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    EXPECT_EQ(Differing(Compose(), rest), 0u);
}

struct DevicePictures {
    devicetest::ScopedDeviceSurfaces devices;
};
class EngineDeviceShakeTest : private DevicePictures, public EngineShakeTest {
  protected:
    EngineDeviceShakeTest() { layers.SetPresentMode(kPresentDevice, &devices.device); }
    ~EngineDeviceShakeTest() override {
        engine.reset();
        layers.SetPresentMode(kPresentSoftware, nullptr);
    }
};
TEST_F(EngineDeviceShakeTest, ExperimentColours) {
    ASSERT_TRUE(screen.UsesTextures());
    backgrounds.reader.Put("tint.png", picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32 y) {
        return 0xFF000000u | (1 + x % 255) << 16 | (1 + y % 255) << 8 | (1 + (x + y) % 255);
    }));
    archive.Add("test.sc", ".stage tint.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    Frames(300);
    TakeRest();
    engine->StartShake("H", 10, 500);
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        const Point o = engine->GetMovement().ShakeOffset();
        Compose();
        std::printf("offset %d %d rest %08x shaken-back %08x\n", o.x, o.y, rest.GetPixel(40, 300),
                    screen.GetPixel(40 + o.x, 300 + o.y));
    }
}

}  // namespace
}  // namespace vosk
