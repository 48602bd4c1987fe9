#pragma once
// The demo game's music room: three tracks of the room's table, each at a sample rate of its own
// (44,100, 22,050 and 32,000 Hz, so the room's times must follow each stream's rate), the two
// page pictures with their hover pictures, the digit strips, the note mark and the meter strip.
// The room's other rows name tracks the demo does not have; choosing one plays nothing.
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddMusicRoom(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
