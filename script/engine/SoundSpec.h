#pragma once
// A sound request as scripts write it: a name with an optional level suffix "name[volume,pan]",
// volume a percent, pan from -100 (left) to 100 (right).
#include <string>

#include "core/Types.h"

namespace vosk {

struct SoundSpec {
    std::string name;
    i32 volume = 0;  // the suffix percent scaled by the base volume
    i32 pan = 0;
};

// Splits a sound request at its last "[" ... last "]". A missing or unreadable volume is 100
// percent, a missing or unreadable pan 0; both are clamped to their ranges before the volume is
// scaled by `baseVolume` percent.
SoundSpec SplitSoundSpec(const std::string& request, i32 baseVolume);

}  // namespace vosk
