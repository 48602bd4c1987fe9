// Motion pictures and character moves through the engine, on a clock the test holds still: a
// ".animation load" of the id 0 clears the stage first, a motion picture of a negative id goes
// beneath the characters, its colour boxes show the colours they were made with, a track the
// file got wrong shows nothing while the others play, and with the screen effects off a move
// lands at once. A track's scale is used as it stands. A saved game brings each back as it was on
// screen, a playing motion picture as the animation setting allows. A motion picture that follows
// a parent goes only with a layer that stands under the parent's id: not when the parent is first
// loaded, nor when a saved game restores the parent after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CCharLayerManager.h"
#include "stage/chars/CMMV.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/script/SlotScene.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using chartest::Near;
using chartest::SolidPng;

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr u32 kSea = 0xFF2060A0u;
constexpr u32 kPim = 0xFFE03030u;
constexpr u32 kGull = 0xFF30E030u;
constexpr u32 kTern = 0xFFF0F0F0u;
// A character picture is 40 x 60 and stands on script y 300: its middle row.
constexpr i32 kCharRow = kH - 300 - 30;

class EngineMotionPicturesAndMovesTest : public test::EngineStageFixture {
  protected:
    EngineMotionPicturesAndMovesTest() {
        SetGraphicsClock(&held);
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sea.png", SolidPng(kW, kH, kSea));
        chars.reader.Put("pim.png", SolidPng(40, 60, kPim));
        chartest::PutMotionPicture(chars.reader, "gulls", 30, kGull);
        chartest::PutMotionPicture(chars.reader, "terns", 30, kTern);
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { log.push_back(line); };
        };
    }
    // The engine goes first: it still reaches the dirty list and the pictures below.
    ~EngineMotionPicturesAndMovesTest() override {
        engine.reset();
        SetGraphicsClock(nullptr);
    }
    // A fresh engine on the script (each under a name of its own: the archive keeps the first
    // entry of a name).
    void Run(const std::string& script) {
        engine.reset();
        const std::string name = "test" + std::to_string(++runs) + ".sc";
        archive.Add(name, script);
        Start(name);
    }
    void ReachMessage(const std::string& text) {
        ASSERT_TRUE(RunUntil(kStateClick)) << "waiting for " << text;
        ASSERT_EQ(engine->GetMessageText(), text);
    }
    void NextMessage(const std::string& text) {
        Click();
        ASSERT_TRUE(engine->Update());
        Tick();
        ReachMessage(text);
    }
    // Saves at the message on screen, goes on to `later`, loads and comes back to `text`.
    void SaveGoOnAndLoad(const std::string& text, const std::string& later) {
        const std::string path = folder.path() + "/q.sav";
        ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "q", -1)) << engine->GetSaveError();
        NextMessage(later);
        ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag)) << engine->GetSaveError();
        ReachMessage(text);
    }
    // A motion picture of one colour box, `box` wide and high, at (x, y) for 30 frames.
    void PutBoxPicture(const std::string& name, i32 x, i32 y, i32 box, u32 stored) {
        MmvFile file;
        file.format = kMmvLayout1;
        MmvTrack track;
        track.kind = kMmvBox, track.length = 30;
        track.xFrom = track.xTo = x, track.yFrom = track.yTo = y;
        track.rightFrom = track.rightTo = track.bottomFrom = track.bottomTo = box;
        track.colourFrom = track.colourTo = stored;
        file.tracks = {track};
        chars.reader.Put(name + "\\" + name + ".mmv", paz::WriteMmv(file));
    }
    // Where the gull shows in three frames 7 ticks apart: the top-left pixel of its picture, or
    // (-1, -1) when it does not show.
    std::vector<Point> GullShots() {
        std::vector<Point> shots;
        for (int shot = 0; shot < 3; ++shot) {
            held.AdvanceTicks(7);
            Frames(1);
            shots.push_back(GullShownAt(Compose()));
        }
        return shots;
    }
    static Point GullShownAt(const ImageSurface& frame) {
        for (i32 y = 0; y < kH; ++y)
            for (i32 x = 0; x < kW; ++x)
                if (Near(frame.GetPixel(x, y), kGull)) return {x, y};
        return {-1, -1};
    }
    ::testing::AssertionResult GullsFly() {
        const std::vector<Point> shots = GullShots();
        std::string where;
        for (const Point p : shots) where += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        for (const Point p : shots)
            if (p.x < 0) return ::testing::AssertionFailure() << "the gulls are gone:" << where;
        if (shots.front().x == shots.back().x)
            return ::testing::AssertionFailure() << "the gulls stand still:" << where;
        return ::testing::AssertionSuccess();
    }
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    ManualGraphicsClock held;
    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
    LayerDoubleBuffer doubleBuffer{layers};
    test::TempDir folder;
    test::SlotScene saving{folder.path(), engine};
    std::vector<std::string> log;
    int runs = 0;
};

// ---- ".animation load" in the place of what the id held ----

struct LoadCase {
    const char* label;
    const char* id;
    bool pimStays;
    i32 key;  // where the motion picture is kept
};

TEST_F(EngineMotionPicturesAndMovesTest, LoadingAMotionPictureClearsWhatItsIdHeld) {
    const LoadCase cases[] = {
        {"Id0ClearsTheStage", "0", false, 0},
        {"AtIdReadsAs0", "@gulls", false, 0},
        {"OtherIdKeepsPim", "2", true, 2},
        {"NegativeIdKeepsPim", "-2", true, 2},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        Run(std::string(".stage sea.png * 0 0\n.char load 1 pim.png\n.char pos 1 300 300\n"
                        ".animation load 3 gulls\n.message 1 * Mira before\n.animation load ") +
            c.id +
            " gulls\n.message 2 * Mira after\n.char load 1 pim.png\n"
            ".message 3 * Mira later\n");
        ReachMessage("before");
        ASSERT_TRUE(Near(Compose().GetPixel(300, kCharRow), kPim));
        NextMessage("after");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "played" : "loaded");
            const CCharLayerManager& layersOf = *engine->GetCharLayerManager();
            EXPECT_EQ(layersOf.FindById(1) != nullptr, c.pimStays);
            EXPECT_EQ(layersOf.FindMotion(3) != nullptr, c.pimStays) << "the other motion picture";
            EXPECT_NE(layersOf.FindMotion(c.key), nullptr);
            EXPECT_TRUE(Near(Compose().GetPixel(300, kCharRow), c.pimStays ? kPim : kSea))
                << std::hex << screen.GetPixel(300, kCharRow);
            if (round == 0) SaveGoOnAndLoad("after", "later");
        }
    }
}

// ---- how a motion picture is drawn ----

struct DrawCase {
    const char* label;
    i32 id;
    u32 stored;  // the box's colour as the file holds it
    u32 onPim;   // the colour where the box covers Pim (character id 0)
    u32 offPim;  // where it covers only the sea
};

// Pim (id 0, drawn at 100) and a box over her: a negative id draws the box beneath her. The
// script cannot play a motion picture of a negative id (play looks the id up as it is written);
// the player turning the animation setting off shows every motion picture's last frame, which
// the next ".animation" records for the saved game.
TEST_F(EngineMotionPicturesAndMovesTest, BoxesDrawByTheirSignedIdInTheirMadeColours) {
    const DrawCase cases[] = {
        {"AboveFromId1", 1, MmvBoxColour(0x20, 0x80, 0xE0, 0), 0xFF2080E0u, 0xFF2080E0u},
        {"BeneathFromIdMinus1", -1, MmvBoxColour(0x20, 0x80, 0xE0, 0), kPim, 0xFF2080E0u},
        {"FirstByteShowsAsBlue", 1, 0x000000FFu, 0xFF0000FFu, 0xFF0000FFu},
        {"ThirdByteShowsAsRed", -2, 0x00FF0000u, kPim, 0xFFFF0000u},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The box spans x 260 to 360: Pim stands between 280 and 320.
        PutBoxPicture("box", 260, kCharRow - 10, 100, c.stored);
        parameters.SetAnimation(true);
        const std::string id = std::to_string(c.id);
        Run(".stage sea.png * 0 0\n.char load 0 pim.png\n.char pos 0 300 300\n.animation load " +
            id + " box\n.message 1 * * Box.\n.animation loop " + id +
            " 1\n.message 2 * * Shown.\n.animation clear 0\n.message 3 * * Gone.\n");
        ReachMessage("Box.");
        parameters.SetAnimation(false);
        engine->ApplyAnimationSetting();
        NextMessage("Shown.");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "shown" : "loaded");
            Compose();
            EXPECT_TRUE(Near(screen.GetPixel(300, kCharRow), c.onPim))
                << std::hex << screen.GetPixel(300, kCharRow);
            EXPECT_TRUE(Near(screen.GetPixel(340, kCharRow), c.offPim))
                << std::hex << screen.GetPixel(340, kCharRow);
            if (round == 0) SaveGoOnAndLoad("Shown.", "Gone.");
        }
    }
}

// One track of the file reaches past the frame limit, one is a box too wide for any screen:
// each shows nothing, the script's line is named in the log, and the good track plays.
TEST_F(EngineMotionPicturesAndMovesTest, ATrackOutOfRangeShowsNothingWhileTheOthersPlay) {
    MmvFile file;
    file.format = kMmvLayout1;
    file.resources = {"dot.png"};
    MmvTrack dot;
    dot.kind = kMmvImage, dot.length = 30, dot.xFrom = dot.xTo = 500, dot.yFrom = dot.yTo = 100;
    MmvTrack endless = dot;
    endless.xFrom = endless.xTo = 200, endless.start = 10, endless.length = 0xFFFFFFF0u;
    MmvTrack wide;
    wide.kind = kMmvBox, wide.length = 30, wide.rightFrom = 100000, wide.rightTo = 10;
    wide.bottomFrom = wide.bottomTo = 10;
    file.tracks = {endless, dot, wide};
    chars.reader.Put("odd\\dot.png", SolidPng(16, 16, kGull));
    chars.reader.Put("odd\\odd.mmv", paz::WriteMmv(file));
    Run(".stage sea.png * 0 0\n.animation load 1 odd\n.animation play 1\n.message 1 * * Odd.\n"
        ".animation clear 1\n.message 2 * * Gone.\n");
    ReachMessage("Odd.");
    EXPECT_TRUE(Logged("test1.sc line 2")) << (log.empty() ? "" : log.front());
    EXPECT_TRUE(Logged("track 0: span past the frame limit"));
    EXPECT_TRUE(Logged("track 2: box out of range"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "played" : "loaded");
        const CMMV* odd = engine->GetCharLayerManager()->FindMotion(1);
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->GetLength(), 30u) << "the endless span does not count";
        held.AdvanceTicks(20);  // frame 12: inside every span
        Frames(1);
        EXPECT_EQ(odd->Motions()[0]->Record(), nullptr);
        EXPECT_EQ(odd->Motions()[2]->Record(), nullptr);
        EXPECT_TRUE(Near(Compose().GetPixel(508, 108), kGull))
            << std::hex << screen.GetPixel(508, 108);
        EXPECT_TRUE(Near(screen.GetPixel(208, 108), kSea));
        if (round == 0) SaveGoOnAndLoad("Odd.", "Gone.");
    }
}

// A track's scale is used as it stands: a dot grown twentyfold plays, while a track scaled beyond
// any copy that could be made shows nothing, logged once with the file and the track.
TEST_F(EngineMotionPicturesAndMovesTest, ScalesAreUsedAsTheyStandAndATrackTooLargeShowsNothing) {
    MmvFile file;
    file.format = kMmvLayout2;
    file.resources = {"dot.png"};
    MmvTrack grow;
    grow.kind = kMmvImage, grow.length = 30, grow.xFrom = grow.xTo = 300;
    grow.yFrom = grow.yTo = 100;
    grow.scaleXTo = grow.scaleYTo = 20.0;
    MmvTrack huge = grow;
    huge.xFrom = huge.xTo = 600;
    huge.scaleXTo = huge.scaleYTo = 1e6;
    file.tracks = {grow, huge};
    chars.reader.Put("grow\\dot.png", SolidPng(10, 10, kGull));
    chars.reader.Put("grow\\grow.mmv", paz::WriteMmv(file));
    Run(".stage sea.png * 0 0\n.animation load 1 grow\n.animation play 1\n"
        ".message 1 * * Grown.\n");
    ReachMessage("Grown.");
    held.AdvanceTicks(100);  // past the last frame, where the play stops
    Frames(1);
    const CMMV* motion = engine->GetCharLayerManager()->FindMotion(1);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetPosition(), 29);
    Compose();
    for (const Point p : {Point{300, 100}, Point{499, 299}})
        EXPECT_TRUE(Near(screen.GetPixel(p.x, p.y), kGull))
            << std::hex << screen.GetPixel(p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    EXPECT_TRUE(Near(screen.GetPixel(500, 300), kSea)) << "200 x 200 at the last frame";
    EXPECT_TRUE(Near(screen.GetPixel(605, 105), kSea)) << "the track too large shows nothing";
    EXPECT_EQ(motion->Motions()[1]->Record(), nullptr);
    const auto tooLarge = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("test1.sc line 2") != std::string::npos &&
               line.find("grow.mmv\" track 1: scaled copy too large") != std::string::npos;
    });
    EXPECT_EQ(tooLarge, 1) << (log.empty() ? "" : log.front());
}

// A motion picture saved while playing comes back playing when the animation setting is on; with
// the setting off it comes back on its last frame and stands there.
TEST_F(EngineMotionPicturesAndMovesTest, ALoadedMotionPictureFollowsTheAnimationSetting) {
    const std::string path = folder.path() + "/playing.sav";
    for (const bool animation : {true, false}) {
        SCOPED_TRACE(animation ? "animation on" : "animation off");
        parameters.SetAnimation(true);
        Run(".stage sea.png * 0 0\n.animation load 1 gulls\n.animation loop 1 0\n"
            ".animation play 1\n.message 1 * * Playing.\n");
        ReachMessage("Playing.");
        ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "q", -1)) << engine->GetSaveError();
        parameters.SetAnimation(animation);
        Run(".message 1 * * Another game.\n");
        ReachMessage("Another game.");
        ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag)) << engine->GetSaveError();
        ReachMessage("Playing.");
        const CMMV* gulls = engine->GetCharLayerManager()->FindMotion(1);
        ASSERT_NE(gulls, nullptr);
        EXPECT_EQ(gulls->IsPlaying(), animation);
        // The gull crosses from x 0 to x 100 over the 30 frames, each 1.667 ticks.
        if (animation) {
            EXPECT_TRUE(GullsFly());
            continue;
        }
        std::vector<i32> shownAt;
        for (const Point p : GullShots()) shownAt.push_back(p.x);
        EXPECT_EQ(shownAt, (std::vector<i32>{100, 100, 100})) << "the last frame stands";
    }
}

// ---- a motion picture that follows a parent ----

// The gulls follow Pim (id 5), loaded under the lower id 2: a saved game holds them first, and
// restoring Pim after them does not take them with her.
TEST_F(EngineMotionPicturesAndMovesTest, AChildSavedBeforeItsParentComesBackWithIt) {
    scene = &saving;
    parameters.SetAnimation(true);
    Run(".stage sea.png * 0 0\n.char load 5 pim.png\n.char pos 5 700 212\n"
        ".animation load 2 gulls\n.animation loop 2 0\n.animation pos 2 260 20\n"
        ".animation play 2\n.animation parent 2 5\n.message 1 * * Both.\n.message 2 * * Two.\n");
    ReachMessage("Both.");
    ASSERT_TRUE(GullsFly());
    engine->DoGameMenuCommand(1);  // the quick save
    NextMessage("Two.");
    ASSERT_TRUE(engine->RestoreFromSave(saving.SavePath(1), kSaveTag)) << engine->GetSaveError();
    ReachMessage("Both.");
    const CCharLayerManager& layersOf = *engine->GetCharLayerManager();
    EXPECT_NE(layersOf.FindById(5), nullptr);
    const CMMV* gulls = layersOf.FindMotion(2);
    ASSERT_NE(gulls, nullptr) << "the gulls are back";
    EXPECT_EQ(gulls->GetParent(), 5);
    EXPECT_TRUE(GullsFly());
}

struct ParentLoadCase {
    const char* label;
    const char* before;  // what id 5 holds before the gulls take it as their parent
    const char* load;    // what is loaded under (or cleared from) id 5 afterwards
    bool fiveHolds;
    bool gullsStay;
};

// A load under the gulls' parent id takes them only with a layer that stands there, as a clear
// of that id does. (Placing Pim moves the gulls that follow her by as much: they stay in sight.)
TEST_F(EngineMotionPicturesAndMovesTest, ALoadTakesTheChildrenOnlyOfALayerStandingUnderItsId) {
    const ParentLoadCase cases[] = {
        {"CharacterUnderAnEmptyId", "", ".char load 5 pim.png\n.char pos 5 100 212\n", true,
         true},
        {"MotionPictureUnderAnEmptyId", "", ".animation load 5 terns\n", true, true},
        {"CharacterOverACharacter", ".char load 5 pim.png\n", ".char load 5 pim.png\n", true,
         false},
        {"MotionPictureOverACharacter", ".char load 5 pim.png\n", ".animation load 5 terns\n",
         true, false},
        {"ClearOfAnEmptyId", "", ".char clear 5\n", false, true},
        {"ClearOfACharacter", ".char load 5 pim.png\n", ".char clear 5\n", false, false},
    };
    for (const ParentLoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        parameters.SetAnimation(true);
        Run(std::string(".stage sea.png * 0 0\n") + c.before +
            ".animation load 2 gulls\n.animation loop 2 0\n.animation pos 2 260 20\n"
            ".animation play 2\n.animation parent 2 5\n.message 1 * * Gulls.\n" +
            c.load + ".message 2 * * Loaded.\n.message 3 * * Later.\n");
        ReachMessage("Gulls.");
        ASSERT_TRUE(GullsFly());
        NextMessage("Loaded.");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "played" : "loaded");
            const CCharLayerManager& layersOf = *engine->GetCharLayerManager();
            EXPECT_EQ(layersOf.FindById(5) != nullptr, c.fiveHolds);
            EXPECT_EQ(layersOf.FindMotion(2) != nullptr, c.gullsStay);
            if (c.gullsStay)
                EXPECT_TRUE(GullsFly());
            else
                EXPECT_EQ(GullShownAt(Compose()).x, -1);
            if (round == 0) SaveGoOnAndLoad("Loaded.", "Later.");
        }
    }
}

// ---- moves and the screen-effect setting ----

struct MoveCase {
    const char* label;
    bool screenEffect;
    const char* id;
    const char* wait;
    i32 xAfterAFrame;  // script x of Pim after the statement's frame
};

TEST_F(EngineMotionPicturesAndMovesTest, WithScreenEffectsOffAMoveLandsInItsFrame) {
    const MoveCase cases[] = {
        {"OffLands", false, "1", "off", 900},
        {"OffWithWaitLandsWithoutWaiting", false, "1", "on", 900},
        {"OffEveryLayerLands", false, "-1", "on", 900},
        {"OffIdWithoutLayerMovesNothing", false, "@pim", "off", 300},
        {"OnWalks", true, "1", "off", 300},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.label);
        parameters.SetScreenEffect(c.screenEffect);
        Run(std::string(".stage sea.png * 0 0\n.char load 1 pim.png\n.char pos 1 300 300\n"
                        ".message 1 * * Here.\n.char move ") +
            c.id + " 900 300 linear linear 300 " + c.wait +
            "\n.message 2 * * There.\n.char pos 1 100 300\n.message 3 * * Back.\n");
        ReachMessage("Here.");
        // The click lets the move run; the clock stands still meanwhile.
        Click();
        for (int i = 0; i < 50 && engine->GetMessageText() != "There."; ++i)
            ASSERT_TRUE(engine->Update());
        ASSERT_EQ(engine->GetMessageText(), "There.");
        const CCharLayer* pim = engine->GetCharLayerManager()->FindById(1);
        ASSERT_NE(pim, nullptr);
        EXPECT_EQ(pim->GetPosition().x, c.xAfterAFrame);
        EXPECT_EQ(engine->GetCharLayerManager()->IsAnyMoving(), c.screenEffect);
        EXPECT_NE(engine->GetState(), kStateCharacters);
        Compose();
        for (const i32 x : {300, 900})
            EXPECT_TRUE(Near(screen.GetPixel(x, kCharRow), x == c.xAfterAFrame ? kPim : kSea))
                << std::hex << screen.GetPixel(x, kCharRow) << " at " << std::dec << x;
        if (c.screenEffect) continue;
        ReachMessage("There.");
        SaveGoOnAndLoad("There.", "Back.");
        EXPECT_EQ(engine->GetCharLayerManager()->FindById(1)->GetX(), c.xAfterAFrame);
        EXPECT_TRUE(Near(Compose().GetPixel(c.xAfterAFrame, kCharRow), kPim))
            << std::hex << screen.GetPixel(c.xAfterAFrame, kCharRow);
    }
}

}  // namespace
}  // namespace vosk
