/*
 * Holds 16-bit PCM in a byte ring and adds it into the mixer's interleaved stereo float output.
 * The mixer calls MixInto with the buffer's lock held. MixInto derives the target gains from
 * volume and pan, ramps to them from the gains last heard, and picks a 32.32 fixed-point step from
 * the source and output rates. MixFrames then advances position_ and fraction_. MarkCrossings
 * compares the frames advanced with the notify frames and sets notified_, which WaitForNotify
 * consumes. The public calls take the same mutex.
 */
#include "platform/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AudioMixer.h"

namespace vosk {
namespace {

// One whole frame in 32.32 fixed point. A step equal to this means the source and output rates are
// the same.
constexpr u64 kUnitStep = u64{1} << 32;
// Maps the 32-bit fraction of a frame to a value in [0, 1) for interpolation.
constexpr float kFractionScale = 1.0f / 4294967296.0f;

}  // namespace

float AttenuationToGain(i32 hundredthsDb) {
    if (hundredthsDb <= kAudioVolumeSilent) return 0.f;
    if (hundredthsDb >= 0) return 1.f;
    // 10^(dB/20) with dB = hundredths/100. For example, -600 gives 10^-0.3, about 0.501, which is
    // half amplitude at -6 dB.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

AudioBuffer::AudioBuffer(AudioMixer* mixer, const AudioFormat& format, u32 bytes)
    : mixer_(mixer),
      format_(format),
      size_(bytes),
      frames_(bytes / format.BlockAlign()),
      samples_((bytes + 1) / 2, 0) {}

AudioBuffer::~AudioBuffer() {
    // Taken off the mixer's list so the mixer stops mixing a destroyed buffer.
    if (mixer_) mixer_->Unregister(this);
}

bool AudioBuffer::Write(u32 offset, const void* data, u32 length, void* previous) {
    if (offset >= size_ || length > size_) return false;
    std::lock_guard lock(mutex_);
    u8* ring = reinterpret_cast<u8*>(samples_.data());
    const u8* in = static_cast<const u8*>(data);
    u8* old = static_cast<u8*>(previous);
    // What doesn't fit before the end wraps to the start. With size 8, offset 6 and length 4,
    // bytes 6..7 are written, then bytes 0..1.
    const u32 first = std::min(length, size_ - offset);
    if (old) {
        std::memcpy(old, ring + offset, first);
        std::memcpy(old + first, ring, length - first);
    }
    std::memcpy(ring + offset, in, first);
    std::memcpy(ring, in + first, length - first);
    return true;
}

void AudioBuffer::Clear() {
    std::lock_guard lock(mutex_);
    std::fill(samples_.begin(), samples_.end(), i16{0});
}

void AudioBuffer::Play(bool looping) {
    std::lock_guard lock(mutex_);
    // A fresh start drops the old gains so the first mix starts at the target gain with no ramp.
    // Calling Play on a buffer that is already playing keeps the ramp running.
    if (!playing_) gainPrimed_ = false;
    playing_ = true;
    looping_ = looping;
}

void AudioBuffer::Stop() {
    std::lock_guard lock(mutex_);
    playing_ = false;
}

bool AudioBuffer::IsPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

u32 AudioBuffer::GetPlayCursor() const {
    std::lock_guard lock(mutex_);
    return position_ * format_.BlockAlign();
}

bool AudioBuffer::SetPlayCursor(u32 offset) {
    // Offset 0 is accepted even for an empty ring. Any other offset is clamped to the last whole
    // frame.
    if (offset >= size_ && offset != 0) return false;
    std::lock_guard lock(mutex_);
    position_ = frames_ ? std::min(offset / format_.BlockAlign(), frames_ - 1) : 0;
    fraction_ = 0;
    return true;
}

void AudioBuffer::SetVolume(i32 hundredthsDb) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(hundredthsDb, kAudioVolumeSilent, kAudioVolumeFull);
}

i32 AudioBuffer::GetVolume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

void AudioBuffer::SetPan(i32 pan) {
    std::lock_guard lock(mutex_);
    pan_ = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
}

i32 AudioBuffer::GetPan() const {
    std::lock_guard lock(mutex_);
    return pan_;
}

void AudioBuffer::SetFrequency(u32 hz) {
    std::lock_guard lock(mutex_);
    frequency_ = std::min<u32>(hz, 200000);
}

u32 AudioBuffer::GetFrequency() const {
    std::lock_guard lock(mutex_);
    return frequency_ ? frequency_ : format_.rate;
}

void AudioBuffer::SetNotifyPositions(const std::vector<u32>& offsets) {
    std::lock_guard lock(mutex_);
    notifyFrames_.clear();
    for (const u32 offset : offsets) {
        // Offsets outside the ring are dropped. The others are stored as frame indices, rounded
        // down to the start of their frame.
        if (offset < size_) notifyFrames_.push_back(offset / format_.BlockAlign());
    }
}

AudioBuffer::WaitResult AudioBuffer::WaitForNotify(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!notifyCv_.wait_for(lock, timeout, [this] { return woken_ || notified_; })) {
        return WaitResult::kTimedOut;
    }
    // The wake is checked first, so when both are pending the wake is reported and the
    // notification waits for the next call.
    if (woken_) {
        woken_ = false;
        return WaitResult::kWoken;
    }
    notified_ = false;
    return WaitResult::kNotified;
}

void AudioBuffer::Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    notifyCv_.notify_all();
}

void AudioBuffer::ComputeGains(float* left, float* right) const {
    const float gain = AttenuationToGain(volume_);
    // A positive pan attenuates the left channel, a negative one the right.
    *left = gain * AttenuationToGain(-std::max(pan_, 0));
    *right = gain * AttenuationToGain(std::min(pan_, 0));
}

bool AudioBuffer::MixInto(float* out, u32 frames, u32 outputRate) {
    if (!playing_ || frames == 0) return false;
    if (frames_ == 0) {
        // An empty ring mixes nothing. A non-looping buffer stops here, while a looping one keeps
        // its playing flag.
        playing_ = looping_;
        return false;
    }
    float targetL = 0.f;
    float targetR = 0.f;
    ComputeGains(&targetL, &targetR);
    if (!gainPrimed_) {
        gainL_ = targetL;
        gainR_ = targetR;
        gainPrimed_ = true;
    }
    // Ramp from the gains heard last to the new ones over this period, so a change is heard
    // within one period and without a click.
    const float dL = (targetL - gainL_) / static_cast<float>(frames);
    const float dR = (targetR - gainR_) / static_cast<float>(frames);
    const u32 rate = frequency_ ? frequency_ : format_.rate;
    // For example, 22050 Hz played at 44100 gives a step of 2^31, half a frame per output frame.
    // An output rate of 0 falls back to the unit step.
    const u64 step = outputRate ? (static_cast<u64>(rate) << 32) / outputRate : kUnitStep;
    const u32 start = position_;
    const u64 advanced = format_.channels == 1
                             ? MixFrames<1>(out, frames, step, gainL_, gainR_, dL, dR)
                             : MixFrames<2>(out, frames, step, gainL_, gainR_, dL, dR);
    gainL_ = targetL;
    gainR_ = targetR;
    // Crossings are counted from the frame where this mix began.
    return MarkCrossings(start, advanced);
}

template <u32 Channels>
u32 AudioBuffer::MixFrames(float* out, u32 frames, u64 step, float gainL, float gainR, float dL,
                           float dR) {
    const i16* s = samples_.data();
    u32 pos = position_;
    u32 frac = fraction_;
    u64 advanced = 0;
    u32 i = 0;
    while (i < frames) {
        // The block copy runs only at the unit step with no pending fraction. Otherwise each
        // output frame is interpolated one at a time.
        if (step == kUnitStep && frac == 0) {
            // Same rate: a straight run to the end of the ring or of the period.
            const u32 run = std::min(frames - i, frames_ - pos);
            const i16* p = s + static_cast<size_t>(pos) * Channels;
            float* o = out + 2 * static_cast<size_t>(i);
            if (dL == 0.f && dR == 0.f) {
                // Steady gains, the usual case: no ramp to carry from frame to frame.
                for (u32 k = 0; k < run; ++k) {
                    o[2 * k] += static_cast<float>(p[k * Channels]) * gainL;
                    // Index Channels - 1 reads the only sample of a mono frame for both sides, and
                    // the second sample of a stereo frame for the right.
                    o[2 * k + 1] += static_cast<float>(p[k * Channels + Channels - 1]) * gainR;
                }
            } else {
                for (u32 k = 0; k < run; ++k) {
                    const float l = p[k * Channels];
                    const float r = p[k * Channels + Channels - 1];
                    o[2 * k] += l * gainL;
                    o[2 * k + 1] += r * gainR;
                    gainL += dL;
                    gainR += dR;
                }
            }
            i += run;
            pos += run;
            advanced += run;
        } else {
            // The next frame to interpolate toward: at the last frame this wraps to 0 when
            // looping, and otherwise repeats the last frame.
            const u32 next = pos + 1 < frames_ ? pos + 1 : (looping_ ? 0 : pos);
            const float t = static_cast<float>(frac) * kFractionScale;
            const i16* a = s + static_cast<size_t>(pos) * Channels;
            const i16* b = s + static_cast<size_t>(next) * Channels;
            const float l = a[0] + (b[0] - a[0]) * t;
            const float r = a[Channels - 1] + (b[Channels - 1] - a[Channels - 1]) * t;
            out[2 * i] += l * gainL;
            out[2 * i + 1] += r * gainR;
            gainL += dL;
            gainR += dR;
            const u64 sum = static_cast<u64>(frac) + step;
            frac = static_cast<u32>(sum);
            // The carry out of the fraction is the number of whole frames to advance. With step
            // 2^31 this is one frame every second output frame.
            const u32 whole = static_cast<u32>(sum >> 32);
            pos += whole;
            advanced += whole;
            ++i;
        }
        // Past the end, a non-looping buffer stops and rewinds to 0, while a looping one wraps
        // around with a modulo.
        if (pos >= frames_) {
            if (!looping_) {
                playing_ = false;
                position_ = 0;
                fraction_ = 0;
                return static_cast<u32>(std::min<u64>(advanced, frames_));
            }
            pos %= frames_;
        }
    }
    position_ = pos;
    fraction_ = frac;
    // Capped at frames_, so one or more full passes in a period count as crossing every position.
    return static_cast<u32>(std::min<u64>(advanced, frames_));
}

bool AudioBuffer::MarkCrossings(u32 startFrame, u64 advanced) {
    if (notifyFrames_.empty() || advanced == 0) return false;
    bool crossed = advanced >= frames_;
    for (const u32 frame : notifyFrames_) {
        // Forward distance around the ring from the start frame. With 100 frames, a start at 90
        // and a position at 5, the distance is 15, so the position is crossed when 15 or more
        // frames were advanced. Distance 0 (resting on the position at the start) never counts.
        const u32 distance = (frame + frames_ - startFrame) % frames_;
        if (distance > 0 && distance <= advanced) crossed = true;
    }
    if (crossed) notified_ = true;
    return crossed;
}

}  // namespace vosk
