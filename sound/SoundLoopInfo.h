#pragma once
// The loop points of a sound, kept in a 12-byte ".saf" side file beside it: three little-endian
// signed 32-bit fields, loopEnd (frame at which playback jumps; 0 or -1 = at the end of the
// data), loopStart (frame to jump back to) and lapped (nonzero: cross-lap the jump).
#include <string>

#include "core/Types.h"

namespace vosk {

struct SoundLoopInfo {
    i32 loopEnd = -1;
    i32 loopStart = 0;
    i32 lapped = 0;

    static constexpr u32 kFileSize = 12;

    // Reads the fields that `size` bytes hold in full; the others keep their value. A loop end
    // of 0 means none and becomes -1, however short the file.
    void Parse(const u8* data, u32 size);
};

// The side file of a sound: its name up to the last "." (all of it without one) plus ".saf".
std::string SoundLoopFileName(const std::string& soundName);

}  // namespace vosk
