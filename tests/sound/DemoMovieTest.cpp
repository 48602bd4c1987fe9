// The demo game's movie as the builder makes it, packed into a "mov" archive and decoded back
// through the archive reader: its length, its pictures against the ones the builder drew, and
// its sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/MovieDecoder.h"
#include "sound/ReaderMovieInput.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/demo/DemoMovie.h"

namespace vosk {
namespace {

// The mean difference per colour sample between a decoded picture and the drawn one.
double MeanDifference(const std::vector<u8>& decoded, const std::vector<u8>& drawn) {
    double sum = 0;
    size_t samples = 0;
    for (size_t i = 0; i < drawn.size(); i += 4)
        for (size_t c = 0; c < 3; ++c, ++samples)
            sum += std::abs(static_cast<int>(decoded[i + c]) - static_cast<int>(drawn[i + c]));
    return samples ? sum / static_cast<double>(samples) : 0;
}

TEST(DemoMovie, DecodesFromTheMovieArchiveAsTheBuilderDrewIt) {
    std::map<int, demo::ArchiveContents> contents;
    demo::AddMovies(contents);
    ASSERT_EQ(contents[kArchiveMov].count(demo::kDemoMovieName), 1u);
    test::TestArchives archives({{kArchiveMov, contents[kArchiveMov]}});
    ASSERT_TRUE(archives.IsOpen());
    FileReader* reader = archives.Set().Get(kArchiveMov);
    ASSERT_TRUE(reader->OpenEntry(demo::kDemoMovieName));
    ReaderMovieInput input(*reader);
    auto decoder = MovieDecoder::Open(input, nullptr);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Info().videoCodec, "mpeg1video");
    EXPECT_EQ(decoder->Info().audioCodec, "mp2");
    EXPECT_NEAR(static_cast<double>(decoder->Info().durationUs), 3.0e6, 0.1e6);

    const i32 middle = demo::kDemoMovieFrames / 2;
    std::vector<u8> picture(static_cast<size_t>(demo::kDemoMovieWidth) * demo::kDemoMovieHeight *
                            4);
    i32 pictures = 0;
    i64 soundFrames = 0;
    for (int i = 0; i < 10000; ++i) {
        const MovieDecoder::Unit unit = decoder->Next();
        if (unit == MovieDecoder::Unit::kEnd || unit == MovieDecoder::Unit::kError) break;
        if (unit == MovieDecoder::Unit::kAudio) soundFrames += decoder->Samples().size() / 2;
        if (unit != MovieDecoder::Unit::kVideo) continue;
        ASSERT_TRUE(decoder->ConvertPicture(picture.data(), demo::kDemoMovieWidth * 4));
        if (pictures == 0 || pictures == middle) {
            SCOPED_TRACE(pictures);
            // The codec's loss stays small on these flat shapes.
            EXPECT_LT(MeanDifference(picture, demo::DemoMoviePicture(pictures)), 4.0);
            // And a picture is told from another one.
            EXPECT_GT(MeanDifference(picture, demo::DemoMoviePicture(pictures + 20)), 4.0);
        }
        ++pictures;
    }
    EXPECT_EQ(pictures, demo::kDemoMovieFrames);
    EXPECT_NEAR(static_cast<double>(soundFrames), 3.0 * 44100, 2400);
}

}  // namespace
}  // namespace vosk
