/*
 * Writes a character layer's state as a "C" line of 14 tab-separated fields plus an optional
 * letter field, and reads those fields back with a default for each. It also rewrites the x and y
 * of a saved "C" or "M" line in place. Parsing and adjusting both split the text through
 * SplitCharFields.
 */
#include "stage/chars/CharStateLine.h"

#include "core/TextToolkit.h"

namespace vosk {

namespace {

char Flag(bool value) {
    return value ? 't' : 'f';
}

// Where x lies among the fields after a saved line's tag and its separator; y follows it.
constexpr size_t kLayerXField = 3;   // image, overlay, third, x
constexpr size_t kMotionXField = 4;  // file, id, slot, loop, x
// The tag is the letter and its tab, so the fields begin at index 2 of the line.
constexpr size_t kTagLength = 2;
// The letters of the field after the 14.
constexpr char kHeldOutLetter = '~';
constexpr char kPartsHeldLetter = 'p';

}  // namespace

std::string FormatCharStateLine(const CharState& s) {
    // An empty image name gives an empty line instead of a line whose first field is empty.
    if (s.image.empty()) return {};
    std::string line = "C\t" + s.image + "\t" + s.overlay + "\t" + s.third + "\t";
    auto number = [&line](i32 value) { line += std::to_string(value); };
    auto tab = [&line] { line += '\t'; };
    number(s.x), tab(), number(s.y), tab();
    line += Flag(s.visible), tab(), number(s.alpha), tab(), number(s.parent), tab();
    number(s.order), tab();
    line += Flag(s.sequenceOn), tab(), number(s.frameCount), tab(), number(s.rate), tab();
    number(s.extra), tab();
    line += Flag(s.keep);
    // The letter field is written only when a flag holds, so a line without either flag keeps
    // exactly 14 fields; both flags give "~p".
    if (s.definitionHeldOut || s.partsHeld) {
        tab();
        if (s.definitionHeldOut) line += kHeldOutLetter;
        if (s.partsHeld) line += kPartsHeldLetter;
    }
    return line;
}

std::vector<std::string> SplitCharFields(const std::string& text) {
    return SplitByBlanks(text);
}

i32 CharFieldInt(const std::string& token, i32 fallback) {
    i32 value = fallback;
    return ScanDecimalInRange(token, value) ? value : fallback;
}

bool CharFieldBool(const std::string& token) {
    return ReadsAsTrue(token);
}

bool ParseCharStateFields(const std::string& fields, CharState& state) {
    const std::vector<std::string> t = SplitCharFields(fields);
    if (t.size() < kCharStateFields) return false;
    state.image = t[0], state.overlay = t[1], state.third = t[2];
    state.x = CharFieldInt(t[3], 0), state.y = CharFieldInt(t[4], 0);
    state.visible = CharFieldBool(t[5]);
    state.alpha = CharFieldInt(t[6], 0);
    // Fallbacks differ by field: position and alpha fall back to 0, parent and order to -1, and
    // frame count, rate and extra to 1.
    state.parent = CharFieldInt(t[7], -1);
    state.order = CharFieldInt(t[8], -1);
    state.sequenceOn = CharFieldBool(t[9]);
    state.frameCount = CharFieldInt(t[10], 1), state.rate = CharFieldInt(t[11], 1);
    state.extra = CharFieldInt(t[12], 1);
    state.keep = CharFieldBool(t[13]);
    const std::string held = t.size() > kCharStateFields ? t[kCharStateFields] : std::string();
    state.definitionHeldOut = held.find(kHeldOutLetter) != std::string::npos;
    state.partsHeld = held.find(kPartsHeldLetter) != std::string::npos;
    return true;
}

void AdjustSavedCharPosition(std::string& line, const std::function<void(i32&)>& adjust) {
    if (line.size() < kTagLength || (line[0] != 'C' && line[0] != 'M')) return;
    const size_t xField = line[0] == 'C' ? kLayerXField : kMotionXField;
    std::vector<std::string> fields = SplitCharFields(line.substr(kTagLength));
    // Both x and y must exist: with x at index 3, a "C" line needs at least 5 fields, and an "M"
    // line needs at least 6.
    if (fields.size() <= xField + 1) return;
    bool changed = false;
    for (size_t i = xField; i <= xField + 1; ++i) {
        i32 value = 0;
        if (!ScanDecimalInRange(fields[i], value)) continue;
        const i32 read = value;
        adjust(value);
        // A value the callback leaves unchanged is not rewritten, so its original spelling
        // survives.
        if (value == read) continue;
        fields[i] = std::to_string(value);
        changed = true;
    }
    // An untouched line keeps its separators; a changed one is rebuilt from the tag and the fields
    // joined by tabs, so any spaces between fields become tabs.
    if (!changed) return;
    line.resize(kTagLength);
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
}

}  // namespace vosk
