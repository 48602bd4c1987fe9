// The stage's timed moves and what ends them, driven by packed scripts through the engine: the
// wide scroll pans the stage picture, a click turns running rotations to their end, a stage
// change drops rotations and ends a running scroll; ".exec" (bare or not) empties the picture
// caches, which hold as many pictures as the settings say, and asks the scene; stand positions
// at the ends of the 32-bit range are placed without wrapping round.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "shell/Parameters.h"
#include "shell/Scene.h"
#include "stage/AnimaterNames.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using test::PatternPixel;
using test::PatternPng;

class EngineStageMovesTest : public test::EngineStageFixture {
  protected:
    EngineStageMovesTest() {
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sky.png", PatternPng(kW, kH, 1));
        // Wider and taller than the screen: the wide scroll pans and swings over it.
        backgrounds.reader.Put("wide.png", PatternPng(2048, kH + 200, 2));
        backgrounds.reader.Put("plain.png", PatternPng(kW, kH, 3));
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
    LayerDoubleBuffer doubleBuffer{layers};
};

TEST_F(EngineStageMovesTest, WideScrollPansAndSwingsOverTheStagePicture) {
    archive.Add("test.sc",
                ".stage sky.png 0 0 wide.png 0 0\n.wscroll 400 100\n.message 1 * * Hi.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetContext()->stageBGY, 100) << "a save keeps the middle of the swing";
    Frames(150);
    ASSERT_EQ(engine->GetMovement().GetKind(), StageMovement::kWScroll) << "the scroll goes on";
    const Point view = engine->GetViewOffset();
    EXPECT_GT(view.x, 0);
    EXPECT_GE(view.y, 0);
    EXPECT_LE(view.y, 200) << "within the picture's extra height";
    EXPECT_NE(view.y, 0) << "the swing has moved the view down";
    // The frame shows the picture from the view offset on.
    const u32 corner = Compose().GetPixel(0, 0);
    EXPECT_TRUE(test::PixelNear(
        corner, PatternPixel(static_cast<u32>(view.x % 2048), static_cast<u32>(view.y), 2)));

    // 2048 pixels at 100 pixels per 10 ticks: round the picture in about 205 ticks, the view
    // wrapping round its width.
    for (int i = 0; i < 300; i += 10) {
        Frames(10);
        EXPECT_LT(engine->GetViewOffset().x, 2048);
    }
}

// ".endScroll" after a wide scroll's line: the one click on that line leads to the next line,
// the scroll ending at its next drawn step without another click, whatever the draw interval and
// however far the clock moves between frames.
TEST_F(EngineStageMovesTest, EndScrollEndsAWideScrollAfterOneClickAtAnyDrawInterval) {
    archive.Add("test.sc",
                ".stage sky.png 0 0 wide.png 0 0\n.wscroll 400 20\n.message 2 * * two\n"
                ".endScroll\n.message 3 * * three\n");
    const struct {
        i32 interval;
        int ticksPerFrame;
    } cases[] = {{2, 1}, {2, 10}, {3, 1}, {10, 1}, {10, 10}, {100, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval) + ", " +
                     std::to_string(c.ticksPerFrame) + " ticks a frame");
        test::TempDir folder;
        folder.Write(Parameters::kFileName,
                     "scrollDrawInterval\t" + std::to_string(c.interval) + "\r\n");
        Parameters settings{folder.path() + "/", DesktopMetrics{}, nullptr};
        adjustEnvironment = [&](EngineEnvironment& env) { env.parameters = &settings; };
        Start("test.sc");
        // Frames until the line is typed and waits for its click, then on into the scroll.
        const auto runUntilClickWait = [&](const std::string& text) {
            for (int i = 0; i < 400; ++i) {
                if (engine->GetState() == kStateClick && engine->GetMessageText() == text) return;
                ASSERT_TRUE(engine->Update());
                Tick(c.ticksPerFrame);
            }
        };
        runUntilClickWait("two");
        ASSERT_EQ(engine->GetMessageText(), "two");
        Frames(7);
        ASSERT_EQ(engine->GetMovement().GetKind(), StageMovement::kWScroll);
        Click();
        runUntilClickWait("three");
        EXPECT_EQ(engine->GetMessageText(), "three");
        EXPECT_EQ(engine->GetState(), kStateClick);
        EXPECT_EQ(engine->GetMovement().GetKind(), StageMovement::kNone);
        engine.reset();
    }
}

TEST_F(EngineStageMovesTest, AClickEndsTheWaitForARotation) {
    const struct {
        const char* statement;
        i32 waitState;
    } cases[] = {{".rotateBG", kStateRotateBg}, {".rotateFG", kStateRotateFg}};
    for (const auto& c : cases) {
        const std::string rotate = c.statement;
        archive.Add(rotate + ".sc", ".stage sky.png 0 0 plain.png 0 0\n" + rotate +
                                        " start 512 320 512 320 0 90 1 100000\n" + rotate +
                                        " wait\n.message 1 * * Turned.\n");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string rotate = c.statement;
        Start(rotate + ".sc");
        ASSERT_TRUE(RunUntil(c.waitState));
        Frames(5);
        ASSERT_EQ(engine->GetState(), c.waitState) << "the turn takes 1000 seconds";
        Click();
        ASSERT_TRUE(RunUntil(kStateClick, 20)) << "the click ended the turn and the wait";
        EXPECT_EQ(engine->GetMessageText(), "Turned.");
        const auto layer =
            rotate == ".rotateBG" ? StageMovement::kBackground : StageMovement::kForeground;
        EXPECT_FALSE(engine->GetMovement().IsRotating(layer));
        engine.reset();
    }
}

TEST_F(EngineStageMovesTest, AStageChangeDropsRotationsAndEndsTheRunningScroll) {
    const struct {
        const char* name;
        const char* move;
    } cases[] = {
        {"rotation", ".rotateBG start 512 320 512 320 0 90 1 100000\n"},
        {"wide scroll", ".wscroll 400 100\n"},
        {"vertical scroll", ".vscroll 200 1\n"},
        {"foreground scroll", ".scrollFG 300 0 1\n"},
    };
    for (const auto& c : cases)
        archive.Add(std::string(c.name) + ".sc", std::string(".stage sky.png 0 0 wide.png 0 0\n") +
                                                     c.move +
                                                     ".wait 100\n.stage sky.png 0 0 plain.png 0 0\n"
                                                     ".message 1 * * New stage.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateWait));
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(50);
        const StageMovement& movement = engine->GetMovement();
        EXPECT_EQ(movement.GetKind(), StageMovement::kNone);
        EXPECT_FALSE(movement.IsRotating(StageMovement::kBackground));
        EXPECT_EQ(engine->GetViewOffset(), (Point{0, 0})) << "the new stage's own view";
        EXPECT_EQ(engine->GetForegroundOffset(), (Point{0, 0}));
        // The new picture shows unturned and unmoved.
        EXPECT_TRUE(test::PixelNear(Compose().GetPixel(10, 20), PatternPixel(10, 20, 3)));
        EXPECT_TRUE(test::PixelNear(Compose().GetPixel(900, 600), PatternPixel(900, 600, 3)));
        engine.reset();
    }
}

i32 CachedPictures(const SurfaceCache& cache) {
    i32 n = 0;
    for (i32 i = 0; i < cache.Count(); ++i)
        if (cache.SlotAt(i)) ++n;
    return n;
}

// What ".exec" hands the current scene: "name|arguments".
class RequestScene : public Scene {
  public:
    void OnExec(const std::string& name, const std::string& arguments) override {
        requests.push_back(name + "|" + arguments);
    }
    std::vector<std::string> requests;
};

struct ExecCase {
    const char* name;
    const char* line;
    const char* request;
};

void PrintTo(const ExecCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineExecTest : public EngineStageMovesTest, public ::testing::WithParamInterface<ExecCase> {
  protected:
    EngineExecTest() { scene = &requests; }
    // The engine goes before the scene it may still ask.
    ~EngineExecTest() override {
        engine.reset();
        scene = nullptr;
    }

    RequestScene requests;
};

TEST_P(EngineExecTest, ExecEmptiesThePictureCachesAndAsksTheScene) {
    const ExecCase& c = GetParam();
    stands.reader.Put("st.png", PatternPng(200, 300, 4));
    archive.Add("test.sc", std::string(".stage sky.png 0 0 plain.png 0 0 st.png 500\n"
                                       ".message 1 * * Before.\n") +
                               c.line + "\n.message 2 * * After.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_GT(CachedPictures(engine->GetImageCache(0)), 0);
    ASSERT_GT(CachedPictures(engine->GetImageCache(1)), 0);
    Click();
    Frames(2);
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "After.");
    EXPECT_EQ(CachedPictures(engine->GetImageCache(0)), 0);
    EXPECT_EQ(CachedPictures(engine->GetImageCache(1)), 0);
    EXPECT_EQ(requests.requests, std::vector<std::string>{c.request});
}

INSTANTIATE_TEST_SUITE_P(Lines, EngineExecTest,
                         ::testing::Values(ExecCase{"NameAndArguments", ".exec refresh now please",
                                                    "refresh|now please"},
                                           ExecCase{"NameOnly", ".exec refresh", "refresh|"},
                                           // Without a name the caches go all the same, and the
                                           // scene is asked with an empty request.
                                           ExecCase{"Bare", ".exec", "|"}),
                         [](const ::testing::TestParamInfo<ExecCase>& info) {
                             return info.param.name;
                         });

// The caches take their sizes from "sysparams.txt" as the engine starts: after four stages of
// four pictures and four stands each cache keeps only the latest pictures that fit.
TEST_F(EngineStageMovesTest, ThePictureCachesHoldAsManyPicturesAsTheSettingsSay) {
    const struct {
        const char* settings;  // "sysparams.txt"; empty: none, every setting at its default
        i32 backgroundSlots, standSlots, backgroundsKept, standsKept;
    } cases[] = {{"", 3, 10, 3, 4},
                 {"bgCacheCount\t2\r\nstCacheCount\t3\r\n", 2, 3, 2, 3},
                 {"bgCacheCount\t6\r\nstCacheCount\t1\r\n", 6, 1, 4, 1}};
    std::string script;
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        backgrounds.reader.Put("p" + n + ".png", PatternPng(kW, kH, k));
        stands.reader.Put("t" + n + ".png", PatternPng(200, 300, k));
        script += ".stage * 0 0 p" + n + ".png 0 0 t" + n + ".png 500\n";
    }
    archive.Add("test.sc", script + ".message 1 * * Shown.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        test::TempDir folder;
        if (*c.settings) folder.Write(Parameters::kFileName, c.settings);
        Parameters settings{folder.path() + "/", DesktopMetrics{}, nullptr};
        adjustEnvironment = [&](EngineEnvironment& env) { env.parameters = &settings; };
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        const SurfaceCache& backgroundCache = engine->GetImageCache(0);
        const SurfaceCache& standCache = engine->GetImageCache(1);
        EXPECT_EQ(backgroundCache.Count(), c.backgroundSlots);
        EXPECT_EQ(standCache.Count(), c.standSlots);
        EXPECT_EQ(CachedPictures(backgroundCache), c.backgroundsKept);
        EXPECT_EQ(CachedPictures(standCache), c.standsKept);
        ASSERT_NE(backgroundCache.SlotAt(0), nullptr);
        EXPECT_EQ(backgroundCache.SlotAt(0)->GetName(), "p4.png") << "the latest comes first";
        engine.reset();
    }
}

// The stage's pictures come through the second "bg" reader; the first one is not asked.
TEST_F(EngineStageMovesTest, BackgroundPicturesAreReadThroughTheSecondBgReader) {
    stagetest::ScopedArchiveSlot first{kArchiveBg};
    first.reader.Put("plain.png", PatternPng(kW, kH, 9));
    archive.Add("test.sc", ".stage * 0 0 plain.png 0 0\n.message 1 * * Shown.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_TRUE(test::PixelNear(Compose().GetPixel(10, 20), PatternPixel(10, 20, 3)));
    EXPECT_EQ(first.reader.OpenCount("plain.png"), 0);
    EXPECT_EQ(backgrounds.reader.OpenCount("plain.png"), 1);
}

// A stand with blinking eyes far right of its picture: its parts' layers stand beyond the
// stand's own position.
TEST_F(EngineStageMovesTest, StandPositionsAtTheEndsOfTheRangeDoNotWrapRound) {
    stands.reader.Put("st.png", PatternPng(240, 400, 4));
    auto eye = [](const std::string& name) {
        paz::DefinitionEntry e;
        e.name = name;
        e.width = 4;
        e.height = 4;
        e.x = 30000;
        e.y = 10;
        e.pixels = paz::PartPixels(std::vector<u32>(16, 0xFF00FF00u));
        return e;
    };
    stands.reader.Put("st.ani", paz::WriteCharDefinition(
                                    {eye("Ann " + EyePartName(0)), eye("Ann " + EyePartName(2))}));
    const char* positions[] = {"2147483647", "-2147483648", "2147483520"};
    for (const char* position : positions)
        archive.Add(std::string(position) + ".sc",
                    std::string(".stage sky.png 0 0 plain.png 0 0 st.png ") + position +
                        "\n.message 1 * * Far away.\n");
    for (const char* position : positions) {
        SCOPED_TRACE(position);
        Start(std::string(position) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(300);  // the eyes blink meanwhile
        EXPECT_EQ(engine->GetStage()->EyeAnimaters().size(), 1u);
        // Nothing of the stand or its eyes reaches the screen.
        const ImageSurface& frame = Compose();
        for (const Point p : {Point{0, 300}, Point{512, 500}, Point{1023, 600}})
            EXPECT_TRUE(
                test::PixelNear(frame.GetPixel(p.x, p.y),
                                PatternPixel(static_cast<u32>(p.x), static_cast<u32>(p.y), 3)));
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
