#pragma once
// The system panels' pictures and test sounds of the demo game: the save/load pages (both
// editions' looks), the selection frame, the empty-slot picture, the page buttons and page
// indicators, and the configuration panel with its knob, marks and the three test sounds.
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

void AddSystemPanels(std::map<std::string, std::vector<u8>>& sys);

}  // namespace vosk::demo
