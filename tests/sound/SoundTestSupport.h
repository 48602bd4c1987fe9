#pragma once
// Fixtures of the sound tests: tones, Ogg Vorbis streams encoded on the spot, WAV files, an
// in-memory entry reader, ten archives written with the packer, and a mixer pumped by hand in
// step with a player's feeder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "core/FileReader.h"
#include "core/Types.h"
#include "sound/CSoundDevice.h"
#include "sound/CVorbisPlayer.h"
#include "support/Eventually.h"
#include "support/MemoryReader.h"
#include "support/SoundFiles.h"
#include "support/TempDir.h"

namespace vosk::test {

// Interleaved 16-bit samples.
using Pcm = std::vector<i16>;

// A sine of `hz` at `amplitude`, the same on every channel.
Pcm SineTone(u32 frames, u32 channels, u32 rate, double hz, double amplitude);
// A square wave of `amplitude` with a period of `period` frames.
Pcm SquareTone(u32 frames, u32 channels, u32 period, i16 amplitude);
// Frame i holds the value i (mod 30000) on every channel: a ramp whose samples tell positions.
Pcm RampTone(u32 frames, u32 channels);

// The rate of VorbisTone.
inline constexpr u32 kToneRate = 44100;
// A 440 Hz sine of amplitude 8000, encoded as Ogg Vorbis at kToneRate.
std::vector<u8> VorbisTone(u32 frames, u32 channels);

// The stream decoded whole through libvorbisfile, as 16-bit interleaved PCM.
Pcm DecodeVorbis(const std::vector<u8>& ogg);

std::vector<u8> PcmBytes(const Pcm& pcm);

// The ten archives of a game in a temporary folder, sound entries enciphered with the sound key
// as the packer does it, opened as the engine opens them.
class TestArchives {
  public:
    // kind -> (entry name -> bytes)
    using Contents = std::map<int, std::map<std::string, std::vector<u8>>>;
    explicit TestArchives(const Contents& contents);
    ArchiveSet& Set() { return set_; }
    bool IsOpen() const { return open_; }

  private:
    TempDir dir_;
    ArchiveSet set_;
    bool open_ = false;
};

// Pulls `frames` frames from the device's mixer.
Pcm Pull(CSoundDevice& device, u32 frames);
// Pulls `frames` frames a short period at a time, each time after the player's feeder has filled
// its buffer up to the cursor: what comes out is exactly the stream the player wrote.
Pcm PumpInStep(CSoundDevice& device, CVorbisPlayer& player, u32 frames);

}  // namespace vosk::test
