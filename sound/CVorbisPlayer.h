#pragma once
// The player of one sound channel: decodes an Ogg Vorbis entry from memory on a feeder thread
// of its own and streams it into a CSoundBuffer, with the loop model (a main file, an optional
// loop file that loops whole, loop points from ".saf" records), fades driven by the game clock's
// run counter (gameTicks), and the level record that lip animation and the music room follow.
//
// Threads: the feeder decodes, writes and steps fades; the owner (the main thread) starts fades,
// changes volumes and stops. A stop is cooperative: the feeder is asked, woken and joined, and
// the player is always finished afterwards.
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/Types.h"
#include "sound/CSoundBuffer.h"
#include "sound/SoundLoopInfo.h"
#include "sound/VoiceLevelRecord.h"
#include "sound/ovmem.h"

namespace vosk {

class CSoundDevice;
class FileReader;
class TickClock;

// Where players play and what clock their fades follow; null means the process's own.
struct SoundEnvironment {
    CSoundDevice* device = nullptr;
    TickClock* clock = nullptr;
};

class CVorbisPlayer {
  public:
    enum State : i32 { kIdle = 0, kPlaying = 1, kFadingIn = 2, kFadingOut = 3 };
    enum Error : i32 {
        kNoError = 0,
        kErrorEntryNotFound = 1,
        kErrorNoDecoder = 2,  // no reader, or the decoder did not open (also the loop file's)
        kErrorNoDecodeBuffer = 3,
        kErrorNoThread = 4,
        kErrorNotVorbis = 5,
        kErrorNoDevice = 6,
        kErrorNoBuffer = 7,  // the stream's format cannot be played (more than two channels)
    };
    static constexpr u32 kChunkBytes = 4096;
    // Why a player with this error could not play, in a few words ("" for kNoError).
    static const char* DescribeError(i32 error);

    using Environment = SoundEnvironment;

    // Opens and starts playing at once, `startUs` microseconds into the main file (the end for a
    // time past it). The readers stay the caller's and must outlive the player. On any failure
    // the player is finished from the start and Error() says why.
    CVorbisPlayer(FileReader* mainReader, FileReader* loopReader, i32 rate, i32 channels, bool loop,
                  i32 volume, i32 pan, const SoundLoopInfo* mainLoop, Environment environment = {},
                  i64 startUs = 0);
    virtual ~CVorbisPlayer();
    CVorbisPlayer(const CVorbisPlayer&) = delete;
    CVorbisPlayer& operator=(const CVorbisPlayer&) = delete;

    // Rising from the current volume to `target` percent (-1 = 100) by `step` percent every
    // 2 ticks. False when finished or not playing or fading out.
    bool FadeIn(i32 target, i32 step);
    // Falling to silence by `step` percent every `interval` ticks, then the player stops.
    // A fade-out already running is kept (true).
    bool FadeOut(i32 step, i32 interval);
    // A one-percent ramp every `interval` ticks to `target` that ends without stopping.
    void FadeVolumeTo(i32 target, i32 interval);
    // Ends a running fade at its target at once.
    void FinishFade();
    // Stops and joins the feeder; returns at once when finished already.
    void Stop();

    bool IsActive() const { return state_.load() != kIdle; }
    bool IsFinished() const { return finished_.load(); }
    i32 GetState() const { return state_.load(); }
    i32 GetError() const { return error_.load(); }
    // The decoder's position in frames before the chunk being written.
    i64 GetPcmPosition() const { return pcmPosition_.load(); }
    const VorbisStreamInfo& GetStreamInfo() const { return streamInfo_; }
    i32 GetRate() const { return rate_; }
    i32 GetChannels() const { return channels_; }
    i64 GetBytesWritten() const { return bytesWritten_.load(); }

    bool GetNotifyOnFinish() const { return notifyOnFinish_.load(); }
    void SetNotifyOnFinish(bool notify) { notifyOnFinish_ = notify; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // Attaches (or, with null, detaches) the level record of the player and of its buffer, each
    // under its own lock as the feeder uses it: once a detach returns the record may be freed.
    void SetLevelRecord(VoiceLevelRecord* record);
    VoiceLevelRecord* GetLevelRecord() const { return levelRecord_.load(); }

    // Forwarders to the buffer when there is one.
    void SetVolume(i32 percent);
    void SetPan(i32 pan);
    void SetPaused(bool paused);

    // The buffer, null when the player failed before making it.
    CSoundBuffer* GetBuffer() { return buffer_.get(); }
    const CSoundBuffer* GetBuffer() const { return buffer_.get(); }

  private:
    [[nodiscard]] bool Open(FileReader* mainReader, FileReader* loopReader, i32 volume,
                            const SoundLoopInfo* mainLoop, const SoundLoopInfo* loopFileLoop,
                            i64 startUs);
    void Fail(Error error);
    void ThreadEntry();
    void FeedLoop();
    [[nodiscard]] bool WriteChunk(const u8* data, u32 length);
    void Drain();
    void StopSequence();
    void FadeStep();
    void SleepUnlessStopped(std::chrono::milliseconds time);
    // Fades run on the game clock, which no menu or effect resets.
    u32 FadeTicks() const;

    CSoundDevice* device_;
    TickClock* clock_;
    std::thread thread_;
    std::unique_ptr<CSoundBuffer> buffer_;
    std::string name_;
    i32 rate_ = 0;
    i32 channels_ = 0;
    i32 pan_ = 0;
    bool loop_ = false;
    std::atomic<bool> notifyOnFinish_{true};
    FileReader* currentReader_ = nullptr;
    FileReader* mainReader_ = nullptr;
    FileReader* loopReader_ = nullptr;

    std::atomic<bool> finished_{false};
    std::atomic<i32> state_{kIdle};
    std::atomic<i32> error_{kNoError};
    std::atomic<bool> stopRequest_{false};

    // Fade bookkeeping shared by the feeder and the owner.
    std::mutex fadeMutex_;
    bool fadeActive_ = false;
    u32 fadeTimestamp_ = 0;
    i32 fadeInterval_ = 1;

    ovmem decoder_;
    std::unique_ptr<std::array<u8, kChunkBytes>> decodeBuffer_;
    VorbisStreamInfo streamInfo_;
    std::atomic<i64> bytesWritten_{0};
    // Held while the record is attached, detached or told of a stop; never together with the
    // buffer's record lock.
    std::mutex recordMutex_;
    std::atomic<VoiceLevelRecord*> levelRecord_{nullptr};
    std::atomic<i64> pcmPosition_{0};
    SoundLoopInfo mainLoop_;
    SoundLoopInfo loopFileLoop_;
    bool hasLoopFileLoop_ = false;

    // Wakes the feeder from its sleeps on a stop, and the constructor once the feeder runs.
    std::mutex signalMutex_;
    std::condition_variable signal_;
};

}  // namespace vosk
