/*
 * Checks how stage texts split into their pictures and how StageRecord loads, scrolls, copies and
 * places stage pictures and stands into a compositor's five stage layers and a target surface. The
 * fixture fills three archive slots with PNGs whose every pixel encodes its own coordinates, a
 * picture tag and an alpha, so one pixel read from a layer or the target tells which picture and
 * which source position landed there. Each stage is built over the same five layer entries with
 * fixed priorities, so the compositor's layer count shows animators being added and removed.
 * StageAnimatorTest adds character definition files beside the stand and background pictures to
 * test mouth, eye and per-serial layer animators.
 */
#include "stage/StageRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DebugLog.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/AnimaterNames.h"
#include "stage/CharDefinition.h"
#include "stage/StageText.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/stage/StageTestSupport.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk {
namespace {

using picturetest::EncodeRgbaPng;
constexpr i32 kW = ImageSurface::kScreenWidth;
constexpr i32 kH = ImageSurface::kScreenHeight;

// A picture whose every pixel tells where it is and which picture it is.
u32 Pattern(u32 x, u32 y, u32 tag, u32 alpha) {
    // Red is the low byte of x xor x >> 8, green the same for y, blue the tag and the top byte the
    // alpha; the xor keeps columns 1024 apart distinct, as x 76 gives 0x4C while x 1100 (0x44C)
    // gives 0x48.
    return alpha << 24 | ((x ^ x >> 8) & 0xFF) << 16 | ((y ^ y >> 8) & 0xFF) << 8 | tag;
}

std::vector<u8> PatternPng(u32 width, u32 height, u32 tag, u32 alpha = 0xFF) {
    return EncodeRgbaPng(width, height, [=](u32 x, u32 y) { return Pattern(x, y, tag, alpha); });
}

TEST(StageTextTest, SplitsIntoItsPictures) {
    const struct {
        const char* text;
        StageText parts;
    } cases[] = {
        {"sky:bg,two,three+front", {"sky", "bg,two,three", "front", "bg", "two", "three"}},
        {"a:b:bg+f+front", {"a:b", "bg+f", "front", "bg+f", "", ""}},
        {"bg", {"", "bg", "", "bg", "", ""}},
        {"*", {"", "*", "", "*", "", ""}},
        {"*,x+f", {"", "*,x", "f", "*", "x", ""}},
        {"sky:", {"sky", "", "", "", "", ""}},
        {"bg,,three", {"", "bg,,three", "", "bg", "", "three"}},
        {"bg,*,c,d", {"", "bg,*,c,d", "", "bg", "*", "c,d"}},
        {"", {}},
    };
    // The expected parts read as sky, main, front, background, second, third: sky is everything
    // before the last ':', front everything after the last '+', and main splits at its first two
    // commas, the third part keeping any further commas ("bg,*,c,d" gives "c,d").
    for (const auto& c : cases) {
        const StageText got = ParseStageText(c.text);
        EXPECT_EQ(got.sky, c.parts.sky) << c.text;
        EXPECT_EQ(got.main, c.parts.main) << c.text;
        EXPECT_EQ(got.front, c.parts.front) << c.text;
        EXPECT_EQ(got.background, c.parts.background) << c.text;
        EXPECT_EQ(got.second, c.parts.second) << c.text;
        EXPECT_EQ(got.third, c.parts.third) << c.text;
    }
}

// A stage with its five layers listed in a compositor, pictures in the "bg", stage and "st"
// archives.
class StageRecordTest : public ::testing::Test {
  protected:
    // Fills the three archive slots: full-screen sky and front, 1200 x 700 background pictures
    // with second and third at alpha 0x80 and 0x40, an 1100-wide stage picture and a 300 x 200
    // stand.
    StageRecordTest() {
        SetPictureKey("");
        layers.SetDirtyList(&dirty);
        services.layers = &layers;
        bg.reader.Put("sky.png", PatternPng(kW, kH, 1));
        bg.reader.Put("bg.png", PatternPng(1200, 700, 2));
        bg.reader.Put("two.png", PatternPng(1200, 700, 3, 0x80));
        bg.reader.Put("three.png", PatternPng(1200, 700, 4, 0x40));
        bg.reader.Put("front.png", PatternPng(kW, kH, 5, 0x20));
        stagePictures.reader.Put("stage.png", PatternPng(1100, kH, 6));
        stands.reader.Put("st.png", PatternPng(300, 200, 7));
        EXPECT_TRUE(target.Create(kW, kH, 32));
        // Each layer starts on a 1 x 1 surface; entries from the second picture on are marked
        // scaled.
        const i32 priorities[5] = {5, 10, 11, 12, 20};
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(surfaces[i].Create(1, 1, 32));
            entries[i].AttachSurface(&surfaces[i], true);
            entries[i].priority = priorities[i];
            entries[i].scaled = i >= 2;
            layers.AddLayer(&entries[i]);
        }
        // StageLayers takes the entries, then the surfaces, in the order background, front, sky,
        // second, third, which differs from the index order Visible reports in.
        stageLayers = {&entries[1],  &entries[4],  &entries[0],  &entries[2],  &entries[3],
                       &surfaces[1], &surfaces[4], &surfaces[0], &surfaces[2], &surfaces[3]};
    }
    // Each stage draws into target, with info as its owner when given.
    std::unique_ptr<StageRecord> MakeStage(StageInfo* info = nullptr) {
        auto stage = std::make_unique<StageRecord>(&target, info, services);
        stage->SetLayers(stageLayers);
        return stage;
    }
    // Which of sky, bg, second, third, front are visible.
    std::string Visible() const {
        std::string out;
        for (int i : {0, 1, 2, 3, 4}) out += entries[i].visible ? '1' : '0';
        return out;
    }
    static u32 At(const ImageSurface& s, i32 x, i32 y) { return s.GetPixel(x, y); }

    stagetest::ScopedArchiveSlot bg{kBackgroundSlot};
    stagetest::ScopedArchiveSlot stagePictures{kStagePictureSlot};
    stagetest::ScopedArchiveSlot stands{kStandSlot};
    CLayerManager layers;
    DirtyRectList dirty;
    AnimaterServices services;
    ImageSurface target;
    ImageSurface surfaces[5];  // sky, bg, second, third, front
    LayerEntry entries[5];
    StageLayers stageLayers;
};

TEST_F(StageRecordTest, StageTextsFillTheirLayers) {
    const struct {
        const char* text;
        const char* visible;
        bool stored;
    } cases[] = {
        {"sky.png:bg.png,two.png,three.png+front.png", "11111", true},
        {"bg.png", "01000", true},
        {"bg.png,*,three.png", "01010", true},
        {"bg.png,missing.png", "01100", true},  // an extra picture that is missing is empty
        {"*", "00000", false},
        {"missing.png", "00000", false},
        {"missing.png+front.png", "01001", true},
        {"sky.png:", "10000", false},
        {"bg.png+", "01000", true},
        {"bg.png+*", "01000", true},
        {"nosky.png:bg.png", "01000", true},
    };
    // A text is kept only when a background or front picture loads: "*", a missing background or a
    // lone sky keeps nothing, while a loaded front makes the background layer visible even when
    // its picture is missing.
    for (const auto& c : cases) {
        auto stage = MakeStage();
        stage->LoadStageImages(c.text, 0, 0, false);
        EXPECT_EQ(Visible(), c.visible) << c.text;
        EXPECT_EQ(stage->GetStageText(), c.stored ? c.text : "") << c.text;
    }
}

TEST_F(StageRecordTest, MissingPicturesAreLogged) {
    std::vector<std::string> lines;
    // Debug lines are captured through the output callback; the log path points at a temp file and
    // is set back afterwards.
    SetDebugLogPath(testing::TempDir() + "stage-log.txt");
    SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
    auto stage = MakeStage();
    stage->LoadStageImages("nosky.png:missing.png+nofront.png", 0, 0, false);
    stage->LoadStandImage("nostand.png", 0, 0, false);
    SetDebugOutput({});
    SetDebugLogPath("log.txt");
    std::string all;
    for (const std::string& line : lines) all += line;
    // Each missing sky, background, front and stand name must appear somewhere in the captured
    // lines.
    for (const char* name : {"nosky.png", "missing.png", "nofront.png", "nostand.png"})
        EXPECT_NE(all.find(name), std::string::npos) << name;
}

TEST_F(StageRecordTest, ComposedStageMatchesThePicturesBlittedByHand) {
    auto stage = MakeStage();
    stage->LoadStageImages("sky.png:bg.png,two.png,three.png+front.png", 100, 30, false);
    ImageSurface screen(kW, kH, 32);
    // The whole screen is marked dirty so ComposeFrame draws every layer.
    dirty.MarkFullScreenDirty();
    layers.ComposeFrame(&screen, false, false, false);

    ImageSurface reference(kW, kH, 32);
    // The reference blits the same window at 100, 30 from the background, alpha-blends the second
    // and third through it and the front unscrolled; the composed frame must match on a grid of
    // every 41st column and 37th row.
    const Rect window{100, 30, 100 + kW, 30 + kH};
    Blit(&reference, &stage->BackgroundPicture(), &window, 0, 0);
    AlphaBlit(&reference, stage->SecondPicture(), &window, nullptr);
    AlphaBlit(&reference, stage->ThirdPicture(), &window, nullptr);
    AlphaBlit(&reference, &stage->ForegroundPicture(), nullptr, nullptr);
    for (i32 y = 0; y < kH; y += 37)
        for (i32 x = 0; x < kW; x += 41)
            ASSERT_EQ(At(screen, x, y), At(reference, x, y)) << x << "," << y;
    // The background layer holds the scrolled window itself, so its first pixel is picture pixel
    // (100, 30).
    EXPECT_EQ(At(surfaces[1], 0, 0), Pattern(100, 30, 2, 0xFF));
}

TEST_F(StageRecordTest, ScrollWindowStaysInsideThePicture) {
    auto stage = MakeStage();
    stage->LoadStageImages("bg.png", 0, 0, false);
    const struct {
        i32 x, y, left, top;
    } cases[] = {{0, 0, 0, 0}, {5000, 0, 176, 0}, {-20, 90, 0, 60}, {100, 10, 100, 10}};
    // The window is clamped into the 1200 x 700 picture: x 5000 gives 176 and y 90 gives 60, which
    // leave exactly a screen-sized window at the right and bottom, while GetScrollPosition still
    // returns the requested values.
    for (const auto& c : cases) {
        stage->RenderScroll(c.x, c.y, false);
        EXPECT_EQ(At(surfaces[1], 0, 0), Pattern(c.left, c.top, 2, 0xFF)) << c.x;
        EXPECT_EQ(stage->GetScrollPosition(), (Point{c.x, c.y}));
    }
    // Wrapped scrolling repeats the picture across: from left 1100, layer column 100 is back at
    // picture column 0, and -100 wraps to 1100.
    stage->RenderScrollWrapped(1100, 0, false);
    EXPECT_EQ(At(surfaces[1], 0, 0), Pattern(1100, 0, 2, 0xFF));
    EXPECT_EQ(At(surfaces[1], 100, 0), Pattern(0, 0, 2, 0xFF));
    stage->RenderScrollWrapped(-100, 0, false);
    EXPECT_EQ(At(surfaces[1], 0, 0), Pattern(1100, 0, 2, 0xFF));
}

TEST_F(StageRecordTest, StagePictureCopies) {
    auto stage = MakeStage();
    stage->LoadStagePicture("stage.png", 50, 0, false);
    EXPECT_EQ(stage->GetStagePictureName(), "stage.png");
    EXPECT_EQ(At(target, 0, 0), Pattern(50, 0, 6, 0xFF));
    stage->RenderToSurface(500, 0);  // clamped to 1100 - 1024
    EXPECT_EQ(At(target, 0, 0), Pattern(76, 0, 6, 0xFF));
    // A quake offset of -10 wraps: target column 0 shows picture column 1090 and column 10 shows
    // column 0.
    stage->RenderQuake(-10, 0);
    EXPECT_EQ(At(target, 0, 0), Pattern(1090, 0, 6, 0xFF));
    EXPECT_EQ(At(target, 10, 0), Pattern(0, 0, 6, 0xFF));
    // After the wrapped window the picture repeats across: left of the offset shows the end of
    // the copy before it, and no offset misses the screen sideways.
    EXPECT_TRUE(stage->CopyStageImages(0, 0, 20, 10));
    // With offset (20, 10), target (19, 50) shows the last picture column of the copy to the left,
    // rows shifted up by 10, while rows above 10 stay 0.
    EXPECT_EQ(At(target, 19, 50), Pattern(1099, 40, 6, 0xFF));
    EXPECT_EQ(At(target, 100, 5), 0u);
    EXPECT_EQ(At(target, 20, 10), Pattern(0, 0, 6, 0xFF));
    // An offset of a whole picture width wraps back onto column 0.
    EXPECT_TRUE(stage->CopyStageImages(0, 0, -1100, 0));
    EXPECT_EQ(At(target, 0, 0), Pattern(0, 0, 6, 0xFF));
    // After a plain render nothing repeats: left of the offset stays 0, and both an offset of
    // -1100, which now misses the screen, and a source x of 2000 fail.
    stage->RenderToSurface(0, 0);
    EXPECT_TRUE(stage->CopyStageImages(0, 0, 20, 10));
    EXPECT_EQ(At(target, 19, 50), 0u);
    EXPECT_EQ(At(target, 100, 5), 0u);
    EXPECT_EQ(At(target, 20, 10), Pattern(0, 0, 6, 0xFF));
    EXPECT_FALSE(stage->CopyStageImages(2000, 0, 0, 0));
    EXPECT_FALSE(stage->CopyStageImages(0, 0, -1100, 0));

    // Loading a missing stage picture leaves the target at 0 where the earlier copy drew.
    stage->LoadStagePicture("missing.png", 0, 0, false);
    EXPECT_EQ(At(target, 500, 300), 0u);
    EXPECT_TRUE(stage->RenderStand("stage.png", 2, 0));
    EXPECT_EQ(At(target, 0, 0), Pattern(2, 0, 6, 0xFF));
    // Without a target surface RenderStand fails.
    StageRecord noTarget(nullptr, nullptr, services);
    EXPECT_FALSE(noTarget.RenderStand("stage.png", 0, 0));
}

TEST_F(StageRecordTest, StandsArePlacedByTheirFlags) {
    ImageSurface stand;
    ASSERT_TRUE(LoadPictureFromArchive(&stand, kStandSlot, "st.png", true));
    const struct {
        bool topLeft, absolute;
        i32 x, y;
        Point at;
        i32 height;
    } cases[] = {
        {false, false, 500, 0, {350, 440}, 200},
        {true, false, 500, 0, {500, 440}, 200},
        {false, true, 500, 7, {500, 7}, 193},
        {false, false, 500, 50, {350, 490}, 150},
    };
    // By default the 300-wide stand is centred on x with its bottom on the screen's bottom (500
    // gives 350, 440); topLeft puts its left edge at x; absolute places it at (x, y) keeping 200 -
    // y rows; and a y of 50 moves it down, leaving the 150 rows still on screen.
    for (const auto& c : cases) {
        stagetest::FakeStage owner;
        owner.topLeft = c.topLeft;
        owner.absolute = c.absolute;
        target.Clear();
        auto stage = MakeStage(&owner);
        stage->LoadStandImage("st.png", c.x, c.y, false);
        ImageSurface reference(kW, kH, 32);
        reference.Clear();
        const Rect kept{0, 0, 300, c.height};
        AlphaBlit(&reference, &stand, &kept, &c.at);
        // Compared with the hand-blitted stand every 7th column and 3rd row; then the first drawn
        // row must be non-zero and the row just below the kept height zero.
        for (i32 y = 0; y < kH; y += 3)
            for (i32 x = 0; x < kW; x += 7)
                ASSERT_EQ(At(target, x, y), At(reference, x, y)) << c.at.x << " " << x << "," << y;
        EXPECT_NE(At(target, c.at.x, c.at.y), 0u);
        EXPECT_EQ(At(target, c.at.x, c.at.y + c.height), 0u);
    }
}

TEST_F(StageRecordTest, MissingOrClippedStandsAreStillNamed) {
    target.Clear();
    auto stage = MakeStage();
    stage->LoadStandImage("absent.png", 500, 0, false);
    stage->LoadStandImage("st.png", 500, 200, false);
    stage->LoadStandImage("st.png:[0,0,0]absentTone.png", 100, 0, true);
    // Names are recorded in load order even for a missing picture, a stand pushed off screen (y
    // 200 puts st.png below the bottom row, so (500, 639) stays 0) or a missing tone picture,
    // which still draws the stand.
    EXPECT_EQ(stage->GetStandNames(),
              (std::vector<std::string>{"absent.png", "st.png", "st.png:[0,0,0]absentTone.png"}));
    EXPECT_EQ(stage->GetFirstStandName(), "absent.png");
    EXPECT_EQ(At(target, 500, 639), 0u);
    EXPECT_NE(At(target, 100, 639), 0u);
}

TEST_F(StageRecordTest, StandColourOptionsChangeOnlyThatStand) {
    target.Clear();
    auto stage = MakeStage();
    stage->LoadStandImage("st.png:[0,0,60]", 150, 0, true);
    stage->LoadStandImage("st.png", 600, 0, true);
    // Brighter on the left, as loaded on the right.
    const u32 left = At(target, 100, 500), right = At(target, 550, 500);
    // With [0,0,60] the byte at bits 16 to 23 must exceed the plain stand's by more than 20.
    EXPECT_GT(left >> 16 & 0xFF, (right >> 16 & 0xFF) + 20);
}

// Stage with a definition file: "Ann" has a talking mouth, the background a blinking eye.
class StageAnimatorTest : public StageRecordTest {
  protected:
    StageAnimatorTest() {
        using paz::DefinitionEntry;
        // Every part is a 2 x 2 green picture at the given x, named by the character, a space and
        // the part name from MouthPartName or EyePartName.
        auto part = [](std::string name, u16 x) {
            DefinitionEntry e;
            e.name = std::move(name);
            e.width = 2;
            e.height = 2;
            e.x = x;
            e.pixels = paz::PartPixels(std::vector<u32>(4, 0xFF00FF00u));
            return e;
        };
        // Ann has three mouth parts and $Bob one, stored as st.ani beside st.png; the background
        // gets an eye with two parts in bg.ani.
        stands.reader.Put(
            "st.ani",
            paz::WriteCharDefinition(
                {part("Ann " + MouthPartName(0), 1), part("Ann " + MouthPartName(1), 1),
                 part("Ann " + MouthPartName(2), 1), part("$Bob " + MouthPartName(2), 2)}));
        bg.reader.Put("bg.ani", paz::WriteCharDefinition({part("eye " + EyePartName(0), 3),
                                                          part("eye " + EyePartName(2), 3)}));
    }
    // The stand's definition as a character layer of that serial loads it.
    static void LoadForLayer(StageRecord& stage, u32 serial, bool composited) {
        CharDefinitionRequest request;
        request.pictureName = "st.png";
        request.slot = kStandSlot;
        request.serial = serial;
        request.composited = composited;
        request.partPriority = kStagePartPriority;
        EXPECT_TRUE(LoadCharDefinition(stage, request));
    }
};

TEST_F(StageAnimatorTest, MouthsFollowTheSpeakersVoice) {
    const struct {
        const char* voice;
        int annState, bobState;
    } cases[] = {
        {"Ann=v001", 1, 0}, {"Ann", 1, 0},  {"Anna=x=y", 1, 0},
        {"Bob=v1", 0, 1},   {"*=v1", 1, 1}, {"Cid=v1", 0, 0},
    };
    // Ann's mouth moves for "Ann=v001", "Ann" and, through the owner's alias "Anna=x", for
    // "Anna=x=y"; $Bob's moves for "Bob=v1", "*" moves both and "Cid=v1" neither.
    for (const auto& c : cases) {
        stagetest::FakeStage owner;
        owner.alias = "Anna=x";
        owner.aliasOf = "Ann";
        owner.voiceName = c.voice;
        auto stage = MakeStage(&owner);
        stage->LoadStandImage("st.png", 500, 0, false);
        ASSERT_EQ(stage->LipAnimaters().size(), 2u);
        owner.Speak(1000);
        stage->Update(&owner);
        stage->Update(&owner);  // the same counter is handled once
        EXPECT_EQ(stage->LipAnimaters()["Ann"]->GetMouthState(), c.annState) << c.voice;
        EXPECT_EQ(stage->LipAnimaters()["$Bob"]->GetMouthState(), c.bobState) << c.voice;
        EXPECT_EQ(owner.composes, 2);
    }
}

TEST_F(StageAnimatorTest, BackgroundPartsFollowTheScroll) {
    picturetest::ScopedManualClock clock;
    auto stage = MakeStage();
    stage->LoadStageImages("bg.png", 100, 20, false);
    EXPECT_EQ(stage->GetBackgroundDefinitionPart(), "eye");
    ASSERT_EQ(stage->EyeAnimaters().count("eye"), 1u);
    // The eye part's position is its definition x minus the scroll window: 3 - 100 across and 0 -
    // 20 down, then 3 - 150 and 0 after scrolling.
    EyeAnimater& eye = *stage->EyeAnimaters()["eye"];
    EXPECT_EQ(eye.GetPriority(), kBackgroundPartPriority);
    EXPECT_EQ(eye.GetPart()->position, (Point{3 - 100, 0 - 20}));
    stage->RenderScroll(150, 0, false);
    EXPECT_EQ(eye.GetPart()->position, (Point{3 - 150, 0}));
    // At tick 5 the eye shows the sequence of its first eye part.
    clock.clock.SetTicks(5);
    stage->Update(nullptr);
    EXPECT_EQ(eye.GetCurrentSurface(), eye.FindSequence(EyePartName(0)));
}

TEST_F(StageAnimatorTest, CharacterAnimatorsMoveToTheNextStage) {
    auto previous = MakeStage();
    auto next = MakeStage();
    // Each animator adds one compositor record: two per stage for serial 0x2A and two more for
    // previous's own stand parts make six.
    const size_t listedBefore = layers.Layers().size();
    for (StageRecord* stage : {previous.get(), next.get()}) LoadForLayer(*stage, 0x2A, false);
    previous->LoadStandImage("st.png", 500, 0, false);  // stage parts, serial 0
    ASSERT_EQ(previous->LipAnimaters().size(), 4u);
    ASSERT_EQ(next->LipAnimaters().size(), 2u);
    EXPECT_EQ(layers.Layers().size(), listedBefore + 6);

    // Removing drops next's two 0x2A records, and reloading them composited adds two back before
    // the carry.
    next->RemoveLayerAnimaters(0x2A);
    EXPECT_TRUE(next->LipAnimaters().empty());
    LoadForLayer(*next, 0x2A, true);  // named without "~": the carried ones clash with these
    next->UpdateEntries(*previous, false);
    // The clashing animators were deleted, not kept: their part records left the compositor.
    EXPECT_EQ(layers.Layers().size(), listedBefore + 4);
    EXPECT_EQ(next->LipAnimaters().size(), 2u);
    EXPECT_EQ(previous->LipAnimaters().size(), 2u);  // the stage's own stay behind
    // Per-serial animators are named with the serial as eight hex digits in angle brackets.
    EXPECT_EQ(next->PartNames(), (std::set<std::string>{"$Bob<0000002A>", "Ann<0000002A>"}));
    // Destroying previous removes the two stand-part animators that stayed with it.
    previous.reset();
    EXPECT_EQ(layers.Layers().size(), listedBefore + 2);
}

TEST_F(StageAnimatorTest, UndrawnCarryDropsTheTilde) {
    auto previous = MakeStage();
    auto next = MakeStage();
    LoadForLayer(*previous, 0x2B, false);
    // Carrying with true moves the animator under a name without "~" and leaves previous empty.
    next->UpdateEntries(*previous, true);
    EXPECT_EQ(next->LipAnimaters().count("Ann<0000002B>"), 1u);
    EXPECT_EQ(next->LipAnimaters()["Ann<0000002B>"]->GetName(), "Ann<0000002B>");
    EXPECT_TRUE(previous->LipAnimaters().empty());
}

TEST_F(StageAnimatorTest, LayerWalksReachOnlyThatSerial) {
    auto stage = MakeStage();
    // Two copies of the definition, serials 0x2A and 0x2B, each changed only through its own
    // serial below.
    for (u32 serial : {0x2Au, 0x2Bu}) LoadForLayer(*stage, serial, true);
    stage->SetLayerPartPriority(0x2A, 107);
    stage->SetLayerPartFlag(0x2B, true);
    stage->SetLayerDrawn(0x2B);
    stage->SetLayerPosition(0x2A, {40, 50});
    LipAnimater& a = *stage->LipAnimaters()["Ann<0000002A>"];
    LipAnimater& b = *stage->LipAnimaters()["Ann<0000002B>"];
    EXPECT_EQ(a.GetPriority(), 107);
    EXPECT_EQ(b.GetPriority(), kStagePartPriority);
    EXPECT_FALSE(a.GetPart()->forceComposite);
    EXPECT_TRUE(b.GetPart()->forceComposite);
    EXPECT_TRUE(a.IsDrawn());
    EXPECT_FALSE(b.IsDrawn());
    EXPECT_EQ(a.GetTargetPosition(), (Point{40, 50}));
    stage->SetLayerVisible(0x2C, false);  // no such layer: nothing changes
    EXPECT_TRUE(a.IsVisible());
    // Toggling flips a and b each way; ShowAnimaters then makes a drawn again.
    stage->ToggleAnimaters();
    EXPECT_FALSE(a.IsDrawn());
    EXPECT_TRUE(b.IsDrawn());
    stage->ShowAnimaters();
    EXPECT_TRUE(a.IsDrawn());
}

}  // namespace
}  // namespace vosk
