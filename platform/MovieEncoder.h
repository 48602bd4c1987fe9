#pragma once
// Writes a movie file in memory from pictures and sound the caller makes: MPEG-1 video with
// MPEG audio layer II, in an MPEG-1 system stream or an AVI file. The demo builder makes the demo
// game's movie with it, the tests and benchmarks their own movies; the engine never encodes.
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

struct MovieEncoding {
    enum class Container { kMpegSystem, kAvi };

    i32 width = 320;  // even, at most 4095
    i32 height = 200;
    // One of the MPEG-1 rates: 24, 25 or 30.
    i32 framesPerSecond = 25;
    i32 videoBitRate = 1'500'000;
    bool withSound = true;
    // Sound in: interleaved 16-bit stereo at 44,100 Hz.
    Container container = Container::kMpegSystem;
};

class MovieEncoder {
  public:
    static constexpr i32 kSoundRate = 44100;
    static constexpr i32 kSoundChannels = 2;

    // Null, with the reason in `error`, when the library cannot encode these settings.
    static std::unique_ptr<MovieEncoder> Create(const MovieEncoding& encoding, std::string* error);
    virtual ~MovieEncoder() = default;

    // One picture of the encoding's size, 32-bit pixels (bytes blue, green, red, alpha) with
    // rows `pitch` bytes apart.
    virtual bool AddPicture(const u8* pixels, i32 pitch) = 0;
    // `frames` interleaved stereo frames; ignored without sound.
    virtual bool AddSound(const i16* samples, i32 frames) = 0;
    // Flushes the encoders and returns the whole file; the encoder is spent afterwards.
    virtual bool Finish(std::vector<u8>* file) = 0;
};

}  // namespace vosk
