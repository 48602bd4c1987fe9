// The stands given on the stage line stand on the stage picture: every path that draws that
// picture again (a scroll, the stage form of the cross fade, a rotation put back by a load)
// draws them over it again at their places, and their eyes stay on their faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/storystate/HandMadeSave.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using chartest::Near;
using chartest::Part;
using chartest::SolidPng;
using test::PatternPng;

// Two stands of one colour each, 200 x 300; the first has eyes at (80, 60) of its picture.
constexpr i32 kStandW = 200, kStandH = 300;
constexpr u32 kMira = 0xFF20C040u, kOsk = 0xFFC02060u, kEye = 0xFF0010F0u;
constexpr i32 kEyeX = 80, kEyeY = 60, kEyeW = 40, kEyeH = 12;
// A stand's pixel goes through two blends on its way to the frame: into the stage picture's
// surface and that surface's layer onto the frame.
constexpr int kBlendSteps = 4;

struct StandPlace {
    u32 colour;
    i32 centre;  // the x given on the stage line
};

class EngineStandsRedrawTest : public test::EngineEffectFixture {
  protected:
    EngineStandsRedrawTest() {
        LendEffectLayerWithPicturesFrom(kArchiveBg);
        backgrounds.reader.Put("sky.png", PatternPng(kW, kH, 0x11));
        backgrounds.reader.Put("quay.png", PatternPng(kW, kH, 0x22, 200));
        backgrounds.reader.Put("wide.png", PatternPng(2048, kH, 0x33));
        backgrounds.reader.Put("a.png", PatternPng(kW, kH, 0x44));
        backgrounds.reader.Put("b.png", PatternPng(kW, kH, 0xA0));
        stands.reader.Put("mira.png", SolidPng(kStandW, kStandH, kMira));
        stands.reader.Put("mira.ani", paz::WriteCharDefinition({Part("eye " + EyePartName(0), kEyeX,
                                                                     kEyeY, kEyeW, kEyeH, kEye)}));
        stands.reader.Put("osk.png", SolidPng(kStandW, kStandH, kOsk));
    }

    // Each stand's body shows whole at its place, shifted by `shift`, and Mira's eyes lie on her
    // face: their layer where her picture puts them, and nothing but eye or face under them.
    void ExpectStandsWhole(const std::vector<StandPlace>& places, i32 shift) {
        const ImageSurface& frame = Compose();
        for (const StandPlace& stand : places) {
            const i32 left = stand.centre - kStandW / 2 - shift, top = kH - kStandH;
            for (const Point p : {Point{left + 5, top + 5}, Point{left + kStandW - 5, top + 150},
                                  Point{left + 100, kH - 5}})
                EXPECT_TRUE(Near(frame.GetPixel(p.x, p.y), stand.colour, kBlendSteps))
                    << std::hex << frame.GetPixel(p.x, p.y) << std::dec << " at " << p.x << ","
                    << p.y;
        }
        const auto& eyes = engine->GetStage()->EyeAnimaters();
        ASSERT_EQ(eyes.size(), 1u);
        const LayerEntry* eye = eyes.begin()->second->GetPartRecord();
        ASSERT_NE(eye, nullptr);
        const i32 left = places[0].centre - kStandW / 2 - shift, top = kH - kStandH;
        EXPECT_EQ(eye->position, (Point{left + kEyeX, top + kEyeY}));
        const u32 under = frame.GetPixel(left + kEyeX + kEyeW / 2, top + kEyeY + kEyeH / 2);
        EXPECT_TRUE(Near(under, kEye, kBlendSteps) || Near(under, places[0].colour, kBlendSteps))
            << std::hex << under;
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
};

TEST_F(EngineStandsRedrawTest, ScriptedRedrawsOfTheStagePictureKeepTheStands) {
    const struct {
        const char* name;
        const char* script;
        std::vector<StandPlace> places;
        i32 shift;  // how far the stage picture's window moved
    } cases[] = {
        // The stage picture "*" is as wide as the screen: its window stays where it is.
        {"scroll over a screen-wide picture",
         ".stage sky.png:quay.png * 0 0 mira.png 330 osk.png 720\n.hscroll 300\n.endScroll 0\n",
         {{kMira, 330}, {kOsk, 720}},
         0},
        // A wider one scrolls, the stands standing on it with it.
        {"scroll over a wide picture",
         ".stage sky.png 0 0 wide.png 0 0 mira.png 630 osk.png 1020\n.hscroll 300\n"
         ".endScroll 0\n",
         {{kMira, 630}, {kOsk, 1020}},
         300},
        {"cross fade inside the stage picture",
         ".stage sky.png 0 0 a.png 0 0 mira.png 330\n.effect CrossFade2 a.png:b.png 32 4\n"
         ".wait 30\n",
         {{kMira, 330}},
         0},
    };
    for (const auto& c : cases)
        archive.Add(std::string(c.name) + ".sc", std::string(c.script) + ".message 1 * * Hi.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        Frames(20);
        ExpectStandsWhole(c.places, c.shift);
        engine.reset();
    }
}

// The stage form of the cross fade has blended: the stage picture around the stand changes
// while the stand stays in front of it.
TEST_F(EngineStandsRedrawTest, TheCrossFadeBlendsBehindTheStand) {
    archive.Add("test.sc",
                ".stage sky.png 0 0 a.png 0 0 mira.png 330\n"
                ".effect CrossFade2 a.png:b.png 32 4\n.message 1 * * Hi.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const u32 before = Compose().GetPixel(700, 100);
    Frames(40);
    EXPECT_NE(Compose().GetPixel(700, 100), before) << "the picture behind fades";
    ExpectStandsWhole({{kMira, 330}}, 0);
}

// A saved game turned the stage picture: loaded, the picture is turned again and the stands
// stand on it whole.
TEST_F(EngineStandsRedrawTest, ALoadedRotationKeepsTheStands) {
    archive.Add("test.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ScriptEngineContext saved;
    saved.scriptFilename = "test.sc";
    saved.scriptId = 2;
    saved.stageBGFilename = "sky.png";
    saved.stageFGFilename = "a.png";
    saved.standFilenames = {"mira.png", "osk.png"};
    saved.standPositions = {330, 720};
    saved.standOffsets = {0, 0};
    saved.angBG = 0.01;
    saved.rotBGDest = {512, 320};
    saved.rotBGSource = {512, 320};
    Variable fields;
    StoreContextVariables(saved, &fields);
    test::TempDir folder;
    folder.Write("turned.sav",
                 test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(fields.Entries())));
    ASSERT_TRUE(engine->RestoreFromSave(folder.path() + "/turned.sav", kSaveTag))
        << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Two.");
    Frames(5);
    EXPECT_DOUBLE_EQ(engine->GetContext()->angBG, 0.01);
    ExpectStandsWhole({{kMira, 330}, {kOsk, 720}}, 0);
}

}  // namespace
}  // namespace vosk
