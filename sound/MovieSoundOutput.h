#pragma once
// The sound of a movie on the mixer: a looping ring of 16-bit stereo at the mixer's rate that
// the movie's player fills from the main thread, ahead of the play cursor. The frames heard so
// far are the movie's clock. After the written sound a stretch of silence is kept, so a late
// writer makes the movie pause in its sound rather than repeat old sound.
//
// Main thread only (the mixer reads the ring under its own lock).
#include <memory>
#include <vector>

#include "core/Types.h"
#include "platform/AudioBuffer.h"

namespace vosk {

class CSoundDevice;

class MovieSoundOutput {
  public:
    static constexpr u32 kRate = 44100;
    static constexpr u32 kRingFrames = kRate / 2;

    // Not ready without a ready device.
    explicit MovieSoundOutput(CSoundDevice* device);
    ~MovieSoundOutput();
    MovieSoundOutput(const MovieSoundOutput&) = delete;
    MovieSoundOutput& operator=(const MovieSoundOutput&) = delete;

    bool IsReady() const { return ring_ != nullptr; }
    // Hundredths of a decibel.
    void SetVolume(i32 attenuation);
    void Start();
    void Stop();

    // Frames that can be written now without reaching sound not yet heard.
    u32 Room();
    // Writes up to `frames` interleaved stereo frames; returns how many it took.
    u32 Write(const i16* samples, u32 frames);
    // Frames heard since Start (never more than were written).
    i64 FramesHeard();
    i64 FramesWritten() const { return written_; }

  private:
    static constexpr u32 kBlock = 4;  // bytes of one stereo frame
    // Silence kept after the written sound.
    static constexpr u32 kGuardFrames = 2048;

    // Follows the play cursor round the ring.
    void Advance();

    std::unique_ptr<AudioBuffer> ring_;
    i64 written_ = 0;
    i64 heard_ = 0;
    u32 lastCursorFrame_ = 0;
    const std::vector<u8> silence_ = std::vector<u8>(kGuardFrames * kBlock);
};

}  // namespace vosk
