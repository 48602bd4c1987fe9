#pragma once
// The demo game's pictures of the in-game button menu and of the automatic-save notice.
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

// "gameMenuBack.png", "gameMenuBackAuto.png" (172 x 169), the six buttons and
// "nmSystemSave.png", by entry name.
void AddGameMenuPictures(std::map<std::string, std::vector<u8>>& sys);

}  // namespace vosk::demo
