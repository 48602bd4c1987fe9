// The cross fades started by a script: the effect layer form shows the blend of its two pictures
// over the whole frame, the stage form blends inside the stage picture with the stage's
// foreground still in front, and a save taken meanwhile keeps the request. A name no effect has
// leaves the running fade alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/effects/SECrossFade.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/storystate/HandMadeSave.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

using test::PatternPng;

// A foreground clear but for a band across the foot of the screen.
std::vector<u8> RailingPng() {
    return picturetest::EncodeRgbaPng(kW, kH,
                                      [](u32, u32 y) { return y >= 600 ? 0xFF306090u : 0u; });
}

u32 Blend(u32 from, u32 to, i32 level) {
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const i32 f = static_cast<i32>(from >> shift & 0xFF);
        const i32 t = static_cast<i32>(to >> shift & 0xFF);
        out |= static_cast<u32>(f + static_cast<i32>(std::floor((t - f) * level / 256.0))) << shift;
    }
    return out;
}

// Equal but for the step an opaque pixel blended over another may lose in a channel.
void ExpectNear(u32 shown, u32 wanted, const std::string& where) {
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_LE(std::abs(int(shown >> shift & 0xFF) - int(wanted >> shift & 0xFF)), 1)
            << std::hex << shown << " " << wanted << " " << where;
}

class EngineCrossFadeTest : public test::EngineEffectFixture {
  protected:
    EngineCrossFadeTest() {
        LendEffectLayerWithPicturesFrom(kArchiveBg);
        backgrounds.reader.Put("a.png", PatternPng(kW, kH, 0x10));
        backgrounds.reader.Put("b.png", PatternPng(kW, kH, 0xE0));
        backgrounds.reader.Put("railing.png", RailingPng());
    }
    u32 Pixel(const std::string& name, i32 x, i32 y) {
        ImageSurface picture;
        EXPECT_TRUE(LoadPictureFromArchive(&picture, kArchiveBg, name, true));
        return picture.GetPixel(x, y);
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
};

TEST_F(EngineCrossFadeTest, ScriptedCrossFadeShowsTheBlendOverTheWholeFrame) {
    archive.Add("test.sc", ".effect CrossFade a.png:b.png 8 0\n.message 1 * * Hi.\n");
    Start("test.sc");
    Frames(12);
    auto* fade = dynamic_cast<SECrossFade*>(engine->GetEffect());
    ASSERT_NE(fade, nullptr) << "\"CrossFade\" is made";
    ASSERT_TRUE(fade->IsActive());
    const i32 shownLevel = fade->Level() - 8;
    ASSERT_GT(shownLevel, 0);
    ASSERT_LT(shownLevel, 256);
    const ImageSurface& frame = Compose();
    for (const auto& [x, y] : {std::pair{5, 5}, {700, 300}, {1000, 630}})
        ExpectNear(frame.GetPixel(x, y),
                   Blend(Pixel("a.png", x, y), Pixel("b.png", x, y), shownLevel),
                   std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(engine->GetContext()->effMethod, "CrossFade");
}

TEST_F(EngineCrossFadeTest, StageFormBlendsBehindTheForeground) {
    archive.Add("test.sc",
                ".stage *+railing.png a.png 0 0\n.effect CrossFade2 a.png:b.png 8 0\n"
                ".message 1 * * Hi.\n");
    Start("test.sc");
    Frames(12);
    auto* fade = dynamic_cast<SECrossFade*>(engine->GetEffect());
    ASSERT_NE(fade, nullptr) << "\"CrossFade2\" is made";
    EXPECT_EQ(fade->GetClassName(), "SECrossFade2");
    ASSERT_TRUE(fade->IsActive());
    const i32 shownLevel = fade->Level() - 8;
    ASSERT_GT(shownLevel, 0);
    const ImageSurface& frame = Compose();
    ExpectNear(frame.GetPixel(700, 300),
               Blend(Pixel("a.png", 700, 300), Pixel("b.png", 700, 300), shownLevel), "sky");
    ExpectNear(frame.GetPixel(700, 620), 0xFF306090u, "the railing in front");
    // The effect layer itself stays empty.
    EXPECT_EQ(effectLayer.GetDrawSurface()->GetPixel(700, 300) >> 24, 0u);
}

// A name no effect has makes nothing: the running cross fade goes on, the log names the line and
// the name, and a game saved after the line brings the fade back. A saved game that names no
// effect there is shows none.
TEST_F(EngineCrossFadeTest, AnUnknownEffectNameLeavesTheRunningEffectAlone) {
    archive.Add("test.sc",
                ".effect CrossFade a.png:b.png 1 0\n.message 1 * * Fading.\n.effect Bogus\n"
                ".message 2 * * Still fading.\n.effect\n.message 3 * * Gone.\n");
    std::vector<std::string> logged;
    const auto effects = adjustEnvironment;
    adjustEnvironment = [&](EngineEnvironment& env) {
        effects(env);
        env.log = [&](const std::string& line) { logged.push_back(line); };
    };
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const ScreenEffect* fade = engine->GetEffect();
    ASSERT_NE(fade, nullptr);
    Click();
    Frames(1);
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Still fading.");
    EXPECT_EQ(engine->GetEffect(), fade);
    EXPECT_EQ(engine->GetContext()->effMethod, "CrossFade");
    const u32 before = Compose().GetPixel(700, 300);
    Frames(20);
    EXPECT_NE(Compose().GetPixel(700, 300), before) << "the fade goes on";
    EXPECT_EQ(logged, std::vector<std::string>{
                          "test.sc line 3 (.effect): Screen effect \"Bogus\" does not exist."});

    test::TempDir folder;
    const std::string save = folder.path() + "/fading.sav";
    ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "fading", -1)) << engine->GetSaveError();
    Click();
    Frames(1);
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetEffect(), nullptr);
    ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Still fading.");
    ASSERT_NE(engine->GetEffect(), nullptr);
    EXPECT_EQ(engine->GetEffect()->GetClassName(), "SECrossFade");

    // A game saved with such a name (by hand here) shows no effect: the running fade goes.
    ScriptEngineContext bogus = *engine->GetContext();
    bogus.effMethod = "Bogus";
    Variable fields;
    StoreContextVariables(bogus, &fields);
    folder.Write("bogus.sav",
                 test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(fields.Entries())));
    ASSERT_TRUE(engine->RestoreFromSave(folder.path() + "/bogus.sav", kSaveTag))
        << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetEffect(), nullptr);
}

}  // namespace
}  // namespace vosk
