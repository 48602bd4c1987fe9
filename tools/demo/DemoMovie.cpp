/*
 * Draws the ferry movie picture by picture, synthesises its sound, and passes both to the
 * platform's MovieEncoder, storing the finished stream in the "mov" archive. AddMovies walks the
 * frames in order; for each it asks DemoMoviePicture for blue-green-red-alpha pixels and
 * SoundForFrame for that frame's interleaved stereo samples, and it stops at the first call the
 * encoder refuses. A picture depends only on its frame number and a sample only on its index, so
 * any frame can be made again on its own.
 */
#include "tools/demo/DemoMovie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/ArchiveSet.h"
#include "platform/MovieEncoder.h"
#include "tools/demo/DemoCanvas.h"

namespace vosk::demo {
namespace {

// Samples per frame come from kRate / kFps, so the sound follows whatever rate the encoder
// declares.
constexpr i32 kRate = MovieEncoder::kSoundRate;
constexpr i32 kFps = 25;

void DrawFerry(DemoCanvas& canvas, double x, double waterline) {
    const Colour hull{70, 40, 30};
    const Colour cabin{235, 225, 200};
    canvas.FillRect(static_cast<i32>(x), static_cast<i32>(waterline - 30),
                    static_cast<i32>(x + 170), static_cast<i32>(waterline), hull);
    canvas.FillRect(static_cast<i32>(x + 40), static_cast<i32>(waterline - 62),
                    static_cast<i32>(x + 130), static_cast<i32>(waterline - 30), cabin);
    canvas.FillRect(static_cast<i32>(x + 95), static_cast<i32>(waterline - 95),
                    static_cast<i32>(x + 112), static_cast<i32>(waterline - 62), {180, 40, 30});
    for (i32 w = 0; w < 3; ++w)
        canvas.FillCircle(x + 55 + w * 25, waterline - 46, 6, {250, 210, 90});
}

void DrawWaves(DemoCanvas& canvas, i32 top, double phase) {
    for (i32 y = top; y < canvas.Height(); y += 12)
        for (i32 x = 0; x < canvas.Width(); x += 4) {
            // The phase shifts the pattern each frame; dashes appear only where the sine exceeds
            // 0.7, which is about a quarter of each row.
            const double s = std::sin(x * 0.03 + phase + y * 0.2);
            if (s > 0.7) canvas.FillRect(x, y, x + 4, y + 2, {150, 170, 200, 180});
        }
}

// Two notes of a horn, sounded twice, over a faint sea.
float Sound(i64 i) {
    const double t = static_cast<double>(i) / kRate;
    // Position within a 1.5 s cycle: the horn sounds for the first 0.9 s, so the 3 s movie holds
    // two blasts.
    const double blast = std::fmod(t, 1.5);
    // A faint 97 Hz hum, slowly swelling and fading, plays under everything.
    double v = 0.02 * std::sin(2 * std::numbers::pi * 97 * t) * std::sin(t * 3.1);
    if (blast < 0.9) {
        // The envelope ramps up over 0.05 s and down over the last 0.1 s. For example, blast 0.85
        // gives min(17, 0.5, 1) = 0.5.
        const double env = std::min({blast * 20, (0.9 - blast) * 10, 1.0});
        v += env * 0.25 *
             (std::sin(2 * std::numbers::pi * 185 * t) +
              0.5 * std::sin(2 * std::numbers::pi * 277.5 * t));
    }
    return static_cast<float>(v);
}

std::vector<i16> SoundForFrame(i32 frame) {
    // Each frame's boundaries come from the same formula, so consecutive frames meet exactly, with
    // no sample skipped or repeated, even when kRate is not a multiple of 25.
    const i64 first = static_cast<i64>(frame) * kRate / kFps;
    const i64 last = static_cast<i64>(frame + 1) * kRate / kFps;
    std::vector<i16> samples;
    for (i64 i = first; i < last; ++i) {
        // The peak is about 0.02 + 0.25 * 1.5 = 0.395, well inside the 16-bit range after scaling.
        const auto v = static_cast<i16>(std::lround(Sound(i) * 32767.0f));
        // Each value is pushed twice, giving identical left and right channels. AddSound is
        // therefore given size / 2 sample pairs.
        samples.push_back(v);
        samples.push_back(v);
    }
    return samples;
}

}  // namespace

std::vector<u8> DemoMoviePicture(i32 frame) {
    // Runs from 0 to 74/75, never reaching 1.
    const double t = static_cast<double>(frame) / kDemoMovieFrames;
    DemoCanvas canvas(kDemoMovieWidth, kDemoMovieHeight);
    // Dusk deepens over the movie.
    canvas.VerticalGradient(Mix({250, 150, 90}, {60, 50, 110}, t), {240, 190, 140});
    canvas.Glow(480, 250 + 40 * t, 90, {255, 230, 150, 200});
    const i32 sea = 280;
    canvas.FillRect(0, sea, kDemoMovieWidth, kDemoMovieHeight, Mix({40, 80, 130}, {20, 40, 80}, t));
    DrawWaves(canvas, sea + 6, frame * 0.25);
    // The hull is 170 wide, so at x = -170 it starts just off the left edge and moves about 750 px
    // to the right. It bobs 3 px with the sine.
    DrawFerry(canvas, -170 + t * 760, sea + 14 + 3 * std::sin(frame * 0.3));
    canvas.Text(24, 24, "VOSK", 4, {255, 255, 255, 220});
    std::vector<u8> pixels(static_cast<size_t>(kDemoMovieWidth) * kDemoMovieHeight * 4);
    for (i32 y = 0; y < kDemoMovieHeight; ++y)
        for (i32 x = 0; x < kDemoMovieWidth; ++x) {
            const Colour c = canvas.Get(x, y);
            u8* p = &pixels[(static_cast<size_t>(y) * kDemoMovieWidth + x) * 4];
            // The byte order is blue, green, red; alpha is always written as 255.
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 255;
        }
    return pixels;
}

void AddMovies(std::map<int, ArchiveContents>& contents) {
    MovieEncoding encoding;
    encoding.width = kDemoMovieWidth;
    encoding.height = kDemoMovieHeight;
    encoding.framesPerSecond = kFps;
    encoding.videoBitRate = 2'500'000;
    std::string error;
    auto encoder = MovieEncoder::Create(encoding, &error);
    std::vector<u8> file;
    // A null encoder leaves ok false, so the loop never runs and the reason Create wrote into
    // error is printed.
    bool ok = encoder != nullptr;
    for (i32 frame = 0; ok && frame < kDemoMovieFrames; ++frame) {
        const std::vector<u8> picture = DemoMoviePicture(frame);
        const std::vector<i16> sound = SoundForFrame(frame);
        // The stride is one row of 4-byte pixels; the sound count is in stereo pairs.
        ok = encoder->AddPicture(picture.data(), kDemoMovieWidth * 4) &&
             encoder->AddSound(sound.data(), static_cast<i32>(sound.size() / 2));
    }
    if (ok) ok = encoder->Finish(&file);
    if (!ok) {
        std::fprintf(stderr, "demo-builder: the movie was left out: %s\n", error.c_str());
        return;
    }
    // The entry is added only on success, so a failed encoding leaves the archive without the
    // movie.
    contents[kArchiveMov][kDemoMovieName] = std::move(file);
}

}  // namespace vosk::demo
