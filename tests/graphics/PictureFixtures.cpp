/*
 * Builds graphics test inputs in memory: PNG files written by libpng, ".sqz" animation files and
 * enciphered copies of pictures. EncodePng packs every row with PackRow and passes row pointers
 * and palette to WritePng. WritePng runs libpng's write calls under a setjmp that OnWriteError
 * jumps back to, and AppendToVector collects the output bytes. EncodeRgbaPng adapts a 0xAARRGGBB
 * pixel function to a recipe, and MakeSqz lays out a header, an offset table and one zlib stream
 * per frame.
 */
#include "tests/graphics/PictureFixtures.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>

#include "support/EntryCipher.h"

namespace vosk::picturetest {
namespace {

void OnWriteError(png_structp png, png_const_charp) {
    // A libpng error handler must not return, so it jumps back to the setjmp in WritePng.
    png_longjmp(png, 1);
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector given to png_set_write_fn in EncodePng.
    auto* out = static_cast<std::vector<u8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

int Channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            // Palette pictures take this path too: one index per pixel.
            return 1;
    }
}

// Packs the samples of one row at the recipe's bit depth (16-bit samples big-endian).
std::vector<u8> PackRow(const PngRecipe& recipe, u32 y) {
    const int channels = Channels(recipe.colourType);
    const size_t bits = static_cast<size_t>(recipe.width) * channels * recipe.bitDepth;
    // Rows are rounded up to whole bytes: 3 pixels of one 2-bit channel need 6 bits, so 1 byte.
    std::vector<u8> row((bits + 7) / 8, 0);
    size_t bit = 0;
    for (u32 x = 0; x < recipe.width; ++x) {
        for (int c = 0; c < channels; ++c) {
            const u32 v = recipe.sample(x, y, c);
            if (recipe.bitDepth == 16) {
                // 16-bit samples go high byte first.
                row[bit / 8] = static_cast<u8>(v >> 8);
                row[bit / 8 + 1] = static_cast<u8>(v);
            } else if (recipe.bitDepth == 8) {
                row[bit / 8] = static_cast<u8>(v);
            } else {
                // Sub-byte samples fill from the most significant bit: at depth 2 the sample at
                // bit 2 gets shift 8 - 2 - 2 = 4 and lands in bits 5 and 4.
                const int shift = 8 - recipe.bitDepth - static_cast<int>(bit % 8);
                row[bit / 8] |= static_cast<u8>((v & ((1u << recipe.bitDepth) - 1)) << shift);
            }
            bit += static_cast<size_t>(recipe.bitDepth);
        }
    }
    return row;
}

// Everything with a destructor is made by the caller: libpng's error jumps back here.
bool WritePng(png_structp png, png_infop info, const PngRecipe& recipe, png_colorp palette,
              png_bytepp rows) {
    // setjmp returns nonzero only when OnWriteError jumps, which reports failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colourType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // PLTE and tRNS are written only when the recipe has entries for them.
    if (!recipe.palette.empty())
        png_set_PLTE(png, info, palette, static_cast<int>(recipe.palette.size()));
    if (!recipe.paletteAlpha.empty())
        png_set_tRNS(png, info, recipe.paletteAlpha.data(),
                     static_cast<int>(recipe.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<u8> EncodePng(const PngRecipe& recipe) {
    // The row buffers stay in `rows` until the write ends, because libpng reads them through the
    // pointers.
    std::vector<std::vector<u8>> rows;
    for (u32 y = 0; y < recipe.height; ++y) rows.push_back(PackRow(recipe, y));
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (const Rgba& c : recipe.palette) palette.push_back(png_color{c.r, c.g, c.b});
    std::vector<u8> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    const bool ok = WritePng(png, info, recipe, palette.data(), pointers.data());
    // Both structs are destroyed on success and on failure before any throw.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("test PNG could not be written");
    return out;
}

std::vector<u8> EncodeRgbaPng(u32 width, u32 height, const std::function<u32(u32, u32)>& pixel) {
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Captures `pixel` by reference, which holds because the recipe is used only inside EncodePng
    // below.
    recipe.sample = [&](u32 x, u32 y, int c) {
        const u32 v = pixel(x, y);
        // Channel c picks a byte of 0xAARRGGBB: 0x80FF0000 gives red 0xFF, green 0, blue 0, alpha
        // 0x80.
        static constexpr int kShift[4] = {16, 8, 0, 24};  // red, green, blue, alpha
        return (v >> kShift[c]) & 0xFF;
    };
    return EncodePng(recipe);
}

std::vector<u8> MakeSqz(const std::vector<std::vector<u32>>& frames, i32 framesPerSecond) {
    auto put32 = [](std::vector<u8>& out, size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<u8>(v >> (8 * i));
    };
    // A 20-byte header and then 8 bytes per frame: 3 frames end the table at 44, where the first
    // frame's data begins.
    const size_t tableEnd = 20 + 8 * frames.size();
    std::vector<u8> out(tableEnd, 0);
    // Bytes 8 to 15 stay zero; count and rate go at 4 and 16, little-endian.
    out[0] = 'S', out[1] = 'Q', out[2] = 'Z', out[3] = '1';
    put32(out, 4, static_cast<u32>(frames.size()));
    put32(out, 16, static_cast<u32>(framesPerSecond));
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto* bytes = reinterpret_cast<const Bytef*>(frames[k].data());
        // compress2 shrinks `length` from the bound to the real packed size, so only those bytes
        // are appended.
        uLongf length = compressBound(static_cast<uLong>(frames[k].size() * 4));
        std::vector<u8> packed(length);
        compress2(packed.data(), &length, bytes, static_cast<uLong>(frames[k].size() * 4), 9);
        // The offset is taken before the insert, so it points at the first byte of this frame's
        // stream.
        put32(out, 20 + 8 * k, static_cast<u32>(out.size()));
        put32(out, 24 + 8 * k, static_cast<u32>(length));
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(length));
    }
    return out;
}

u32 FrameColour(int frame) {
    // Frame 0 is 0xFF102030 and frame 2 is 0xFF306090; every frame is opaque.
    return 0xFF000000u | static_cast<u32>(0x102030 * (frame + 1));
}

std::vector<std::vector<u32>> SolidFrames(int count, u32 pixels) {
    std::vector<std::vector<u32>> frames;
    // Frame k holds `pixels` copies of FrameColour(k).
    for (int k = 0; k < count; ++k) frames.emplace_back(pixels, FrameColour(k));
    return frames;
}

std::vector<u8> EncipherPicture(std::vector<u8> data, const std::string& name,
                                const std::string& pictureKey) {
    // The entry name feeds the cipher, so the bytes decipher only when read under the same name.
    return test::EncipherEntry(std::move(data), name, pictureKey);
}

}  // namespace vosk::picturetest
