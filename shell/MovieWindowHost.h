#pragma once
// The main window as the movie player's modal loop sees it: the platform's events become the
// window's messages, messages get the window's usual handling, and each idle pass composes and
// shows what changed, steps the run's made-up input and waits for the next frame or event, at
// the main loop's pace (so made-up input counts passes the same way during a movie).
#include "shell/FramePacer.h"
#include "shell/ShellState.h"
#include "sound/MoviePlayer.h"

namespace vosk {

class WindowMovieHost : public MovieLoopHost {
  public:
    WindowMovieHost();
    bool NextMessage(WindowMessage* message) override;
    void Dispatch(const WindowMessage& message) override;
    void Post(const WindowMessage& message) override;
    void Idle() override;

  private:
    FramePacer pacer_;
};

// The run's movie player as the shell's movie hooks: built by start-up, gone before the sound
// device and the layers. Movies play only from the reader the engine hands over (the "mov"
// archive); one it lacks is not played, whatever file of that name lies beside the archives.
MovieHooks MakeMovieHooks(MoviePlayer& player);

}  // namespace vosk
