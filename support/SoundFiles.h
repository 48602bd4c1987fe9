#pragma once
// Sound files made on the spot: Ogg Vorbis through libvorbisenc and PCM WAV. They serve the sound
// tests, the benchmarks and the demo-game builder; the engine itself only ever decodes.
#include <span>
#include <vector>

#include "core/Types.h"

namespace vosk::test {

// Interleaved samples from -1 to 1 as an Ogg Vorbis stream. The same samples, quality and serial
// give the same bytes. Empty when the encoder refuses the format.
std::vector<u8> EncodeVorbis(std::span<const float> samples, u32 channels, u32 rate,
                             float quality = 0.5f, int serial = 1234);
// The same for interleaved 16-bit samples.
std::vector<u8> EncodeVorbis(std::span<const i16> samples, u32 channels, u32 rate,
                             float quality = 0.5f, int serial = 1234);

// A WAV file with the 44-byte PCM header in front of `data`.
std::vector<u8> WavFile(u32 channels, u32 rate, u32 bits, std::span<const u8> data);

}  // namespace vosk::test
