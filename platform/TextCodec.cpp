/*
 * Converts between cp932 and UTF-8 through iconv, opening a fresh Converter for each call so no
 * conversion state carries between calls. The code-point helpers use plain bit arithmetic, without
 * iconv.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace vosk {
namespace {

// Owns one iconv descriptor; when iconv_open failed, ok() is false, Run fails and nothing is
// closed.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; with `lossy`, an input byte that does not convert is replaced
    // by "?" and skipped.
    bool Run(const std::string& in, std::string& out, bool lossy) {
        out.clear();
        if (!ok()) return false;
        // Four output bytes per input byte plus slack; if iconv still fills it, E2BIG appends the
        // part and loops with an emptied buffer.
        std::vector<char> buffer(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buffer.data();
            size_t dstLeft = buffer.size();
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer.data(), buffer.size() - dstLeft);
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // Any other error, including a sequence cut off at the end, fails a strict conversion
            // with out empty.
            if (!lossy) {
                out.clear();
                return false;
            }
            out += '?';
            ++src;
            --srcLeft;
            // Resets the conversion state so the next byte starts afresh.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        // Flushes any closing shift sequence the target encoding needs.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        return true;
    }

  private:
    iconv_t cd_;
};

}  // namespace

bool Cp932ToUtf8(const std::string& in, std::string& out) {
    Converter c("UTF-8", "CP932");
    return c.Run(in, out, false);
}

bool Utf8ToCp932(const std::string& in, std::string& out) {
    Converter c("CP932", "UTF-8");
    return c.Run(in, out, false);
}

std::string Cp932ToUtf8Lossy(const std::string& in) {
    Converter c("UTF-8", "CP932");
    std::string out;
    // Only a descriptor that cannot be opened gets here: the input comes back unconverted.
    if (!c.Run(in, out, true)) return in;
    return out;
}

std::vector<u32> Utf8CodePoints(const std::string& utf8) {
    std::vector<u32> out;
    for (size_t i = 0; i < utf8.size();) {
        const u8 lead = static_cast<u8>(utf8[i]);
        // 0xC0, 0xC1 and continuation bytes get length 0 and are skipped one byte at a time.
        const size_t length = lead < 0x80                    ? 1
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                              : lead >= 0xE0                 ? 3
                              : lead >= 0xC2 && lead < 0xE0  ? 2
                                                             : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        // E3 81 82 gives 0xE3 & 0x0F = 3, then (3 << 6) | 1 = 193, then (193 << 6) | 2 = 0x3042.
        u32 codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const u8 next = static_cast<u8>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past U+10FFFF and
        // surrogates; on failure only the lead byte is skipped.
        const u32 smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && codePoint >= smallest[length] && codePoint <= 0x10FFFF &&
                (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (valid) out.push_back(codePoint);
        i += valid ? length : 1;
    }
    return out;
}

// 0x3042 becomes E3 81 82; values past 0x10FFFF match no branch and come back empty.
std::string Utf8FromCodePoint(u32 c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return {};
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace vosk
