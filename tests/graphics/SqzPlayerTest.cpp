/*
 * Tests how a still picture gains an animation from a side file that has the same name with the
 * suffix .sqz. LoadPicture reads both from an in-memory reader, a background worker inflates the
 * next frame into a back buffer, and PollSqzFrame or WaitSqzDecode flips that buffer onto the
 * surface. A manual clock supplies ticks and screen frames, so each poll sees exactly the time the
 * test advanced. The last MakeSqz argument picks the mode: 10 is timed, 0 steps once per screen
 * frame, and a negative value waits for explicit requests. Malformed side files, failing streams
 * and teardown must all leave a still picture.
 */
#include "graphics/pictures/SqzPlayer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <string>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SqzAnimation.h"
#include "support/MemoryReader.h"
#include "tests/graphics/FakeTexture.h"
#include "tests/graphics/PictureFixtures.h"

namespace vosk {
namespace {

using picturetest::FrameColour;
using picturetest::MakeSqz;
using picturetest::SolidFrames;

// A small 5 by 3 picture, so each frame is kW * kH 32-bit pixels.
constexpr i32 kW = 5;
constexpr i32 kH = 3;
// The PNG's own colour, so a pixel still showing it proves no frame has been flipped in.
constexpr u32 kPngColour = 0xFF0A0B0C;
// Upper bound for the worker to go idle; only a worker that fails to reach idle runs into it.
constexpr std::chrono::milliseconds kWorkerWait{10000};

class SqzPlayerTest : public ::testing::Test {
  protected:
    // Loads "anim.png" (all kPngColour) with "anim.sqz" beside it.
    bool Load(ImageSurface& s, const std::vector<u8>& sqz, bool animate = true) {
        reader.Put("anim.png",
                   picturetest::EncodeRgbaPng(kW, kH, [](u32, u32) { return kPngColour; }));
        reader.Put("anim.sqz", sqz);
        s.SetAnimate(animate);
        // The entry must be opened before LoadPicture, which loads it and opens the side file
        // through the same reader.
        return reader.OpenEntry("anim.png") && LoadPicture(&s, &reader, true);
    }
    // The colour every pixel shows, or 1 when they differ.
    static u32 Shown(const ImageSurface& s) {
        const u32 first = s.GetPixel(0, 0);
        for (i32 y = 0; y < s.GetHeight(); ++y)
            for (i32 x = 0; x < s.GetWidth(); ++x)
                if (s.GetPixel(x, y) != first) return 1;
        return first;
    }
    static void WaitForWorker(ImageSurface& s) {
        // WaitIdle returns false when the worker cannot reach idle, as after a failed decode, so
        // the assertion fails there.
        ASSERT_TRUE(s.Animation()->WaitIdle(kWorkerWait));
    }
    // Next screen frame, `ticks` later, then one poll.
    bool Step(ImageSurface& s, u32 ticks) {
        // Ticks are added first and the screen frame moves second, so the poll sees both the new
        // time and a new frame; a poll within the same screen frame does nothing.
        time.clock.AdvanceTicks(ticks);
        time.clock.NextScreenFrame();
        return PollSqzFrame(s, kSqzKeepFrame);
    }

    picturetest::ScopedManualClock time;
    test::MemoryReader reader;
};

TEST_F(SqzPlayerTest, TimedRateSkipsDueFramesAndCarriesTheRest) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(3, kW * kH), 10)));
    ASSERT_TRUE(s.HasAnimation());
    SqzAnimation& a = *s.Animation();
    EXPECT_EQ(a.FrameCount(), 3u);
    // A rate of 10 gives 100 ms per frame, and one tick of the manual clock is 10 ms, as the
    // 25-tick step of 250 ms below shows.
    EXPECT_EQ(a.MsPerFrame(), 100.0);
    WaitForWorker(s);
    // Right after loading, the worker decodes frame 1 into the back buffer, while frame 0 is the
    // picture itself.
    EXPECT_EQ(a.DecodedFrame(), 1);
    EXPECT_EQ(Shown(s), kPngColour);  // the picture is frame 0 until the first flip

    // 250 ms: two frames due, 50 ms carried over; the flip shows the frame decoded before.
    ASSERT_TRUE(Step(s, 25));
    // Frame 1 goes up and 250 ms covers two frames, so the wanted frame is 1 + 2 = 3, which wraps
    // to 0 of 3, with 50 ms left over.
    EXPECT_EQ(a.WantedFrame(), 0);
    EXPECT_DOUBLE_EQ(a.Remainder(), 50.0);
    EXPECT_EQ(Shown(s), FrameColour(1));
    WaitForWorker(s);

    // Time passes but the screen frame does not: nothing moves.
    time.clock.AdvanceTicks(30);
    EXPECT_FALSE(PollSqzFrame(s, kSqzKeepFrame));
    EXPECT_EQ(a.WantedFrame(), 0);

    // 300 + 50 ms: three frames due (wrapping round), 50 ms carried.
    ASSERT_TRUE(Step(s, 0));
    // 0 + 3 wraps to 0 again, and the flip shows frame 0, which the worker decoded after the last
    // step.
    EXPECT_EQ(a.WantedFrame(), 0);
    EXPECT_DOUBLE_EQ(a.Remainder(), 50.0);
    EXPECT_EQ(Shown(s), FrameColour(0));
    WaitForWorker(s);

    // 40 + 50 ms: not yet; the time keeps adding up.
    EXPECT_FALSE(Step(s, 4));
    EXPECT_EQ(Shown(s), FrameColour(0));
    // One more tick makes exactly 100 ms: one frame, so the wanted frame is 0 + 1 = 1 and nothing
    // is carried.
    ASSERT_TRUE(Step(s, 1));
    EXPECT_EQ(a.WantedFrame(), 1);
    EXPECT_DOUBLE_EQ(a.Remainder(), 0.0);
}

// With rate zero, every new screen frame flips exactly once whatever the time, so frames 1, 2, 0,
// 1, 2 come in turn.
TEST_F(SqzPlayerTest, RateZeroAdvancesOncePerScreenFrame) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(3, kW * kH), 0)));
    const u32 expected[] = {FrameColour(1), FrameColour(2), FrameColour(0), FrameColour(1),
                            FrameColour(2)};
    for (u32 colour : expected) {
        WaitForWorker(s);
        ASSERT_TRUE(Step(s, 0));
        EXPECT_EQ(Shown(s), colour);
        const i32 wanted = s.Animation()->WantedFrame();
        WaitForWorker(s);
        EXPECT_FALSE(PollSqzFrame(s, kSqzKeepFrame));  // same screen frame
        EXPECT_EQ(s.Animation()->WantedFrame(), wanted);
    }
}

// With a negative rate nothing advances on its own: PollSqzFrame only queues a decode, and
// WaitSqzDecode decodes and shows the requested frame, taken modulo the frame count.
TEST_F(SqzPlayerTest, ScriptDrivenFramesComeOnRequest) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(4, kW * kH), -1)));
    WaitForWorker(s);
    const i32 flips = s.GetFlipCount();
    // Keeping the frame while only the picture is on show asks for the next frame, 1, but does not
    // flip.
    EXPECT_TRUE(PollSqzFrame(s, kSqzKeepFrame));
    EXPECT_EQ(s.GetFlipCount(), flips);
    EXPECT_EQ(s.Animation()->WantedFrame(), 1);

    EXPECT_EQ(WaitSqzDecode(s, 5), 1);  // 5 modulo 4
    EXPECT_EQ(Shown(s), FrameColour(1));
    // Asking again for the frame on show keeps it (no flip back to the old buffer).
    EXPECT_EQ(WaitSqzDecode(s, 1), 1);
    EXPECT_EQ(Shown(s), FrameColour(1));
    EXPECT_EQ(WaitSqzDecode(s, kSqzKeepFrame), 1);
    EXPECT_EQ(Shown(s), FrameColour(1));
    // A negative frame counts back from the end.
    EXPECT_EQ(WaitSqzDecode(s, -1), 3);
    EXPECT_EQ(Shown(s), FrameColour(3));
    // Repeats and jumps in both directions each show exactly the frame asked for.
    for (int k : {0, 2, 2, 1, 3, 0}) {
        EXPECT_EQ(WaitSqzDecode(s, k), k);
        EXPECT_EQ(Shown(s), FrameColour(k)) << k;
    }
    // A poll's request is decoded and then shown by the wait.
    EXPECT_TRUE(PollSqzFrame(s, 2));
    WaitForWorker(s);
    EXPECT_EQ(Shown(s), FrameColour(0));
    EXPECT_EQ(WaitSqzDecode(s, 2), 2);
    EXPECT_EQ(Shown(s), FrameColour(2));
}

// In timed mode the wait still follows the clock: it returns -1 while no frame is due, and
// otherwise returns the frame it flipped in, which is then on show.
TEST_F(SqzPlayerTest, WaitOnATimedFileShowsTheFrameItReturns) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(3, kW * kH), 10)));
    EXPECT_EQ(WaitSqzDecode(s, 0), -1);  // same screen frame: not due
    time.clock.NextScreenFrame();
    EXPECT_EQ(WaitSqzDecode(s, 0), -1);  // no time passed
    time.clock.AdvanceTicks(10);
    const i32 shown = WaitSqzDecode(s, 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Shown(s), FrameColour(2));
}

// With one frame the worker has nothing more to decode and is idle at once; a step still reports
// true, but the picture stays.
TEST_F(SqzPlayerTest, OneFrameFileStaysOnThePicture) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(1, kW * kH), 0)));
    ASSERT_TRUE(s.HasAnimation());
    EXPECT_TRUE(s.Animation()->IsIdle());
    EXPECT_TRUE(Step(s, 1));
    EXPECT_EQ(Shown(s), kPngColour);
}

// The side name swaps only the last suffix (pic.v2.png becomes pic.v2.sqz) and appends .sqz to a
// name without one; each side file is opened exactly once.
TEST_F(SqzPlayerTest, SideFileNameReplacesTheLastSuffix) {
    const auto png = picturetest::EncodeRgbaPng(kW, kH, [](u32, u32) { return kPngColour; });
    const auto sqz = MakeSqz(SolidFrames(2, kW * kH), 0);
    for (auto [picture, side] :
         {std::pair{"d.x/pic.v2.png", "d.x/pic.v2.sqz"}, std::pair{"noext", "noext.sqz"}}) {
        reader.Put(picture, png);
        reader.Put(side, sqz);
        ImageSurface s;
        ASSERT_TRUE(reader.OpenEntry(picture));
        ASSERT_TRUE(LoadPicture(&s, &reader, true));
        EXPECT_TRUE(s.HasAnimation()) << picture;
        EXPECT_EQ(reader.OpenCount(side), 1);
    }
}

// A picture without a side file, or one loaded with animation off, has no animation, and both poll
// and wait report nothing to do.
TEST_F(SqzPlayerTest, NoSideFileOrNoAnimateGivesAStillPicture) {
    ImageSurface s;
    reader.Put("still.png", picturetest::EncodeRgbaPng(2, 2, [](u32, u32) { return kPngColour; }));
    ASSERT_TRUE(reader.OpenEntry("still.png"));
    ASSERT_TRUE(LoadPicture(&s, &reader, true));
    EXPECT_FALSE(s.HasAnimation());
    EXPECT_FALSE(PollSqzFrame(s, kSqzKeepFrame));
    EXPECT_EQ(WaitSqzDecode(s, 1), -1);

    ImageSurface quiet;
    ASSERT_TRUE(Load(quiet, MakeSqz(SolidFrames(3, kW * kH), 0), false));
    EXPECT_FALSE(quiet.HasAnimation());
}

// PNG colour type 0 is greyscale, so the picture loads as an 8-bit surface.
TEST_F(SqzPlayerTest, GreyPicturesTakeNoAnimation) {
    picturetest::PngRecipe recipe;
    recipe.width = kW;
    recipe.height = kH;
    recipe.colourType = 0;
    recipe.sample = [](u32, u32, int) { return 9u; };
    reader.Put("grey.png", picturetest::EncodePng(recipe));
    reader.Put("grey.sqz", MakeSqz(SolidFrames(3, kW * kH), 0));
    ImageSurface s;
    ASSERT_TRUE(reader.OpenEntry("grey.png"));
    ASSERT_TRUE(LoadPicture(&s, &reader, true));
    EXPECT_EQ(s.GetBitsPerPixel(), 8);
    EXPECT_FALSE(s.HasAnimation());  // its frames are 32-bit rows
}

// Writes value little-endian into the four bytes at `at` of a copy of the file, used to corrupt
// single header fields.
std::vector<u8> WithU32(std::vector<u8> file, size_t at, u32 value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<u8>(value >> (8 * i));
    return file;
}

struct BadSqzCase {
    const char* label;
    std::vector<u8> file;
};

class BadSqzFiles : public SqzPlayerTest, public ::testing::WithParamInterface<BadSqzCase> {};

// Every rejected file must still load the PNG, with no animation and with later steps doing
// nothing.
TEST_P(BadSqzFiles, LeaveTheLoadedPictureStill) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, GetParam().file));
    EXPECT_FALSE(s.HasAnimation());
    EXPECT_EQ(Shown(s), kPngColour);
    EXPECT_FALSE(Step(s, 100));
}

// Two frames at rate 10; the cases below corrupt the frame count at byte 4, and frame 1's offset
// at byte 28 and size at byte 32.
const std::vector<u8> kGood = MakeSqz(SolidFrames(2, kW* kH), 10);

// The cases are no bytes, a wrong magic word, the magic alone, a header cut to 19 bytes, zero
// frames, a frame table too long for the file, a count whose table size overflows, a frame offset
// or size past the end, and a file missing its last three bytes.
INSTANTIATE_TEST_SUITE_P(
    Rejected, BadSqzFiles,
    ::testing::Values(BadSqzCase{"Empty", {}},
                      BadSqzCase{"WrongMagic", WithU32(kGood, 0, 0x32515A53)},
                      BadSqzCase{"MagicOnly", {'S', 'Q', 'Z', '1'}},
                      BadSqzCase{"HeaderCut", std::vector<u8>(kGood.begin(), kGood.begin() + 19)},
                      BadSqzCase{"ZeroFrames", WithU32(kGood, 4, 0)},
                      BadSqzCase{"TablePastTheEnd", WithU32(kGood, 4, 1000)},
                      BadSqzCase{"TableSizeOverflows", WithU32(kGood, 4, 0x20000001)},
                      BadSqzCase{"OffsetPastTheEnd",
                                 WithU32(kGood, 28, static_cast<u32>(kGood.size()) + 1)},
                      BadSqzCase{"SizePastTheEnd", WithU32(kGood, 32, 0xFFFFFFF0)},
                      BadSqzCase{"FileCutShort", std::vector<u8>(kGood.begin(), kGood.end() - 3)}),
    [](const auto& info) { return std::string(info.param.label); });

// The worker meets the bad stream of frame 1 on its first decode and exits, so WaitIdle fails, the
// picture stays and no poll or wait flips again; Release still removes the animation.
TEST_F(SqzPlayerTest, UndecodableFrameFreezesTheAnimation) {
    auto file = MakeSqz(SolidFrames(3, kW * kH), 0);
    // Frame 1's data: garbage in place of its zlib stream.
    const u32 offset = file[28] | file[29] << 8 | file[30] << 16 | static_cast<u32>(file[31]) << 24;
    for (u32 i = 0; i < 6; ++i) file[offset + i] = 0xFF;
    ImageSurface s;
    ASSERT_TRUE(Load(s, file));
    ASSERT_TRUE(s.HasAnimation());
    EXPECT_FALSE(s.Animation()->WaitIdle(kWorkerWait));  // the worker ends at once
    EXPECT_TRUE(s.Animation()->HasExited());
    EXPECT_FALSE(Step(s, 10));
    EXPECT_EQ(WaitSqzDecode(s, 2), -1);
    EXPECT_EQ(Shown(s), kPngColour);
    s.Release();
    EXPECT_FALSE(s.HasAnimation());
}

TEST_F(SqzPlayerTest, TruncatedFrameStreamFreezesTheAnimation) {
    // Noise, so that half of frame 1's stream cannot fill its rows.
    auto frames = SolidFrames(2, kW * kH);
    // Pseudo-random pixels barely compress, so half the stream falls well short of filling the 5
    // by 3 rows.
    u32 seed = 1;
    for (u32& p : frames[1]) p = seed = seed * 1103515245u + 12345u;
    auto file = MakeSqz(frames, 0);
    // Frame 1 claims only its first half.
    const u32 size = file[32] | file[33] << 8;
    file = WithU32(file, 32, size / 2);
    ImageSurface s;
    ASSERT_TRUE(Load(s, file));
    EXPECT_FALSE(s.Animation()->WaitIdle(kWorkerWait));
    EXPECT_EQ(Shown(s), kPngColour);
}

TEST_F(SqzPlayerTest, StreamEndingEarlyLeavesTheRowsBelow) {
    // Frame 1 holds one row only; the rows below keep the back buffer's contents (zero).
    std::vector<u32> row(kW, FrameColour(5));
    // compressBound sizes the buffer for the worst case, and compress2 at level 9 sets length to
    // the bytes actually used.
    std::vector<u8> packed(compressBound(kW * 4));
    uLongf length = packed.size();
    compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(row.data()), kW * 4, 9);
    auto file = MakeSqz(SolidFrames(2, kW * kH), -1);
    const u32 at = static_cast<u32>(file.size());
    // The one-row stream goes at the end of the file, and frame 1's table entry is pointed at it.
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(length));
    file = WithU32(WithU32(file, 28, at), 32, static_cast<u32>(length));
    ImageSurface s;
    ASSERT_TRUE(Load(s, file));
    EXPECT_EQ(WaitSqzDecode(s, 1), 1);
    EXPECT_EQ(s.GetPixel(kW - 1, 0), FrameColour(5));
    EXPECT_EQ(s.GetPixel(0, 1), 0u);
}

// Create on a loaded surface must end the animation and reset the flip count, and Release must
// drop the animation, each while the worker may still be inflating 512 by 256 frames.
TEST_F(SqzPlayerTest, CreateAndReleaseStopTheWorkerFirst) {
    // Big frames, so the worker is likely still inflating when the surface is re-created.
    constexpr i32 w = 512, h = 256;
    reader.Put("big.png", picturetest::EncodeRgbaPng(w, h, [](u32, u32) { return kPngColour; }));
    reader.Put("big.sqz", MakeSqz(SolidFrames(3, w * h), 0));
    for (int round = 0; round < 4; ++round) {
        ImageSurface s;
        ASSERT_TRUE(reader.OpenEntry("big.png"));
        ASSERT_TRUE(LoadPicture(&s, &reader, true));
        ASSERT_TRUE(s.HasAnimation());
        if (round % 2 == 0) {
            ASSERT_TRUE(s.Create(8, 8, 32));
            EXPECT_FALSE(s.HasAnimation());
            EXPECT_EQ(s.GetFlipCount(), 0);
        } else {
            s.Release();
            EXPECT_FALSE(s.HasAnimation());
        }
    }
    // A surface destroyed while its worker runs joins it too.
    ImageSurface* s = new ImageSurface;
    ASSERT_TRUE(reader.OpenEntry("big.png"));
    ASSERT_TRUE(LoadPicture(s, &reader, true));
    delete s;
}

// With a texture provider installed, the surface holds two textures, one on show and one the
// worker fills, and each flip swaps them: frame 2 shows in the second texture, and frame 0 brings
// the first one back.
TEST_F(SqzPlayerTest, TexturesHoldBothBuffersWithTheirOwnPitch) {
    picturetest::FakeTextureProvider provider;
    picturetest::ScopedTextureProvider scoped(&provider);
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(3, kW * kH), -1)));
    ASSERT_TRUE(s.UsesTextures());
    SurfaceTexture* first = s.CurrentTexture();
    EXPECT_EQ(Shown(s), kPngColour);
    EXPECT_EQ(WaitSqzDecode(s, 2), 2);
    EXPECT_NE(s.CurrentTexture(), first);
    EXPECT_FALSE(s.CurrentTexture()->IsLocked());  // the worker unlocked it when done
    EXPECT_EQ(Shown(s), FrameColour(2));
    EXPECT_EQ(WaitSqzDecode(s, 0), 0);
    EXPECT_EQ(s.CurrentTexture(), first);
    EXPECT_EQ(Shown(s), FrameColour(0));
}

// CopyFrom copies only the pixels on show, frame 1 here, into a still surface.
TEST_F(SqzPlayerTest, CopyFromTakesTheShownFrameOnly) {
    ImageSurface s;
    ASSERT_TRUE(Load(s, MakeSqz(SolidFrames(3, kW * kH), -1)));
    ASSERT_EQ(WaitSqzDecode(s, 1), 1);
    ImageSurface copy;
    ASSERT_TRUE(copy.CopyFrom(&s));
    EXPECT_FALSE(copy.HasAnimation());
    EXPECT_EQ(Shown(copy), FrameColour(1));
}

}  // namespace
}  // namespace vosk
