/*
 * Converts frame by frame, stepping through the input by the block align and writing interleaved
 * little-endian 16-bit samples, one or two per frame.
 */
#include "sound/WavSamples.h"

#include <algorithm>

namespace vosk {
namespace {

// One sample of `bytes` bytes as a signed 16-bit value.
i32 ReadSample(const u8* p, u32 bytes) {
    switch (bytes) {
        case 1:
            // Unsigned 8-bit to signed 16-bit: 0 gives -32768, 128 gives 0, 255 gives 32512.
            return (p[0] - 128) * 256;
        case 2:
            return static_cast<i16>(p[0] | p[1] << 8);
        case 3:
            // The low byte is dropped and the upper two are kept.
            return static_cast<i16>(p[1] | p[2] << 8);
        default:
            return static_cast<i16>(p[2] | p[3] << 8);
    }
}

void PutSample(std::vector<u8>& out, i64 value) {
    // Goes through i16 so that negative values come out as two's-complement low and high bytes.
    const auto sample = static_cast<u16>(static_cast<i16>(value));
    out.push_back(static_cast<u8>(sample));
    out.push_back(static_cast<u8>(sample >> 8));
}

}  // namespace

MixerSamples ToMixerSamples(const WavHeader& header, const u8* data, u32 frames) {
    const u32 inChannels = header.channels;
    const u32 bytes = header.bitsPerSample / 8u;
    MixerSamples out;
    out.channels = std::min<u32>(inChannels, 2);
    out.bytes.reserve(static_cast<size_t>(frames) * out.channels * 2);
    for (u32 frame = 0; frame < frames; ++frame) {
        const u8* p = data + static_cast<size_t>(frame) * header.blockAlign;
        if (inChannels <= 2) {
            for (u32 c = 0; c < inChannels; ++c)
                PutSample(out.bytes, ReadSample(p + c * bytes, bytes));
            continue;
        }
        i64 shared = 0;
        for (u32 c = 2; c < inChannels; ++c) shared += ReadSample(p + c * bytes, bytes);
        // Each side takes its own front channel plus the shared ones: six channels give left = (c0
        // + c2 + c3 + c4 + c5) / 5.
        const i64 taken = inChannels - 1;
        PutSample(out.bytes, (ReadSample(p, bytes) + shared) / taken);
        PutSample(out.bytes, (ReadSample(p + bytes, bytes) + shared) / taken);
    }
    return out;
}

}  // namespace vosk
