#pragma once
// One movie from open to stop: the decoder reading the archive entry, the pictures going to the
// movie screen and the sound to the mixer, kept in step by the movie's clock. The clock runs on
// the wall clock from the start and follows the movie's sound while that is heard; pictures
// that come after their time are dropped. The sound is laid on the clock's time line: sound that
// comes too late for its place is dropped, and a gap before sound that comes early is silence.
// When the sound falls behind the clock (the program, or the whole machine, stood still), it
// starts again where the clock is, and decoding that has fallen far behind jumps ahead, so the
// movie catches up and still ends at its length.
//
// Nothing runs by itself: the modal loop calls Service once per pass, which presents the picture
// that is due, keeps the sound ahead of the play cursor and queues the events. Main thread only.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "platform/MovieDecoder.h"

namespace vosk {

class CLayerManager;
class CSoundDevice;
class FileReader;
class MovieScreen;
class MovieSoundOutput;
class ReaderMovieInput;

struct MovieOutputs {
    CLayerManager* layers = nullptr;  // null: the pictures are decoded and not shown
    CSoundDevice* sound = nullptr;    // null or not ready: silent, on the wall clock
    // The movie rectangle in picture coordinates.
    Rect area;
    // The movie's own sound, in hundredths of a decibel.
    i32 attenuation = 0;
    // Microseconds of a steady clock; empty: the system's.
    std::function<i64()> wallClockUs;
};

class MovieGraph {
  public:
    enum class State { kIdle, kRunning, kStopped };
    enum class Event { kComplete, kErrorAbort };

    MovieGraph();
    ~MovieGraph();
    MovieGraph(const MovieGraph&) = delete;
    MovieGraph& operator=(const MovieGraph&) = delete;

    // Opens the movie of the reader's open entry; the reader must stay open until Stop. False,
    // with the reason in `error`, when the entry is no movie that can be played.
    [[nodiscard]] bool Open(FileReader& reader, std::string* error);
    // Starts the clock, the screen and the sound.
    bool Run(const MovieOutputs& outputs);
    // Takes the screen and the sound away; the graph can only be dropped afterwards.
    void Stop();
    State GetState() const { return state_; }

    // Microseconds on the movie's clock.
    i64 CurrentPositionUs();
    // Goes on from `us` microseconds into the movie, the clock there too; false (nothing
    // changed) unless running on a movie that can seek.
    bool SeekUs(i64 us);
    // The end in microseconds, -1 when the file does not say.
    i64 StopPositionUs() const;
    const MovieInfo* Info() const { return decoder_ ? &decoder_->Info() : nullptr; }
    // Microseconds of the wall clock the movie's clock runs on.
    i64 WallUs() const;

    // Whether pictures may still come: false once the stream has ended and every decoded
    // picture was shown or skipped.
    bool PicturesLeft() const { return !ended_ || (decoder_ && decoder_->QueuedPictures() > 0); }
    // Whether the movie is over: it finished, or its last picture was shown and the clock has
    // reached the end the file gives.
    bool Over();
    // Silences the movie's own sound for good (the movie is over, its pictures may stay).
    void StopSound();

    // One pass of the modal loop.
    void Service();
    // The oldest waiting event; false when none waits.
    bool TakeEvent(Event* event);
    // Why the movie ended in an error (empty otherwise).
    const std::string& Error() const { return error_; }

    // Measures of the run: pictures shown and skipped as late, the largest distance between a
    // shown picture's time and the clock, in microseconds.
    i64 PicturesShown() const { return shown_; }
    i64 PicturesDropped() const { return dropped_; }
    i64 WorstDriftUs() const { return worstDriftUs_; }

  private:
    // Decodes until the sound is ahead and a few pictures wait, or the stream ends.
    void DecodeAhead();
    bool WantsMore();
    // Hands waiting sound to the ring at its place on the clock's time line; false while some
    // is left over.
    [[nodiscard]] bool FlushSound();
    // The ring's frame for a time of the movie.
    i64 RingFrameFor(i64 us) const;
    // Plays the ring once it holds sound (not while the clock waits for its first samples).
    void StartRing();
    // Decoding far behind the clock goes on from the clock's place instead.
    void CatchUp(i64 now);
    void PresentDue(i64 now);
    bool SoundUsedUp();
    // A fresh ring, whose time line begins with the first sound written to it.
    void StartSound();
    void Finish(Event event);

    std::unique_ptr<ReaderMovieInput> input_;
    std::unique_ptr<MovieDecoder> decoder_;
    std::unique_ptr<MovieScreen> screen_;
    std::unique_ptr<MovieSoundOutput> sound_;
    std::vector<i16> scratch_;
    std::vector<i16> pendingSound_;
    size_t pendingOffset_ = 0;
    std::deque<Event> events_;
    std::function<i64()> wallClock_;
    MovieOutputs outputs_;
    State state_ = State::kIdle;
    bool ended_ = false;
    bool finished_ = false;
    bool prerolling_ = false;
    // The clock's last reading and the wall clock's then.
    i64 clockUs_ = 0;
    i64 clockWallUs_ = 0;
    // The movie's time at the ring's first frame; -1 until sound was written to it.
    i64 ringStartUs_ = -1;
    // The movie's time of the first frame of the waiting sound.
    i64 pendingUs_ = 0;
    // The latest time of a decoded picture or sound.
    i64 decodedUs_ = -1;
    i64 lastHeard_ = -1;
    i64 lastHeardWallUs_ = 0;
    i64 shown_ = 0;
    i64 dropped_ = 0;
    i64 worstDriftUs_ = 0;
    std::string error_;
};

}  // namespace vosk
