/*
 * Draws into a canvas of 8-bit RGBA pixels and turns it into a PNG byte vector through libpng.
 * FillRect, FillCircle, Glow and Text all paint through Blend, which clips to the canvas and mixes
 * colours by the source alpha using Mix and Lerp. FillCircle and Glow set each pixel's alpha from
 * the distance between the pixel's centre and the shape's centre. Text turns each pattern-font row
 * into scaled squares drawn with FillRect. EncodePng sends the rows to a write callback that
 * appends them to a vector, and it returns an empty vector if libpng reports an error.
 */
#include "tools/demo/DemoCanvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "tools/demo/PatternFont.h"

namespace vosk::demo {
namespace {

// The u8 operands promote to int, so b less than a works: Lerp(200, 100, 0.5) is 150. With t
// clamped, t = 1.5 gives b, and the result is rounded, so Lerp(0, 255, 0.5) is 128.
u8 Lerp(u8 a, u8 b, double t) {
    return static_cast<u8>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

// This is libpng's write callback. The io pointer is the vector that EncodePng registers, and each
// chunk is appended to it in order.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<u8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output stays in memory, so there is nothing to flush.
void NoFlush(png_structp) {}

}  // namespace

Colour Mix(Colour a, Colour b, double t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

DemoCanvas::DemoCanvas(i32 width, i32 height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

Colour DemoCanvas::Get(i32 x, i32 y) const {
    // A read outside the canvas returns transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void DemoCanvas::Set(i32 x, i32 y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void DemoCanvas::Blend(i32 x, i32 y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    Colour& d = pixels_[static_cast<size_t>(y) * width_ + x];
    const double t = c.a / 255.0;
    // The colour channels move toward c by c's alpha, even when the destination is transparent.
    // For example, {0,0,0,0} blended with {255,255,255,128} becomes {128,128,128,128}.
    const u8 alpha = std::max(d.a, c.a);
    d = Mix(d, c, t);
    d.a = alpha;
}

void DemoCanvas::VerticalGradient(Colour top, Colour bottom) {
    for (i32 y = 0; y < height_; ++y) {
        // Dividing by height - 1 makes the last row exactly `bottom`. A canvas one row high uses
        // only `top`.
        const Colour c = Mix(top, bottom, height_ > 1 ? static_cast<double>(y) / (height_ - 1) : 0);
        for (i32 x = 0; x < width_; ++x) Set(x, y, c);
    }
}

void DemoCanvas::FillRect(i32 x0, i32 y0, i32 x1, i32 y1, Colour c) {
    // The bounds are clamped to the canvas, so the loops visit only visible pixels. If x1 <= x0 or
    // y1 <= y0, nothing is drawn.
    for (i32 y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        for (i32 x = std::max(x0, 0); x < std::min(x1, width_); ++x) Blend(x, y, c);
    }
}

void DemoCanvas::FillCircle(double cx, double cy, double radius, Colour c) {
    // The box is one pixel wider on each side to take in the soft edge.
    const i32 x0 = static_cast<i32>(std::floor(cx - radius - 1));
    const i32 x1 = static_cast<i32>(std::ceil(cx + radius + 1));
    const i32 y0 = static_cast<i32>(std::floor(cy - radius - 1));
    const i32 y1 = static_cast<i32>(std::ceil(cy + radius + 1));
    for (i32 y = y0; y <= y1; ++y) {
        for (i32 x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Coverage is 1 when the pixel centre is at least half a pixel inside the radius, 0
            // when it is half a pixel outside, and linear in between. With radius 4 and d = 4,
            // coverage is 0.5, so alpha is halved.
            const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            if (cover <= 0) continue;
            Colour shaded = c;
            shaded.a = static_cast<u8>(std::lround(c.a * cover));
            Blend(x, y, shaded);
        }
    }
}

void DemoCanvas::Glow(double cx, double cy, double radius, Colour c) {
    const i32 x0 = static_cast<i32>(std::floor(cx - radius));
    const i32 x1 = static_cast<i32>(std::ceil(cx + radius));
    const i32 y0 = static_cast<i32>(std::floor(cy - radius));
    const i32 y1 = static_cast<i32>(std::ceil(cy + radius));
    for (i32 y = y0; y <= y1; ++y) {
        for (i32 x = x0; x <= x1; ++x) {
            // fall is 1 at the centre and 0 at the radius. It is squared for the alpha, so at half
            // the radius the alpha is c.a * 0.25.
            const double fall = 1.0 - std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (fall <= 0) continue;
            Colour shaded = c;
            shaded.a = static_cast<u8>(std::lround(c.a * fall * fall));
            Blend(x, y, shaded);
        }
    }
}

i32 DemoCanvas::TextWidth(const std::string& text, i32 scale) {
    if (text.empty()) return 0;
    // n characters take n advances minus one dot, all times scale. The spacing after the last
    // character is not counted.
    return (static_cast<i32>(text.size()) * kPatternAdvance - 1) * scale;
}

i32 DemoCanvas::TextHeight(i32 scale) {
    return kPatternHeight * scale;
}

void DemoCanvas::Text(i32 x, i32 y, const std::string& text, i32 scale, Colour c) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto rows = PatternFor(text[i]);
        const i32 left = x + static_cast<i32>(i) * kPatternAdvance * scale;
        for (i32 r = 0; r < kPatternHeight; ++r) {
            for (i32 col = 0; col < kPatternWidth; ++col) {
                // Column 0 reads the highest of the kPatternWidth bits, so bits run left to right.
                if (!(rows[r] & (1 << (kPatternWidth - 1 - col)))) continue;
                // Each set dot becomes a scale-by-scale square, blended through FillRect.
                FillRect(left + col * scale, y + r * scale, left + (col + 1) * scale,
                         y + (r + 1) * scale, c);
            }
        }
    }
}

std::vector<u8> DemoCanvas::EncodePng() const {
    // Constructed before setjmp, so that a jump back here skips no constructor.
    std::vector<u8> out;
    std::vector<u8> row(static_cast<size_t>(width_) * 4);
    // No error handlers are passed, so libpng's own handling jumps back to the setjmp below when
    // it fails.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when a later libpng call fails. Both structs are then freed, and the
    // caller gets an empty vector.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Bytes are appended to `out` through AppendToVector and are never written to a file.
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Sets the strongest zlib compression.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (i32 y = 0; y < height_; ++y) {
        for (i32 x = 0; x < width_; ++x) {
            const Colour& c = pixels_[static_cast<size_t>(y) * width_ + x];
            // One row buffer is reused for every row, packed as R, G, B, A.
            u8* p = &row[static_cast<size_t>(x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
        png_write_row(png, row.data());
    }
    // Finishes the PNG stream before `out` is returned.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace vosk::demo
