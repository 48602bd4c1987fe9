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

// What a face must be able to draw to be offered for the game's text.
struct FontCoverage {
    // The Latin letters, digits and punctuation of the game's single-byte text (ASCII and the
    // Latin-1 letters): leaves out symbol and dingbat faces, which would turn every line into
    // pictures.
    bool latin = false;
    // A language the face must cover as well ("ja" for a cp932 game's Japanese), "" for none.
    std::string language;
};

// One entry per family and kind (outline, pitch), ordered by family name; empty when
// fontconfig cannot be set up. Only faces with the coverage asked for are listed.
std::vector<InstalledFontFace> ListInstalledFontFaces(const FontCoverage& coverage = {});

struct FontFile;
// Whether the face in the file has the coverage (false when the file cannot be read).
bool FontFileCovers(const FontFile& file, const FontCoverage& coverage);

}  // namespace vosk
