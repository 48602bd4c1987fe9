// The backlog view shows each older line on the screen it was said over: stage A with its
// message, and the stage of the present moment again once the view is left. Multi-line entries
// move line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/graphics/TextFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr u32 kStageA = 0xFF203040;
constexpr u32 kStageB = 0xFF806010;
// Above the message window, where only the stage shows.
constexpr i32 kProbeX = 40;
constexpr i32 kProbeY = 40;

std::vector<u8> SolidPng(u32 argb) {
    return picturetest::EncodeRgbaPng(kW, kH, [=](u32, u32) { return argb; });
}

class EngineBacklogViewTest : public test::EngineStageFixture {
  protected:
    EngineBacklogViewTest() {
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("a.png", SolidPng(kStageA));
        backgrounds.reader.Put("b.png", SolidPng(kStageB));
    }
    // Whether the stage shows the colour, up to the rounding of a blend at full opacity.
    bool StageShows(u32 argb) {
        const u32 shown = Compose().GetPixel(kProbeX, kProbeY);
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>(shown >> shift & 0xFF) - static_cast<int>(argb >> shift & 0xFF);
            if (d > 2 || d < -2) return false;
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Update();
            Tick();
        }
    }
    void NextMessage() {
        Click();
        ASSERT_TRUE(RunUntil(kStateTyping));
        ASSERT_TRUE(RunUntil(kStateClick));
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    LayerDoubleBuffer doubleBuffer{layers};
};

TEST_F(EngineBacklogViewTest, AnOlderLineShowsItsStageAndLeavingShowsTodaysAgain) {
    archive.Add("test.sc",
                ".stage a.png * 0 0\n.message 1 * * On stage A.\n"
                ".stage b.png * 0 0\n.message 2 * * On stage B.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_TRUE(StageShows(kStageA));
    NextMessage();
    ASSERT_EQ(engine->GetMessageText(), "On stage B.");
    EXPECT_TRUE(StageShows(kStageB));

    engine->OnWheel(120);  // away from the player: the backlog opens on the newest line
    ASSERT_TRUE(RunUntil(kStateBacklog));
    EXPECT_TRUE(StageShows(kStageB));
    engine->OnWheel(120);  // one line back
    Frames(2);
    EXPECT_EQ(engine->GetState(), kStateBacklog);
    ASSERT_NE(engine->GetShownPastState(), nullptr);
    EXPECT_EQ(engine->GetShownPastState()->stageBGFilename, "a.png");
    EXPECT_TRUE(StageShows(kStageA)) << "the older line's stage";

    engine->OnRightClick();
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_TRUE(StageShows(kStageB)) << "the present stage once the view is left";
    EXPECT_EQ(engine->GetContext()->stageBGFilename, "b.png");
    EXPECT_EQ(engine->GetMessageText(), "On stage B.");
}

// Entries recorded in the full-page mode hold one line per message of the same id; the view
// steps through them line by line and records where each line starts on the page.
TEST_F(EngineBacklogViewTest, MultiLineEntriesMoveLineByLine) {
    archive.Add("test.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    NextMessage();
    ScriptEngineContext paged = *engine->GetContext();
    paged.panelMode = 2;
    CBacklog& backlog = engine->GetBacklog();
    backlog.Clear();
    backlog.Add("", "", "first", 7, 10, &paged);
    backlog.Add("", "", "second", 7, 60, &paged);
    backlog.Add("", "", "third", 8, 10, &paged);
    ASSERT_EQ(backlog.GetCount(), 2);
    ASSERT_EQ(backlog.GetEntry(0)->GetLineCount(), 2);
    EXPECT_EQ(backlog.GetEntry(0)->GetLineValue(1), 60);

    engine->OnWheel(120);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    EXPECT_EQ(engine->GetBacklogIndex(), 1) << "the view opens on the newest entry";
    engine->OnWheel(120);
    Frames(1);
    EXPECT_EQ(engine->GetBacklogIndex(), 0) << "one step back from the newest entry";
    EXPECT_EQ(engine->GetBacklogLine(), 1) << "arrives at the older entry's last line";
    engine->OnWheel(120);
    Frames(1);
    EXPECT_EQ(engine->GetBacklogIndex(), 0);
    EXPECT_EQ(engine->GetBacklogLine(), 0);
    engine->OnWheel(120);
    Frames(1);
    EXPECT_EQ(engine->GetBacklogLine(), 0) << "stops at the first line of the oldest entry";
    engine->OnWheel(-120);
    Frames(1);
    EXPECT_EQ(engine->GetBacklogLine(), 1);
    engine->OnWheel(-120);
    Frames(1);
    EXPECT_EQ(engine->GetBacklogIndex(), 1);
    engine->OnWheel(-120);
    Frames(2);
    EXPECT_EQ(engine->GetState(), kStateClick) << "past the newest line the view is left";
}

// How the message text looks in a frame: the bright pixels counted by colour, white against the
// backlog view's yellow.
struct TextInk {
    int white = 0;
    int yellow = 0;
};

TextInk CountTextInk(const ImageSurface& frame) {
    TextInk ink;
    for (i32 y = 0; y < frame.GetHeight(); ++y) {
        for (i32 x = 0; x < frame.GetWidth(); ++x) {
            const u32 p = frame.GetPixel(x, y);
            const u32 r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (r < 200 || g < 200) continue;
            if (b >= 200) ++ink.white;
            if (b <= 130) ++ink.yellow;
        }
    }
    return ink;
}

struct LeaveCase {
    const char* name;
    i32 panelMode;
    bool rightClick;  // else Esc
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineBacklogColourTest : public EngineBacklogViewTest,
                                public ::testing::WithParamInterface<LeaveCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(texttest::TestFontInstalled());
        parameters.SetFontName(texttest::kTestFont);
    }
    ::testing::AssertionResult ShowsWhiteText(const char* when) {
        const TextInk ink = CountTextInk(Compose());
        if (ink.white > 0 && ink.yellow == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << when << ": " << ink.white << " white and " << ink.yellow << " yellow text pixels";
    }
};

// The view draws its lines in yellow; leaving it gives the story's line and every line after it
// the panel's own white again.
TEST_P(EngineBacklogColourTest, LeavingTheViewGivesTheTextItsColoursBack) {
    const LeaveCase& c = GetParam();
    archive.Add("test.sc", ".panel " + std::to_string(c.panelMode) +
                               "\n.message 1 * * One.\n.message 2 * * Two.\n"
                               ".message 3 * * Three.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    NextMessage();
    ASSERT_TRUE(ShowsWhiteText("before the view"));

    engine->OnWheel(120);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    engine->OnWheel(120);  // one line back
    Frames(2);
    ASSERT_EQ(engine->GetBacklogIndex(), 0);
    const TextInk viewed = CountTextInk(Compose());
    EXPECT_GT(viewed.yellow, 0) << "the view's own colour";

    if (c.rightClick) {
        engine->OnRightClick();
    } else {
        engine->OnKey(kKeyEscape);
    }
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Two.");
    EXPECT_TRUE(ShowsWhiteText("the story's line once the view is left"));
    NextMessage();
    ASSERT_EQ(engine->GetMessageText(), "Three.");
    EXPECT_TRUE(ShowsWhiteText("the next line typed"));
}

INSTANTIATE_TEST_SUITE_P(Leaves, EngineBacklogColourTest,
                         ::testing::Values(LeaveCase{"WindowModeEsc", 10, false},
                                           LeaveCase{"WindowModeRightClick", 10, true},
                                           LeaveCase{"PageModeEsc", 2, false},
                                           LeaveCase{"PageModeRightClick", 2, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vosk
