#pragma once
// What the script engine uses of the rest of the program, gathered so that a test can build an
// engine over its own layer manager, clock, settings, variable stores and script archive.
// ProcessEngineEnvironment reaches the process's own objects; in an environment built by hand an
// empty function does nothing (answering false or null) and a null settings pointer reads every
// setting as its default.
#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"
#include "shell/SceneFactory.h"
#include "stage/effects/EffectServices.h"

namespace vosk {

class CLayerManager;
class LayerDoubleBuffer;
class EngineTicks;
class CSoundDevice;
class FileReader;
class GUIManager;
struct MovieRequest;
class Scene;
class ScreenTransition;
class SoundChannelTable;
class SystemParameters;
class Variable;

struct EngineEnvironment {
    CLayerManager* layers = nullptr;  // required
    // The pairs of layers the picture viewer leaves its pictures in; the game scene empties
    // them when it stops (null: none).
    LayerDoubleBuffer* doubleBuffer = nullptr;
    EngineTicks* ticks = nullptr;     // required
    SystemParameters* parameters = nullptr;
    // The sound channels the engine plays through (null: it plays nothing).
    SoundChannelTable* soundChannels = nullptr;
    Variable* systemStore = nullptr;  // required
    Variable* gameStore = nullptr;    // required
    // The "scr" archive reader, the key its scripts are deciphered with, and the folder of the
    // ".tbr" files (ending in "/").
    FileReader* scripts = nullptr;
    std::string scriptKey;
    std::string saveFolder;

    // The "sys" archive reader and the sound device the game menu's sounds play from (null:
    // silent).
    FileReader* sounds = nullptr;
    CSoundDevice* soundDevice = nullptr;
    // The scene the engine runs in (null: none). The game scene hands its engine itself; the
    // process's binding answers the current scene.
    std::function<Scene*()> currentScene;
    // A system panel (save/load or configuration) is open over the scene.
    std::function<bool()> isPanelOpen;
    // The game window is the foreground window.
    std::function<bool()> isForeground;
    // A key (virtual-key code) is held down now.
    std::function<bool(int vk)> isKeyDown;
    // Ctrl was already down when the window was last activated; cleared once it is released.
    std::function<bool()> ctrlLatched;
    std::function<void()> clearCtrlLatch;
    // The joystick's button state (bit 5 skips).
    std::function<u32()> joystickButtons;
    // An outside skip aid was running at start.
    std::function<bool()> skipAidSeen;
    // Opens the load (0), save (1) or configuration (2) panel; false when none opened.
    std::function<bool(int kind)> openPanel;
    // Shows a script error box (the text, captioned as a script error).
    std::function<void(const std::string&)> errorBox;
    // Tells the player that a save failed (the box the save panel shows).
    std::function<void(const std::string& text)> reportFailure;
    // Queues an on-screen notice picture (from "sys") for a duration in milliseconds.
    std::function<void(const std::string& picture, i32 durationMs)> showNotice;
    // The scene machine's pending slot, and the menus the game scene goes back to.
    std::function<bool()> hasPendingScene;
    std::function<bool(std::unique_ptr<Scene>)> setPendingScene;
    std::function<std::unique_ptr<Scene>(SceneKind)> makeMenu;
    // The script a new game starts (the menus name it); null: "test.sc".
    std::string* startScriptName = nullptr;
    // The thumbnail of the screen for a saved game, and writing it; empty: no thumbnail.
    std::function<bool(const std::string& path)> saveThumbnail;
    // Writes the set of seen pictures ("cgv.dat").
    std::function<void()> saveSeenPictures;
    // Records a picture as seen by the player (the part of the name after its last backslash).
    std::function<void(const std::string& name)> addSeenPicture;
    // Records a picture as seen under its whole name (the set lowers it).
    std::function<void(const std::string& name)> addSeenName;
    // The "mov" archive reader, and playing a movie of a reader in the window until it ends or
    // is interrupted (false: it could not be played); empty: a movie ends at once.
    FileReader* movies = nullptr;
    std::function<bool(FileReader*, const MovieRequest&)> playMovie;
    // Whether a movie plays now, and stopping it (empty: no movie ever plays).
    std::function<bool()> isMoviePlaying;
    std::function<void()> stopMovie;
    // Writes a line to the debug log.
    std::function<void(const std::string&)> log;
    // Gives the screen transition its pictures (the two work pictures and the screen), clock,
    // draw interval and presentation; empty: it never starts.
    std::function<void(ScreenTransition&)> bindTransition;
    // What the screen effects draw with: the effect layer, random numbers, "sys" pictures.
    EffectServices effects;
};

// Every field bound to the process: the global layer manager and clock, the settings installed
// by start-up, the two variable stores, the "scr" archive, the save folder, the scene machine,
// the main window's input state and its panels.
EngineEnvironment ProcessEngineEnvironment();
// The process's binding of a full-screen transition: the two transition pictures, the screen
// picture, the transition clock and the render device that presents each step. The program
// hands it to the gallery's picture viewer too (app/SceneRegistry.cpp).
void BindProcessTransition(ScreenTransition& transition);

}  // namespace vosk
