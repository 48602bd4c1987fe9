// ".mmv" motion pictures: the reader against files made here, tracks evaluated at chosen
// frames, and playing on a clock moved by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/MmvFile.h"
#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CCharLayerManager.h"
#include "stage/chars/CMMV.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"
#include "tools/paz/MmvWriter.h"

namespace vosk {
namespace {

// A picture track that moves x from 0 to 100 at a fixed y of 10 over its span.
MmvTrack ImageTrack(i32 resource, u32 start, u32 length) {
    MmvTrack t;
    t.kind = kMmvImage, t.resource = resource, t.start = start, t.length = length;
    t.xFrom = 0, t.xTo = 100, t.yFrom = 10, t.yTo = 10;
    return t;
}

// Track spans are frames 0-59 for a.png, 10-14 for resource 1 and 20-29 for the box, whose right
// edge grows from 8 to 16.
MmvFile TwoPictureFile(u32 format) {
    MmvFile file;
    file.format = format;
    file.resources = {"a.png", "b.wav", "c.png"};
    file.tracks = {ImageTrack(0, 0, 60), ImageTrack(1, 10, 5)};
    MmvTrack box;
    box.kind = kMmvBox, box.start = 20, box.length = 10;
    box.rightFrom = 8, box.rightTo = 16, box.bottomFrom = box.bottomTo = 4;
    box.colourFrom = box.colourTo = MmvBoxColour(0xFF, 0, 0, 0);  // red; alpha 0 shows 255
    file.tracks.push_back(box);
    return file;
}

TEST(MmvFile, RoundTripsBothLayouts) {
    for (const u32 format : {kMmvLayout1, kMmvLayout2}) {
        MmvFile file = TwoPictureFile(format);
        // Layout 2 gets scale 2.0, and in both layouts the read-back scale must equal what was
        // written.
        file.tracks[0].scaleXTo = format == kMmvLayout2 ? 2.0 : 1.0;
        const std::vector<u8> bytes = paz::WriteMmv(file);
        MmvFile back;
        std::string error;
        ASSERT_TRUE(ParseMmv(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back.resources, file.resources);
        ASSERT_EQ(back.tracks.size(), 3u);
        EXPECT_EQ(back.tracks[1].start, 10u);
        EXPECT_EQ(back.tracks[2].rightTo, 16);
        EXPECT_EQ(back.tracks[0].scaleXTo, file.tracks[0].scaleXTo);
        // The length is the latest span end: max(0+60, 10+5, 20+10) = 60.
        EXPECT_EQ(back.length, 60u);
    }
}

TEST(MmvFile, BadFilesAreRefused) {
    const std::vector<u8> good = paz::WriteMmv(TwoPictureFile(kMmvLayout1));
    // Overwrites four bytes at an offset with the value, lowest byte first.
    auto with = [&](size_t at, u32 value) {
        std::vector<u8> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<u8>(value >> (8 * i));
        return bytes;
    };
    // The offset counts 12 bytes ahead of the names and one byte after each name: 12 + 18 = 30.
    const size_t trackCountAt = 12 + std::string("a.png b.wav c.png ").size();
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"format 3", with(4, 0x00030000u)},
        {"magic", with(0, 0x4D4D5600u)},
        {"truncated", std::vector<u8>(good.begin(), good.end() - 1)},
        {"header only", std::vector<u8>(good.begin(), good.begin() + 10)},
        {"resource count", with(8, 0x7FFFFFFFu)},
        {"track count", with(trackCountAt, 4)},
        {"huge track count", with(trackCountAt, 0x40000000u)},
        {"no name end", std::vector<u8>(good.begin(), good.begin() + 14)},
    };
    // Every case must be refused and must leave a message in error.
    for (const Case& c : cases) {
        MmvFile out;
        std::string error;
        EXPECT_FALSE(ParseMmv(c.bytes.data(), c.bytes.size(), out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A track whose span or box is out of range is read with its fault; the length counts the spans
// in range only.
TEST(MmvFile, TracksOutOfRangeKeepTheirFault) {
    struct Case {
        const char* what;
        size_t track;
        std::function<void(MmvTrack&)> spoil;
        u32 length;
    } cases[] = {
        {"box too wide", 2, [](MmvTrack& t) { t.rightTo = 100000; }, 60},
        {"negative box", 2, [](MmvTrack& t) { t.bottomFrom = -1; }, 60},
        {"span overflow", 0, [](MmvTrack& t) { t.length = 0xFFFFFFF0u; }, 30},
        {"start overflow", 2, [](MmvTrack& t) { t.start = 0x7FFFFFFFu; }, 60},
    };
    // The length column follows from the spans still in range. Spoiling track 0 leaves max(15, 30)
    // = 30, and spoiling the box leaves 60.
    for (const Case& c : cases) {
        MmvFile file = TwoPictureFile(kMmvLayout1);
        c.spoil(file.tracks[c.track]);
        const std::vector<u8> bytes = paz::WriteMmv(file);
        MmvFile out;
        std::string error;
        ASSERT_TRUE(ParseMmv(bytes.data(), bytes.size(), out, error)) << c.what << ": " << error;
        ASSERT_EQ(out.tracks.size(), 3u) << c.what;
        // Only the spoiled track carries a fault; the file as a whole still parses.
        for (size_t i = 0; i < out.tracks.size(); ++i)
            EXPECT_EQ(out.tracks[i].fault.empty(), i != c.track) << c.what << ", track " << i;
        EXPECT_EQ(out.length, c.length) << c.what;
    }
}

TEST(MmvFile, NoTracksHasLengthZero) {
    MmvFile file;
    file.format = kMmvLayout1;
    const std::vector<u8> bytes = paz::WriteMmv(file);
    MmvFile out;
    std::string error;
    ASSERT_TRUE(ParseMmv(bytes.data(), bytes.size(), out, error));
    EXPECT_EQ(out.length, 0u);
}

TEST(MmvFile, OpacitiesAndFractions) {
    struct Case {
        i32 stored, shown;
    } alphas[] = {{0, 255}, {1, 0}, {128, 127}, {256, 255}};
    // Stored 0 reads as fully opaque and stored 1 as transparent; 128 and 256 read as 127 and 255.
    for (const Case& c : alphas) EXPECT_EQ(MmvDecodeAlpha(c.stored), c.shown) << c.stored;
    const MmvTrack t = ImageTrack(0, 10, 5);
    // Frames count from 1 within the span: frame 10 of a span starting at 10 with length 5 gives
    // 1/5, and frame 14 gives 5/5.
    EXPECT_DOUBLE_EQ(MmvTrackFraction(t, 10), 0.2);
    EXPECT_DOUBLE_EQ(MmvTrackFraction(t, 14), 1.0);
}

class MotionPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manual clock and the in-memory reader replace the program's, so the files below are
        // what CMMV loads and ticks move only when a test sets them.
        SetGraphicsClock(&clock);
        SetPictureArchiveReader(kCharPictureSlot, &reader);
        reader.Put("op\\wave\\a.png",
                   picturetest::EncodeRgbaPng(20, 10, [](u32, u32) { return 0xFF00FF00u; }));
        reader.Put("op\\wave\\c.png",
                   picturetest::EncodeRgbaPng(6, 6, [](u32, u32) { return 0xFF0000FFu; }));
        reader.Put("op\\wave\\wave.mmv", paz::WriteMmv(TwoPictureFile(kMmvLayout2)));
    }
    void TearDown() override {
        // Both are put back to null so no later test sees this fixture's clock or reader.
        SetPictureArchiveReader(kCharPictureSlot, nullptr);
        SetGraphicsClock(nullptr);
    }
    // The tracks whose records are listed now.
    std::vector<i32> Shown(const CMMV& motion) const {
        // A track counts as shown only if it has a record and the compositor lists that record.
        std::vector<i32> shown;
        for (size_t i = 0; i < motion.Motions().size(); ++i)
            if (const LayerEntry* r = motion.Motions()[i]->Record(); r && compositor.HasLayer(r))
                shown.push_back(static_cast<i32>(i));
        return shown;
    }

    ManualGraphicsClock clock;
    CLayerManager compositor;
    test::MemoryReader reader;
};

TEST_F(MotionPlayTest, TracksShowInTheirSpans) {
    // Id 2 gives the base priority 100 + 4 x 2 = 108 checked below.
    const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 2, kCharPictureSlot);
    ASSERT_TRUE(motion->IsLoaded());
    EXPECT_EQ(motion->GetLength(), 60u);
    // Resource index 1 is c.png: the ".wav" name makes no resource.
    ASSERT_NE(motion->GetResource(1), nullptr);
    EXPECT_EQ(motion->GetResource(1)->GetWidth(), 6);
    // Every track's x is offset by 5 from here on.
    motion->ShowAt(5, 7);
    const MotionPlayback playback;
    struct Case {
        i32 frame;
        std::vector<i32> shown;
        i32 firstX;
    } cases[] = {{9, {0}, 5 + 16},  {10, {0, 1}, 5 + 18}, {14, {0, 1}, 5 + 25},
                 {15, {0}, 5 + 26}, {25, {0, 2}, 5 + 43}, {59, {0}, 105}};
    for (const Case& c : cases) {
        // Played from the start, the position counts the frames the clock went through.
        clock.SetTicks(0);
        motion->Play(true, playback);
        // Ticks are frame x 1.667 rounded up, the first whole tick inside that frame. Frame 9
        // gives 16 ticks, and 16 / 1.667 is 9.6, which is frame 9.
        clock.SetTicks(static_cast<u32>((c.frame * 1667 + 999) / 1000));
        motion->UpdateMotions(false, 1);
        EXPECT_EQ(motion->GetPosition(), c.frame);
        EXPECT_EQ(Shown(*motion), c.shown) << c.frame;
        EXPECT_EQ(motion->Motions()[0]->Record()->position.x, c.firstX) << c.frame;
        EXPECT_EQ(motion->Motions()[0]->Record()->priority, 108);
        // Pausing, then resetting the clock and playing from the start, makes each case
        // independent of the one before.
        motion->Pause(false);
    }
}

TEST_F(MotionPlayTest, LoopsEndOnTheLastFrameOnce) {
    const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 1, kCharPictureSlot);
    // Two plays of the 60 frames make 120 frames, which end at tick 201, and UpdateMotions must
    // report that end exactly once.
    motion->SetLoop(2);
    motion->Play(false, MotionPlayback{});
    ASSERT_TRUE(motion->IsPlaying());
    int ends = 0;
    u32 endedAt = 0;
    for (u32 tick = 1; tick <= 400; ++tick) {
        clock.SetTicks(tick);
        if (motion->UpdateMotions(false, 1)) ++ends, endedAt = tick;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endedAt, 201u);  // 120 frames of 1.667 ticks
    EXPECT_FALSE(motion->IsPlaying());
    EXPECT_EQ(motion->GetPosition(), 59);
    EXPECT_EQ(motion->GetStateLine(), "M\top\\wave\t1\t3\t2\t0\t0\t2\t-1");
}

TEST_F(MotionPlayTest, AnimationOffShowsTheLastFrame) {
    const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 1, kCharPictureSlot);
    MotionPlayback off;
    off.animation = false;
    motion->Play(false, off);
    // With animation off, playing jumps straight to frame 59, where only track 0 is in its span.
    EXPECT_FALSE(motion->IsPlaying());
    EXPECT_EQ(motion->GetPosition(), 59);
    EXPECT_EQ(Shown(*motion), std::vector<i32>{0});
    motion->Play(true, off);  // the skip key held
    EXPECT_TRUE(motion->IsPlaying());
}

// The stored bytes go to the fill as red x 65536 + green x 256 + blue: the first byte shows as
// blue, the third as red.
TEST_F(MotionPlayTest, BoxesFillWithTheirColour) {
    struct Case {
        u32 stored, shown;
    } cases[] = {
        {0x000000FFu, 0xFF0000FFu},
        {0x0000FF00u, 0xFF00FF00u},
        {0x00FF0000u, 0xFFFF0000u},
        {MmvBoxColour(0xFF, 0xB0, 0x40, 0), 0xFFFFB040u},
        {MmvBoxColour(0x12, 0x34, 0x56, 129), 0x80123456u},
    };
    for (const Case& c : cases) {
        // Each case writes a new file under the same name and creates the motion again, so the box
        // takes the case's colour.
        MmvFile file = TwoPictureFile(kMmvLayout2);
        file.tracks[2].colourFrom = file.tracks[2].colourTo = c.stored;
        reader.Put("op\\wave\\wave.mmv", paz::WriteMmv(file));
        const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 1, kCharPictureSlot);
        motion->Play(true, MotionPlayback{});
        clock.SetTicks(34);  // frame 20: the box's first frame, t = 0.1
        motion->UpdateMotions(false, 1);
        const LayerEntry* box = motion->Motions()[2]->Record();
        ASSERT_NE(box, nullptr);
        // The box surface is as wide as the widest right edge the track reaches, 16.
        EXPECT_EQ(box->GetDrawSurface()->GetWidth(), 16);
        // Alpha 0 shows as FF and stored 129 as 0x80, one below the stored value, as with
        // MmvDecodeAlpha.
        EXPECT_EQ(box->GetDrawSurface()->GetPixel(0, 0), c.shown) << std::hex << c.stored;
        EXPECT_EQ(box->GetDrawSurface()->GetPixel(8, 0), 0u);  // right edge at 8 + 0.1 * 8
        // Resetting the clock lets the next case start at tick 0 again.
        clock.SetTicks(0);
    }
}

// A motion picture's tracks draw at 100 + 4 x id plus their offset: a negative id goes beneath
// the character layer of id 0 (at 100).
TEST_F(MotionPlayTest, TheBasePriorityFollowsTheSignedId) {
    struct Case {
        i32 id, priority;
    } cases[] = {{2, 108}, {0, 100}, {-1, 96}, {-3, 88}, {INT32_MIN, INT32_MIN}};
    for (const Case& c : cases) {
        const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", c.id, kCharPictureSlot);
        motion->Play(true, MotionPlayback{});
        const LayerEntry* first = motion->Motions()[0]->Record();
        ASSERT_NE(first, nullptr) << c.id;
        EXPECT_EQ(first->priority, c.priority) << c.id;
        EXPECT_EQ(motion->GetBasePriority(), c.priority) << c.id;
    }
}

// A track out of range shows nothing and says so; the other tracks play.
TEST_F(MotionPlayTest, ATrackOutOfRangeShowsNothingWhileTheOthersPlay) {
    MmvFile file = TwoPictureFile(kMmvLayout2);
    file.tracks[2].rightTo = 100000;
    reader.Put("op\\wave\\wave.mmv", paz::WriteMmv(file));
    const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 1, kCharPictureSlot);
    ASSERT_TRUE(motion->IsLoaded());
    // The out-of-range box is reported once, naming the file and track 2, and loading still
    // succeeds.
    ASSERT_EQ(motion->LoadProblems().size(), 1u);
    EXPECT_NE(motion->LoadProblems()[0].find("op\\wave\\wave.mmv\" track 2: box out of range"),
              std::string::npos)
        << motion->LoadProblems()[0];
    motion->Play(true, MotionPlayback{});
    clock.SetTicks(42);  // frame 25: tracks 0 and 2 in their spans
    motion->UpdateMotions(false, 1);
    // At frame 25 the box is in its span, but only track 0 is listed.
    EXPECT_EQ(Shown(*motion), std::vector<i32>{0});
}

// Scales are used as they stand: track 0 (a.png, 20 x 10) ends its span at the scale it goes
// to, at least one pixel a side; a scale that is no number or makes a copy of many screens
// leaves that track out, said once, and the others play.
TEST_F(MotionPlayTest, ScalesAreUsedAsTheyStand) {
    const struct {
        const char* what;
        double to;
        i32 width, height;  // at the last frame; 0: the track shows nothing
    } cases[] = {
        {"twentyfold", 20.0, 400, 200}, {"nothing", 0.0, 1, 1},
        {"negative", -3.0, 1, 1},       {"too large", 1e6, 0, 0},
        {"endless", HUGE_VAL, 0, 0},    {"no number", std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MmvFile file = TwoPictureFile(kMmvLayout2);
        file.tracks[0].scaleXTo = file.tracks[0].scaleYTo = c.to;
        reader.Put("op\\wave\\wave.mmv", paz::WriteMmv(file));
        const auto motion = CMMV::CreateOrUpdate(compositor, "op\\wave", 1, kCharPictureSlot);
        ASSERT_TRUE(motion->IsLoaded());
        // Only the cases that leave the track out add a load problem.
        EXPECT_EQ(motion->LoadProblems().size(), c.width == 0 ? 1u : 0u);
        motion->Play(true, MotionPlayback{});
        // Tick 100 is frame 59, because 100 / 1.667 is 59.99.
        clock.SetTicks(100);  // frame 59: the last of track 0
        motion->UpdateMotions(false, 1);
        const LayerEntry* record = motion->Motions()[0]->Record();
        if (c.width == 0) {
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(Shown(*motion), std::vector<i32>{});
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->sourceRect.Width(), c.width);
            EXPECT_EQ(record->sourceRect.Height(), c.height);
        }
        clock.SetTicks(0);
    }
}

TEST_F(MotionPlayTest, MissingOrEmptyFilesDrawNothing) {
    MmvFile empty;
    empty.format = kMmvLayout1;
    reader.Put("none\\none.mmv", paz::WriteMmv(empty));
    // Without tracks the picture has no frame: its play ends at the first step.
    const auto none = CMMV::CreateOrUpdate(compositor, "none", 1, kCharPictureSlot);
    none->Play(false, MotionPlayback{});
    clock.AdvanceTicks(50);
    // The file with no tracks reports its end on the first update.
    EXPECT_TRUE(none->UpdateMotions(false, 1));
    EXPECT_FALSE(none->IsPlaying());
    EXPECT_TRUE(Shown(*none).empty());
    const auto absent = CMMV::CreateOrUpdate(compositor, "absent", 1, kCharPictureSlot);
    absent->Play(false, MotionPlayback{});
    clock.AdvanceTicks(50);
    // A missing file never loads, so no update reports an end and its state line is empty.
    EXPECT_FALSE(absent->UpdateMotions(false, 1));
    EXPECT_FALSE(absent->IsLoaded());
    EXPECT_EQ(CMMV::CreateOrUpdate(compositor, "absent", 1, 3)->GetStateLine(), "");
}

TEST_F(MotionPlayTest, ManagerKeepsSavesAndClearsMotions) {
    CCharLayerManager chars(&compositor);
    chars.CreateCharLayer(1);
    chars.LoadMotion(3, "op\\wave");
    ASSERT_NE(chars.FindMotion(3), nullptr);
    // Id 1 is a character layer, not a motion picture, so no motion is found for it.
    EXPECT_EQ(chars.FindMotion(1), nullptr);
    chars.FindMotion(3)->Play(false, MotionPlayback{});
    // With motion 3 playing, both -1 and 3 report a playing motion.
    EXPECT_TRUE(chars.IsMotionPlaying(-1));
    EXPECT_TRUE(chars.IsMotionPlaying(3));
    chars.FindMotion(3)->ShowAt(40, 50);
    std::map<i32, std::string> lines;
    chars.SaveLines(lines);
    ASSERT_EQ(lines.count(3), 1u);
    // The saved line records the position 40, 50 set just before.
    EXPECT_EQ(lines[3], "M\top\\wave\t3\t3\t1\t40\t50\t1\t-1");
    chars.RestoreFromLines(lines);
    ASSERT_NE(chars.FindMotion(3), nullptr);
    EXPECT_TRUE(chars.FindMotion(3)->IsPlaying());
    EXPECT_EQ(chars.FindMotion(3)->GetX(), 40);
    // Restoring from a line too short leaves nothing counted, not even the motion restored before.
    chars.RestoreFromLines({{4, "M\ttoo\tshort"}});
    EXPECT_EQ(chars.Count(), 0u);
    chars.LoadMotion(3, "op\\wave");
    chars.CreateCharLayer(5);
    chars.ClearCharLayers(0, 0, true);  // motion pictures only
    // The character layer of id 5 stays, and the motion picture is gone.
    EXPECT_EQ(chars.Count(), 1u);
}

}  // namespace
}  // namespace vosk
