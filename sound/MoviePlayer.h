#pragma once
// The movie player: plays one movie at a time over the game picture, with its own sound or a
// separate one from the music archive, and holds the caller in a modal loop of its own until the
// movie ends, the player interrupts it (when the caller allows that), or the window closes.
// Afterwards the game variable "movieInterrupted" is 1 after an interruption and absent after a
// movie that played to its end.
//
// The loop takes the main window's messages itself: a fresh key press and release or a mouse
// button interrupts, Alt+F4 is swallowed (no close while a movie plays), a close stops the movie
// and goes back to the window's queue, and everything else gets the window's usual handling.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/StandardFileReader.h"
#include "core/Types.h"
#include "platform/WindowMessages.h"

namespace vosk {

class CLayerManager;
class CSoundDevice;
class FileReader;
class MovieGraph;
class SoundChannelTable;
class Variable;

// What the modal loop needs of the program around it.
class MovieLoopHost {
  public:
    virtual ~MovieLoopHost() = default;
    // The main window's next message, the platform's events taken in first; false when none
    // waits.
    virtual bool NextMessage(WindowMessage* message) = 0;
    // The window's usual handling of a message (accelerators, then the window procedure).
    virtual void Dispatch(const WindowMessage& message) = 0;
    // Puts a message back into the window's queue.
    virtual void Post(const WindowMessage& message) = 0;
    // A pass with no message: shows what changed and waits a little.
    virtual void Idle() = 0;
};

struct MoviePlayerEnvironment {
    CLayerManager* layers = nullptr;
    CSoundDevice* sound = nullptr;
    // The separate sound plays on a channel of this table (null: none plays).
    SoundChannelTable* channels = nullptr;
    // Where "movieInterrupted" is kept (null: nowhere).
    Variable* gameVariables = nullptr;
    // Microseconds of a steady clock; empty: the system's.
    std::function<i64()> wallClockUs;
    std::function<void(const std::string&)> log;
};

struct MovieRequest {
    std::string name;
    // A click or a key ends the movie.
    bool interruptible = true;
    // The movie rectangle in picture coordinates.
    i32 left = 0;
    i32 top = 0;
    i32 width = 1024;
    i32 height = 640;
    // The separate sound (empty: none) from the music archive, with its rate and channels.
    std::string soundName;
    i32 soundRate = 48000;
    i32 soundChannels = 2;
    // The music settings: the movie's sound follows them.
    i32 musicVolume = 100;
    bool musicMuted = false;
};

// How the last movie went, for the log and the tests.
struct MovieRunReport {
    bool interrupted = false;
    bool failed = false;  // the stream broke off
    i64 picturesShown = 0;
    i64 picturesDropped = 0;
    i64 worstDriftUs = 0;
    i64 lengthUs = 0;  // the movie's clock at the end
};

class MoviePlayer {
  public:
    static constexpr char kInterruptedVariable[] = "movieInterrupted";
    // The archive kind the separate sound comes from (the music's).
    static constexpr int kSoundArchiveKind = 5;

    explicit MoviePlayer(MoviePlayerEnvironment environment);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Plays the movie of the reader's open entry (named by `request.name`, whose suffix says
    // what it is: ".mpg", ".mpeg" or ".avi" in any case) until it ends. False, with nothing
    // played, for another suffix or an entry that is no playable movie; the entry is closed
    // when the movie stops.
    bool Play(FileReader* reader, const MovieRequest& request, MovieLoopHost& host);
    // Stops the movie that plays (the loop then ends); true.
    bool Stop();
    bool IsPlaying() const { return playing_; }
    // Pictures of the movie that plays put on the screen so far (0 when none plays).
    i64 PicturesShown() const;
    // One pass of the movie that plays, for a loop that runs inside the modal one while it waits
    // (the popup menu or a question over the movie): the pictures, the clock and the sound go on
    // as in a pass of the modal loop, and at the movie's end its sound ends while its last
    // picture stays. The end and the input stay the modal loop's, once it runs again. Nothing
    // when none plays.
    void KeepPlaying();
    // Moves the movie that plays to `positionUs` microseconds from its start; false when none
    // plays or the movie cannot seek.
    bool Seek(i64 positionUs);
    // The reader of loose files that PlayMovieFromFile plays through.
    StandardFileReader& LooseFiles() { return looseFiles_; }
    // The movie is drawn in picture coordinates, so a moved or resized window needs nothing.
    void UpdateVideoWindow() {}
    const MovieRunReport& LastRun() const { return report_; }

    static bool HasMovieSuffix(const std::string& name);

  private:
    void RunModal(bool interruptible, MovieLoopHost& host);
    // What every pass does, in the modal loop or in one inside it.
    void Pass();
    // False when the loop ends with this message.
    bool HandleMessage(const WindowMessage& message, bool interruptible, MovieLoopHost& host);
    bool Interrupt(bool interruptible);
    void MarkInterrupted();
    int StartSeparateSound(const MovieRequest& request, i64 startUs);
    void StopSeparateSound();
    // After the sound device stood still while the clock went on (the whole program was held),
    // the separate sound starts again at the clock's place.
    void KeepSeparateSoundInStep();
    void Log(const std::string& line) const {
        if (environment_.log) environment_.log(line);
    }

    MoviePlayerEnvironment environment_;
    StandardFileReader looseFiles_;
    std::unique_ptr<MovieGraph> graph_;
    FileReader* reader_ = nullptr;
    bool playing_ = false;
    bool keyFresh_ = false;
    MovieRequest request_;
    // The channel of the separate sound, -1 when none plays.
    int separateChannel_ = -1;
    // The wall clock and the frames the device had mixed at the last pass (-1: none yet).
    i64 lastPassWallUs_ = -1;
    u64 lastPassFramesMixed_ = 0;
    MovieRunReport report_;
};

// Opens `name` in the reader and plays it (a width or height below 0: the screen's); false when
// the entry is missing or cannot be played.
bool PlayMovieFromReader(MoviePlayer& player, FileReader* reader, MovieRequest request,
                         MovieLoopHost& host);
// The same for a loose movie file in `folder` (a movie beside the archives).
bool PlayMovieFromFile(MoviePlayer& player, const std::string& folder, MovieRequest request,
                       MovieLoopHost& host);

}  // namespace vosk
