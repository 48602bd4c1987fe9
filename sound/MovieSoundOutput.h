#pragma once
// The sound of a movie on the mixer: a looping ring of 16-bit stereo at the mixer's rate that
// the movie's player fills from the main thread, ahead of the play cursor. The frames heard so
// far are the movie's clock. Only half a second is queued ahead of the cursor; the rest of the
// ring is kept silent, so a writer that comes late (the main loop held up) leaves a pause in the
// sound rather than playing old sound again, for up to a second and a half.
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
    // Sound queued ahead of the play cursor at most.
    static constexpr u32 kQueueFrames = kRate / 2;
    static constexpr u32 kRingFrames = kRate * 2;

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
    bool IsPlaying() const { return ring_ && ring_->IsPlaying(); }

    // Frames that can be written now.
    u32 Room();
    // Writes up to `frames` interleaved stereo frames (silence when `samples` is null); returns
    // how many it took.
    u32 Write(const i16* samples, u32 frames);
    // Frames heard since Start (never more than were written: a cursor that ran past the
    // written sound has heard silence, and the next write goes where it is).
    i64 FramesHeard();
    i64 FramesWritten() const { return written_; }

  private:
    static constexpr u32 kBlock = 4;  // bytes of one stereo frame

    // Follows the play cursor round the ring and silences what it has left behind.
    void Advance();
    void SilenceAhead();

    std::unique_ptr<AudioBuffer> ring_;
    i64 written_ = 0;
    i64 heard_ = 0;
    // Everything from the written sound up to here is silence (the ring starts silent).
    i64 silentUntil_ = kRingFrames;
    u32 lastCursorFrame_ = 0;
};

}  // namespace vosk
