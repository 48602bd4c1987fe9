/*
 * Mixes the registered buffers into 16-bit stereo in blocks of at most kBlockFrames. It sums them
 * into a float accumulator sized once at construction, so Mix never allocates. mutex_ guards the
 * buffer list and is held through the whole of Mix. Each buffer's own mutex is held only while
 * that buffer mixes, and its Notify runs after that lock is released. Buffers join through
 * CreateBuffer and leave through Unregister. The destructor clears each remaining buffer's
 * back-pointer to the mixer.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace vosk {

AudioMixer::AudioMixer() : accum_(kBlockFrames * kOutputChannels, 0.f) {}

AudioMixer::~AudioMixer() {
    std::lock_guard lock(mutex_);
    for (AudioBuffer* buffer : buffers_) buffer->mixer_ = nullptr;
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, u32 bytes) {
    if (format.channels < 1 || format.channels > 2) return nullptr;
    if (format.rate < 1 || format.rate > 192000) return nullptr;
    if (bytes < format.BlockAlign() || bytes > kMaxBufferBytes) return nullptr;
    std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(this, format, bytes));
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer.get());
    return buffer;
}

void AudioMixer::Unregister(AudioBuffer* buffer) {
    std::lock_guard lock(mutex_);
    std::erase(buffers_, buffer);
}

size_t AudioMixer::BufferCount() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
}

void AudioMixer::SetMasterVolume(i32 hundredthsDb) {
    masterVolume_ = std::clamp(hundredthsDb, kAudioVolumeSilent, kAudioVolumeFull);
}

void AudioMixer::Mix(i16* out, u32 frames) {
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        // Splitting into blocks keeps every write inside accum_: 1300 frames mix as 512, then 512,
        // then 276.
        const u32 n = std::min(frames, kBlockFrames);
        MixBlock(out, n);
        out += static_cast<size_t>(n) * kOutputChannels;
        frames -= n;
    }
}

void AudioMixer::MixBlock(i16* out, u32 frames) {
    const u32 samples = frames * kOutputChannels;
    std::fill_n(accum_.begin(), samples, 0.f);
    for (AudioBuffer* buffer : buffers_) {
        bool crossed = false;
        {
            std::lock_guard bufferLock(buffer->mutex_);
            crossed = buffer->MixInto(accum_.data(), frames, kOutputRate);
        }
        if (crossed) buffer->Notify();
    }
    const float target = AttenuationToGain(masterVolume_.load());
    // The gain ramps linearly over the block from the previous block's gain to the new target, so
    // a master volume change does not jump within one sample.
    const float step = (target - masterGain_) / static_cast<float>(frames);
    float gain = masterGain_;
    for (u32 i = 0; i < frames; ++i) {
        for (u32 c = 0; c < kOutputChannels; ++c) {
            const float v = accum_[i * kOutputChannels + c] * gain;
            out[i * kOutputChannels + c] =
                static_cast<i16>(std::lrintf(std::clamp(v, -32768.f, 32767.f)));
        }
        gain += step;
    }
    masterGain_ = target;
    framesMixed_ += frames;
}

}  // namespace vosk
