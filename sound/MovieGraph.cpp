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
// Pictures decoded ahead of the clock; more only while the sound needs feeding, up to the cap.
constexpr size_t kPicturesAhead = 3;
constexpr size_t kPictureCap = 32;
// Sound that has not moved for this long while it should counts as stopped.
constexpr i64 kSoundStallUs = 250000;
constexpr i64 kInterpolateUs = 50000;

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
    anchorWallUs_ = lastHeardWallUs_ = WallUs();
    state_ = State::kRunning;
    return true;
}

void MovieGraph::StartSound() {
    if (sound_) sound_->Stop();
    sound_.reset();
    audioMaster_ = false;
    if (!decoder_->Info().hasAudio) return;
    sound_ = std::make_unique<MovieSoundOutput>(outputs_.sound);
    if (sound_->IsReady()) {
        sound_->SetVolume(outputs_.attenuation);
        audioMaster_ = true;
    } else {
        sound_.reset();
    }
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
    audioStartUs_ = -1;
    lastHeard_ = -1;
    anchorUs_ = std::max<i64>(us, 0);
    anchorWallUs_ = lastHeardWallUs_ = WallUs();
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
    if (audioMaster_ && sound_) {
        const i64 heard = sound_->FramesHeard();
        if (heard != lastHeard_) {
            lastHeard_ = heard;
            lastHeardWallUs_ = wall;
        }
        const i64 since = wall - lastHeardWallUs_;
        // The mixer moves the cursor a period at a time: the wall clock fills in between.
        const i64 soundUs = std::max<i64>(audioStartUs_, 0) +
                            heard * 1000000 / static_cast<i64>(MovieSoundOutput::kRate) +
                            std::min(since, kInterpolateUs);
        anchorUs_ = std::max(anchorUs_, soundUs);
        anchorWallUs_ = wall;
        // Sound that stopped moving (used up, or a device that halts) hands over to the wall
        // clock, which goes on from there.
        if (since > kSoundStallUs) audioMaster_ = false;
        return anchorUs_;
    }
    return anchorUs_ + (wall - anchorWallUs_);
}

i64 MovieGraph::StopPositionUs() const {
    return decoder_ ? decoder_->Info().durationUs : -1;
}

void MovieGraph::Service() {
    if (state_ != State::kRunning || finished_) return;
    DecodeAhead();
    if (sound_ && sound_->FramesWritten() > 0) sound_->Start();
    PresentDue(CurrentPositionUs());
    if (!error_.empty()) return Finish(Event::kErrorAbort);
    if (ended_ && decoder_->QueuedPictures() == 0 && SoundUsedUp()) Finish(Event::kComplete);
}

void MovieGraph::DecodeAhead() {
    for (int i = 0; i < kUnitsPerPass && !ended_; ++i) {
        if (!FlushSound() || !WantsMore()) return;
        switch (decoder_->Next()) {
            case MovieDecoder::Unit::kAudio:
                if (audioStartUs_ < 0) audioStartUs_ = decoder_->TimeUs();
                if (sound_) {
                    pendingSound_ = decoder_->Samples();
                    pendingOffset_ = 0;
                }
                break;
            case MovieDecoder::Unit::kVideo:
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
    return sound_ && queued < kPictureCap && sound_->Room() > 0;
}

bool MovieGraph::FlushSound() {
    if (!sound_ || pendingOffset_ >= pendingSound_.size()) return true;
    const u32 frames = static_cast<u32>((pendingSound_.size() - pendingOffset_) / 2);
    pendingOffset_ +=
        static_cast<size_t>(sound_->Write(pendingSound_.data() + pendingOffset_, frames)) * 2;
    return pendingOffset_ >= pendingSound_.size();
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
}

bool MovieGraph::TakeEvent(Event* event) {
    if (events_.empty()) return false;
    if (event) *event = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace vosk
