#pragma once
// The software mixer behind the sound output: every AudioBuffer made here is resampled to the
// output rate, upmixed to stereo, scaled by its volume and pan and summed, then the sum is scaled
// by the master volume and clipped to 16 bits. The output device's callback pulls from Mix; with
// no device, tests and tools pull by hand, so what they hear is exactly what they asked for.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Types.h"
#include "platform/AudioBuffer.h"

namespace vosk {

class AudioMixer {
  public:
    static constexpr u32 kOutputRate = 44100;
    static constexpr u32 kOutputChannels = 2;
    // Largest buffer the mixer accepts (a minute of 192 kHz stereo).
    static constexpr u32 kMaxBufferBytes = 192000u * 4u * 60u;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A new silent, stopped buffer of `bytes` bytes; null when the format (1 or 2 channels,
    // 1 Hz to 192 kHz) or the size (at least one frame) is not acceptable. The caller owns it and
    // must release it before the mixer goes.
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, u32 bytes);

    // Writes `frames` interleaved stereo frames of the mix into `out` and advances every playing
    // buffer by the same time. Never allocates.
    void Mix(i16* out, u32 frames);

    // The volume of the whole output in hundredths of a decibel (0 full, -10000 silent).
    void SetMasterVolume(i32 hundredthsDb);
    i32 GetMasterVolume() const { return masterVolume_.load(); }

    size_t BufferCount() const;
    // Frames mixed since construction.
    u64 FramesMixed() const { return framesMixed_.load(); }

  private:
    friend class AudioBuffer;
    static constexpr u32 kBlockFrames = 512;

    void Unregister(AudioBuffer* buffer);
    void MixBlock(i16* out, u32 frames);

    mutable std::mutex mutex_;
    std::vector<AudioBuffer*> buffers_;
    std::vector<float> accum_;
    std::atomic<i32> masterVolume_{0};
    float masterGain_ = 1.f;
    std::atomic<u64> framesMixed_{0};
};

}  // namespace vosk
