/*
 * Splits script lines into words and reads the tag or "!" prefix at the start of a statement line.
 * SplitScriptWords walks the line one byte at a time and treats a position past the end as a NUL,
 * so a single test ends both a word and the line. A lead byte hands its pair to MapDoubleByteChar
 * in map mode, or keeps both bytes in keep mode.
 */
#include "script/engine/ScriptTokenizer.h"

namespace vosk {

bool IsScriptLeadByte(u8 byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

u8 MapDoubleByteChar(u8 lead, u8 trail) {
    if (lead == 0x81) {
        switch (trail) {
            case 0x40:
                return 0x20;  // ideographic space
            case 0x65:
                return 0x91;  // single quotation marks
            case 0x66:
                return 0x92;
            case 0x67:
                return 0x93;  // double quotation marks
            case 0x68:
                return 0x94;
            case 0x5C:
                return 0x97;  // dash
            case 0x96:
                return 0x2A;  // full-width asterisk
            case 0x60:
                return 0x98;  // wave dash
            case 0xE1:
                return 0xAB;  // double angle quotes
            case 0xE2:
                return 0xBB;
            default:
                break;
        }
    }
    // Only pairs led by 0x81 have a mapping of their own. Any other lead byte, and any 0x81 trail
    // byte not listed, falls through to 0xB6.
    return 0xB6;
}

std::vector<std::string> SplitScriptWords(std::string_view line, DoubleByteMode mode) {
    std::vector<std::string> words;
    std::string word;
    size_t i = 0;
    for (;;) {
        // Reading past the end as 0 sends the end of the line and an embedded NUL down the same
        // path.
        const u8 c = i < line.size() ? static_cast<u8>(line[i]) : 0;
        if (c == 0 || c == ' ' || c == '\t') {
            // A first word of exactly "*" is emptied before the empty-first-word test, so such a
            // line returns no words, the same as a line with a leading blank. Later "*" words
            // become empty words.
            if (word == "*") word.clear();
            if (words.empty() && word.empty()) return {};
            words.push_back(std::move(word));
            word.clear();
            if (c == 0) return words;
            ++i;
            continue;
        }
        if (IsScriptLeadByte(c)) {
            // A lead byte whose partner is missing or NUL is skipped on its own. For example, "ab"
            // followed by a lone lead byte gives just ["ab"].
            const u8 trail = i + 1 < line.size() ? static_cast<u8>(line[i + 1]) : 0;
            if (trail == 0) {
                ++i;  // a lead byte without its partner is dropped; the NUL ends the word
                continue;
            }
            if (mode == DoubleByteMode::kMap) {
                word += static_cast<char>(MapDoubleByteChar(c, trail));
            } else {
                word += static_cast<char>(c);
                word += static_cast<char>(trail);
            }
            i += 2;
            continue;
        }
        word += static_cast<char>(c);
        ++i;
    }
}

ScriptLinePrefix ReadScriptLinePrefix(std::string_view line) {
    ScriptLinePrefix prefix;
    // The size test needs at least one byte after "[x]", so a line that is only "[x]" gets no
    // prefix. The byte between the brackets may be any byte.
    if (line.size() >= 4 && line[0] == '[' && line[2] == ']') {
        prefix.tag = line[1];
        prefix.length = 3;
    } else if (!line.empty() && line[0] == '!') {
        prefix.bangFlag = true;
        prefix.length = 1;
    }
    return prefix;
}

}  // namespace vosk
