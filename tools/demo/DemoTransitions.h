#pragma once
// The pictures of the demo's tour of the screen transitions (demo/scr/transitions.sc): two
// scenes the tour changes between, dawn and dusk over the water ("bg"), and two rule pictures
// for the rule-shaped fades and wipe, a ring spreading from the centre and diagonal waves
// ("sys").
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddTransitionPictures(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
