#pragma once
// What the in-game button menu uses of the rest of the program, gathered so that a test can
// build one over its own layer manager and counter. Its owner, the script engine, binds it
// through GameMenuHost; in an environment built by hand an empty function does nothing
// (answering false).
#include <atomic>
#include <functional>
#include <string>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class CSoundDevice;
class FileReader;
class ImageSurface;

struct GameMenuEnvironment {
    CLayerManager* layers = nullptr;  // required
    // The up-counter of 10 ms ticks the growing, shrinking and glowing read and reset.
    std::atomic<u32>* ticks = nullptr;  // required
    // The "sys" archive slot of the pictures, and its reader and the device for the sounds
    // (null: silent).
    int pictureSlot = 4;
    // Loads a picture by name; empty: from the archive of pictureSlot.
    std::function<bool(ImageSurface& surface, const std::string& name)> loadPicture;
    FileReader* soundReader = nullptr;
    CSoundDevice* soundDevice = nullptr;
    // The settings read: "playMode" (auto play offered instead of skip), "muteSE", "volumeSE".
    std::function<bool()> autoPlayMode;
    std::function<bool()> soundMuted;
    std::function<i32()> soundVolume;
    // The game variable "prohibitSaveLoad" exists.
    std::function<bool()> saveLoadProhibited;
    // The engine's side: a command 0..4 was chosen; the pointer reached the corner while the
    // engine was busy; the menu starts opening.
    std::function<void(i32 command)> runCommand;
    std::function<void()> menuWanted;
    std::function<void()> menuOpening;
};

// The menu's owner as the menu sees it: the script engine implements it, so the menu never
// needs the engine's own type.
class GameMenuHost {
  public:
    virtual ~GameMenuHost() = default;
    // Bound to the owner's clock, settings, game variables and commands, the process's sound
    // device and "sys" archive, and `layers`.
    virtual GameMenuEnvironment GameMenuEnvironmentFor(CLayerManager* layers) = 0;
};

}  // namespace vosk
