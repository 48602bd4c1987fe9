/*
 * Exercises TalkingPicture, and the SETalkingPicture screen effect built around it, against a face
 * picture and a character definition held in a memory archive slot. The fixture writes a 40-by-30
 * face and a definition of eye, mouth and other frames, and opens the picture through the layer
 * manager's services. FakeVoice records each started name and each stop, and lets a test write the
 * level record that the picture hands it. The tests cover opening, alignment, failing definitions,
 * lips driven by voice levels, moving and drawing, and the effect made by name through EffectRig,
 * where it speaks, fades out and logs failures.
 */
#include "stage/TalkingPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "stage/AnimaterNames.h"
#include "stage/effects/SETalkingPicture.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/stage/StageTestSupport.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk {
namespace {

// The effect reads from SETalkingPicture's own slot, so the fixture fills that same slot and the
// effect tests find face.png there.
constexpr i32 kSlot = SETalkingPicture::kSlot;

// Builds a 2-by-2 opaque green part at (x, y) of the picture. The word after the space names the
// part's group. A name with no space makes the definition fail, as the "bad" definition shows.
paz::DefinitionEntry Frame(const std::string& name, u16 x = 1, u16 y = 2) {
    paz::DefinitionEntry e;
    e.name = name;
    e.width = 2;
    e.height = 2;
    e.x = x;
    e.y = y;
    e.pixels = paz::PartPixels(std::vector<u32>(4, 0xFF00FF00u));
    return e;
}

// Plays nothing. Start keeps the level record that the picture passes in, and Speak writes into
// that record, so Speak must only follow a Start.
class FakeVoice : public TalkingVoice {
  public:
    bool Start(const std::string& name, VoiceLevelRecord* levels) override {
        started.push_back(name);
        record = levels;
        playing = true;
        return true;
    }
    void Stop() override {
        ++stops;
        playing = false;
    }
    bool IsPlaying() const override { return playing; }
    // Writes a new level, marks it fresh and bumps the counter, which is what the picture's next
    // Update reads to move the lips.
    void Speak(u32 level) {
        record->level = level;
        record->fresh = 1;
        record->counter = record->counter + 1;
    }

    std::vector<std::string> started;
    VoiceLevelRecord* record = nullptr;
    bool playing = false;
    int stops = 0;
};

class TalkingPictureTest : public ::testing::Test {
  protected:
    // The dirty list is attached before the services take the layer manager. The face gets eyes 0
    // and 2 in group "left", eye 0 in "right" at column 20, mouths 0 to 2 in "mouth", and one
    // other frame.
    TalkingPictureTest() {
        layers.SetDirtyList(&dirty);
        services.layers = &layers;
        slot.reader.Put("face.png",
                        picturetest::EncodeRgbaPng(40, 30, [](u32, u32) { return 0xFF203040u; }));
        slot.reader.Put("face.ani",
                        paz::WriteCharDefinition(
                            {Frame(EyePartName(0) + " left"), Frame(EyePartName(2) + " left"),
                             Frame(EyePartName(0) + " right", 20),
                             Frame(MouthPartName(0) + " mouth"), Frame(MouthPartName(1) + " mouth"),
                             Frame(MouthPartName(2) + " mouth"), Frame("blush cheeks")}));
    }

    // Declared first so that it is destroyed last, after the picture has gone, which empties the
    // archive slot only once nothing reads it.
    stagetest::ScopedArchiveSlot slot{kSlot};
    CLayerManager layers;
    DirtyRectList dirty;
    AnimaterServices services;
    FakeVoice voice;
    // Declared after services and voice, because the picture is built from both of them.
    TalkingPicture picture{services, &voice};
};

TEST_F(TalkingPictureTest, OpensThePictureWithItsEyesMouthsAndOtherFrames) {
    // The arguments are slot, name, x, y, priority and alignment. The definition's name comes from
    // the picture's name, with .png becoming .ani.
    ASSERT_TRUE(picture.Open(kSlot, "face.png", 100, 50, 20, 0));
    EXPECT_EQ(picture.GetWidth(), 40);
    EXPECT_EQ(picture.GetHeight(), 30);
    EXPECT_EQ(picture.GetDefinitionName(), "face.ani");
    // Groups are the words after the space in the frame names. Left and right become eye
    // animaters, "mouth" becomes the one lip animater, and "blush" becomes a plain image.
    EXPECT_EQ(picture.Groups(), (std::set<std::string>{"cheeks", "left", "mouth", "right"}));
    EXPECT_EQ(picture.Eyes().size(), 2u);
    ASSERT_EQ(picture.Lips().size(), 1u);
    EXPECT_EQ(picture.Images().count("blush"), 1u);
    EXPECT_NE(picture.Eyes().at("left")->FindSequence(EyePartName(2)), nullptr);
    // The mouth is drawn one above the priority given to Open: 20 + 1.
    EXPECT_EQ(picture.Lips().at("mouth")->GetPartPriority(), 21);
    // A second open changes nothing.
    EXPECT_FALSE(picture.Open(kSlot, "face.png", 0, 0, 5, 0));
    EXPECT_EQ(picture.GetPosition(), (Point{100, 50}));
}

// The high 16 bits align across and the low 16 bits align down, on the 40-by-30 picture placed at
// (100, 50). End subtracts the whole size and centre subtracts half: centre across with end down
// gives (100 - 20, 50 - 30). A value of 1 in both halves leaves the point as given.
TEST_F(TalkingPictureTest, AlignmentMovesThePictureByItsSize) {
    const struct {
        u32 alignment;
        Point expected;
    } cases[] = {
        {0, {100, 50}},
        {kAlignEnd << 16, {60, 50}},
        {kAlignCentre << 16 | kAlignEnd, {80, 20}},
        {kAlignEnd << 16 | kAlignCentre, {60, 35}},
        {1 << 16 | 1, {100, 50}},
    };
    for (const auto& c : cases) {
        // Each case opens a fresh picture with no voice, because a second open on the same picture
        // is refused.
        TalkingPicture one(services, nullptr);
        EXPECT_TRUE(one.Open(kSlot, "face.png", 100, 50, 20, c.alignment));
        EXPECT_EQ(one.GetPosition(), c.expected) << c.alignment;
    }
}

// A definition that cannot be read makes Open return false. The picture itself stays loaded, and
// eye frames read before the faulty frame stay too. Only a missing picture leaves nothing loaded
// and a width of 0.
TEST_F(TalkingPictureTest, BadOrMissingDefinitionsFailButKeepThePicture) {
    slot.reader.Put("plain.png", picturetest::EncodeRgbaPng(8, 8, [](u32, u32) { return ~0u; }));
    slot.reader.Put("bad.png", picturetest::EncodeRgbaPng(8, 8, [](u32, u32) { return ~0u; }));
    slot.reader.Put("bad.ani",
                    paz::WriteCharDefinition({Frame(EyePartName(0) + " left"), Frame("noblank")}));
    TalkingPicture plain(services, nullptr);
    EXPECT_FALSE(plain.Open(kSlot, "plain.png", 0, 0, 20, 0));
    EXPECT_TRUE(plain.IsLoaded());
    TalkingPicture bad(services, nullptr);
    EXPECT_FALSE(bad.Open(kSlot, "bad.png", 0, 0, 20, 0));
    EXPECT_EQ(bad.Eyes().size(), 1u);  // the frames before the fault stay
    TalkingPicture none(services, nullptr);
    EXPECT_FALSE(none.Open(kSlot, "absent.png", 0, 0, 20, 0));
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.GetWidth(), 0);
}

TEST_F(TalkingPictureTest, LipsFollowTheVoiceAndCloseWhenItEnds) {
    ASSERT_TRUE(picture.Open(kSlot, "face.png", 0, 0, 20, 0));
    const LipAnimater& mouth = *picture.Lips().at("mouth");
    const auto closed = [&] {
        return mouth.GetCurrentSurface() == mouth.FindSequence(MouthPartName(0));
    };
    // An empty name is refused before the voice is started, so only "v001" appears in the started
    // list.
    EXPECT_FALSE(picture.PlayVoice(""));
    ASSERT_TRUE(picture.PlayVoice("v001"));
    EXPECT_EQ(voice.started, std::vector<std::string>{"v001"});
    EXPECT_TRUE(picture.IsVoicePlaying());
    voice.Speak(20000);
    // Update reads the level that Speak wrote, and opens the mouth to a non-zero state.
    picture.Update(100);
    EXPECT_NE(mouth.GetMouthState(), 0);
    EXPECT_FALSE(closed());
    // Once the voice reports that it has stopped, the next Update closes the mouth to mouth frame
    // 0 and the picture reports no voice.
    voice.playing = false;  // the voice ran out
    picture.Update(110);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(picture.IsVoicePlaying());
    ASSERT_TRUE(picture.PlayVoice("v002"));
    // Stopping by request calls the voice's Stop once and closes the mouth at once, with no Update
    // needed.
    picture.StopVoice();
    EXPECT_EQ(voice.stops, 1);
    EXPECT_TRUE(closed());
}

TEST_F(TalkingPictureTest, MovesItsPartsAndClosesWhole) {
    ASSERT_TRUE(picture.Open(kSlot, "face.png", 0, 0, 20, 0));
    picture.SetPosition(30, 40);
    EXPECT_EQ(picture.GetPosition(), (Point{30, 40}));
    EXPECT_EQ(picture.Eyes().at("right")->GetTargetPosition(), (Point{30, 40}));
    ImageSurface bare, whole;
    ASSERT_TRUE(bare.Create(100, 100, 32));
    ASSERT_TRUE(whole.Create(100, 100, 32));
    bare.Clear();
    whole.Clear();
    // Without parts, the picture's own colour is drawn at every pixel. With parts, the eye frames
    // are drawn over that colour at the picture's position.
    picture.Draw(&bare, false);
    picture.Draw(&whole, true);
    EXPECT_NE(bare.GetPixel(30, 40), 0u);
    EXPECT_EQ(whole.GetPixel(30, 40), bare.GetPixel(30, 40));
    EXPECT_EQ(bare.GetPixel(31, 42), bare.GetPixel(30, 40));
    // The left eye at rest, green, two pixels square from (1, 2) of the picture.
    EXPECT_EQ(whole.GetPixel(31, 42) & 0xFF00FFu, 0u);
    // Column 33 lies past the 2-pixel eye at columns 31 and 32, so both drawings agree there.
    EXPECT_EQ(whole.GetPixel(33, 42), bare.GetPixel(33, 42));
    // Close drops the picture and its animaters, and a later Open succeeds again.
    picture.Close();
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_TRUE(picture.Eyes().empty());
    EXPECT_TRUE(picture.Open(kSlot, "face.png", 0, 0, 20, 0));
}

// ---- started by name as a screen effect ----

TEST_F(TalkingPictureTest, ScriptsStartItByNameAndPlaceIt) {
    // An x, y and alignment of -1 ask the effect for its default placement. The text is the
    // picture's name, then optionally a colon and a voice name.
    struct Case {
        const char* text;
        i32 x, y, alignment;
        Point at;
        std::vector<std::string> voices;
    };
    // (492, 610) is ((1024 - 40) / 2, 640 - 30): the 40-by-30 face centred across a 1024-by-640
    // frame and resting on its bottom. A voice of "*" starts no voice.
    const Case cases[] = {
        {"face.png:v001", -1, -1, -1, {492, 610}, {"v001"}},  // centred on the bottom edge
        {"face.png", 100, 50, 0, {100, 50}, {}},
        {"face.png:*", 100, 50, kAlignEnd << 16, {60, 50}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own rig and speaker, so each started list holds only that case's
        // voice.
        efftest::EffectRig rig;
        FakeVoice speaker;
        rig.services.voice = &speaker;
        auto effect = rig.Make({"TalkingPicture", c.text, c.x, c.y, c.alignment});
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetClassName(), "SETalkingPicture");
        const auto& talking = static_cast<SETalkingPicture&>(*effect).Picture();
        EXPECT_TRUE(talking.IsLoaded()) << c.text;
        EXPECT_EQ(talking.GetPosition(), c.at) << c.text;
        EXPECT_EQ(speaker.started, c.voices) << c.text;
        EXPECT_EQ(talking.Lips().at("mouth")->GetPartPriority(), SETalkingPicture::kPriority + 1);
        EXPECT_TRUE(rig.logged.empty()) << c.text;
    }
}

TEST_F(TalkingPictureTest, TheEffectSpeaksFadesOutAndEnds) {
    efftest::EffectRig rig;
    rig.services.layers = &layers;
    rig.services.voice = &voice;
    // Coordinates of 0, 0, 0 place the face at the top left, and the effect starts "v001" on the
    // fixture's voice.
    auto effect = rig.Make({"TalkingPicture", "face.png:v001", 0, 0, 0});
    const auto& talking = static_cast<SETalkingPicture&>(*effect).Picture();
    const LipAnimater& mouth = *talking.Lips().at("mouth");
    voice.Speak(20000);
    effect->Update(1);
    EXPECT_NE(mouth.GetMouthState(), 0) << "the lips follow the voice";
    voice.playing = false;
    // This Update runs after the voice has stopped, and the effect still does not finish.
    effect->Update(2);
    EXPECT_FALSE(effect->IsFinished()) << "the portrait stays after its voice";
    // Fading out ends the effect at once.
    effect->FadeOut();
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_EQ(voice.stops, 0) << "the voice had already ended";
    auto again = rig.Make({"TalkingPicture", "face.png:v002", 0, 0, 0});
    ASSERT_TRUE(voice.playing);
    // Destroying an effect whose voice still plays stops that voice: the first stop counted.
    again.reset();
    EXPECT_EQ(voice.stops, 1) << "an effect ended by request stops its voice";
}

TEST_F(TalkingPictureTest, AMissingPictureEndsTheEffectWithALogLine) {
    efftest::EffectRig rig;
    auto effect = rig.Make({"TalkingPicture", "absent.png:v001", -1, -1, -1});
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_FALSE(rig.logged.empty());
    // plain.png has no .ani beside it, so the effect shows the picture and still logs a line.
    slot.reader.Put("plain.png", picturetest::EncodeRgbaPng(8, 8, [](u32, u32) { return ~0u; }));
    efftest::EffectRig plainRig;
    auto plain = plainRig.Make({"TalkingPicture", "plain.png", -1, -1, -1});
    EXPECT_FALSE(plain->IsFinished()) << "without a definition the picture still shows";
    EXPECT_FALSE(plainRig.logged.empty());
}

}  // namespace
}  // namespace vosk
