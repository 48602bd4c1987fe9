#include "graphics/pictures/ImageFilters.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/TextToolkit.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

// The words of a keyword string, split at "=" and ","; empty words are dropped.
std::vector<std::string> SplitWords(const std::string& keyword) {
    std::vector<std::string> words;
    std::string word;
    for (char c : keyword) {
        if (c == '=' || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Walks every pixel of the shown buffer; `colourBytes` is how many leading bytes of a pixel are
// colour (blue, green, red) and `hasAlpha` whether the fourth is alpha.
struct PixelWalk {
    ImageSurface& surface;
    i32 width;
    i32 height;
    i32 bytes;

    template <typename F>
    void Each(F&& f) {
        for (i32 y = 0; y < height; ++y) {
            u8* row = surface.PixelAddress(0, y);
            if (!row) return;
            for (i32 x = 0; x < width; ++x) f(row + static_cast<size_t>(x) * bytes);
        }
    }
};

void ApplyGamma(PixelWalk& walk, const std::vector<std::string>& words) {
    if (words.size() < 2 || walk.bytes == 2) return;
    const auto gamma = ParseFilterNumber(words[1]);
    if (!gamma || !(std::fabs(*gamma - 1.0) > std::numeric_limits<double>::epsilon())) return;
    const auto table = MakeGammaTable(*gamma);
    const i32 colourBytes = walk.bytes == 4 ? 3 : walk.bytes;
    walk.Each([&](u8* p) {
        for (i32 i = 0; i < colourBytes; ++i) p[i] = table[p[i]];
    });
}

void ApplyHFlip(PixelWalk& walk) {
    if (walk.width <= 0) return;
    u8 tmp[4];
    const size_t n = static_cast<size_t>(walk.bytes);
    for (i32 y = 0; y < walk.height; ++y) {
        u8* row = walk.surface.PixelAddress(0, y);
        if (!row) return;
        for (i32 x = 0; x < walk.width / 2; ++x) {
            u8* a = row + x * n;
            u8* b = row + (walk.width - 1 - x) * n;
            std::memcpy(tmp, a, n);
            std::memcpy(a, b, n);
            std::memcpy(b, tmp, n);
        }
    }
}

void ApplyVFlip(PixelWalk& walk) {
    if (walk.width <= 0) return;
    const size_t rowBytes = static_cast<size_t>(walk.width) * walk.bytes;
    std::vector<u8> tmp(rowBytes);
    for (i32 y = 0; y < walk.height / 2; ++y) {
        u8* a = walk.surface.PixelAddress(0, y);
        u8* b = walk.surface.PixelAddress(0, walk.height - 1 - y);
        if (!a || !b) return;
        std::memcpy(tmp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, tmp.data(), rowBytes);
    }
}

// Grey value of a blue-green-red pixel.
u32 GreyOf(const u8* p) {
    return (5u * p[2] + 2u * p[1] + p[0]) / 8;
}

// Colour filters need blue, green and red: 24 and 32 bits. On 32 bits transparent pixels stay.
template <typename F>
void ApplyColour(PixelWalk& walk, F&& f) {
    if (walk.bytes < 3) return;
    const bool alpha = walk.bytes == 4;
    walk.Each([&](u8* p) {
        if (!alpha || p[3] != 0) f(p);
    });
}

void ApplyMono(PixelWalk& walk) {
    ApplyColour(walk, [](u8* p) { p[0] = p[1] = p[2] = static_cast<u8>(GreyOf(p)); });
}

void ApplySepia(PixelWalk& walk) {
    ApplyColour(walk, [](u8* p) {
        const u64 v = GreyOf(p);
        p[2] = static_cast<u8>((v * 0xF0F0F0F0ull) >> 32);
        p[1] = static_cast<u8>((v * 0xC8C8C8C8ull) >> 32);
        p[0] = static_cast<u8>((v * 0x91919191ull) >> 32);
    });
}

void ApplyNega(PixelWalk& walk) {
    if (walk.bytes == 2) return;
    const i32 colourBytes = walk.bytes == 4 ? 3 : walk.bytes;
    walk.Each([&](u8* p) {
        for (i32 i = 0; i < colourBytes; ++i) p[i] ^= 0xFF;
    });
}

}  // namespace

std::optional<double> ParseFilterNumber(std::string_view text) {
    // "%lf" itself, not strtod: strtod takes the "0" of "0x" where "%lf" reads no number at all.
    // The C locale is made the thread's own for the call, so a decimal comma of the process
    // locale stays out.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{}) return std::nullopt;
    const std::string terminated(text);
    const locale_t previous = uselocale(cLocale);
    double value = 0.0;
    const int read = std::sscanf(terminated.c_str(), "%lf", &value);
    uselocale(previous);
    if (read != 1) return std::nullopt;
    return value;
}

std::array<u8, 256> MakeGammaTable(double gamma) {
    std::array<u8, 256> table{};
    const double exponent = 1.0 / gamma;
    double x = 0.0;
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(x, exponent);
        // Negative or tiny gammas give values outside a byte (or infinities): clamp them.
        table[i] = !(v > 0.0) ? 0 : v >= 255.0 ? 255 : static_cast<u8>(v);
        x += 0.00392156862745098;
    }
    return table;
}

void ApplyImageFilters(ImageSurface& surface) {
    ImageFXParam& filters = surface.Filters();
    if (!surface.IsReady() || filters.IsApplied()) return;
    PixelWalk walk{surface, surface.GetWidth(), surface.GetHeight(), surface.GetBytesPerPixel()};
    for (const std::string& keyword : filters.Keywords()) {
        const auto words = SplitWords(keyword);
        if (words.empty()) continue;
        // Filter names are ASCII, so a cp932 trail byte folded with the rest cannot make a match.
        const std::string filter = LowerAscii(words[0]);
        if (filter == "gamma") {
            ApplyGamma(walk, words);
        } else if (filter == "hflip") {
            ApplyHFlip(walk);
        } else if (filter == "vflip") {
            ApplyVFlip(walk);
        } else if (filter == "mono") {
            ApplyMono(walk);
        } else if (filter == "sepia") {
            ApplySepia(walk);
        } else if (filter == "nega") {
            ApplyNega(walk);
        }
    }
    filters.SetApplied(true);
}

}  // namespace vosk
