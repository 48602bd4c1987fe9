// A stand's eyes and mouth, parts of its own picture, stay on its face wherever the stage shows
// the stand moved: shaken sideways or all round (the screen shake and the stage shake), and on
// each copy of a stage picture that a wide scroll wraps round, shaken there too; a save and a
// load taken meanwhile keep the stand whole, and the moves after them go on doing so. A scroll
// that replaces a shake shows the stand in its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/AnimaterNames.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr i32 kWideW = 2048;

using chartest::Near;
using chartest::Part;
using chartest::SolidPng;
using test::PatternPng;

// A magenta stand, 200 x 300, given the place 400 on the stage line: its picture's left edge
// lies at 300 of the stage picture, its foot on the screen's. Its eyes and mouth are parts of its
// definition, every frame of them the same block of one colour.
constexpr i32 kStandW = 200, kStandH = 300;
constexpr i32 kStandLeft = 400 - kStandW / 2, kStandTop = kH - kStandH;
constexpr u32 kBody = 0xFFFF00FFu, kEye = 0xFF0010F0u, kMouth = 0xFFF01000u;
constexpr i32 kEyeX = 60, kEyeY = 60, kEyeW = 80, kEyeH = 12;
constexpr i32 kMouthX = 80, kMouthY = 120, kMouthW = 40, kMouthH = 10;
// Through the stand's surface and its layer onto the frame.
constexpr int kBlendSteps = 4;

// The top-left corner of the pixels of one colour in the frame; {-1, -1} when there are none.
Point CornerOf(const ImageSurface& frame, u32 colour) {
    Point corner{-1, -1};
    for (i32 y = 0; y < frame.GetHeight(); ++y)
        for (i32 x = 0; x < frame.GetWidth(); ++x) {
            if (!Near(frame.GetPixel(x, y), colour, kBlendSteps)) continue;
            if (corner.y < 0) corner.y = y;
            if (corner.x < 0 || x < corner.x) corner.x = x;
        }
    return corner;
}

std::vector<paz::DefinitionEntry> StandParts() {
    std::vector<paz::DefinitionEntry> parts;
    for (i32 frame = 0; frame < 3; ++frame) {
        parts.push_back(Part("eye " + EyePartName(frame), kEyeX, kEyeY, kEyeW, kEyeH, kEye));
        parts.push_back(
            Part("mouth " + MouthPartName(frame), kMouthX, kMouthY, kMouthW, kMouthH, kMouth));
    }
    return parts;
}

class EngineMovedStandPartsTest : public test::EngineStageFixture {
  protected:
    EngineMovedStandPartsTest() {
        // The screen under the stage, which a shake uncovers.
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("grid.png", PatternPng(kW, kH, 0x11));
        backgrounds.reader.Put("wide.png", PatternPng(kWideW, kH, 0x33));
        stands.reader.Put("tst.png", SolidPng(kStandW, kStandH, kBody));
        stands.reader.Put("tst.ani", paz::WriteCharDefinition(StandParts()));
    }

    // The stand's body shows with its top-left corner at `body`, its eyes and mouth where its
    // picture has them.
    void ExpectStandAt(Point body) {
        const ImageSurface& frame = Compose();
        EXPECT_EQ(CornerOf(frame, kBody), body) << "the body";
        EXPECT_EQ(CornerOf(frame, kEye), (Point{body.x + kEyeX, body.y + kEyeY})) << "the eyes";
        EXPECT_EQ(CornerOf(frame, kMouth), (Point{body.x + kMouthX, body.y + kMouthY}))
            << "the mouth";
    }

    // Frames of a running shake, each checked; how many showed the stage moved.
    int CheckShakenFrames(int frames) {
        int moved = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Point offset = engine->GetMovement().ShakeOffset();
            SCOPED_TRACE(testing::Message()
                         << "frame " << i << ", shaken by " << offset.x << "," << offset.y);
            if (offset != Point{}) ++moved;
            ExpectStandAt({kStandLeft + offset.x, kStandTop + offset.y});
            if (HasFailure()) break;
        }
        return moved;
    }

    // Frames until the shake shows the stage away from its place.
    bool ShakeAway() {
        for (int i = 0; i < 50 && engine->GetMovement().ShakeOffset() == Point{}; ++i) Frames(1);
        return engine->GetMovement().ShakeOffset() != Point{};
    }

    // Frames until the wide scroll's window reaches `x` of the stage picture.
    bool ScrollTo(i32 x) {
        for (int i = 0; i < 2000 && engine->GetViewOffset().x < x; ++i) Frames(1);
        return engine->GetViewOffset().x >= x &&
               engine->GetMovement().GetKind() == StageMovement::kWScroll;
    }

    // The window has passed the picture's right edge: the stand shows on the copy of the
    // picture drawn again from its left edge.
    void ExpectStandOnTheWrappedCopy() {
        const i32 x = engine->GetViewOffset().x;
        SCOPED_TRACE(testing::Message() << "window at " << x);
        ASSERT_GT(x + kW, kWideW);
        ExpectStandAt({kStandLeft - x + kWideW, kStandTop});
    }

    void NextLine(const std::string& text) {
        Click();
        Frames(2);
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_EQ(engine->GetMessageText(), text);
    }

    std::string SavePath() const { return saves.path() + "/moving.sav"; }

    // Saved and loaded at once: the line comes back with the view the save keeps, nothing
    // moving, and the stand whole with its left edge at `standLeft`.
    void SaveAndLoad(const std::string& line, Point view, i32 standLeft) {
        ASSERT_TRUE(engine->SaveGame(SavePath(), kSaveTag, "moving", -1)) << engine->GetSaveError();
        ASSERT_TRUE(engine->RestoreFromSave(SavePath(), kSaveTag)) << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_EQ(engine->GetMessageText(), line);
        Frames(5);
        EXPECT_FALSE(engine->GetMovement().IsRunning());
        EXPECT_EQ(engine->GetViewOffset(), view);
        ExpectStandAt({standLeft, kStandTop});
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
    LayerDoubleBuffer doubleBuffer{layers};
    test::TempDir saves;
};

TEST_F(EngineMovedStandPartsTest, AShakeMovesThePartsWithTheStand) {
    const struct {
        const char* name;
        const char* shake;
        i32 kind;
    } cases[] = {
        {"screen shake", ".shakeScreen H 20 300\n", StageMovement::kShakeHorizontal},
        {"stage shake", ".shakeScreen X 20 -300\n", StageMovement::kShakeStage},
    };
    for (const auto& c : cases)
        archive.Add(std::string(c.name) + ".sc",
                    std::string(".stage * 0 0 grid.png 0 0 tst.png 400\n.message 1 * * one\n") +
                        c.shake + ".message 2 * * two\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        ExpectStandAt({kStandLeft, kStandTop});
        NextLine("two");
        ASSERT_EQ(engine->GetMovement().GetKind(), c.kind);
        EXPECT_GE(CheckShakenFrames(30), 3);
        engine.reset();
    }
}

TEST_F(EngineMovedStandPartsTest, TheStandShowsOnTheCopyAWrappingScrollDrawsAgain) {
    archive.Add("test.sc",
                ".stage * 0 0 wide.png 0 0 tst.png 400\n.wscroll 1024 20\n.message 1 * * one\n"
                ".endScroll 1\n.message 2 * * two\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ExpectStandAt({kStandLeft - engine->GetViewOffset().x, kStandTop});
    for (const i32 x : {1600, 1800}) {
        ASSERT_TRUE(ScrollTo(x));
        ExpectStandOnTheWrappedCopy();
    }
    // The scroll ends where it is.
    NextLine("two");
    EXPECT_EQ(engine->GetMovement().GetKind(), StageMovement::kNone);
    const i32 x = engine->GetViewOffset().x;
    Frames(5);
    EXPECT_EQ(engine->GetViewOffset().x, x);
    ExpectStandOnTheWrappedCopy();
}

// Shaken after a wrapping scroll left the view past the picture's right edge, the stage shows the
// picture's copies side by side across the whole screen, the stand on its copy, and ends where the
// scroll left it.
TEST_F(EngineMovedStandPartsTest, AStageShakeKeepsAWrappedPictureWhole) {
    archive.Add("test.sc",
                ".stage * 0 0 wide.png 0 0 tst.png 400\n.message 1 * * one\n"
                ".wscroll 1024 20\n.message 2 * * two\n.shakeScreen X 6 -30\n"
                ".message 3 * * three\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    NextLine("two");
    ASSERT_TRUE(ScrollTo(1600));
    // The click ends the scroll where it is and goes on to the shake.
    NextLine("three");
    ASSERT_EQ(engine->GetMovement().GetKind(), StageMovement::kShakeStage);
    const i32 x = engine->GetViewOffset().x;
    ASSERT_GT(x + kW, kWideW);
    // Above the stand, every column shows the picture (blue 0x33, blended onto the frame)
    // whatever the shake's offset.
    const auto pictureColumns = [&] {
        const ImageSurface& frame = Compose();
        i32 columns = 0;
        for (i32 column = 0; column < kW; ++column)
            columns += std::abs(static_cast<int>(frame.GetPixel(column, 100) & 0xFFu) - 0x33) <=
                       kBlendSteps;
        return columns;
    };
    int moved = 0;
    for (int i = 0; i < 40 && engine->GetMovement().IsRunning(); ++i) {
        Frames(1);
        const Point offset = engine->GetMovement().ShakeOffset();
        SCOPED_TRACE(testing::Message()
                     << "frame " << i << ", shaken by " << offset.x << "," << offset.y);
        if (offset != Point{}) ++moved;
        EXPECT_EQ(pictureColumns(), kW);
        ExpectStandAt({kStandLeft - x + kWideW + offset.x, kStandTop + offset.y});
        if (HasFailure()) return;
    }
    EXPECT_GE(moved, 2);
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    EXPECT_EQ(engine->GetViewOffset().x, x);
    EXPECT_EQ(pictureColumns(), kW);
    ExpectStandOnTheWrappedCopy();

    // The save keeps the view where the scroll began.
    SaveAndLoad("three", {0, 0}, kStandLeft);
}

// A scroll started while a shake runs takes over from it: once the scroll has ended the stand
// stands in its place at the scroll's target, its eyes and mouth on its face.
TEST_F(EngineMovedStandPartsTest, AScrollThatReplacesAShakeShowsTheStageInPlace) {
    const struct {
        const char* name;
        const char* shake;
    } cases[] = {
        {"up and down", ".shakeScreen V 12 500\n"},
        {"stage shake", ".shakeScreen X 12 -500\n"},
    };
    for (const auto& c : cases)
        archive.Add(std::string(c.name) + ".sc",
                    std::string(".stage * 0 0 wide.png 0 0 tst.png 1000\n.message 1 * * one\n") +
                        c.shake + ".hscroll 600 20\n.message 2 * * two\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        NextLine("two");
        for (int i = 0; i < 1000 && engine->GetMovement().IsRunning(); ++i) Frames(1);
        ASSERT_EQ(engine->GetViewOffset(), (Point{600, 0}));
        // Placed 600 further along the stage line than the other tests' stand, seen from 600.
        ExpectStandAt({kStandLeft, kStandTop});
        SaveAndLoad("two", {600, 0}, kStandLeft);
        engine.reset();
    }
}

// Saved while the move runs and loaded while it still runs: the stand stands whole at the place
// the save keeps, and the same move started again moves its parts with it.
TEST_F(EngineMovedStandPartsTest, ASaveAndLoadDuringTheMoveKeepTheStand) {
    const struct {
        const char* name;
        const char* stage;
        const char* move;
    } cases[] = {
        {"screen shake", "grid.png", ".shakeScreen H 20 300\n"},
        {"wrapping scroll", "wide.png", ".wscroll 1024 20\n"},
    };
    for (const auto& c : cases) {
        const std::string move = c.move;
        archive.Add(std::string(c.name) + ".sc", std::string(".stage * 0 0 ") + c.stage +
                                                     " 0 0 tst.png 400\n.message 1 * * one\n" +
                                                     move + ".message 2 * * two\n" + move +
                                                     ".message 3 * * three\n");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool shake = std::string(c.name) == "screen shake";
        // Runs the move until it shows the stand away from its place.
        const auto moveAway = [&] { return shake ? ShakeAway() : ScrollTo(1600); };
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        NextLine("two");
        ASSERT_TRUE(moveAway());
        ASSERT_TRUE(engine->SaveGame(SavePath(), kSaveTag, "moving", -1)) << engine->GetSaveError();
        Frames(3);
        ASSERT_TRUE(engine->GetMovement().IsRunning());
        ASSERT_TRUE(engine->RestoreFromSave(SavePath(), kSaveTag)) << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
        ASSERT_EQ(engine->GetMessageText(), "two");
        Frames(5);
        EXPECT_FALSE(engine->GetMovement().IsRunning());
        EXPECT_EQ(engine->GetViewOffset(), (Point{0, 0}));
        ExpectStandAt({kStandLeft, kStandTop});

        NextLine("three");
        if (shake) {
            EXPECT_GE(CheckShakenFrames(30), 3);
        } else {
            ASSERT_TRUE(moveAway());
            ExpectStandOnTheWrappedCopy();
        }
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
