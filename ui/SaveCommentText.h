#pragma once
// Turns what the player typed into the save comment field (UTF-8 from the window system) into
// the cp932 text the panel makes the save's comment of.
#include <string>

namespace vosk {

// Characters cp932 cannot express are left out one by one rather than losing the whole text.
// The panel reads the result through the save comment filter (FilterSaveComment) once.
std::string SaveCommentFromTyped(const std::string& utf8);

// A stored (cp932) comment as the panel's text drawer reads text (cp1252): ASCII and Latin-1
// stay, full-width forms become their ASCII twins ("＃" the "#" the filter made of it, "￥" a
// yen sign), anything else a "?".
std::string SaveCommentForDisplay(const std::string& cp932);

}  // namespace vosk
