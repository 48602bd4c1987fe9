/*
 * Tests the loader for the character definition file that sits beside a picture in an archive
 * slot. Each test writes entries with WriteCharDefinition into the slot's reader, then calls
 * LoadCharDefinition, which adds eye, lip or other animators to a StageRecord. An entry is either
 * an image part, with pixels and a place, or a list, which is a name with a frame list after the
 * blank. The tests cover how the file name and animator names are made, frame list parsing,
 * mirroring, and what a missing, versioned or broken file leaves behind.
 */
#include "stage/CharDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/AnimaterNames.h"
#include "stage/StageRecord.h"
#include "tests/stage/StageTestSupport.h"
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk {
namespace {

using paz::DefinitionEntry;
using paz::PartPixels;
using paz::WriteCharDefinition;

// The ScopedArchiveSlot and every request use this one slot, so the loader reads from the same
// place that Put wrote to.
constexpr i32 kSlot = 1;

// size_t{w} widens the count before the multiply, because u16 times u16 is promoted to int and
// 65535 * 65535 would overflow it.
DefinitionEntry Part(const std::string& name, u16 w, u16 h, u16 x = 0, u16 y = 0,
                     u32 argb = 0xFF102030u) {
    DefinitionEntry entry;
    entry.name = name;
    entry.width = w;
    entry.height = h;
    entry.x = x;
    entry.y = y;
    entry.pixels = PartPixels(std::vector<u32>(size_t{w} * h, argb));
    return entry;
}

// An entry with a name and no pixels; the loader makes no sequence from it, and any text after the
// blank is read as a frame list.
DefinitionEntry List(const std::string& name) {
    DefinitionEntry entry;
    entry.name = name;
    return entry;
}

// Two whole entries under a header that promises nine.
std::vector<u8> MoreEntriesPromised() {
    std::vector<u8> file = WriteCharDefinition(
        {Part("eye " + EyePartName(0), 1, 1), List("hair a:1;b:2"), List("tail c:3")});
    // Byte 2 takes the entry count, the same byte the impossible count case below fills with 0xFF,
    // so the header now promises more entries than the three written.
    file[2] = 9;
    // Dropping the last four bytes leaves the first two entries whole, so the bad-files test
    // expects a failed load that still keeps two animators.
    file.resize(file.size() - 4);  // the third cut short
    return file;
}

// Put stores a written file under a name in the slot. Load fills a request with the fixed position
// {10, 20} and the stage part priority, so the placement checks know what to expect. AnimatorCount
// adds up all three animator maps.
class CharDefinitionTest : public ::testing::Test {
  protected:
    void Put(const std::string& file, const std::vector<DefinitionEntry>& entries,
             u16 version = paz::kDefinitionVersion) {
        slot.reader.Put(file, WriteCharDefinition(entries, version));
    }
    bool Load(const std::string& picture, u32 serial = 0, bool composited = false,
              ImageSurface* target = nullptr) {
        CharDefinitionRequest request;
        request.pictureName = picture;
        request.slot = kSlot;
        request.target = target;
        request.position = {10, 20};
        request.partPriority = kStagePartPriority;
        request.composited = composited;
        request.serial = serial;
        // The entries test expects this to read "hair" after its load.
        request.output = &output;
        return LoadCharDefinition(stage, request);
    }
    size_t AnimatorCount() {
        return stage.EyeAnimaters().size() + stage.LipAnimaters().size() +
               stage.OtherAnimaters().size();
    }

    stagetest::ScopedArchiveSlot slot{kSlot};
    AnimaterServices services;
    StageRecord stage{nullptr, nullptr, services};
    std::string output;
};

// Every bracketed prefix is split off into prefix, and the file name stops at the first dot. So
// "girl.v2.png" gives "girl.ani" and "[hflip][mono]a.b.png" gives "a.ani", while a name without a
// dot gives an empty file name.
TEST_F(CharDefinitionTest, FileNameComesFromThePictureName) {
    const struct {
        const char* picture;
        const char* file;
        const char* prefix;
    } cases[] = {
        {"girl.png", "girl.ani", ""},
        {"girl.v2.png", "girl.ani", ""},
        {"[gamma=1.5]girl.png", "girl.ani", "[gamma=1.5]"},
        {"[hflip][mono]a.b.png", "a.ani", "[hflip][mono]"},
        {"noextension", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string prefix;
        EXPECT_EQ(DefinitionFileName(c.picture, &prefix), c.file) << c.picture;
        EXPECT_EQ(prefix, c.prefix) << c.picture;
    }
}

// Going by the cases, dollar adds "$". A non-zero serial adds its value as eight upper-case hex
// digits in angle brackets, with a leading "~" only when the animator is not composited, so 0x2A
// gives "~mouth<0000002A>". Serial 0 without compositing leaves the name bare.
TEST_F(CharDefinitionTest, AnimatorNamesCarryKindAndSerial) {
    const struct {
        bool dollar, composited;
        u32 serial;
        const char* name;
    } cases[] = {
        {false, false, 0, "mouth"},
        {true, false, 0, "$mouth"},
        {false, false, 0x2A, "~mouth<0000002A>"},
        {false, true, 0x2A, "mouth<0000002A>"},
        {true, false, 0xDEADBEEF, "~$mouth<DEADBEEF>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimaterName("mouth", c.dollar, c.composited, c.serial), c.name);
}

// Each ';' field becomes one item. "b(1,2):50" is placed at 1,2 and "*" is a blank. A duration
// that is not a number, as in "x" or "@5", becomes 0. A field without a colon ("plain"), and the
// empty field after the final ';', both become kNone.
TEST_F(CharDefinitionTest, FrameListItems) {
    using K = UniFrameItem;
    const std::vector<UniFrameItem> expected = {
        {K::kFrame, 100, 0, 0, "a"},  {K::kPlaced, 50, 1, 2, "b"}, {K::kBlank, 0, 0, 0, ""},
        {K::kLabel, 0, 0, 0, "@go"},  {K::kLoop, 0, 0, 0, "@"},    {K::kNone, 0, 0, 0, ""},
        {K::kFrame, 0, 0, 0, "c)(,"}, {K::kFrame, 0, 0, 0, "d"},   {K::kNone, 0, 0, 0, ""},
    };
    EXPECT_EQ(ParseFrameList("a:100;b(1,2):50;*:0;@go;~back;plain;c)(,:x;d:@5;"), expected);
}

// A missing file is not an error: the load returns true, adds nothing and leaves the stage
// unchanged.
TEST_F(CharDefinitionTest, MissingFileAddsNothing) {
    EXPECT_TRUE(Load("absent.png"));
    EXPECT_EQ(AnimatorCount(), 0u);
    EXPECT_FALSE(stage.IsChanged());
}

// The text before the first blank picks the animator key and the map: "eye" goes to the eye map,
// "mouth" to the lip map, and anything else to the other map. The text after the blank names the
// sequence. Two entries that share a key fill the same animator, so "hair" gets both the image and
// the list.
TEST_F(CharDefinitionTest, EntriesMakeAnimatorsOfTheirKind) {
    Put("girl.ani", {Part("eye " + EyePartName(0), 4, 2), List("eye " + EyePartName(2)),
                     Part("mouth " + MouthPartName(0), 3, 3), Part("hair wave", 2, 2),
                     List("hair wave:10;*:5")});
    ASSERT_TRUE(Load("girl.png"));
    ASSERT_EQ(stage.EyeAnimaters().count("eye"), 1u);
    EyeAnimater& eye = *stage.EyeAnimaters()["eye"];
    EXPECT_NE(eye.FindSequence(EyePartName(0)), nullptr);
    EXPECT_EQ(eye.FindSequence(EyePartName(2)), nullptr);  // an entry without image
    EXPECT_EQ(eye.GetTargetPosition(), (Point{10, 20}));
    EXPECT_EQ(eye.GetSecondName(), "girl.png");
    EXPECT_EQ(stage.LipAnimaters().count("mouth"), 1u);
    ASSERT_EQ(stage.OtherAnimaters().count("hair"), 1u);
    UniAnimater& hair = *stage.OtherAnimaters()["hair"];
    EXPECT_NE(hair.FindSequence("wave"), nullptr);
    EXPECT_EQ(hair.Items().size(), 2u);
    EXPECT_EQ(output, "hair");
    EXPECT_TRUE(stage.IsChanged());
    EXPECT_EQ(stage.PartNames(), (std::set<std::string>{"eye", "hair", "mouth"}));
    // The eye shows its open frame at once, placed on the picture.
    EXPECT_EQ(eye.GetCurrentSurface(), eye.FindSequence(EyePartName(0)));
}

// The part keeps its 0x80 alpha unchanged, and its surface is named after the definition file
// rather than the picture.
TEST_F(CharDefinitionTest, PartPixelsAndNameAreKept) {
    Put("girl.ani", {Part("hair wave", 2, 1, 0, 0, 0x80FF0000u)});
    ASSERT_TRUE(Load("girl.png"));
    const ImageSurface* wave = stage.OtherAnimaters()["hair"]->FindSequence("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetPixel(1, 0), 0x80FF0000u);
    EXPECT_EQ(wave->GetName(), "girl.ani");
}

// Loading the same picture under two serials makes two lip animators, named by the AnimaterName
// rules, and each one records its own serial.
TEST_F(CharDefinitionTest, CharacterSerialNamesTheAnimators) {
    Put("girl.ani", {Part("mouth " + MouthPartName(1), 1, 1)});
    ASSERT_TRUE(Load("girl.png", 0x2A));
    ASSERT_TRUE(Load("girl.png", 0x2B, true));
    EXPECT_EQ(stage.LipAnimaters().count("~mouth<0000002A>"), 1u);
    EXPECT_EQ(stage.LipAnimaters().count("mouth<0000002B>"), 1u);
    EXPECT_EQ(stage.LipAnimaters()["~mouth<0000002A>"]->GetTargetSerial(), 0x2Au);
}

// A '%' entry only gets frames when an animator with the key that follows the '%' exists in its
// own map. "%lost" has no such parent, and the "%eye" mouth entry lands in the lip map, which
// holds no "eye".
TEST_F(CharDefinitionTest, ChildrenFindParentsInTheirOwnMap) {
    Put("girl.ani",
        {Part("eye " + EyePartName(0), 1, 1), Part("%eye " + EyePartName(0), 1, 1),
         Part("%lost " + EyePartName(0), 1, 1), Part("%eye " + MouthPartName(0), 1, 1)});
    ASSERT_TRUE(Load("girl.png"));
    EXPECT_TRUE(stage.EyeAnimaters()["eye"]->HasFrames());
    EXPECT_FALSE(stage.EyeAnimaters()["%lost"]->HasFrames());
    EXPECT_FALSE(stage.LipAnimaters()["%eye"]->HasFrames());
}

TEST_F(CharDefinitionTest, MirroredPictureMirrorsThePlacement) {
    Put("girl.ani", {Part("hair wave", 50, 10, 100, 30)});
    ImageSurface target(800, 600, 32);
    // With [hflip] on an 800-wide target, x becomes 800 - 100 - 50 = 650 and y stays 30. The
    // [vflip] load that follows adds no new first frame, so the expected place is the horizontal
    // one.
    ASSERT_TRUE(Load("[hflip]girl.png", 0, false, &target));
    ASSERT_TRUE(Load("[vflip]girl.png", 0, false, &target));
    // Both loads add to the one animator; the first frame stays.
    UniAnimater& hair = *stage.OtherAnimaters()["hair"];
    hair.SetTargetPosition(0, 0);
    hair.SelectSequence("wave");
    EXPECT_EQ(hair.GetPart()->position, (Point{650, 30}));
}

// Only [vflip] here: y becomes 600 - 30 - 10 = 560 and x stays 100.
TEST_F(CharDefinitionTest, VerticalMirrorUsesTheHeight) {
    Put("girl.ani", {Part("hair wave", 50, 10, 100, 30)});
    ImageSurface target(800, 600, 32);
    ASSERT_TRUE(Load("[vflip]girl.png", 0, false, &target));
    UniAnimater& hair = *stage.OtherAnimaters()["hair"];
    hair.SetTargetPosition(0, 0);
    hair.SelectSequence("wave");
    EXPECT_EQ(hair.GetPart()->position, (Point{100, 560}));
}

TEST_F(CharDefinitionTest, WrongVersionChangesNothing) {
    // A header version other than the expected one makes the whole load fail before any animator
    // is made.
    Put("girl.ani", {Part("eye " + EyePartName(0), 1, 1)}, 0x0101);
    EXPECT_FALSE(Load("girl.png"));
    EXPECT_EQ(AnimatorCount(), 0u);
}

// Every cut of a good file and every broken field: false, no crash, and the entries before the
// fault stay.
TEST_F(CharDefinitionTest, BadFilesStopTheLoad) {
    // Every strict prefix of a good file, the empty one included, must fail. Each cut gets a fresh
    // StageRecord so that nothing from an earlier try is counted.
    const std::vector<u8> good =
        WriteCharDefinition({Part("eye " + EyePartName(0), 3, 2), Part("hair wave", 2, 2, 1, 1)});
    for (size_t cut = 0; cut < good.size(); ++cut) {
        slot.reader.Put("girl.ani", std::vector<u8>(good.begin(), good.begin() + cut));
        StageRecord fresh(nullptr, nullptr, services);
        CharDefinitionRequest request;
        request.pictureName = "girl.png";
        request.slot = kSlot;
        EXPECT_FALSE(LoadCharDefinition(fresh, request)) << "cut at " << cut;
    }

    DefinitionEntry oddDepth = Part("hair wave", 2, 2);
    // A depth of 12 bits is not among the depths the loader accepts, so the entry before it is
    // kept and the load stops there.
    oddDepth.bits = 12;
    DefinitionEntry noBlank = Part("hairwave", 1, 1);
    const struct {
        const char* what;
        std::vector<u8> bytes;
        size_t kept;
    } cases[] = {
        {"bit depth", WriteCharDefinition({Part("eye " + EyePartName(0), 1, 1), oddDepth}), 1},
        {"name without blank", WriteCharDefinition({noBlank}), 0},
        {"impossible count", {0x00, 0x01, 0xFF, 0xFF, 0, 0, 0, 0, 'a', ' ', 'b', 0}, 0},
        {"count beyond the entries", MoreEntriesPromised(), 2},
    };
    for (const auto& c : cases) {
        slot.reader.Put("girl.ani", c.bytes);
        StageRecord fresh(nullptr, nullptr, services);
        CharDefinitionRequest request;
        request.pictureName = "girl.png";
        request.slot = kSlot;
        EXPECT_FALSE(LoadCharDefinition(fresh, request)) << c.what;
        EXPECT_EQ(fresh.EyeAnimaters().size() + fresh.OtherAnimaters().size(), c.kept) << c.what;
    }
}

// Each depth gets width * height * bits / 8 bytes (6, 12, 18 and 24 here), and the surface keeps
// that depth. Put replaces the file on each pass.
TEST_F(CharDefinitionTest, EveryDepthIsRead) {
    for (u16 bits : {8, 16, 24, 32}) {
        DefinitionEntry entry;
        entry.name = "hair wave";
        entry.width = 3;
        entry.height = 2;
        entry.bits = bits;
        entry.pixels.assign(size_t{3} * 2 * bits / 8, 0x7F);
        Put("girl.ani", {entry});
        StageRecord fresh(nullptr, nullptr, services);
        CharDefinitionRequest request;
        request.pictureName = "girl.png";
        request.slot = kSlot;
        ASSERT_TRUE(LoadCharDefinition(fresh, request)) << bits;
        const ImageSurface* wave = fresh.OtherAnimaters()["hair"]->FindSequence("wave");
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->GetBitsPerPixel(), bits);
    }
}

}  // namespace
}  // namespace vosk
