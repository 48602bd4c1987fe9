// What moves on screen by itself once a script has put it there, frame after frame as the
// program ends its frames: the engine's step, then the display composing what changed (software
// presentation, only the dirty rectangles) into the screen picture. A character whose picture
// has a ".sqz" animation beside it shows its frames in turn; a talking portrait blinks, and its
// mouth opens only while its voice is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/GraphicsClock.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/layers/DisplayDevice.h"
#include "graphics/pictures/SqzAnimation.h"
#include "platform/PlatformWindow.h"
#include "platform/VideoOutput.h"
#include "sound/CSoundDevice.h"
#include "sound/CVorbisPlayer.h"
#include "sound/SoundChannelTable.h"
#include "stage/CCharLayerManager.h"
#include "stage/LipAnimater.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using chartest::Part;
using chartest::SolidPng;
using picturetest::FrameColour;

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
constexpr u32 kSea = 0xFF2060A0u;
constexpr std::chrono::seconds kWorkerWait{10};

// The picture code's clock: the test's game clock, and the frames the display has counted.
class FrameCountingClock : public GraphicsClock {
  public:
    FrameCountingClock(const TickClock& clock, const DisplayDevice& display)
        : clock_(clock), display_(display) {}
    u32 Ticks() const override { return clock_.totalTicks.load(); }
    u32 ScreenFrame() const override { return static_cast<u32>(display_.GetFrameCount()); }

  private:
    const TickClock& clock_;
    const DisplayDevice& display_;
};

class EngineMovingPicturesTest : public test::EngineEffectFixture {
  protected:
    static void SetUpTestSuite() {
        voices = std::make_unique<test::TestArchives>(test::TestArchives::Contents{
            {kArchiveVoice, {{"v0001.ogg", test::VorbisTone(test::kToneRate * 2, 2)}}}});
    }
    static void TearDownTestSuite() { voices.reset(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InitPlatformVideo(&error)) << error;
        ASSERT_TRUE(window.Create("test", kW, kH, &error)) << error;
        output = VideoOutput::Create(&window, &error);
        ASSERT_NE(output, nullptr) << error;
        ASSERT_EQ(display.InitDisplayDevice(output.get(), true, kW, kH, true), 0);
        display.Attach(&layers, &screen);
        SetGraphicsClock(&graphicsClock);
        ASSERT_TRUE(voices->IsOpen());
        ASSERT_TRUE(soundDevice.InitWithoutOutput());
        channels.SetSources(SoundSourcesFromArchives(voices->Set()));
        adjustEnvironment = [this](EngineEnvironment& env) {
            LendEffectLayer(env);
            env.soundChannels = &channels;
        };
        backgrounds.reader.Put("sea.png", SolidPng(kW, kH, kSea));
    }
    // The engine goes first: its layers leave the compositor before the display closes.
    void TearDown() override {
        engine.reset();
        display.Release();
        SetGraphicsClock(nullptr);
    }

    // One frame of the program, then `ticks` of the game clock.
    void Frame(int ticks) {
        ASSERT_TRUE(engine->Update());
        display.UpdateScreen(false, true);
        Tick(ticks);
    }

    // The mixer takes the voice a stretch at a time, each after its feeder has written it, until
    // the feeder reports the level of sound heard loud enough to open a mouth.
    // The portrait's voice plays on a channel of its own, into its own level record.
    void HearTheVoice() {
        CVorbisPlayer* player = channels.Player(engine->GetTalkingVoice().Channel());
        ASSERT_NE(player, nullptr);
        const VoiceLevelRecord* heard = player->GetLevelRecord();
        ASSERT_NE(heard, nullptr);
        const auto loud = [&] {
            return heard->fresh.load() && heard->level.load() >= LipAnimater::kOpenLevel;
        };
        for (int i = 0; i < 100 && !loud(); ++i) test::PumpInStep(soundDevice, *player, 1024);
        ASSERT_TRUE(loud()) << heard->level.load();
    }

    static std::unique_ptr<test::TestArchives> voices;
    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot pictures{kArchiveSt};
    d3dResManager resources;
    DisplayDevice display{resources, &layers};
    FrameCountingClock graphicsClock{clock, display};
    PlatformWindow window;
    std::unique_ptr<VideoOutput> output;
    CSoundDevice soundDevice;
    SoundChannelTable channels{{&soundDevice, &clock}};
};

std::unique_ptr<test::TestArchives> EngineMovingPicturesTest::voices;

// ---- a character picture with a ".sqz" animation ----

// The frame a screen pixel shows, or -1 for none of the three.
int FrameShown(u32 pixel) {
    for (int k = 0; k < 3; ++k)
        if (test::PixelNear(pixel, FrameColour(k))) return k;
    return -1;
}

TEST_F(EngineMovingPicturesTest, AnAnimatedCharacterPictureShowsItsFramesInTurn) {
    // Three frames at five a second: one frame every 20 ticks. The picture itself is frame 0.
    pictures.reader.Put("anim.png", SolidPng(40, 60, FrameColour(0)));
    pictures.reader.Put("anim.sqz", picturetest::MakeSqz(picturetest::SolidFrames(3, 40 * 60), 5));
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 anim.png\n.char pos 1 300 300\n"
                ".message 1 * * Look.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    const CCharLayer* character = engine->GetCharLayerManager()->FindById(1);
    ASSERT_NE(character, nullptr);
    ImageSurface* picture = character->Main().GetDrawSurface();
    ASSERT_TRUE(picture && picture->HasAnimation());
    // The middle of the character: 40 x 60 standing on x 300, its feet 300 above the foot.
    const auto shown = [&] { return FrameShown(screen.GetPixel(300, kH - 300 - 30)); };
    // The first frames take up the time the line took to type; from then on 20 ticks pass
    // between two frames, and each shows the next picture.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(picture->Animation()->WaitIdle(kWorkerWait));
        Frame(20);
    }
    int last = shown();
    ASSERT_NE(last, -1) << std::hex << screen.GetPixel(300, kH - 330);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(picture->Animation()->WaitIdle(kWorkerWait));
        Frame(20);
        EXPECT_EQ(shown(), (last + 1) % 3) << "frame " << i;
        last = shown();
    }
}

// ---- a talking portrait ----

constexpr u32 kFace = 0xFF203040u;
constexpr u32 kEyeColours[3] = {0xFFFFFF00u, 0xFF808000u, 0xFF000080u};    // open, half, shut
constexpr u32 kMouthColours[3] = {0xFF00FFFFu, 0xFF008080u, 0xFFFF00FFu};  // shut, half, open
// The portrait stands at (100, 100); an eye and the mouth lie inside it.
constexpr i32 kEyeX = 100 + 7, kEyeY = 100 + 6;
constexpr i32 kMouthX = 100 + 18, kMouthY = 100 + 21;

void PutPortrait(test::MemoryReader& reader) {
    reader.Put("face.png", SolidPng(40, 30, kFace));
    std::vector<paz::DefinitionEntry> parts;
    for (int k = 0; k < 3; ++k) {
        parts.push_back(Part(EyePartName(k) + " eyes", 5, 5, 8, 4, kEyeColours[k]));
        parts.push_back(Part(MouthPartName(k) + " mouth", 14, 20, 10, 4, kMouthColours[k]));
    }
    reader.Put("face.ani", paz::WriteCharDefinition(parts));
}

// The index of the colour a screen pixel shows, or -1. A part is blended onto the portrait and
// the portrait onto the stage: each channel may lose a step or two.
int ColourIndex(u32 pixel, const u32 (&colours)[3]) {
    for (int k = 0; k < 3; ++k) {
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>(pixel >> shift & 0xFF) -
                          static_cast<int>(colours[k] >> shift & 0xFF);
            near = near && d >= -3 && d <= 3;
        }
        if (near) return k;
    }
    return -1;
}

TEST_F(EngineMovingPicturesTest, ATalkingPortraitOpensItsMouthOnlyWhileItsVoiceIsHeard) {
    PutPortrait(pictures.reader);
    const struct {
        const char* text;
        bool speaks;
    } cases[] = {{"face.png:v0001.ogg", true}, {"face.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.effect TalkingPicture ") +
                                   c.text + " 100 100 0\n.message 1 * * Hello.\n");
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        if (c.speaks) HearTheVoice();
        for (int i = 0; i < 3; ++i) Frame(1);
        EXPECT_TRUE(test::PixelNear(screen.GetPixel(100 + 30, 100 + 25), kFace));
        const int mouth = ColourIndex(screen.GetPixel(kMouthX, kMouthY), kMouthColours);
        if (c.speaks)
            EXPECT_GT(mouth, 0) << std::hex << screen.GetPixel(kMouthX, kMouthY);
        else
            EXPECT_EQ(mouth, 0) << std::hex << screen.GetPixel(kMouthX, kMouthY);
    }
}

TEST_F(EngineMovingPicturesTest, ATalkingPortraitBlinks) {
    PutPortrait(pictures.reader);
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.effect TalkingPicture face.png 100 100 0\n"
                ".message 1 * * Hello.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    // The looks the eye takes one after the other, a tick apart. Without random numbers every
    // pause is the shortest, and the longest of them is nine seconds.
    std::vector<int> looks;
    for (int i = 0; i < 2000 && looks.size() < 6; ++i) {
        Frame(1);
        const int eye = ColourIndex(screen.GetPixel(kEyeX, kEyeY), kEyeColours);
        if (looks.empty() || looks.back() != eye) looks.push_back(eye);
    }
    ASSERT_EQ(looks.size(), 6u);
    // Open, half shut, shut, half open, open: never from open to shut at once.
    for (size_t i = 1; i < looks.size(); ++i) {
        EXPECT_NE(looks[i], -1) << i;
        EXPECT_EQ(std::abs(looks[i] - looks[i - 1]), 1) << i;
    }
    EXPECT_NE(std::find(looks.begin(), looks.end(), 2), looks.end()) << "the eye shuts";
}

}  // namespace
}  // namespace vosk
