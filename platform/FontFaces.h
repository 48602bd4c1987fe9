#pragma once
// The font faces installed on the system, as fontconfig knows them.
#include <string>
#include <vector>

namespace vosk {

struct InstalledFontFace {
    std::string family;         // the family's first (usually English) name, UTF-8
    bool outline = false;       // a scalable outline font (TrueType, OpenType)
    bool proportional = false;  // variable pitch; false for monospaced and character-cell
};

// One entry per family and kind (outline, pitch), ordered by family name; empty when
// fontconfig cannot be set up.
std::vector<InstalledFontFace> ListInstalledFontFaces();

}  // namespace vosk
