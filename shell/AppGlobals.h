#pragma once
// The process-wide state of the shell and the interface above it, held in one object. Its members
// are built in the order the start-up needs them (the screen layout first, the services the
// start-up road fills last) and go in the reverse order at exit. Code reaches them as
// App().member; the libraries below the shell keep theirs behind one GetX() accessor each.
// Main thread only.
#include <map>
#include <string>

#include "shell/MainWindow.h"
#include "shell/ScreenLayout.h"
#include "shell/ShellState.h"
#include "shell/WindowSizing.h"

namespace vosk {

class GUIPointer;
class SystemParameters;

// Where the program lives and where it keeps its per-user files; all three end in "/".
struct ProgramFolders {
    std::string programPath;    // the program file
    std::string programFolder;  // its folder
    std::string saveFolder;     // the save folder (shell/SaveFolder.h)
};

// The two speaker-name tables (shell/SpeakerNames.h).
struct SpeakerTables {
    std::map<std::string, int> index;
    std::map<std::string, std::string> pairs;
    // The first line of "names.txt".
    std::string header;
};

struct AppGlobals {
    ScreenLayout screenLayout = MakeScreenLayout(5);
    // The window's texts and the flags of the window and the exit road.
    ShellState shell;
    // What the main window's resizing remembers from one sizing message to the next.
    WindowSizing windowSizing;
    // The name of the script the next game scene starts: the title writes "test.sc", the extras
    // and scene-memory menus their replay scripts, and the game scene reads it when it starts.
    std::string startScriptName;
    ProgramFolders folders;
    SpeakerTables speakers;
    // What the shell asks of the movie player; empty hooks answer "no movie".
    MovieHooks movieHooks;
    // The settings object of the run: start-up builds it after the save folder and sets it here;
    // null before that and after the exit road destroyed it, so callers outside the start-up road
    // check for it. Not owned.
    SystemParameters* parameters = nullptr;
    // The main window's pointer as the widgets see it; null (headless widget tests) leaves the
    // pointer unread and capture and moves undone. Not owned.
    GUIPointer* pointer = nullptr;
    // The objects of the start-up road, published while they live. Not owned.
    ShellServices services;
};

// Built on first use, which the start-up makes the first thing it does.
AppGlobals& App();

}  // namespace vosk
