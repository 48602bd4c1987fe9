#pragma once
// The pictures of the demo's wide-scroll and talking-picture pages: a wide evening landscape as
// the stage picture (hills, towers and fields, seamless round its width), telegraph poles and a
// hedge as the near picture over it, the carriage window's frame, and Mira as a talking picture.
#include "tools/demo/DemoGame.h"

namespace vosk::demo {

void AddWideScrollPictures(std::map<int, ArchiveContents>& contents);

}  // namespace vosk::demo
