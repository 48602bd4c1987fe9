#pragma once
// Finding the font file for a face name, the way the engine's logical fonts ask for one: the
// named family when it is installed, otherwise fontconfig's best match for a fallback family
// (a proportional serif unless told otherwise).
#include <optional>
#include <string>

namespace vosk {

struct FontQuery {
    // Family name in UTF-8, or the path of a font file (a name beginning with "/"), which is
    // then used as it is.
    std::string family;
    int weight = 400;  // 1 to 1000, the Windows scale (400 regular, 700 bold)
    bool italic = false;
    // Generic family that stands in when `family` is not installed.
    std::string fallbackFamily = "serif";
    bool proportional = true;
    // A language the face must cover ("ja" for Shift-JIS text), "" for none: without it a
    // missing Japanese face would fall back to a Latin one and draw boxes.
    std::string language;
};

struct FontFile {
    std::string path;
    int index = 0;       // face index inside the file
    std::string family;  // the family fontconfig reports for the file ("" for a given path)
};

// The file to load; nothing when the path does not exist or fontconfig has no scalable face at
// all. Results are remembered per query for the life of the process (main thread only).
std::optional<FontFile> LocateFontFile(const FontQuery& query);
// Whether the face in the file covers the language (an RFC 3066 tag such as "ja").
bool FontCoversLanguage(const FontFile& file, const std::string& language);

}  // namespace vosk
