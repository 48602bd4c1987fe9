#pragma once
// Sound files of the demo game: interleaved float samples made by the builder's synthesiser,
// written as Ogg Vorbis (through vorbisenc, with a fixed stream serial so that builds repeat
// byte for byte) or as 16-bit PCM WAV.
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

struct Pcm {
    i32 rate = 44100;
    i32 channels = 2;
    std::vector<float> samples;  // interleaved, -1 to 1

    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Empty on failure.
std::vector<u8> EncodeVorbis(const Pcm& pcm, float quality, int serial);
std::vector<u8> EncodeWav16(const Pcm& pcm);

}  // namespace vosk::demo
