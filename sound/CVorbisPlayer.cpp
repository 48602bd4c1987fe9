/*
 * Plays an Ogg Vorbis stream through a CSoundBuffer, decoding it on a feeder thread of its own.
 * The constructor checks the device and reader, then Open sets up the decoder, probes the stream's
 * rate and channels, creates the buffer and starts the thread. FeedLoop decodes chunk by chunk and
 * pushes each chunk through WriteChunk, switching once to the loop file at the end of the main
 * one. It then runs Drain so the tail is heard, and StopSequence silences the buffer. Other
 * threads start fades under fadeMutex_, which the feeder steps, and request stops through
 * stopRequest_ and signal_.
 */
#include "sound/CVorbisPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

#include "core/FileReader.h"
#include "core/TickClock.h"
#include "sound/CSoundDevice.h"

namespace vosk {
namespace {

// Pause between write attempts while the ring is full; SleepUnlessStopped ends it early on a stop.
constexpr std::chrono::milliseconds kFullBufferSleep{10};
// Upper bound on Open's wait for the feeder to start.
constexpr std::chrono::seconds kStartWait{1};

}  // namespace

// Phrases for log lines; kNoError maps to an empty string.
const char* CVorbisPlayer::DescribeError(i32 error) {
    switch (error) {
        case kNoError:
            return "";
        case kErrorEntryNotFound:
            return "the file is not in the archive";
        case kErrorNoDecoder:
            return "the file cannot be read as Ogg Vorbis";
        case kErrorNoDecodeBuffer:
            return "no memory to decode it";
        case kErrorNoThread:
            return "its feeder thread did not start";
        case kErrorNotVorbis:
            return "the file is not an Ogg Vorbis stream";
        case kErrorNoDevice:
            return "there is no sound device";
        case kErrorNoBuffer:
            return "its format cannot be played (more than two channels)";
        default:
            return "an unknown error";
    }
}

CVorbisPlayer::CVorbisPlayer(FileReader* mainReader, FileReader* loopReader, i32 rate, i32 channels,
                             bool loop, i32 volume, i32 pan, const SoundLoopInfo* mainLoop,
                             Environment environment, i64 startUs)
    : device_(environment.device ? environment.device : &GetSoundDevice()),
      clock_(environment.clock ? environment.clock : &GetTickClock()),
      rate_(rate),
      channels_(channels),
      pan_(pan),
      loop_(loop) {
    // A failure here only records error_ and finished_; no thread starts, and later calls see
    // finished_ set.
    if (!device_->IsReady()) {
        Fail(kErrorNoDevice);
        return;
    }
    if (!mainReader) {
        Fail(kErrorNoDecoder);
        return;
    }
    (void)Open(mainReader, loopReader, volume, mainLoop, nullptr, startUs);
}

CVorbisPlayer::~CVorbisPlayer() {
    // Stop joins the feeder before the buffer it writes to is destroyed.
    Stop();
    buffer_.reset();
    decoder_.Close();
}

void CVorbisPlayer::Fail(Error error) {
    error_ = error;
    finished_ = true;
}

bool CVorbisPlayer::Open(FileReader* mainReader, FileReader* loopReader, i32 volume,
                         const SoundLoopInfo* mainLoop, const SoundLoopInfo* loopFileLoop,
                         i64 startUs) {
    mainReader_ = mainReader;
    loopReader_ = loopReader;
    if (!decoder_.Open(mainReader, loop_, mainLoop)) {
        Fail(kErrorNoDecoder);
        return false;
    }
    if (mainLoop) mainLoop_ = *mainLoop;
    if (loopFileLoop) {
        loopFileLoop_ = *loopFileLoop;
        hasLoopFileLoop_ = true;
    }
    pcmPosition_ = 0;
    decodeBuffer_.reset(new (std::nothrow) std::array<u8, kChunkBytes>());
    if (!decodeBuffer_) {
        Fail(kErrorNoDecodeBuffer);
        return false;
    }
    streamInfo_ = VorbisStreamInfo{};
    // Rate and channels now come from the stream itself and replace the values given to the
    // constructor.
    streamInfo_.channels = channels_;
    if (!ProbeVorbisStream(mainReader, &streamInfo_)) {
        Fail(kErrorNotVorbis);
        return false;
    }
    rate_ = streamInfo_.rate;
    channels_ = streamInfo_.channels;
    // The multiplication comes first in 64 bits, so 1,500,000 µs at 44,100 Hz gives 66,150 frames
    // with no loss.
    if (startUs > 0 && !decoder_.SeekToFrame(startUs * rate_ / 1000000)) {
        Fail(kErrorNoDecoder);
        return false;
    }
    buffer_ = std::make_unique<CSoundBuffer>();
    if (!buffer_->Create(device_, rate_, channels_)) {
        // A failed Create on a device that is still ready means the format was refused.
        Fail(device_->IsReady() ? kErrorNoBuffer : kErrorNoDevice);
        return false;
    }
    buffer_->SetVolume(volume);
    buffer_->SetPan(pan_);
    // std::thread throws std::system_error when no thread can be started.
    try {
        thread_ = std::thread(&CVorbisPlayer::ThreadEntry, this);
    } catch (const std::system_error&) {
        Fail(kErrorNoThread);
        return false;
    }
    // Wait until the feeder runs, so that a fade can be started right away.
    std::unique_lock lock(signalMutex_);
    // The predicate covers a feeder that has reached kPlaying and one that has already finished.
    // After one second Open returns true anyway.
    signal_.wait_for(lock, kStartWait, [this] { return state_ != kIdle || finished_; });
    return true;
}

void CVorbisPlayer::ThreadEntry() {
    FeedLoop();
    {
        std::lock_guard lock(signalMutex_);
        // finished_ is set under signalMutex_, so Open's wait predicate cannot miss it.
        finished_ = true;
    }
    signal_.notify_all();
}

void CVorbisPlayer::FeedLoop() {
    currentReader_ = mainReader_;
    {
        std::lock_guard lock(signalMutex_);
        state_ = kPlaying;
    }
    signal_.notify_all();
    bool ended = false;
    while (!stopRequest_) {
        FadeStep();
        const i64 position = decoder_.PcmTell();
        pcmPosition_ = position < 0 ? 0 : position;
        const ovmem::Chunk chunk =
            decoder_.DecodeChunk(decodeBuffer_->data(), kChunkBytes, &stopRequest_);
        if (stopRequest_) break;
        if (chunk.bytes > 0 && !WriteChunk(decodeBuffer_->data(), chunk.bytes)) break;
        if (chunk.endOfData) {
            // After the switch currentReader_ is no longer mainReader_, so this branch runs only
            // once. The loop file is opened as looping.
            if (loop_ && currentReader_ == mainReader_ && loopReader_) {
                currentReader_ = loopReader_;
                // The buffer keeps the main file's format: a loop file in another one would
                // play as noise.
                if (decoder_.Open(loopReader_, true, hasLoopFileLoop_ ? &loopFileLoop_ : nullptr) &&
                    decoder_.Info().channels == channels_ && decoder_.Info().rate == rate_) {
                    continue;
                }
                // The sound already written is still drained.
                error_ = kErrorNoDecoder;
                ended = true;
                break;
            }
            // After a jump more data can follow, so feeding goes on.
            if (chunk.jumped) continue;
            ended = true;
            break;
        }
        // Nothing came, nothing was dropped and no jump was made: nothing more will come.
        if (chunk.bytes == 0 && !chunk.jumped && !chunk.error) {
            ended = true;
            break;
        }
    }
    // Drain runs only on a natural end, so a stop stays prompt; StopSequence always runs.
    if (ended && !stopRequest_) Drain();
    StopSequence();
}

bool CVorbisPlayer::WriteChunk(const u8* data, u32 length) {
    u32 done = 0;
    while (done < length && !stopRequest_) {
        // One call can take fewer bytes than asked, so the loop keeps going, and FadeStep runs on
        // each pass so fades advance while the ring is full.
        const u32 n = buffer_->WriteSegment(data + done, length - done);
        if (n == 0) SleepUnlessStopped(kFullBufferSleep);
        done += n;
        bytesWritten_ += n;
        FadeStep();
    }
    return !stopRequest_;
}

void CVorbisPlayer::Drain() {
    // A stream too short to fill the ring has not started yet.
    if (bytesWritten_ > 0) buffer_->StartPlayback();
    if (!buffer_->HasStarted()) return;
    decodeBuffer_->fill(0);
    // A whole ring of silence: the last write then waits until the cursor has left the last
    // segment that holds sound, so the end of the stream is heard in full.
    buffer_->SetDrainCountdown(CSoundBuffer::kSegmentCount * CSoundBuffer::kSegmentSize);
    while (buffer_->GetDrainCountdown() > 0 && !stopRequest_) {
        if (buffer_->WriteSegment(decodeBuffer_->data(), kChunkBytes) == 0) {
            SleepUnlessStopped(kFullBufferSleep);
        }
        FadeStep();
    }
}

void CVorbisPlayer::StopSequence() {
    {
        // The record's counter is bumped and its level cleared under recordMutex_, so
        // SetLevelRecord cannot swap the record in the middle.
        std::lock_guard lock(recordMutex_);
        if (VoiceLevelRecord* record = levelRecord_.load()) {
            record->counter.fetch_add(1);
            record->level = 0;
            record->fresh = 0;
        }
    }
    if (buffer_ && buffer_->IsCreated()) {
        buffer_->SetVolume(0);
        buffer_->Stop();
    }
    // From kIdle, FadeIn and FadeOut refuse to start.
    state_ = kIdle;
}

u32 CVorbisPlayer::FadeTicks() const {
    return clock_->gameTicks.load();
}

void CVorbisPlayer::FadeStep() {
    std::lock_guard lock(fadeMutex_);
    SoundFade& fade = buffer_->Fade();
    if (fadeActive_) {
        const u32 now = FadeTicks();
        // The absolute difference holds even if ticks read lower than the stamp. Example: interval
        // 2, stamp 100: a step comes at tick 102, not 101.
        const i64 elapsed = std::llabs(static_cast<i64>(now) - static_cast<i64>(fadeTimestamp_));
        if (elapsed >= fadeInterval_) {
            if (!fade.IsDone() && !buffer_->IsPaused()) buffer_->SetVolume(fade.Step());
            if (fade.IsDone()) {
                fadeActive_ = false;
                if (state_ == kFadingOut) {
                    // The feeder's loop then exits at its next check, without a drain.
                    stopRequest_ = true;
                } else if (state_ == kFadingIn) {
                    state_ = kPlaying;
                }
            }
            fadeTimestamp_ = now;
        }
    }
    // No fade: the feeder may wait long between segments.
    if (!fadeActive_) fade.MarkDone();
}

void CVorbisPlayer::SleepUnlessStopped(std::chrono::milliseconds time) {
    std::unique_lock lock(signalMutex_);
    // Stop sets stopRequest_ under this mutex before notifying, so the predicate cannot miss the
    // wake-up.
    signal_.wait_for(lock, time, [this] { return stopRequest_.load(); });
}

bool CVorbisPlayer::FadeIn(i32 target, i32 step) {
    if (finished_ || !buffer_) return false;
    std::lock_guard lock(fadeMutex_);
    // A repeated FadeIn while fading in is accepted without restarting the fade.
    if (state_ == kFadingIn) return true;
    if (state_ != kPlaying && state_ != kFadingOut) return false;
    // A negative target means 100 and larger ones are capped: -1 and 150 both give 100, and 40
    // stays 40.
    const i32 to = target < 0 ? 100 : std::min(target, 100);
    buffer_->Fade().StartRising(buffer_->GetVolumePercent(), to, step);
    // A zero stamp lets the first step come at the feeder's next FadeStep once the ticks reach 2.
    fadeTimestamp_ = 0;
    fadeInterval_ = 2;
    state_ = kFadingIn;
    fadeActive_ = true;
    if (buffer_->HasStarted()) buffer_->Wake();
    return true;
}

bool CVorbisPlayer::FadeOut(i32 step, i32 interval) {
    if (finished_ || !buffer_) return false;
    std::lock_guard lock(fadeMutex_);
    // A fade-out can take over from a running fade-in, and the reverse is also allowed.
    if (state_ == kFadingOut) return true;
    if (state_ != kPlaying && state_ != kFadingIn) return false;
    buffer_->Fade().StartFalling(buffer_->GetVolumePercent(), step);
    fadeTimestamp_ = 0;
    fadeInterval_ = interval;
    state_ = kFadingOut;
    fadeActive_ = true;
    buffer_->Wake();
    return true;
}

void CVorbisPlayer::FadeVolumeTo(i32 target, i32 interval) {
    if (!buffer_) return;
    std::lock_guard lock(fadeMutex_);
    const i32 to = std::clamp(target, 0, 100);
    // Unlike FadeIn and FadeOut, this leaves state_ and fadeTimestamp_ as they are.
    if (!buffer_->Fade().RampTo(to, buffer_->GetVolumePercent())) return;
    fadeInterval_ = interval;
    fadeActive_ = true;
    buffer_->Wake();
}

void CVorbisPlayer::FinishFade() {
    if (!buffer_) return;
    std::lock_guard lock(fadeMutex_);
    SoundFade& fade = buffer_->Fade();
    // Jumps straight to the end volume of an unfinished fade.
    if (!fade.IsDone()) buffer_->SetVolume(fade.Finish());
}

void CVorbisPlayer::Stop() {
    if (buffer_) {
        FinishFade();
        // Example: after the fade is finished, 80 percent becomes 40.
        buffer_->SetVolume(buffer_->GetVolumePercent() / 2);
    }
    if (!finished_) {
        {
            std::lock_guard lock(signalMutex_);
            stopRequest_ = true;
        }
        signal_.notify_all();
        if (buffer_) buffer_->Wake();
    }
    // The join is skipped when Stop runs on the feeder itself, since a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CVorbisPlayer::SetLevelRecord(VoiceLevelRecord* record) {
    {
        std::lock_guard lock(recordMutex_);
        levelRecord_ = record;
    }
    // The buffer's own lock, taken after the player's is let go: the two never nest.
    if (buffer_) buffer_->SetLevelRecord(record);
}

void CVorbisPlayer::SetVolume(i32 percent) {
    if (buffer_) buffer_->SetVolume(percent);
}

void CVorbisPlayer::SetPan(i32 pan) {
    // The pan is stored so that Open can apply it to a buffer it creates.
    pan_ = pan;
    if (buffer_) buffer_->SetPan(pan);
}

void CVorbisPlayer::SetPaused(bool paused) {
    if (buffer_) buffer_->SetPaused(paused);
}

}  // namespace vosk
