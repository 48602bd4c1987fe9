#include "sound/MovieGraph.h"

#include <algorithm>
#include <cstdlib>

#include "core/FileReader.h"
#include "sound/MovieScreen.h"
#include "sound/MovieSoundOutput.h"
#include "sound/ReaderMovieInput.h"

namespace vosk {
namespace {

// Units decoded in one pass at most, so one pass never holds the loop for long.
constexpr int kUnitsPerPass = 48;
// Pictures decoded ahead of the clock; more only while the sound needs feeding: up to this far
// ahead of the clock, and never more than the cap. A file may keep its sound more than a second
// of pictures behind them.
constexpr size_t kPicturesAhead = 3;
constexpr size_t kPictureCap = 64;
constexpr i64 kPicturesAheadUs = 2500000;
// Sound that has not moved for this long while it should is not the clock.
constexpr i64 kSoundStallUs = 250000;
constexpr i64 kInterpolateUs = 50000;
// Sound this far behind the clock has stood still with the program or the machine.
constexpr i64 kOutOfStepUs = 200000;
// Sound within this distance of its place on the time line is written where the last ended, so
// that the rounding of the stream's times makes no clicks.
constexpr i64 kPlaceToleranceFrames = MovieSoundOutput::kRate / 50;
// Decoding this far behind the clock jumps to the clock's place.
constexpr i64 kFarBehindUs = 2000000;

i64 SteadyUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

MovieGraph::MovieGraph() = default;

MovieGraph::~MovieGraph() {
    Stop();
}

bool MovieGraph::Open(FileReader& reader, std::string* error) {
    input_ = std::make_unique<ReaderMovieInput>(reader);
    std::string why;
    decoder_ = MovieDecoder::Open(*input_, &why);
    if (!decoder_) {
        if (error) *error = why;
        input_.reset();
        return false;
    }
    return true;
}

bool MovieGraph::Run(const MovieOutputs& outputs) {
    if (!decoder_ || state_ != State::kIdle) return false;
    wallClock_ = outputs.wallClockUs ? outputs.wallClockUs : SteadyUs;
    if (outputs.layers && !outputs.area.IsEmpty()) {
        screen_ = std::make_unique<MovieScreen>(outputs.layers, outputs.area);
        if (!screen_->IsReady() || !decoder_->SetOutputSize(screen_->Width(), screen_->Height()))
            screen_.reset();
    }
    outputs_ = outputs;
    StartSound();
    state_ = State::kRunning;
    // The clock starts once the first pictures and the first sound are at hand, as a graph
    // runs once its renderers hold their first samples.
    prerolling_ = true;
    DecodeAhead();
    prerolling_ = false;
    clockUs_ = 0;
    clockWallUs_ = WallUs();
    if (sound_) StartRing();
    return true;
}

void MovieGraph::StartSound() {
    if (sound_) sound_->Stop();
    sound_.reset();
    ringStartUs_ = -1;
    lastHeard_ = -1;
    if (!decoder_->Info().hasAudio) return;
    sound_ = std::make_unique<MovieSoundOutput>(outputs_.sound);
    if (sound_->IsReady())
        sound_->SetVolume(outputs_.attenuation);
    else
        sound_.reset();
}

void MovieGraph::StopSound() {
    if (sound_) sound_->Stop();
}

bool MovieGraph::SeekUs(i64 us) {
    if (state_ != State::kRunning || !decoder_->SeekUs(us)) return false;
    ended_ = finished_ = false;
    events_.clear();
    error_.clear();
    pendingSound_.clear();
    pendingOffset_ = 0;
    // The sound queued in the ring belongs to the old place: a fresh ring starts at the new one.
    StartSound();
    clockUs_ = std::max<i64>(us, 0);
    clockWallUs_ = WallUs();
    decodedUs_ = clockUs_;
    return true;
}

void MovieGraph::Stop() {
    if (sound_) sound_->Stop();
    sound_.reset();
    screen_.reset();
    if (state_ != State::kIdle) state_ = State::kStopped;
}

i64 MovieGraph::WallUs() const {
    return wallClock_ ? wallClock_() : SteadyUs();
}

i64 MovieGraph::CurrentPositionUs() {
    const i64 wall = WallUs();
    // The wall clock goes on from the last reading, through any time the program stood still.
    i64 clock = clockUs_ + std::max<i64>(wall - clockWallUs_, 0);
    if (sound_ && sound_->IsPlaying()) {
        const i64 heard = sound_->FramesHeard();
        if (heard != lastHeard_) {
            lastHeard_ = heard;
            lastHeardWallUs_ = wall;
        }
        const i64 since = wall - lastHeardWallUs_;
        // Sound that stopped moving (a device that halts) leaves the clock to the wall clock.
        if (since <= kSoundStallUs) {
            // The mixer moves the cursor a period at a time: the wall clock fills in between.
            const i64 soundUs = ringStartUs_ +
                                heard * 1000000 / static_cast<i64>(MovieSoundOutput::kRate) +
                                std::min(since, kInterpolateUs);
            if (soundUs + kOutOfStepUs < clock) {
                // The sound stood still while the clock went on: it starts again at the
                // clock's place rather than hold the movie behind it.
                StartSound();
            } else {
                clock = std::max(clockUs_, soundUs);
            }
        }
    }
    clockUs_ = clock;
    clockWallUs_ = wall;
    return clock;
}

i64 MovieGraph::StopPositionUs() const {
    return decoder_ ? decoder_->Info().durationUs : -1;
}

bool MovieGraph::Over() {
    if (finished_) return true;
    const i64 end = StopPositionUs();
    return end >= 0 && !PicturesLeft() && CurrentPositionUs() >= end;
}

void MovieGraph::Service() {
    if (state_ != State::kRunning || finished_) return;
    CatchUp(CurrentPositionUs());
    DecodeAhead();
    PresentDue(CurrentPositionUs());
    if (!error_.empty()) return Finish(Event::kErrorAbort);
    if (ended_ && decoder_->QueuedPictures() == 0 && SoundUsedUp()) Finish(Event::kComplete);
}

void MovieGraph::CatchUp(i64 now) {
    if (ended_ || decodedUs_ < 0 || now - decodedUs_ < kFarBehindUs) return;
    // Decoding every picture on the way would take as long again: the decoder starts afresh at
    // the key frame before the clock's place. A file that cannot seek is decoded through.
    if (!decoder_->SeekUs(now)) return;
    pendingSound_.clear();
    pendingOffset_ = 0;
    decodedUs_ = now;
}

void MovieGraph::DecodeAhead() {
    for (int i = 0; i < kUnitsPerPass && !ended_; ++i) {
        if (!FlushSound() || !WantsMore()) return;
        switch (decoder_->Next()) {
            case MovieDecoder::Unit::kAudio:
                decodedUs_ = std::max(decodedUs_, decoder_->TimeUs());
                if (sound_) {
                    pendingSound_ = decoder_->Samples();
                    pendingOffset_ = 0;
                    pendingUs_ = decoder_->TimeUs();
                }
                break;
            case MovieDecoder::Unit::kVideo:
                decodedUs_ = std::max(decodedUs_, decoder_->TimeUs());
                break;
            case MovieDecoder::Unit::kEnd:
                ended_ = true;
                break;
            case MovieDecoder::Unit::kError:
                ended_ = true;
                error_ = decoder_->LastError().empty() ? "damaged stream" : decoder_->LastError();
                break;
        }
    }
    (void)FlushSound();
}

bool MovieGraph::WantsMore() {
    const size_t queued = decoder_->QueuedPictures();
    if (queued < kPicturesAhead) return true;
    if (!sound_ || queued >= kPictureCap || sound_->Room() == 0) return false;
    return decoder_->QueuedPictureUs(queued - 1) - clockUs_ < kPicturesAheadUs;
}

i64 MovieGraph::RingFrameFor(i64 us) const {
    return (us - ringStartUs_) * static_cast<i64>(MovieSoundOutput::kRate) / 1000000;
}

bool MovieGraph::FlushSound() {
    if (!sound_ || pendingOffset_ >= pendingSound_.size()) return true;
    constexpr i64 kRate = MovieSoundOutput::kRate;
    // A fresh ring's time line begins where the clock stands as its first sound is written (at
    // the movie's start while the first samples are gathered); it plays from then on.
    if (sound_->FramesWritten() == 0) ringStartUs_ = prerolling_ ? 0 : CurrentPositionUs();
    const i64 left = static_cast<i64>(pendingSound_.size() - pendingOffset_) / 2;
    const i64 at =
        RingFrameFor(pendingUs_ + static_cast<i64>(pendingOffset_ / 2) * 1000000 / kRate);
    const i64 gap = at - sound_->FramesWritten();
    if (gap < -kPlaceToleranceFrames) {
        // Too late for its place: what the cursor has passed is not heard.
        pendingOffset_ += static_cast<size_t>(std::min(-gap, left)) * 2;
        if (pendingOffset_ >= pendingSound_.size()) return true;
    } else if (gap > kPlaceToleranceFrames) {
        // Early for its place: silence until then.
        const u32 padded = sound_->Write(nullptr, static_cast<u32>(std::min<i64>(gap, kRate)));
        StartRing();
        if (padded < gap) return false;
    }
    const u32 frames = static_cast<u32>((pendingSound_.size() - pendingOffset_) / 2);
    pendingOffset_ +=
        static_cast<size_t>(sound_->Write(pendingSound_.data() + pendingOffset_, frames)) * 2;
    StartRing();
    return pendingOffset_ >= pendingSound_.size();
}

void MovieGraph::StartRing() {
    if (!prerolling_ && sound_->FramesWritten() > 0) sound_->Start();
}

void MovieGraph::PresentDue(i64 now) {
    // Late pictures go unseen: only the newest one that is due is converted.
    while (decoder_->QueuedPictures() > 1 && decoder_->QueuedPictureUs(1) <= now) {
        decoder_->DropPicture();
        ++dropped_;
    }
    const i64 due = decoder_->QueuedPictureUs(0);
    if (due < 0 || due > now) return;
    worstDriftUs_ = std::max(worstDriftUs_, std::abs(now - due));
    ++shown_;
    if (!screen_) {
        decoder_->DropPicture();
        return;
    }
    if (decoder_->ConvertPicture(screen_->Pixels(), screen_->Pitch())) screen_->Present();
}

bool MovieGraph::SoundUsedUp() {
    if (!sound_) return true;
    if (!ended_ || pendingOffset_ < pendingSound_.size()) return false;
    return sound_->FramesHeard() >= sound_->FramesWritten();
}

void MovieGraph::Finish(Event event) {
    finished_ = true;
    events_.push_back(event);
    // Whatever loop goes on drawing the last picture (a menu over the movie), the ring must not
    // go round again with the movie's last sound.
    StopSound();
}

bool MovieGraph::TakeEvent(Event* event) {
    if (events_.empty()) return false;
    if (event) *event = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace vosk
