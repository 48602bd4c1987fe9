#include "sound/MovieSoundOutput.h"

#include <algorithm>
#include <array>

#include "sound/CSoundDevice.h"

namespace vosk {
namespace {

constexpr u32 kSilenceFrames = 4096;
const std::array<i16, kSilenceFrames * 2> kSilence{};

}  // namespace

MovieSoundOutput::MovieSoundOutput(CSoundDevice* device) {
    if (!device || !device->IsReady()) return;
    ring_ = device->Mixer().CreateBuffer(AudioFormat{kRate, 2}, kRingFrames * kBlock);
}

MovieSoundOutput::~MovieSoundOutput() {
    Stop();
}

void MovieSoundOutput::SetVolume(i32 attenuation) {
    if (ring_) ring_->SetVolume(attenuation);
}

void MovieSoundOutput::Start() {
    if (!ring_ || ring_->IsPlaying()) return;
    ring_->Play(true);
}

void MovieSoundOutput::Stop() {
    if (ring_) ring_->Stop();
}

void MovieSoundOutput::Advance() {
    if (!ring_) return;
    const u32 cursor = ring_->GetPlayCursor() / kBlock;
    const u32 moved = (cursor + kRingFrames - lastCursorFrame_) % kRingFrames;
    lastCursorFrame_ = cursor;
    heard_ += moved;
    // The cursor ran past the written sound into the silence: the sound resumes where the
    // cursor is now.
    if (heard_ > written_) written_ = heard_;
    SilenceAhead();
}

// What the cursor has heard lies a ring's length ahead of it again: it becomes silence before
// the cursor comes round to it.
void MovieSoundOutput::SilenceAhead() {
    const i64 end = heard_ + kRingFrames;
    for (i64 at = std::max(written_, silentUntil_); at < end;) {
        const u32 frames = static_cast<u32>(std::min<i64>(end - at, kSilenceFrames));
        (void)ring_->Write(static_cast<u32>(at % kRingFrames) * kBlock, kSilence.data(),
                           frames * kBlock);
        at += frames;
    }
    silentUntil_ = std::max(silentUntil_, end);
}

u32 MovieSoundOutput::Room() {
    if (!ring_) return 0;
    Advance();
    const i64 queued = written_ - heard_;
    return static_cast<u32>(std::max<i64>(kQueueFrames - queued, 0));
}

u32 MovieSoundOutput::Write(const i16* samples, u32 frames) {
    const u32 n = std::min(frames, Room());
    if (n == 0) return 0;
    // Beyond the written sound the ring is silent already.
    if (samples)
        (void)ring_->Write(static_cast<u32>(written_ % kRingFrames) * kBlock, samples, n * kBlock);
    written_ += n;
    return n;
}

i64 MovieSoundOutput::FramesHeard() {
    Advance();
    return heard_;
}

}  // namespace vosk
