#pragma once
// The one WAV layout the program reads: a 44-byte header of "RIFF", "WAVE", a 16-byte "fmt "
// chunk of PCM (format tag 1) and "data" with its size, then the samples. Anything else (extra
// chunks, an extended format) is refused.
#include <string>

#include "core/Types.h"

namespace vosk {

struct WavHeader {
    static constexpr u32 kSize = 44;

    u16 channels = 0;
    u32 rate = 0;
    u32 bytesPerSecond = 0;
    u16 blockAlign = 0;
    u16 bitsPerSample = 0;
    u32 dataSize = 0;

    // False when `size` bytes do not hold the layout above.
    [[nodiscard]] bool Parse(const u8* bytes, u32 size);
    // Whether the program can play it: any number of channels of 8, 16, 24 or 32 bits, a block
    // align that matches, 1 Hz to 192 kHz.
    bool IsPlayable() const { return WhyUnplayable().empty(); }
    // What stands in the way, in words for the log; empty when it can be played.
    std::string WhyUnplayable() const;
};

}  // namespace vosk
