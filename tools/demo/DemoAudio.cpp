/*
 * Turns float PCM into file bytes, either Ogg Vorbis through the test encoder or 16-bit WAV,
 * returning an empty vector for input it refuses.
 */
#include "tools/demo/DemoAudio.h"

#include <algorithm>
#include <cmath>

#include "support/SoundFiles.h"

namespace vosk::demo {

std::vector<u8> EncodeVorbis(const Pcm& pcm, float quality, int serial) {
    // Vorbis accepts only mono or stereo with a positive rate and at least one frame.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0 || pcm.Frames() == 0) return {};
    return test::EncodeVorbis(pcm.samples, static_cast<u32>(pcm.channels),
                              static_cast<u32>(pcm.rate), quality, serial);
}

std::vector<u8> EncodeWav16(const Pcm& pcm) {
    if (pcm.channels < 1 || pcm.rate <= 0) return {};
    std::vector<u8> data;
    data.reserve(pcm.Frames() * pcm.channels * 2);
    for (size_t i = 0; i < pcm.Frames() * pcm.channels; ++i) {
        const float s = std::clamp(pcm.samples[i], -1.0f, 1.0f);
        // Clamping first keeps the product in 16-bit range. For example, 0.5 gives lround(16383.5)
        // = 16384, and -1.0 gives -32767.
        const auto v = static_cast<u16>(static_cast<i16>(std::lround(s * 32767.0f)));
        // Low byte first: WAV samples are little-endian.
        data.push_back(static_cast<u8>(v));
        data.push_back(static_cast<u8>(v >> 8));
    }
    return test::WavFile(static_cast<u32>(pcm.channels), static_cast<u32>(pcm.rate), 16, data);
}

}  // namespace vosk::demo
