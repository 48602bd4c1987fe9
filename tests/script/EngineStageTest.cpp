// The engine's stage: a ".stage" statement of a packed script builds a stage record over the
// engine's layers, and the composed frame shows its pictures; a greyscale picture it cannot show
// is named in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "core/DebugLog.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using test::PatternPng;

class EngineStageTest : public test::EngineStageFixture {
  protected:
    EngineStageTest() {
        // As in the program: the double buffer's layers are listed before any scene.
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sky.png", PatternPng(kW, kH, 1));
        // The quay is wider than the screen and clear above its roofs.
        backgrounds.reader.Put("quay.png", PatternPng(1300, kH, 2, 200));
        backgrounds.reader.Put("rail.png", PatternPng(kW, kH, 3, 560));
        stands.reader.Put("st.png", PatternPng(240, 400, 4, 40));
    }
    // Loads the pictures the way the stage should show them.
    static void Load(ImageSurface& picture, int slot, const std::string& name) {
        EXPECT_TRUE(LoadPictureFromArchive(&picture, slot, name, true)) << name;
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot stands{kArchiveSt};
    LayerDoubleBuffer doubleBuffer{layers};
};

TEST_F(EngineStageTest, StageStatementComposesItsPictures) {
    archive.Add("test.sc",
                ".stage sky.png:quay.png+rail.png 100 0 * 0 0 st.png 300\n.message 1 * * Hello.\n");
    Start("test.sc");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_NE(engine->GetStage(), nullptr);
    EXPECT_EQ(engine->GetNextStage(), nullptr);
    EXPECT_EQ(engine->GetStage()->GetStandNames(), std::vector<std::string>{"st.png"});
    EXPECT_EQ(engine->GetForegroundOffset().x, 100);

    ImageSurface reference(kW, kH, 32);
    ImageSurface sky, quay, stand, rail;
    Load(sky, kArchiveBg, "sky.png");
    Load(quay, kArchiveBg, "quay.png");
    Load(stand, kArchiveSt, "st.png");
    Load(rail, kArchiveBg, "rail.png");
    Blit(&reference, &sky, nullptr, 0, 0);
    const Rect window{100, 0, 100 + kW, kH};
    const Point origin{0, 0};
    AlphaBlit(&reference, &quay, &window, &origin);
    // A stand stands on the bottom of the screen, centred on its position, drawn into the
    // clear stage picture that blends over the background.
    ImageSurface stagePicture(kW, kH, 32);
    stagePicture.Clear();
    const Point standAt{300 - 240 / 2, kH - 400};
    AlphaBlit(&stagePicture, &stand, nullptr, &standAt);
    AlphaBlit(&reference, &stagePicture, nullptr, &origin);
    AlphaBlit(&reference, &rail, nullptr, &origin);

    Compose();
    // The message window may cover the bottom: the scene above it is compared.
    for (i32 y = 0; y < 440; y += 7)
        for (i32 x = 0; x < kW; x += 13)
            ASSERT_EQ(screen.GetPixel(x, y), reference.GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(screen.GetPixel(10, 10), sky.GetPixel(10, 10));  // the sky above the roofs
}

TEST_F(EngineStageTest, ANewStageReplacesTheShownOne) {
    archive.Add(
        "test.sc",
        ".stage sky.png:quay.png * 0 0 st.png 300\n.stage sky.png * 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_NE(engine->GetStage(), nullptr);
    EXPECT_TRUE(engine->GetStage()->GetStandNames().empty());
    Compose();
    // Neither the old stand nor the old quay is left on screen: the sky is the background.
    ImageSurface sky, reference(kW, kH, 32);
    Load(sky, kArchiveBg, "sky.png");
    reference.Clear();
    const Point origin{0, 0};
    AlphaBlit(&reference, &sky, nullptr, &origin);
    for (const Point at : {Point{300, 300}, Point{600, 350}, Point{20, 20}})
        EXPECT_EQ(screen.GetPixel(at.x, at.y), reference.GetPixel(at.x, at.y)) << at.x;
}

TEST_F(EngineStageTest, MissingPicturesLeaveAnEmptyStage) {
    archive.Add("test.sc",
                ".stage nosky.png:nobg.png * 0 0 nostand.png 300\n.message 1 * * Hello.\n");
    Start("test.sc");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_NE(engine->GetStage(), nullptr);
    Compose();
    EXPECT_EQ(screen.GetPixel(300, 300) & 0xFFFFFF, 0u);
}

// A stand's colour option is taken as written: the adjustment holds the saturation to its
// range itself, and a brightness of 150 lights the stand beyond what 100 does.
TEST_F(EngineStageTest, AStandsColourOptionIsTakenAsWritten) {
    constexpr u32 kDusk = 0xFF141E28u;
    stands.reader.Put("dusk.png", chartest::SolidPng(200, 300, kDusk));
    archive.Add("test.sc",
                ".stage sky.png * 0 0 dusk.png:[0,0,150] 200 dusk.png:[0,0,100] 500 "
                "dusk.png:[0,250,0] 800\n.message 1 * * Hello.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const struct {
        i32 x, saturation, brightness;
    } places[] = {{200, 0, 150}, {500, 0, 100}, {800, 250, 0}};
    for (const auto& stand : places) {
        ImageSurface expected;
        Load(expected, kArchiveSt, "dusk.png");
        ASSERT_TRUE(AdjustSaturation(&expected, stand.saturation, stand.brightness));
        // Drawn into the stage picture and that onto the frame: two blends, a step off each.
        const u32 shown = Compose().GetPixel(stand.x, 400);
        EXPECT_TRUE(chartest::Near(shown, expected.GetPixel(0, 0)))
            << std::hex << shown << " where " << expected.GetPixel(0, 0) << " was expected, at "
            << std::dec << stand.x;
    }
}

// A greyscale PNG loads as a picture of 8 bits a pixel, which the stage's 32-bit copies refuse:
// the stage shows none of it, and the log names the picture and why, once however many frames
// draw it again.
TEST_F(EngineStageTest, AGreyscaleStagePictureIsRefusedAndTheLogSaysWhyOnce) {
    picturetest::PngRecipe grey;
    grey.width = 2 * kW, grey.height = kH, grey.colourType = 0;  // PNG_COLOR_TYPE_GRAY
    grey.sample = [](u32, u32, int) { return 0x80u; };
    backgrounds.reader.Put("grey8.png", picturetest::EncodePng(grey));
    const struct {
        const char* name;
        const char* stage;
    } cases[] = {{"stage text", ".stage grey8.png * 0 0"},
                 {"scrolled stage picture", ".stage * 0 0 grey8.png 0 0\n.hscroll 900 10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive.Add(std::string(c.name) + ".sc", std::string(c.stage) + "\n.message 1 * * Grey.\n");
        std::vector<std::string> logged;
        SetDebugOutput([&logged](const std::string& line) { logged.push_back(line); });
        Start(std::string(c.name) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(engine->Update());
            Tick();
            Compose();
        }
        SetDebugOutput({});
        EXPECT_NE(Compose().GetPixel(300, 100) & 0xFFFFFF, 0x808080u);
        const auto told = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("grey8.png has 8 bits a pixel and is not drawn") != std::string::npos;
        });
        EXPECT_EQ(told, 1);
        engine.reset();
    }
}

// A bare ".goto" goes to the bare ".label": the stage between them is passed over, so the next
// line shows the sky, not the black stage.
TEST_F(EngineStageTest, ABareGotoPassesOverToTheBareLabel) {
    archive.Add("test.sc",
                ".stage sky.png * 0 0\n.message 1 * * one\n.goto\n.stage BLACK.png * 0 0\n"
                ".label\n.message 2 * * two\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    Click();
    for (int i = 0; i < 100 && engine->GetMessageText() != "two"; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "two");
    EXPECT_TRUE(test::PixelNear(Compose().GetPixel(300, 100), test::PatternPixel(300, 100, 1)));
}

// A filter's number is read as "%lf" reads it: "0x" and "0xg" hold none, so the grey stays as
// loaded, while a whole hexadecimal number works as a decimal one does.
TEST_F(EngineStageTest, AFilterNumberIsReadAsTheCLibraryReadsIt) {
    backgrounds.reader.Put("grey.png",
                           picturetest::EncodeRgbaPng(kW, kH, [](u32, u32) { return 0xFF808080u; }));
    const struct {
        const char* picture;
        u32 shown;
    } cases[] = {{"[gamma=0x]grey.png", 0xFF808080u},
                 {"[gamma=0xg]grey.png", 0xFF808080u},
                 {"[gamma=0x2]grey.png", 0xFFB4B4B4u},
                 {"[gamma=2]grey.png", 0xFFB4B4B4u}};
    for (size_t i = 0; i < std::size(cases); ++i)
        archive.Add("c" + std::to_string(i) + ".sc",
                    std::string(".stage ") + cases[i].picture + " * 0 0\n.message 1 * * shown\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].picture);
        Start("c" + std::to_string(i) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_TRUE(test::PixelNear(Compose().GetPixel(300, 100), cases[i].shown));
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
