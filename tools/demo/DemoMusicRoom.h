#pragma once
// The demo game's music room: a piece for every row the room shows on its two pages. The first
// three are chord loops, each at a sample rate of its own (44,100, 22,050 and 32,000 Hz, so the
// room's times must follow each stream's rate); the other twenty-nine are short tunes of a few
// seconds, each from a seed of its own. Then the two page pictures with their titles and hover
// pictures, the digit strips, the note mark and the meter strip.
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddMusicRoom(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
