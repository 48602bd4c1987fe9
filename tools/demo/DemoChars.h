#pragma once
// The demo game's character layers: two small figures for ".char" (Pim, and Tove with three
// expressions numbered for a frame sequence) and a motion picture for ".animation" (gulls
// crossing the sky with a glint on the water), all in the "st" archive.
#include "tools/demo/DemoGame.h"

namespace vosk::demo {

// Where the figures stand when they have come in: script x and the height of their feet above
// the screen's bottom (on the message window's top edge).
inline constexpr i32 kPimX = 70;
inline constexpr i32 kToveX = 960;
inline constexpr i32 kFigureFeet = 212;

// Entry name to file: "pim.png", "tove0001.png" to "tove0003.png", and "gulls\gulls.mmv" with
// its pictures beside it.
ArchiveContents CharacterPictures();
void AddCharacterPictures(ArchiveContents& st);

}  // namespace vosk::demo
