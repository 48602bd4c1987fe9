#pragma once
// The message panel's pictures of the demo game, under the names the panel loads from "sys":
// the window of each mode, the pause marks, the icon glyphs, the speakers' name plates and the
// five buttons (with the fourth button's second look).
#include <string>
#include <vector>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

// Every panel picture but the name plates.
void AddPanelPictures(ArchiveContents& sys);
// "charnames.png": one 96 x 32 plate per speaker, in the order of "names.txt" (its first line
// is a header, lines end with CR); nothing when the list names nobody.
void AddNamePlates(ArchiveContents& sys);
// The names of a "names.txt" as the panel numbers them.
std::vector<std::string> SpeakerNames(const std::vector<u8>& namesFile);

}  // namespace vosk::demo
