#pragma once
// The one-line text a character layer is saved as (in saved games and backlog snapshots): a
// tag, then tab-separated fields. Reading it back trusts nothing: every number falls back to a
// default when it is empty, begins with "@" or does not parse.
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

struct CharState {
    std::string image, overlay, third;
    i32 x = 0, y = 0;
    bool visible = false;
    i32 alpha = 256;
    i32 parent = -1;
    i32 order = -1;
    bool sequenceOn = false;
    i32 frameCount = 1, rate = 1, extra = -1;
    bool keep = false;
    // Written, only when one holds, as one more field of letters after the 14: '~' the
    // definition was loaded while the layer was held out of the composition and the layer has
    // not been brought in since; 'p' the picture shows without its overlay and animated parts.
    // Lines without that field read both as false.
    bool definitionHeldOut = false;
    bool partsHeld = false;
};

inline constexpr int kCharStateFields = 14;

// "C\t" + fields; empty when the image name is empty.
std::string FormatCharStateLine(const CharState& state);
// Reads the fields after the tag and its tab; false (state untouched) with fewer than 14.
[[nodiscard]] bool ParseCharStateFields(const std::string& fields, CharState& state);
// Splits at every tab and space; empty fields count.
std::vector<std::string> SplitCharFields(const std::string& text);
// A decimal integer read as "%d" reads it, or the fallback for an empty, "@..." or non-numeric
// token and for one beyond the 32-bit range.
i32 CharFieldInt(const std::string& token, i32 fallback);
// '1'-'9', 't', 'T' at the start mean true.
bool CharFieldBool(const std::string& token);

// A saved line whose x and y ("C" layers and "M" motion pictures keep them in different
// fields) read as numbers has each handed to `adjust` and written back, its fields then joined
// by tabs (read back the same). Other lines, and fields that do not read, are left as they are.
void AdjustSavedCharPosition(std::string& line, const std::function<void(i32&)>& adjust);

}  // namespace vosk
