#pragma once
// The demo game's stage pictures, drawn by the builder: a night sky, a wide quay with two extra
// pictures over it (moored boats, swaying lamps), a railing in front, two stand pictures, and the
// definition file of the first stand with a blinking eye part and a talking mouth part.
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

// The stage text that shows them all: sky ":" quay "," boats "," lamps "+" railing.
inline constexpr char kDemoStageText[] =
    "stagesky.png:quay.png,quayboats.png,quaylamps.png+railing.png";

// Entry name to PNG file: the pictures of the "bg" archive.
std::map<std::string, std::vector<u8>> StageBackgroundPictures();
// Entry name to file: the stand pictures and the definition file of the "st" archive.
std::map<std::string, std::vector<u8>> StageStandPictures();
// Entry name to file: Mira in another dress as a talking picture of the "st" archive, with the
// definition file a talking picture reads (frame name, then group).
std::map<std::string, std::vector<u8>> TalkingPortraitPictures();

}  // namespace vosk::demo
