#pragma once
// The state the shell keeps for the whole run: the flags of the main window and the exit road,
// the texts of the window, and the hooks through which the shell reaches the movie player.
// Main thread only.
#include <functional>
#include <string>

#include "core/Types.h"

namespace vosk {

class FileReader;
struct MovieRequest;

struct ShellState {
    // The window is active; mouse input is ignored while it is not.
    bool active = false;
    // Ctrl was down when the window was last activated (the engine's skip key reads it).
    bool ctrlAtActivation = false;
    // The popup menu is being tracked.
    bool popupOpen = false;
    // Closing has been confirmed, or "Exit Program" was chosen.
    bool closing = false;
    bool notMinimised = true;
    // The exit routine has stored the window placement.
    bool exitSaved = false;
    // A close that had to wait (a movie was playing, or a termination signal came): the main
    // loop posts the close again and it goes through without asking.
    bool quitRequested = false;
    bool cursorHidden = false;
    // Another program held the "tolnskip" lock at start: the engine's skip aid is on.
    bool skipAidSeen = false;
    // "-dd" on the command line: the render device presents without its device layer.
    bool directDrawOnly = false;
    // The exit status when the scenes end the run: not 0 when the title could not be built from
    // the game's archives, which a launcher must learn as it does of an archive that is missing.
    int exitStatus = 0;
    // The window title (string 103), the class name (string 111), the version label.
    std::string title;
    std::string className;
    std::string versionLabel = "Ver.1.00";
};

// What the shell asks of the movie player. Empty hooks answer "no movie".
struct MovieHooks {
    // Plays a movie of the reader's archive in the window until it ends; false when it could not
    // be played.
    std::function<bool(FileReader*, const MovieRequest&)> play;
    std::function<bool()> isPlaying;
    // Pictures the playing movie has put on the screen.
    std::function<i64()> picturesShown;
    std::function<void()> stop;
    // One pass of the playing movie from a loop that holds its own (a menu or a question).
    std::function<void()> keepPlaying;
    std::function<void()> updateVideoWindow;
};

bool IsMoviePlaying();
// A movie plays and has put a picture on the screen.
bool IsMovieShowing();
void StopMovie();
// Lets a playing movie go on while a loop of the shell's own holds the movie's loop: the movie
// does not stand still and end late behind a menu or a question. Nothing when none plays.
void KeepMoviePlaying();

}  // namespace vosk
