/*
 * Byte-level helpers over message strings: moving sub-commands to the front, the set of hanging
 * punctuation, and skipping page escapes. Each one scans the bytes once, from left to right.
 */
#include "graphics/text/MessageText.h"

namespace vosk {

std::string MoveSubCommandsFirst(const std::string& text, bool escapes) {
    std::string commands;
    std::string rest;
    rest.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Example: "ab\x{c}d" gives commands "\x{c}" and rest "abd", so the result is "\x{c}abd".
        if (escapes && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x') {
            const size_t brace = text.find('}', i + 2);
            const size_t end = brace == std::string::npos ? text.size() : brace + 1;
            commands.append(text, i, end - i);
            i = end;
        } else {
            rest += text[i++];
        }
    }
    return commands + rest;
}

bool IsHangingCharacter(u32 code) {
    switch (code) {
        case '.':
        case ',':
        case ')':
        case '?':
        case '!':
        case 0x92:
        case 0x94:
        case 0xBB:
            return true;
        default:
            return false;
    }
}

size_t SkipPageEscapes(const std::string& text, size_t position, i32 count) {
    while (count > 0 && position < text.size()) {
        if (text[position] != '\\') {
            ++position;
            continue;
        }
        // A backslash in the last byte ends the scan at the end of the text.
        if (position + 1 >= text.size()) return text.size();
        // Every backslash pair is stepped over as a unit, so the letter after a backslash is never
        // read as the start of a new escape.
        if (text[position + 1] == 'p') --count;
        position += 2;
    }
    return position < text.size() ? position : text.size();
}

}  // namespace vosk
