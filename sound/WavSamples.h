#pragma once
// The samples of a PCM WAV turned into what the mixer takes: signed 16 bits, one or two
// channels. 8-bit samples are unsigned around 128; 16-, 24- and 32-bit ones are signed, little
// endian, and keep their top 16 bits.
//
// One channel stays mono and two stay as they are. More are folded into two: the format states
// no speaker for each, so the first two are taken as the front pair and every further channel is
// heard equally on both sides; each side is the mean of the channels it takes, so the fold never
// clips.
#include <vector>

#include "core/Types.h"
#include "sound/WavHeader.h"

namespace vosk {

struct MixerSamples {
    u32 channels = 0;
    std::vector<u8> bytes;  // interleaved 16-bit little-endian samples
};

// `data` holds `frames` whole frames of the layout `header` states, which must be playable
// (WavHeader::IsPlayable).
MixerSamples ToMixerSamples(const WavHeader& header, const u8* data, u32 frames);

}  // namespace vosk
