#pragma once
// The demo game's extras: the extras menu ("memories.png" and its hover picture), the picture
// gallery's page pictures, list and thumbnails ("cgmode0*.png", "cgmode0list.txt",
// "cgpage001.png", "cgthumb\ev00N.png"), the scene-memory menu ("memscene.png" and its hover
// picture) in "sys", and the event pictures the gallery shows ("ev00N*.png") in "bg". The first
// event picture is wider than the screen, so the viewer scrolls it.
#include <map>

#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoGame.h"

namespace vosk::demo {

// The ink of the caption an event picture writes at its top left, above the stands and clear of
// the message window.
inline constexpr Colour kCaptionInk{236, 232, 220, 255};

void AddExtras(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
