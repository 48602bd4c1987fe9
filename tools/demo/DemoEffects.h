#pragma once
// The pictures and sounds the screen effects of the demo story draw and ring: flakes and petals,
// the breath puff, the level-crossing lamps and bell, a cut-in picture with its sound.
#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddEffectPictures(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
