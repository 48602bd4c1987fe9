/*
 * Tests MovieDecoder on movies built by the test support, read through ReaderMovieInput over an
 * in-memory reader. DecodeAll runs the decoder to its end and collects pictures, picture times and
 * sound statistics; the tests then check stream info, colours at chosen pixels, timing, scaling,
 * silent movies, refused output sizes and damaged files. Each decode opens a fresh reader and
 * decoder, so cases do not share state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/MovieDecoder.h"
#include "sound/ReaderMovieInput.h"
#include "support/MemoryReader.h"
#include "support/TestMovie.h"

namespace vosk {
namespace {

using Container = MovieEncoding::Container;
using test::MemoryReader;

struct Decoded {
    bool opened = false;
    MovieInfo info;
    std::vector<std::vector<u32>> pictures;
    std::vector<i64> pictureTimes;
    i64 soundFrames = 0;
    i32 soundPeak = 0;
    // Stays kError when opening fails, because no unit is ever read.
    MovieDecoder::Unit last = MovieDecoder::Unit::kError;
};

// Decodes the whole movie out of an archive-like reader, pictures at `width` x `height` (0: the
// coded size). The loop is bounded so a decoder that never ends fails instead of hanging.
Decoded DecodeAll(std::vector<u8> file, i32 width = 0, i32 height = 0) {
    MemoryReader reader("m.mpg", std::move(file));
    ReaderMovieInput input(reader);
    Decoded d;
    std::string error;
    auto decoder = MovieDecoder::Open(input, &error);
    // A failed open returns with opened false and nothing decoded.
    if (!decoder) return d;
    d.opened = true;
    d.info = decoder->Info();
    if (width > 0) {
        // The output size is set before the first Next, so every picture is converted at that
        // size.
        EXPECT_TRUE(decoder->SetOutputSize(width, height));
    }
    const i32 w = width > 0 ? width : d.info.width;
    const i32 h = width > 0 ? height : d.info.height;
    for (int i = 0; i < 100000; ++i) {
        d.last = decoder->Next();
        if (d.last == MovieDecoder::Unit::kVideo) {
            // Records the time of the picture just decoded so that ordering and spacing can be
            // checked.
            d.pictureTimes.push_back(decoder->QueuedPictureUs(0));
            std::vector<u32> pixels(static_cast<size_t>(w) * h);
            // Each pixel is one u32, so a row is w × 4 bytes.
            EXPECT_TRUE(decoder->ConvertPicture(reinterpret_cast<u8*>(pixels.data()), w * 4));
            d.pictures.push_back(std::move(pixels));
        } else if (d.last == MovieDecoder::Unit::kAudio) {
            const auto& s = decoder->Samples();
            // The samples are interleaved stereo, so half their count gives the number of frames.
            d.soundFrames += static_cast<i64>(s.size() / 2);
            for (i16 v : s) d.soundPeak = std::max(d.soundPeak, std::abs(static_cast<i32>(v)));
        } else {
            // Any unit other than video or audio ends the loop, so last holds the unit that ended
            // it.
            break;
        }
    }
    return d;
}

// Every channel of the pixel within `tolerance` of the colour (0x00RRGGBB), alpha opaque.
::testing::AssertionResult Near(u32 pixel, u32 colour, int tolerance = 24) {
    // The alpha is the top byte and must be 0xFF; each of the three lower bytes must lie within
    // the tolerance.
    if ((pixel >> 24) != 0xFF) return ::testing::AssertionFailure() << "alpha " << (pixel >> 24);
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(colour >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel " << pixel << " colour " << colour;
    }
    return ::testing::AssertionSuccess();
}

u32 At(const std::vector<u32>& pixels, i32 width, i32 x, i32 y) {
    // Rows are stored one after another, each `width` pixels long.
    return pixels[static_cast<size_t>(y) * width + x];
}

struct ContainerCase {
    const char* name;
    Container container;
    const char* expected;
};

class MovieDecoding : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(MovieDecoding, FramesColoursAndSoundOfAMovieMadeHere) {
    test::TestMovieSpec recipe;
    recipe.container = GetParam().container;
    const Decoded d = DecodeAll(test::MakeTestMovie(recipe));
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.info.container.find(GetParam().expected) != std::string::npos, true)
        << d.info.container;
    EXPECT_EQ(d.info.width, recipe.width);
    EXPECT_EQ(d.info.height, recipe.height);
    // At 25 pictures a second, one picture lasts 40000 µs, the spacing used for the time check
    // below.
    EXPECT_NEAR(d.info.frameRate, 25.0, 0.01);
    EXPECT_TRUE(d.info.hasAudio);
    EXPECT_EQ(d.last, MovieDecoder::Unit::kEnd);
    ASSERT_EQ(d.pictures.size(), static_cast<size_t>(recipe.frames));
    // Checks the first and last picture and the two on either side of the middle, where the left
    // colour changes.
    for (i32 frame : {0, recipe.frames / 2 - 1, recipe.frames / 2, recipe.frames - 1}) {
        SCOPED_TRACE(frame);
        const auto& p = d.pictures[frame];
        EXPECT_TRUE(Near(At(p, recipe.width, recipe.width / 4, recipe.height / 2),
                         test::TestMovieLeftColour(frame, recipe.frames)));
        EXPECT_TRUE(Near(At(p, recipe.width, recipe.width * 3 / 4, recipe.height / 2),
                         test::kTestMovieRightColour));
        // Containers place pictures to within one picture's time (AVI keeps no times of its own).
        EXPECT_NEAR(static_cast<double>(d.pictureTimes[frame]), frame * 40000.0, 41000.0);
    }
    // Sorted and with no equal neighbours together mean the times strictly increase.
    EXPECT_TRUE(std::is_sorted(d.pictureTimes.begin(), d.pictureTimes.end()));
    EXPECT_EQ(std::adjacent_find(d.pictureTimes.begin(), d.pictureTimes.end()),
              d.pictureTimes.end());
    // The tone is there, about as long as the pictures (the encoder fills its last block).
    EXPECT_GT(d.soundPeak, 4000);
    // 0.8 s of stereo frames at 44100 Hz is 35280, allowed to differ by 2400 frames.
    EXPECT_NEAR(static_cast<double>(d.soundFrames), 0.8 * 44100, 2400);
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieDecoding,
                         ::testing::Values(ContainerCase{"Mpeg", Container::kMpegSystem, "mpeg"},
                                           ContainerCase{"Avi", Container::kAvi, "avi"}),
                         [](const auto& info) { return info.param.name; });

TEST(MovieDecoder, ScalesPicturesToTheChosenSize) {
    test::TestMovieSpec recipe;
    // At 400 × 250 the sampled points (100, 125) and (300, 125) sit at a quarter and three
    // quarters of the width, halfway down.
    const Decoded d = DecodeAll(test::MakeTestMovie(recipe), 400, 250);
    ASSERT_EQ(d.pictures.size(), static_cast<size_t>(recipe.frames));
    EXPECT_TRUE(Near(At(d.pictures[0], 400, 100, 125), test::TestMovieLeftColour(0, 20)));
    EXPECT_TRUE(Near(At(d.pictures[0], 400, 300, 125), test::kTestMovieRightColour));
}

TEST(MovieDecoder, SilentMovieHasNoSound) {
    test::TestMovieSpec recipe;
    recipe.withSound = false;
    const Decoded d = DecodeAll(test::MakeTestMovie(recipe));
    ASSERT_TRUE(d.opened);
    EXPECT_FALSE(d.info.hasAudio);
    EXPECT_EQ(d.pictures.size(), static_cast<size_t>(recipe.frames));
    EXPECT_EQ(d.soundFrames, 0);
}

TEST(MovieDecoder, RefusesOutputSizesOutOfRange) {
    MemoryReader reader("m.mpg", test::MakeTestMovie({}));
    ReaderMovieInput input(reader);
    auto decoder = MovieDecoder::Open(input, nullptr);
    ASSERT_TRUE(decoder);
    // Refused: a zero width or height, a negative width, and a side over kMaxSide.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 5}, {MovieDecoder::kMaxSide + 1, 10}})
        EXPECT_FALSE(decoder->SetOutputSize(w, h)) << w << "x" << h;
    // Converting with no destination fails instead of writing anywhere.
    EXPECT_FALSE(decoder->ConvertPicture(nullptr, 0));
}

// Bad input: refused at the start, or decoded as far as it goes; never a crash or a hang.
TEST(MovieDecoder, BrokenFilesAreRefusedOrEndCleanly) {
    const std::vector<u8> good = test::MakeTestMovie({});
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::vector<u8> file;
        bool mayOpen;
    };
    std::vector<u8> flipped = good;
    // Every 97th byte from a third of the way in is flipped, which leaves the opening part whole
    // so the file still opens.
    for (size_t i = flipped.size() / 3; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    std::vector<u8> noise(4096);
    // The noise is computed from the index, so every run sees the same bytes.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<u8>(i * 131 + 7);
    const Case cases[] = {
        {"empty", {}, false},
        {"noise", noise, false},
        {"first bytes only", std::vector<u8>(good.begin(), good.begin() + 64), false},
        {"truncated", std::vector<u8>(good.begin(), good.begin() + good.size() / 2), true},
        {"damaged", flipped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeAll(c.file);
        if (!c.mayOpen) {
            EXPECT_FALSE(d.opened);
            continue;
        }
        ASSERT_TRUE(d.opened);
        // A file that opens must still leave the loop through an end or an error, never in the
        // middle of pictures.
        EXPECT_NE(d.last, MovieDecoder::Unit::kVideo);
        EXPECT_LT(d.pictures.size(), good.size());
    }
    // The half that is there still plays: pictures, and less sound than the whole.
    const Decoded whole = DecodeAll(good);
    // Half the file still yields some pictures and less sound than the whole file.
    const Decoded half = DecodeAll(std::vector<u8>(good.begin(), good.begin() + good.size() / 2));
    EXPECT_GT(half.pictures.size(), 0u);
    EXPECT_LT(half.soundFrames, whole.soundFrames);
}

}  // namespace
}  // namespace vosk
