#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace vosk {
namespace {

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
            if (!lossy) {
                out.clear();
                return false;
            }
            out += '?';
            ++src;
            --srcLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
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
    if (!c.Run(in, out, true)) return in;
    return out;
}

}  // namespace vosk
