#pragma once
// The demo game's added edition: its menu "olmenu.png" and hover picture "olmenuOver.png", four
// character panels down the right half and the Load and Return buttons below them, and the
// stage of its first episode. The four episode scripts are demo/scr/H001.sc to H004.sc.
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddAppendMenu(std::map<int, ArchiveContents>& contents);
// "netsdawn.png" (bg), the stage of Tavel's episode (H001.sc): nets drying on the quay before
// sunrise.
void AddEpisodeStage(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
