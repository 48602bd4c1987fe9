#pragma once
// The picture filters a name's prefix asks for: "gamma" (with a value), "hflip", "vflip", "mono",
// "sepia" and "nega". Each keeps the alpha byte.
#include <array>
#include <optional>
#include <string_view>

#include "core/Types.h"

namespace vosk {

class ImageSurface;

// Applies the surface's filter list to its shown pixels once (until the next SetName), in list
// order. Unknown filters and unusable values are skipped.
void ApplyImageFilters(ImageSurface& surface);

// The number at the start of `text` (blanks skipped) the way "%lf" reads it in the C locale,
// whatever the process locale is; nothing when no number starts there.
std::optional<double> ParseFilterNumber(std::string_view text);

// The table "gamma" maps each colour byte through.
std::array<u8, 256> MakeGammaTable(double gamma);

}  // namespace vosk
