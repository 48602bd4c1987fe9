#include "ui/SaveCommentText.h"

#include <algorithm>

#include "platform/TextCodec.h"

namespace vosk {
namespace {

// Length of the UTF-8 sequence a byte starts; 1 for a stray continuation or invalid byte.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

}  // namespace

std::string SaveCommentFromTyped(const std::string& utf8) {
    std::string cp932;
    if (!Utf8ToCp932(utf8, cp932)) {
        cp932.clear();
        for (size_t i = 0; i < utf8.size();) {
            const size_t length =
                std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
            std::string one;
            if (Utf8ToCp932(utf8.substr(i, length), one)) cp932 += one;
            i += length;
        }
    }
    return cp932;
}

std::string SaveCommentForDisplay(const std::string& cp932) {
    std::string shown;
    for (u32 c : Utf8CodePoints(Cp932ToUtf8Lossy(cp932))) {
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
        if (c == 0xFFE5) c = 0xA5;                    // full-width yen sign
        if (c == 0x3000) c = ' ';                     // ideographic space
        shown += c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c) : '?';
    }
    return shown;
}

}  // namespace vosk
