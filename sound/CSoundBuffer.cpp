/*
 * Streams 16-bit sound into a ring buffer split into equal segments, written one segment at a time
 * so the writer stays behind the play cursor. WriteSegment fills the current segment;
 * CompleteSegment moves the writer on, updates the voice level record and starts playback once the
 * writer reaches the last segment. After that, WriteSegment blocks on the output's segment
 * notifications whenever the next segment still holds unheard sound. Volume state is guarded by
 * volumeMutex_, the level record by recordMutex_, and WaitUntilFed waits on fedCv_ until the
 * writer has caught up or has nothing to do.
 */
#include "sound/CSoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/CSoundDevice.h"
#include "sound/VolumeAttenuationTable.h"

namespace vosk {
namespace {

// Waits between segments: short while a fade runs so its steps keep their pace.
constexpr std::chrono::milliseconds kFadeWait{10};
// The wait when no fade runs; a timeout makes WriteSegment return 0 and leaves the retry to its
// caller.
constexpr std::chrono::milliseconds kIdleWait{1000};

// Reads little-endian signed 16-bit samples; an odd last byte is skipped, and widening to i32 lets
// -32768 add 32768.
u32 SumAbsSamples(const u8* bytes, u32 length) {
    u32 sum = 0;
    for (u32 i = 0; i + 1 < length; i += 2) {
        const i32 sample = static_cast<i16>(static_cast<u16>(bytes[i] | bytes[i + 1] << 8));
        sum += static_cast<u32>(sample < 0 ? -sample : sample);
    }
    return sum;
}

// Appends the heard bytes to the record's meter ring, wrapping at its end.
void CopyToMeterRing(VoiceLevelRecord& record, const u8* bytes, u32 length) {
    std::lock_guard lock(record.ringLock);
    if (!record.ring || record.ringSize <= 0) return;
    const u32 size = static_cast<u32>(record.ringSize);
    u32 pos = static_cast<u32>(std::clamp(record.ringWritePos, 0, record.ringSize - 1));
    // At most one ring's length is copied, taken from the start of bytes: with a ring of 8,
    // position 6 and 5 bytes, 2 go to 6 and 3 to 0, leaving the position at 3.
    const u32 count = std::min(length, size);
    u32 copied = 0;
    while (copied < count) {
        const u32 n = std::min(count - copied, size - pos);
        std::memcpy(record.ring + pos, bytes + copied, n);
        copied += n;
        pos = (pos + n) % size;
    }
    record.ringWritePos = static_cast<i32>(pos);
    record.ringTotal += static_cast<i32>(count);
}

}  // namespace

CSoundBuffer::~CSoundBuffer() {
    Release();
}

bool CSoundBuffer::Create(CSoundDevice* device, i32 rate, i32 channels) {
    Release();
    started_ = false;
    paused_ = false;
    stopped_ = false;
    bytesInSegment_ = 0;
    if (!device || !device->IsReady()) return false;
    // Only mono or stereo; the bytes-per-second figure below assumes two bytes a sample.
    if (channels < 1 || channels > 2 || rate < 1) return false;
    const AudioFormat format{static_cast<u32>(rate), static_cast<u32>(channels)};
    output_ = device->Mixer().CreateBuffer(format, kBufferBytes);
    if (!output_) return false;
    std::vector<u32> positions;
    // A notification at each segment start is what wakes WriteSegment when the cursor crosses into
    // a new segment.
    for (i32 i = 0; i < kSegmentCount; ++i) positions.push_back(static_cast<u32>(i * kSegmentSize));
    output_->SetNotifyPositions(positions);
    bytesPerSecond_ = rate * channels * 2;
    mono_ = channels == 1;
    writeSegment_ = 0;
    // The writer starts at 0 and playback starts when it reaches this last segment, so every other
    // segment is full first.
    playSegment_ = kSegmentCount - 1;
    bytesLeftInSegment_ = kSegmentSize;
    lastSeenPlaySegment_ = -1;
    levelSum_ = 0;
    drainCountdown_ = 0;
    {
        std::lock_guard lock(volumeMutex_);
        muted_ = false;
        masterPercent_ = 100;
        volumePercent_ = 100;
    }
    created_ = true;
    ApplyVolume();
    return true;
}

void CSoundBuffer::Release() {
    if (!output_) return;
    output_->Stop();
    output_.reset();
    created_ = false;
    started_ = false;
    NotifyFed();
}

bool CSoundBuffer::SetVolume(i32 percent) {
    if (!created_) return false;
    {
        std::lock_guard lock(volumeMutex_);
        volumePercent_ = std::clamp(percent, 0, 100);
    }
    ApplyVolume();
    return true;
}

// Unlike SetVolume this stores without a created buffer, but Create later resets master to 100 and
// clears the mute.
void CSoundBuffer::SetMasterVolume(i32 percent) {
    {
        std::lock_guard lock(volumeMutex_);
        masterPercent_ = std::clamp(percent, 0, 100);
    }
    ApplyVolume();
}

void CSoundBuffer::SetMuted(bool muted) {
    {
        std::lock_guard lock(volumeMutex_);
        muted_ = muted;
    }
    ApplyVolume();
}

void CSoundBuffer::ApplyVolume() {
    if (!output_) return;
    i32 effective = 0;
    {
        std::lock_guard lock(volumeMutex_);
        // Master 50 and volume 80 give 40, the index into the attenuation table; muting gives 0.
        effective = std::clamp(masterPercent_ * volumePercent_ / 100, 0, 100);
        if (muted_) effective = 0;
    }
    output_->SetVolume(VolumeAttenuationTable()[effective]);
}

void CSoundBuffer::SetPan(i32 pan) {
    if (output_) output_->SetPan(PanToDirectSound(pan));
}

i32 CSoundBuffer::GetVolumePercent() const {
    std::lock_guard lock(volumeMutex_);
    return volumePercent_;
}

i32 CSoundBuffer::GetMasterPercent() const {
    std::lock_guard lock(volumeMutex_);
    return masterPercent_;
}

i32 CSoundBuffer::GetAttenuation() const {
    return output_ ? output_->GetVolume() : kAudioVolumeSilent;
}

void CSoundBuffer::SetFadeTarget(i32 percent) {
    fade_.SetTarget(percent);
}

u32 CSoundBuffer::WriteSegment(const u8* data, u32 length) {
    // Nothing is written and 0 returned without an output, while paused, or for empty data.
    if (!output_ || paused_ || length == 0) return 0;
    if (started_ && writeSegment_ == playSegment_) {
        // Every segment holds sound not yet heard: wait until the cursor enters a new one.
        i32 segment = 0;
        do {
            const auto wait = fade_.IsDone() ? kIdleWait : kFadeWait;
            // Any result but a notification gives up with 0 written; notices for the segment
            // already seen are waited past.
            if (output_->WaitForNotify(wait) != AudioBuffer::WaitResult::kNotified) return 0;
            segment = static_cast<i32>(output_->GetPlayCursor() / kSegmentSize);
        } while (segment == lastSeenPlaySegment_);
        lastSeenPlaySegment_ = playSegment_ = segment;
        freeSegments_ = writeSegment_ - playSegment_;
        if (freeSegments_ < 0) freeSegments_ += kSegmentCount;
    }
    // Never past the current segment's end, so longer data is written in part and the caller sends
    // the rest.
    const u32 n = std::min<u32>(length, static_cast<u32>(bytesLeftInSegment_));
    const u32 offset = static_cast<u32>(writeSegment_ * kSegmentSize + bytesInSegment_);
    VoiceLevelRecord* record = levelRecord_.load();
    // The output copies the written bytes into heard_ only when a level record is attached, for
    // measuring.
    if (!output_->Write(offset, data, n, record ? heard_.data() : nullptr)) return 0;
    if (record) MeasureHeard(heard_.data(), n);
    bytesInSegment_ += static_cast<i32>(n);
    bytesLeftInSegment_ -= static_cast<i32>(n);
    drainCountdown_ = std::max(drainCountdown_ - static_cast<i32>(n), 0);
    if (bytesLeftInSegment_ == 0) CompleteSegment();
    return n;
}

void CSoundBuffer::SetLevelRecord(VoiceLevelRecord* record) {
    // recordMutex_ keeps the record from being swapped while MeasureHeard or CompleteSegment use
    // it.
    std::lock_guard lock(recordMutex_);
    levelRecord_.store(record);
}

void CSoundBuffer::MeasureHeard(const u8* heard, u32 length) {
    levelSum_ += SumAbsSamples(heard, length);
    std::lock_guard lock(recordMutex_);
    VoiceLevelRecord* record = levelRecord_.load();
    if (record && record->meterEnabled.load()) CopyToMeterRing(*record, heard, length);
}

void CSoundBuffer::CompleteSegment() {
    bytesLeftInSegment_ = kSegmentSize;
    bytesInSegment_ = 0;
    {
        std::lock_guard lock(recordMutex_);
        if (VoiceLevelRecord* record = levelRecord_.load()) {
            // The mean absolute sample of the segment, which holds kSegmentSize / 2 two-byte
            // samples; counter and fresh tell readers a new level is there.
            record->level = levelSum_ / (kSegmentSize / 2);
            record->counter.fetch_add(1);
            record->fresh = 1;
        }
    }
    levelSum_ = 0;
    writeSegment_ = (writeSegment_ + 1) % kSegmentCount;
    // Fifteen segments hold sound: start hearing them.
    if (!started_ && writeSegment_ == playSegment_) StartPlayback();
    // Only a whole segment moves the writer: waiters are told then, not at every write.
    NotifyFed();
}

void CSoundBuffer::StartPlayback() {
    if (!output_ || started_) return;
    // From the start of segment 0, the first one written.
    output_->SetPlayCursor(0);
    // Paused at the moment of start: marked started but silent until SetPaused(false) calls Play.
    if (!paused_) output_->Play(true);
    started_ = true;
    NotifyFed();
}

void CSoundBuffer::Stop() {
    if (output_) {
        output_->Stop();
        output_->SetPlayCursor(0);
    }
    started_ = false;
    stopped_ = true;
    NotifyFed();
}

void CSoundBuffer::SetPaused(bool paused) {
    if (!output_ || paused_ == paused) return;
    paused_ = paused;
    NotifyFed();
    // Before playback starts only the flag changes; StartPlayback reads it.
    if (!started_) return;
    if (paused) {
        output_->Stop();
    } else {
        output_->Play(true);
    }
}

bool CSoundBuffer::IsPlaying() const {
    return output_ && output_->IsPlaying();
}

void CSoundBuffer::Wake() {
    if (output_) output_->Wake();
}

bool CSoundBuffer::IsFed() const {
    // Nothing to wait for when not created, stopped or paused; before start the writer is still
    // filling, so it is not fed.
    if (!created_ || stopped_ || paused_) return true;
    if (!started_) return false;
    // The writer may fill up to the segment the cursor is in. Until the cursor first leaves
    // segment 0 that limit is still the start's: the segment before 0.
    i32 limit = static_cast<i32>(output_->GetPlayCursor() / kSegmentSize);
    if (lastSeenPlaySegment_ < 0 && limit == 0) limit = playSegment_;
    return writeSegment_ == limit;
}

void CSoundBuffer::NotifyFed() {
    std::lock_guard lock(fedMutex_);
    fedCv_.notify_all();
}

bool CSoundBuffer::WaitUntilFed(std::chrono::milliseconds bound) {
    std::unique_lock lock(fedMutex_);
    // Returns the predicate's result: false only when the bound passes while still unfed.
    return fedCv_.wait_for(lock, bound, [this] { return IsFed(); });
}

}  // namespace vosk
