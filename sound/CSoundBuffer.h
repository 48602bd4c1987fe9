#pragma once
// The streaming buffer of one player: a ring of sixteen 8,192-byte segments on the mixer that the
// player's feeder fills segment by segment while the play cursor follows. Playback starts once
// fifteen segments hold sound; from then on every write waits until the cursor has left the
// segment it replaces, and the bytes it replaces (the sound just heard) feed the level record
// and its meter ring.
//
// WriteSegment runs on the feeder thread; the volume, pan, pause, fade and wake calls may come
// from any thread.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/Types.h"
#include "platform/AudioBuffer.h"
#include "sound/SoundFade.h"
#include "sound/VoiceLevelRecord.h"

namespace vosk {

class CSoundDevice;

class CSoundBuffer {
  public:
    static constexpr i32 kSegmentCount = 16;
    static constexpr i32 kSegmentSize = 8192;
    static constexpr u32 kBufferBytes = kSegmentCount * kSegmentSize;

    CSoundBuffer() = default;
    ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // A silent, stopped buffer of 16-bit PCM at `rate` with 1 or 2 channels; false when the
    // device is not ready or the format is not playable.
    [[nodiscard]] bool Create(CSoundDevice* device, i32 rate, i32 channels);
    void Release();
    bool IsCreated() const { return created_.load(); }

    // Volume in percent: scaled by the master percent, silent while muted, through the volume
    // table. False unless created.
    bool SetVolume(i32 percent);
    void SetMasterVolume(i32 percent);
    void SetMuted(bool muted);
    void SetPan(i32 pan);
    i32 GetVolumePercent() const;
    i32 GetMasterPercent() const;
    // The attenuation the buffer is heard at, in hundredths of a decibel.
    i32 GetAttenuation() const;

    // Takes up to `length` bytes into the current segment; 0 when nothing can be taken now
    // (paused, every segment waiting to be heard, or woken).
    u32 WriteSegment(const u8* data, u32 length);
    void StartPlayback();
    // Halts, rewinds and marks the buffer not playing.
    void Stop();
    // Pausing keeps the cursor and the volume; resuming plays on from there.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_.load(); }
    // Whether the mixer is playing it now.
    bool IsPlaying() const;
    // Whether playback has been started (and not stopped since).
    bool HasStarted() const { return started_.load(); }
    // Cuts a wait of WriteSegment short.
    void Wake();

    SoundFade& Fade() { return fade_; }
    // While a fade runs: its new target (a lower one while falling takes effect at once).
    void SetFadeTarget(i32 percent);

    // Under the buffer's record lock, as every use of the record on the feeder thread: once a
    // detach (null) has returned, the old record is not touched again and its owner may free it.
    void SetLevelRecord(VoiceLevelRecord* record);
    VoiceLevelRecord* GetLevelRecord() const { return levelRecord_.load(); }

    // Bytes still to write before the end of a stream has been heard.
    void SetDrainCountdown(i32 bytes) { drainCountdown_ = bytes; }
    i32 GetDrainCountdown() const { return drainCountdown_; }

    // Waits until the feeder has written every segment it may write before the cursor moves on
    // (or the buffer is paused, stopped or released): pulling up to one segment from the mixer
    // then hears exactly the written stream. For callers that pump the mixer by hand.
    bool WaitUntilFed(std::chrono::milliseconds bound);
    // The same condition, asked without waiting.
    bool IsFed() const;

    AudioBuffer* Output() { return output_.get(); }

  private:
    void ApplyVolume();
    void MeasureHeard(const u8* heard, u32 length);
    void CompleteSegment();
    void NotifyFed();

    std::unique_ptr<AudioBuffer> output_;
    std::atomic<bool> created_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopped_{false};
    i32 bytesPerSecond_ = 0;
    bool mono_ = false;

    mutable std::mutex volumeMutex_;
    i32 masterPercent_ = 100;
    i32 volumePercent_ = 100;
    bool muted_ = false;

    SoundFade fade_;
    // Held while the record is attached, detached or used. Lock order: this one first, then the
    // record's ringLock (the meter copy); nothing takes them the other way round.
    std::mutex recordMutex_;
    std::atomic<VoiceLevelRecord*> levelRecord_{nullptr};

    // Feeder-side state.
    std::atomic<i32> writeSegment_{0};
    std::atomic<i32> playSegment_{kSegmentCount - 1};
    std::atomic<i32> lastSeenPlaySegment_{-1};
    i32 bytesInSegment_ = 0;
    i32 bytesLeftInSegment_ = kSegmentSize;
    i32 freeSegments_ = 0;
    u32 levelSum_ = 0;
    i32 drainCountdown_ = 0;
    std::array<u8, kSegmentSize> heard_{};

    std::mutex fedMutex_;
    std::condition_variable fedCv_;
};

}  // namespace vosk
