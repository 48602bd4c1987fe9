// The shakes that redraw a picture of the screen: while a zoom, a rotation or a tilt runs the
// composed frame differs from the resting one, and when it ends the frame is the resting one
// again, pixel for pixel; the sideways, up-and-down and random shakes show the whole screen
// moved, even over an effect that covers the stage; a save and load during any of them bring
// back the live screen, its stand whole. An end request leaves them to their count, while a click
// (also in the wind mode, which keeps the scrolls going) and the backlog view end them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/ScaledCopy.h"
#include "graphics/pixels/PixelRoutines.h"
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
            env.log = [this](const std::string& line) { log.push_back(line); };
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
    // Clicks the line on screen away and runs to the next line.
    void NextLine() {
        Click();
        Frames(1);
        ASSERT_TRUE(RunUntil(kStateClick));
    }
    // Runs to the first line, takes the frame at rest there and goes on to the next line.
    void RestThenNextLine() {
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(5);
        TakeRest();
        NextLine();
    }

    // Steps of a running H, V or random shake: each shows the first step's picture moved by
    // its own offset, and the offset changes.
    void ExpectMovedSnapshots();
    // Saved while the shake runs and loaded while it still runs: the line comes back on the live
    // screen, its effect going on, nothing black along its edges and, where `postsShown`, the
    // stand's posts whole and upright.
    void ExpectWholeAfterSaveAndLoad(bool postsShown);

    // Every shake kind, over a picture with no channel at 0: each frame shows what the shake
    // makes of the frame before it, pixel for pixel, and a save and load bring the stage back
    // in the same colours.
    void ExpectRestingColours(i32 amplitude);

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
    LayerDoubleBuffer doubleBuffer{layers};
    ImageSurface rest{kW, kH, 32};
    test::TempDir saves;
    std::vector<std::string> log;
};

// The device the Direct3D presentation keeps its pictures on, there before any picture is made.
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

// Pixels that differ in the top `rows` rows.
size_t DifferingAbove(const ImageSurface& a, const ImageSurface& b, i32 rows) {
    size_t differing = 0;
    for (i32 y = 0; y < rows; ++y)
        for (i32 x = 0; x < kW; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differing;
    return differing;
}

size_t Differing(const ImageSurface& a, const ImageSurface& b) {
    return DifferingAbove(a, b, kH);
}

// The rows above the message window.
constexpr i32 kStageRows = 400;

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

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Every channel of every pixel between 1 and 255.
std::vector<u8> TintPng() {
    return picturetest::EncodeRgbaPng(kW, kH, [](u32 x, u32 y) {
        return 0xFF000000u | (1 + x % 255) << 16 | (1 + y % 255) << 8 | (1 + (x + y) % 255);
    });
}

constexpr u32 kOpaqueBlack = 0xFF000000u;

// What the running shake's last step shows, made from the frame before the shake; `shown` is
// the picture the step before it showed (the turning shake averages the two).
void ExpectedShake(const StageMovement& movement, const ImageSurface& before, ImageSurface& shown) {
    const i32 a = movement.ShakeAmplitude();
    switch (movement.GetKind()) {
        case StageMovement::kShakeZoom:
            ASSERT_TRUE(shown.CopyFrom(&before));
            if (movement.ShakeSteps() % 2 == 1 && a > 0)
                StretchBlit(&shown, &before, Rect{0, 0, kW, kH}, Rect{a, a, kW - a, kH - a});
            break;
        case StageMovement::kShakeRotate: {
            ImageSurface turned{kW, kH, 32};
            RotateBlit(&turned, &before, {kW / 2, kH / 2}, {kW / 2, kH / 2}, kOpaqueBlack,
                       movement.ShakeAngle());
            for (i32 y = 0; y < kH; ++y)
                ActivePixelRoutines().average_8888_8888(shown.PixelAddress(0, y),
                                                        turned.PixelAddress(0, y), kW);
            break;
        }
        case StageMovement::kShakeTilt:
            RotateBlit(&shown, &before, {799, 0}, {799, 0}, kOpaqueBlack, movement.ShakeAngle());
            break;
        case StageMovement::kShakeStage:
            ASSERT_EQ(a, 0) << "only a stage shake that stands still shows the frame unmoved";
            ASSERT_TRUE(shown.CopyFrom(&before));
            break;
        default: {
            const Point offset = movement.ShakeOffset();
            for (i32 y = 0; y < kH; ++y) {
                u32* row = reinterpret_cast<u32*>(shown.PixelAddress(0, y));
                for (i32 x = 0; x < kW; ++x) {
                    const i32 sx = x - offset.x, sy = y - offset.y;
                    const bool inside = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
                    row[x] = inside ? before.GetPixel(sx, sy) : kOpaqueBlack;
                }
            }
            break;
        }
    }
}

void EngineShakeTest::ExpectRestingColours(i32 amplitude) {
    backgrounds.reader.Put("tint.png", TintPng());
    const struct {
        const char* kind;
        i32 count;
    } cases[] = {{"H", 40}, {"V", 40}, {"X", 40}, {"Z", 40}, {"O", 40}, {"T", 40}, {"X", -40}};
    for (const auto& shake : cases) {
        const std::string name = std::string(shake.kind) + std::to_string(shake.count) + ".sc";
        archive.Add(name, ".stage tint.png * 0 0\n.message 1 * * Hello.\n.shakeScreen " +
                              std::string(shake.kind) + " " + std::to_string(amplitude) + " " +
                              std::to_string(shake.count) + "\n.endScroll\n.message 2 * * Bye.\n");
    }
    for (const auto& shake : cases) {
        const std::string name = std::string(shake.kind) + std::to_string(shake.count) + ".sc";
        SCOPED_TRACE(std::string(shake.kind) + " " + std::to_string(amplitude) + " " +
                     std::to_string(shake.count));
        // The stage shake moves the live stage: only one that stands still keeps it in place.
        if (shake.count < 0 && amplitude != 0) continue;
        log.clear();
        Start(name);
        const StageMovement& movement = engine->GetMovement();
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(300);
        Click();
        for (int i = 0; i < 10 && !movement.IsRunning(); ++i) Frames(1);
        ASSERT_TRUE(movement.IsRunning());
        const bool named = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            // The archive keeps its entry names in lower case.
            return line.starts_with(Lower(name) + " line 3 (.shakeScreen): amplitude 0");
        });
        EXPECT_EQ(named, amplitude == 0) << "the log names the line of a shake of amplitude 0";
        // The frame as the shake found it, before its first step.
        TakeRest();
        ImageSurface shown{kW, kH, 32};
        ASSERT_TRUE(shown.CopyFrom(&rest));
        int frames = 0, steps = 0;
        for (; frames < 100 && movement.IsRunning(); ++frames) {
            Frames(1);
            if (!movement.IsRunning()) break;
            if (movement.GetKind() != StageMovement::kShakeRotate || movement.ShakeSteps() != steps)
                ExpectedShake(movement, rest, shown);
            steps = movement.ShakeSteps();
            ASSERT_EQ(Differing(Compose(), shown), 0u) << "frame " << frames;
            if (frames == 10) {
                ASSERT_TRUE(engine->SaveGame(saves.path() + "/shaking.sav", kSaveTag, "", -1))
                    << engine->GetSaveError();
            }
        }
        EXPECT_GE(frames, 30) << "the shake runs its time";
        EXPECT_FALSE(movement.IsRunning());
        EXPECT_EQ(DifferingAbove(Compose(), rest, kStageRows), 0u)
            << "the end shows the stage as before the shake";
        ASSERT_TRUE(engine->RestoreFromSave(saves.path() + "/shaking.sav", kSaveTag))
            << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(300);
        EXPECT_FALSE(movement.IsRunning());
        EXPECT_EQ(DifferingAbove(Compose(), rest, kStageRows), 0u)
            << "the loaded line shows the stage as before the shake";
        engine.reset();
    }
}

TEST_F(EngineShakeTest, EachShakenFrameShowsTheRestingColours) {
    ExpectRestingColours(10);
}

TEST_F(EngineDeviceShakeTest, EachShakenFrameShowsTheRestingColours) {
    ASSERT_TRUE(screen.UsesTextures());
    ExpectRestingColours(10);
}

// Amplitude 0: the shake runs its count down, every frame the one before it, unmoved.
TEST_F(EngineShakeTest, AShakeOfAmplitudeZeroShowsTheScreenUnmovedForItsTime) {
    ExpectRestingColours(0);
}

TEST_F(EngineDeviceShakeTest, AShakeOfAmplitudeZeroShowsTheScreenUnmovedForItsTime) {
    ExpectRestingColours(0);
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

// ".endScroll 1" asks the running movement to end at its next step: the stage shake ends there;
// the screen shakes run their count, showing shaken frames, and then come to rest.
TEST_F(EngineShakeTest, AnEndRequestEndsOnlyTheStageShake) {
    const struct {
        const char* kind;
        i32 count;
        i32 kindNumber;
    } cases[] = {
        {"H", 60, StageMovement::kShakeHorizontal}, {"V", 60, StageMovement::kShakeVertical},
        {"X", 60, StageMovement::kShakeRandom},     {"Z", 60, StageMovement::kShakeZoom},
        {"O", 60, StageMovement::kShakeRotate},     {"T", 60, StageMovement::kShakeTilt},
        {"X", -60, StageMovement::kShakeStage},
    };
    for (const auto& shake : cases) {
        const std::string name = std::string(shake.kind) + std::to_string(shake.count) + ".sc";
        archive.Add(name, ".stage grid.png * 0 0\n.message 1 * * Rest.\n.shakeScreen " +
                              std::string(shake.kind) + " 8 " + std::to_string(shake.count) +
                              "\n.endScroll 1\n.message 2 * * After.\n");
    }
    for (const auto& shake : cases) {
        SCOPED_TRACE(std::string(shake.kind) + " " + std::to_string(shake.count));
        Start(std::string(shake.kind) + std::to_string(shake.count) + ".sc");
        const StageMovement& movement = engine->GetMovement();
        ASSERT_NO_FATAL_FAILURE(RestThenNextLine());
        ASSERT_EQ(engine->GetMessageText(), "After.");
        const bool screenShake = shake.kindNumber != StageMovement::kShakeStage;
        ASSERT_EQ(movement.IsRunning(), screenShake) << "past the end request";
        if (!screenShake) continue;
        EXPECT_EQ(movement.GetKind(), shake.kindNumber);
        int shaken = 0, frames = 0;
        for (; frames < 300 && movement.IsRunning(); ++frames) {
            Frames(1);
            if (DifferingAbove(Compose(), rest, kStageRows) > 0) ++shaken;
        }
        EXPECT_GE(shaken, 10);
        EXPECT_FALSE(movement.IsRunning()) << "the count runs out";
        EXPECT_EQ(DifferingAbove(Compose(), rest, kStageRows), 0u) << "and the stage is at rest";
        engine.reset();
    }
}

// The backlog view shows its lines over the stage at rest: a screen shake still running its
// count ends as the view opens.
TEST_F(EngineShakeTest, OpeningTheBacklogEndsAScreenShake) {
    for (const char* kind : {"H", "Z", "T"}) {
        SCOPED_TRACE(kind);
        const std::string name = std::string("backlog") + kind + ".sc";
        archive.Add(
            name, std::string(".stage grid.png * 0 0\n.message 1 * * Rest.\n.shakeScreen ") + kind +
                      " 8 3000\n.message 2 * * Shaking.\n");
        Start(name);
        ASSERT_NO_FATAL_FAILURE(RestThenNextLine());
        Frames(5);
        ASSERT_TRUE(engine->GetMovement().IsRunning());
        ASSERT_GT(DifferingAbove(Compose(), rest, kStageRows), 0u);
        engine->OnWheel(120);  // away from the player: the backlog opens
        ASSERT_TRUE(RunUntil(kStateBacklog));
        Frames(3);
        EXPECT_FALSE(engine->GetMovement().IsRunning());
        EXPECT_EQ(DifferingAbove(Compose(), rest, kStageRows), 0u);
        engine.reset();
    }
}

// A story that set the system variable "Wind" keeps the scrolls to a target going through a
// click; the shakes and the wide scroll still end on one. A variable of another name lets the
// click end all of them.
TEST_F(EngineShakeTest, InWindModeAClickStillEndsTheShakesAndTheWideScroll) {
    const struct {
        const char* name;
        const char* line;
        bool clickEndsInWind;
    } moves[] = {
        {"H", ".shakeScreen H 8 3000", true},      {"V", ".shakeScreen V 8 3000", true},
        {"X", ".shakeScreen X 8 3000", true},      {"Z", ".shakeScreen Z 8 3000", true},
        {"O", ".shakeScreen O 8 3000", true},      {"T", ".shakeScreen T 8 3000", true},
        {"wide", ".wscroll 400 20", true},         {"sideways", ".hscroll 900 1", false},
        {"both ways", ".scroll 900 0 1 1", false},
    };
    for (const auto& move : moves)
        archive.Add(std::string(move.name) + ".sc",
                    std::string(".stage * 0 0 far.png 0 0\n.message 1 * * Rest.\n") + move.line +
                        "\n.message 2 * * Moving.\n.message 3 * * After.\n");
    for (const char* variable : {"Wind", "Calm"}) {
        archive.Add(std::string(variable) + ".sc",
                    std::string(".setGlobal ") + variable + " = 1\n.end\n");
        for (const auto& move : moves) {
            SCOPED_TRACE(std::string(variable) + ", " + move.name);
            system.Clear();
            // A first story sets the variable; the next one starts with it.
            Start(std::string(variable) + ".sc");
            for (int i = 0; i < 100 && engine->Update(); ++i) Tick();
            engine.reset();
            Start(std::string(move.name) + ".sc");
            const StageMovement& movement = engine->GetMovement();
            ASSERT_TRUE(RunUntil(kStateClick));
            ASSERT_NO_FATAL_FAILURE(NextLine());
            ASSERT_EQ(engine->GetMessageText(), "Moving.");
            Frames(5);
            ASSERT_TRUE(movement.IsRunning());
            Click();
            Frames(3);
            const bool ends = std::string(variable) != "Wind" || move.clickEndsInWind;
            EXPECT_EQ(movement.IsRunning(), !ends);
            engine.reset();
        }
    }
}

}  // namespace
}  // namespace vosk
