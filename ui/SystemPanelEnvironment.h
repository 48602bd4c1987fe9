#pragma once
// What the system panels (save/load and configuration) use of the rest of the program, gathered
// so that a test can build one over its own layer manager, counter, settings and save folder.
// ProcessSystemPanelEnvironment binds it to the process; in an environment built by hand an empty
// function does nothing (answering false, null or "cancelled").
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class CSoundDevice;
class FileReader;
class ImageSurface;
class Scene;
class SystemParameters;
class Variable;

struct SystemPanelEnvironment {
    CLayerManager* layers = nullptr;  // required
    // The up-counter of 10 ms ticks the fades read.
    std::atomic<u32>* ticks = nullptr;  // required
    // Loads a "sys" picture by name; false when it is missing or damaged.
    std::function<bool(ImageSurface& surface, const std::string& name)> loadPicture;
    SystemParameters* parameters = nullptr;
    Variable* gameStore = nullptr;
    // Where saved games lie, ending in "/".
    std::string saveFolder;
    // The scene the panel hands its save or load to, and reports accepted settings to.
    std::function<Scene*()> currentScene;
    // Asks for a save's comment, offering the slot's present one (both cp932); nothing when the
    // player cancelled.
    std::function<std::optional<std::string>(const std::string& comment)> askComment;
    // A yes/no question of the string table (its id) with No as the default; true for yes.
    std::function<bool(u32 question)> askYesNo;
    // Tells the player that something failed (a save that could not be written).
    std::function<void(const std::string& text)> reportFailure;

    // For the configuration panel: the sound test clips' archive and device (null: silent), the
    // installed font families, the display's full-screen state and switching it.
    FileReader* sounds = nullptr;
    CSoundDevice* soundDevice = nullptr;
    std::function<std::vector<std::string>()> fontFamilies;
    // The family the message text is drawn with for a face name of the settings (the face
    // that stands in when it is not installed); "" when unknown.
    std::function<std::string(const std::string& face)> fontInUse;
    std::function<bool()> isFullScreen;
    std::function<void(bool fullScreen)> setFullScreen;
    // Holds the mouse for the window while a slider is dragged (releases outside still count).
    std::function<void(bool captured)> captureMouse;
};

// The box that tells the player a save or a load failed, drawn in the game picture.
void ReportSaveLoadFailure(const std::string& text);

// Bound to the process's layer manager, clock, settings, game variables, save folder, scene
// machine, dialogs and display.
SystemPanelEnvironment ProcessSystemPanelEnvironment();

}  // namespace vosk
