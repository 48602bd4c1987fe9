#pragma once
// The process-wide state of the shell and the interface above it, held in one object. Its members
// are built in the order the start-up needs them (the screen layout first, the services the
// start-up road fills last) and go in the reverse order at exit. Code reaches them as
// App().member; the libraries below the shell keep theirs behind one GetX() accessor each.
// Main thread only.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "core/ArchiveSet.h"
#include "core/StandardFileReader.h"
#include "core/TickClock.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "platform/MessageQueue.h"
#include "shell/MainWindow.h"
#include "shell/SceneMachine.h"
#include "shell/ScreenLayout.h"
#include "shell/ShellState.h"

namespace vosk {

class GUIPointer;
class RenderDevice;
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

// How long the pointer has been left alone: set to kIdleUnits on every move and click, counted
// down by the process clock; at 0 the full-screen window hides the pointer.
struct PointerIdle {
    // 3 s.
    static constexpr u32 kIdleUnits = 300;
    std::atomic<u32> countdown{0};
    // Built with the process clock first, so the clock outlives the listing.
    TickCounterSet counters{GetTickClock(), {}, {&countdown}};
};

// What start-up builds around the render device (shell/RenderSetup.h) besides the device: empty
// until then and after the device goes.
struct RenderPictures {
    // The screen picture (1024 x 640, 32 bits) composition draws into.
    ImageSurface screen;
    // The two work pictures of the screen transitions.
    ImageSurface transition[2];
    // A 1 x 1 transparent picture for a missing or hidden frame.
    ImageSurface blank;
    // The layer at priority 930000 that the effects draw into; the title menu hides it.
    LayerEntry effectLayer;
};

// The sound output's volume kept while the minimised window silences it (shell/PrimaryVolume.h).
struct MutedVolume {
    bool muted = false;
    int saved = 0;
};

struct AppGlobals {
    ScreenLayout screenLayout = MakeScreenLayout(5);
    // The window's texts and the flags of the window and the exit road.
    ShellState shell;
    // What the main window's resizing remembers from one sizing message to the next.
    PointerIdle pointerIdle;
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
    MutedVolume mutedVolume;
    // What start-up makes its render device with; null: the window's own (shell/RenderDevice.h).
    std::unique_ptr<RenderDevice> (*renderDeviceMaker)() = nullptr;
    // The ten archive readers of the run, by kind (core/ArchiveSet.h lists the kinds); start-up
    // opens them.
    ArchiveSet archives;
    // The loose files beside the archives, which a few pictures may come from; start-up opens it
    // with the archives.
    StandardFileReader looseFiles;
    // The main window's queue.
    MessageQueue messages;
    RenderPictures render;
    // The running, pending and stashed scenes and the open panel. Last, so that at exit the
    // scenes go while everything they reach is still there.
    SceneMachine scenes;
};

// Built on first use, which the start-up makes the first thing it does.
AppGlobals& App();

}  // namespace vosk
