#pragma once
// What the message panel uses of the rest of the program, gathered so that a test can build a
// panel over its own layer manager, settings, speaker table and clock. A null pointer or an
// empty function stands for the process's object.
#include <functional>
#include <string>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class SystemParameters;
class EngineTicks;

struct MessagePanelEnvironment {
    // The compositor of the panel's layers; null: the global one.
    CLayerManager* layers = nullptr;
    // The picture archive slot of interface pictures ("sys").
    int pictureSlot = 4;
    // The settings (font name, shadow, play mode, window colour); null: those start-up installed,
    // and without any the panel keeps its defaults.
    SystemParameters* parameters = nullptr;
    // The speaker's row in the name-plate picture, -1 when not listed; empty: "names.txt".
    std::function<int(const std::string&)> findSpeaker;
    // The first line of "names.txt": that speaker leaves the lip-sync speaker as it was; null:
    // the one start-up read.
    const std::string* speakerHeader = nullptr;
    // The counters the text escapes reset; null: the process's (GetEngineTicks).
    EngineTicks* ticks = nullptr;
};

}  // namespace vosk
