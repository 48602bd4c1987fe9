/*
 * Builds a small test movie one picture at a time. Each picture is painted, then followed by
 * exactly the stereo tone that covers its time span, and both go to a MovieEncoder. Finish then
 * collects the file. The left-half colour and the tone both derive their run from the same frame
 * arithmetic, so a tone that sounds only in red runs tracks the pictures. Any call the encoder
 * refuses makes the whole result an empty vector.
 */
#include "support/TestMovie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk::test {

u32 TestMovieLeftColour(i32 frame, i32 frames, i32 runs) {
    // The run index is frame*runs/frames. With 20 frames and 2 runs, frame 9 gives 0 (red) and
    // frame 10 gives 1 (blue). The i64 product avoids int overflow, and frames <= 0 always gives
    // run 0.
    const i64 run = frames > 0 ? i64{frame} * runs / frames : 0;
    return run % 2 == 0 ? 0x00E02020 : 0x002020E0;
}

namespace {

void PaintPicture(std::vector<u32>& pixels, const TestMovieSpec& recipe, i32 frame) {
    const u32 left = 0xFF000000u | TestMovieLeftColour(frame, recipe.frames, recipe.colourRuns);
    const u32 right = 0xFF000000u | kTestMovieRightColour;
    for (i32 y = 0; y < recipe.height; ++y)
        for (i32 x = 0; x < recipe.width; ++x)
            pixels[static_cast<size_t>(y) * recipe.width + x] = x < recipe.width / 2 ? left : right;
}

std::vector<i16> Tone(const TestMovieSpec& recipe, i64 first, i32 count) {
    std::vector<i16> samples(static_cast<size_t>(count) * MovieEncoder::kSoundChannels);
    // This is the movie's total length in sound frames. It is the denominator for the run of each
    // sample, just as recipe.frames is for each picture.
    const i64 movieFrames = i64{recipe.frames} * MovieEncoder::kSoundRate / recipe.framesPerSecond;
    for (i32 i = 0; i < count; ++i) {
        const double t = static_cast<double>(first + i) / MovieEncoder::kSoundRate;
        const auto v =
            static_cast<i16>(8000.0 * std::sin(2.0 * std::numbers::pi * recipe.toneHz * t));
        // This is the same run formula as TestMovieLeftColour, applied to the absolute sound-frame
        // index. max keeps it from dividing by zero when the movie has no sound frames.
        const bool red = (first + i) * recipe.colourRuns / std::max<i64>(movieFrames, 1) % 2 == 0;
        // Both interleaved positions, 2*i and 2*i+1, get the same sample. In a blue run with
        // toneWithRed set, the sample is 0.
        samples[2 * i] = samples[2 * i + 1] = recipe.toneWithRed && !red ? 0 : v;
    }
    return samples;
}

}  // namespace

std::vector<u8> MakeTestMovie(const TestMovieSpec& recipe) {
    MovieEncoding encoding;
    encoding.width = recipe.width;
    encoding.height = recipe.height;
    encoding.framesPerSecond = recipe.framesPerSecond;
    encoding.withSound = recipe.withSound;
    encoding.container = recipe.container;
    auto encoder = MovieEncoder::Create(encoding, nullptr);
    if (!encoder) return {};
    std::vector<u32> pixels(static_cast<size_t>(recipe.width) * recipe.height);
    i64 soundFrames = 0;
    for (i32 frame = 0; frame < recipe.frames; ++frame) {
        PaintPicture(pixels, recipe, frame);
        if (!encoder->AddPicture(reinterpret_cast<const u8*>(pixels.data()), recipe.width * 4))
            return {};
        // until is the running total (frame+1)*rate/fps rather than a per-picture share. Integer
        // rounding therefore never builds up: single shares may differ by one, but the sum always
        // matches frames*rate/fps.
        const i64 until =
            (frame + 1) * static_cast<i64>(MovieEncoder::kSoundRate) / recipe.framesPerSecond;
        const std::vector<i16> tone =
            Tone(recipe, soundFrames, static_cast<i32>(until - soundFrames));
        if (!encoder->AddSound(tone.data(), static_cast<i32>(until - soundFrames))) return {};
        soundFrames = until;
    }
    std::vector<u8> file;
    if (!encoder->Finish(&file)) return {};
    return file;
}

}  // namespace vosk::test
