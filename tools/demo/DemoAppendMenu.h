#pragma once
// The demo game's added-edition menu: "olmenu.png" and its hover picture "olmenuOver.png", four
// character panels down the right half and the Load and Return buttons below them. The four
// episode scripts are demo/scr/H001.sc to H004.sc.
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddAppendMenu(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
