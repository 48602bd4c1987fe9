#pragma once
// One source of the mixer: 16-bit signed PCM at its own rate and channel count, held in a ring of
// bytes and played from a play cursor, looping or once, at a volume and pan in hundredths of a
// decibel, with an optional frequency override and position notifications.
//
// Buffers are made by AudioMixer::CreateBuffer and must not outlive their mixer. Every operation
// may be called from any thread; the mixer reads the buffer under the same lock.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/Types.h"

namespace vosk {

class AudioMixer;

struct AudioFormat {
    u32 rate = 44100;
    u32 channels = 2;  // 1 or 2

    u32 BlockAlign() const { return channels * 2; }
};

// Volume and pan limits in hundredths of a decibel.
inline constexpr i32 kAudioVolumeSilent = -10000;
inline constexpr i32 kAudioVolumeFull = 0;
inline constexpr i32 kAudioPanLeft = -10000;
inline constexpr i32 kAudioPanRight = 10000;

// Linear gain of an attenuation in hundredths of a decibel; -10000 and below are silence.
float AttenuationToGain(i32 hundredthsDb);

class AudioBuffer {
  public:
    enum class WaitResult { kNotified, kWoken, kTimedOut };

    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const AudioFormat& Format() const { return format_; }
    u32 Size() const { return size_; }

    // Copies `length` bytes to `offset`, wrapping at the end of the ring. With `previous`, the
    // bytes being replaced are copied there first. False when offset or length do not fit.
    [[nodiscard]] bool Write(u32 offset, const void* data, u32 length, void* previous = nullptr);
    // Zeroes the whole ring.
    void Clear();

    void Play(bool looping);
    // Halts at once; the cursor stays where it is.
    void Stop();
    bool IsPlaying() const;
    // Byte offset of the next frame to be heard.
    u32 GetPlayCursor() const;
    bool SetPlayCursor(u32 offset);

    void SetVolume(i32 hundredthsDb);
    i32 GetVolume() const;
    // -10000 (right channel silent) to 10000 (left channel silent).
    void SetPan(i32 pan);
    i32 GetPan() const;
    // Playback rate in Hz; 0 restores the format's rate.
    void SetFrequency(u32 hz);
    u32 GetFrequency() const;

    // Byte offsets whose crossing by the play cursor is signalled to WaitForNotify (the cursor
    // reaching an offset, not resting on it when playback starts).
    void SetNotifyPositions(const std::vector<u32>& offsets);
    // Waits for a notification or a Wake, whichever comes first; each is consumed by the wait
    // that reports it (a wake first).
    WaitResult WaitForNotify(std::chrono::milliseconds timeout);
    void Wake();

  private:
    friend class AudioMixer;
    AudioBuffer(AudioMixer* mixer, const AudioFormat& format, u32 bytes);

    // Adds `frames` output frames (interleaved stereo) at `outputRate` into `out`. Called by the
    // mixer with the buffer's lock held. True when the cursor crossed a notify position: the
    // mixer then calls Notify once the lock is released, so that the woken feeder does not
    // block at once on the lock the mixer still holds.
    bool MixInto(float* out, u32 frames, u32 outputRate);
    void Notify() { notifyCv_.notify_all(); }
    template <u32 Channels>
    u32 MixFrames(float* out, u32 frames, u64 step, float gainL, float gainR, float dL, float dR);
    bool MarkCrossings(u32 startFrame, u64 advanced);
    void ComputeGains(float* left, float* right) const;

    AudioMixer* mixer_;
    const AudioFormat format_;
    const u32 size_;
    const u32 frames_;
    std::vector<i16> samples_;

    mutable std::mutex mutex_;
    std::condition_variable notifyCv_;
    bool playing_ = false;
    bool looping_ = false;
    u32 position_ = 0;  // frame
    u32 fraction_ = 0;  // of a frame, in 1/2^32
    i32 volume_ = kAudioVolumeFull;
    i32 pan_ = 0;
    u32 frequency_ = 0;
    float gainL_ = 0.f;  // gains heard at the end of the last mix, the start of the next ramp
    float gainR_ = 0.f;
    bool gainPrimed_ = false;
    std::vector<u32> notifyFrames_;
    bool notified_ = false;
    bool woken_ = false;
};

}  // namespace vosk
