#include "sound/MovieSoundOutput.h"

#include <algorithm>
#include "sound/CSoundDevice.h"

namespace vosk {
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
}

u32 MovieSoundOutput::Room() {
    if (!ring_) return 0;
    Advance();
    const i64 queued = written_ - heard_;
    return static_cast<u32>(std::max<i64>(kRingFrames - kGuardFrames - 1 - queued, 0));
}

u32 MovieSoundOutput::Write(const i16* samples, u32 frames) {
    const u32 n = std::min(frames, Room());
    if (n == 0 || !samples) return 0;
    const u32 at = static_cast<u32>(written_ % kRingFrames);
    (void)ring_->Write(at * kBlock, samples, n * kBlock);
    written_ += n;
    (void)ring_->Write(static_cast<u32>(written_ % kRingFrames) * kBlock, silence_.data(),
                       static_cast<u32>(silence_.size()));
    return n;
}

i64 MovieSoundOutput::FramesHeard() {
    Advance();
    return heard_;
}

}  // namespace vosk
