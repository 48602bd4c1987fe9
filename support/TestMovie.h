#pragma once
// Movies made on the spot for the tests, the fuzz seeds and the benchmarks: the left half of
// every picture shows one flat colour that changes halfway through the movie (or from run to run
// of equal length), the right half a fixed green, and the sound is a steady tone (or one heard
// only while the left half is red, so that the sound tells where in the movie it is).
#include <vector>

#include "core/Types.h"
#include "platform/MovieEncoder.h"

namespace vosk::test {

struct TestMovieSpec {
    i32 width = 160;
    i32 height = 96;
    i32 framesPerSecond = 25;
    i32 frames = 20;
    // The movie's runs of equal length, red and blue by turns.
    i32 colourRuns = 2;
    bool withSound = true;
    MovieEncoding::Container container = MovieEncoding::Container::kMpegSystem;
    double toneHz = 440.0;
    // The tone sounds only in the red runs.
    bool toneWithRed = false;
};

// The colour of the left half of picture `frame` of `frames` as 0x00RRGGBB: red in the first
// half of the movie, blue in the second; with more runs, red in the even ones.
u32 TestMovieLeftColour(i32 frame, i32 frames, i32 runs = 2);
inline constexpr u32 kTestMovieRightColour = 0x0020C040;

// The whole movie file; empty when the encoder refused.
std::vector<u8> MakeTestMovie(const TestMovieSpec& recipe);

}  // namespace vosk::test
