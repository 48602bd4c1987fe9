/*
 * Decodes a PNG stream from a PngSource into an ImageSurface with libpng, once the caller has
 * already read the 8 signature bytes. Decode reads the header and picks transforms from its colour
 * type and depth. It then creates an 8-bit surface for grey pictures or a 32-bit one for colour,
 * and has libpng write each row straight into the surface's pixel memory. Three-byte rows are
 * widened to four bytes afterwards. Every libpng error jumps back into the active Guarded*
 * function, which leaves its text in ReadContext, and Decode returns that text through Fail.
 */
#include "graphics/pictures/PngDecoder.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

// libpng reports errors by longjmp. Every libpng call that can fail runs inside one of the
// Guarded* functions below, which hold the setjmp; between them and the error (libpng's frames,
// ReadFromSource, OnPngError) only plain data lives, so the jump skips no destructor. The
// failure then travels on as an ordinary return value.
struct ReadContext {
    PngSource* source;
    // The last libpng error text, cut to 159 characters and always NUL-terminated by SetMessage.
    char message[160];
};

void SetMessage(ReadContext* context, const char* text) {
    // strncpy leaves no terminator when the text fills the buffer, hence the next line; a null
    // text gets a generic message.
    std::strncpy(context->message, text ? text : "libpng error", sizeof context->message - 1);
    context->message[sizeof context->message - 1] = '\0';
}

void OnPngError(png_structp png, png_const_charp message) {
    SetMessage(static_cast<ReadContext*>(png_get_error_ptr(png)), message);
    // Does not return: control resumes at the setjmp of whichever Guarded* function made the
    // failing call.
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    while (length > 0) {
        // Asks at most 2^30 bytes at a time so the count fits the u32 parameter and the i32
        // result; the loop covers sources that return fewer bytes than asked.
        const u32 ask = length > 0x40000000 ? 0x40000000u : static_cast<u32>(length);
        const i32 got = context->source->Read(data, ask);
        // A zero or negative read becomes a libpng error, so truncated data ends the decode
        // instead of looping.
        if (got <= 0) png_error(png, "PNG data cut short");
        data += got;
        length -= static_cast<png_size_t>(got);
    }
}

bool GuardedReadInfo(png_structp png, png_infop info) {
    // setjmp returns nonzero only when OnPngError jumps back here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

struct Transforms {
    bool stripAlpha;
    bool paletteToRgb;
    bool tRnsToAlpha;
    bool expandGrey;
    bool strip16;
};

bool GuardedTransform(png_structp png, png_infop info, const Transforms* t) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (t->stripAlpha) png_set_strip_alpha(png);
    if (t->paletteToRgb) png_set_palette_to_rgb(png);
    if (t->tRnsToAlpha) png_set_tRNS_to_alpha(png);
    if (t->expandGrey) png_set_expand_gray_1_2_4_to_8(png);
    if (t->strip16) png_set_strip_16(png);
    // Makes colour rows come out as blue, green, red (alpha), the byte order of the surface's
    // 32-bit pixels.
    png_set_bgr(png);
    // Lets the single png_read_image call gather every pass of an interlaced picture.
    png_set_interlace_handling(png);
    // After this, the colour type and row size that Decode queries describe the transformed rows.
    png_read_update_info(png, info);
    return true;
}

bool GuardedReadImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

bool GuardedReadEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, info);
    return true;
}

// Owns the libpng read structures for one decode.
class PngReadStructs {
  public:
    explicit PngReadStructs(ReadContext* context) {
        // The context is libpng's error pointer for OnPngError; Decode later sets the same pointer
        // as the I/O pointer.
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, context, OnPngError, OnPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngReadStructs() {
        // The info struct is passed only when it was created.
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngReadStructs(const PngReadStructs&) = delete;
    PngReadStructs& operator=(const PngReadStructs&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool Fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

// Rows decoded as three bytes per pixel are widened in place, from the right end, to 32 bits.
void WidenRows(ImageSurface& surface) {
    const i32 width = surface.GetWidth();
    for (i32 y = 0; y < surface.GetHeight(); ++y) {
        u8* row = surface.PixelAddress(0, y);
        // Null only when the surface is not ready.
        if (!row) return;
        for (i32 x = width - 1; x >= 0; --x) {
            // Right to left: pixel x's bytes 4x..4x+3 overwrite source bytes only of pixels
            // already moved. For example, x = 1 reads bytes 3..5 and writes 4..7, after pixel 2
            // (bytes 6..8) has been widened.
            const u8 b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = 0xFF;
        }
    }
}

}  // namespace

bool PngDecoder::Decode(PngSource& source, ImageSurface& surface, bool withAlpha,
                        std::string* error) {
    ReadContext context{&source, {}};
    PngReadStructs structs(&context);
    png_structp png = structs.png();
    png_infop info = structs.info();
    if (!png || !info) return Fail(error, "not enough memory");
    png_set_read_fn(png, &context, ReadFromSource);
    // The caller has consumed the signature, so libpng must not expect it.
    png_set_sig_bytes(png, 8);

    if (!GuardedReadInfo(png, info)) return Fail(error, context.message);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    Transforms transforms{};
    // Only the file's own alpha channel is stripped; a palette's tRNS still becomes alpha below.
    transforms.stripAlpha = !withAlpha && hasAlpha;
    transforms.paletteToRgb = colourType == PNG_COLOR_TYPE_PALETTE;
    transforms.tRnsToAlpha = transforms.paletteToRgb && png_get_valid(png, info, PNG_INFO_tRNS);
    transforms.expandGrey = colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8;
    transforms.strip16 = bitDepth > 8;
    if (!GuardedTransform(png, info, &transforms)) return Fail(error, context.message);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int resultType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Checked after the transforms; the limit keeps the sizes within Create's i32 parameters.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return Fail(error, "bad picture size");

    size_t decodedPixelBytes = 0;
    // Grey with alpha falls to the last branch and is refused.
    if (resultType == PNG_COLOR_TYPE_GRAY) {
        if (!surface.Create(static_cast<i32>(width), static_cast<i32>(height), 8))
            return Fail(error, "picture too large");
        decodedPixelBytes = 1;
    } else if (resultType == PNG_COLOR_TYPE_RGB || resultType == PNG_COLOR_TYPE_RGB_ALPHA) {
        if (!surface.Create(static_cast<i32>(width), static_cast<i32>(height), 32))
            return Fail(error, "picture too large");
        // RGB rows fill only three quarters of each 32-bit row until WidenRows runs, which sets
        // their alpha to 0xFF.
        decodedPixelBytes = resultType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    } else {
        return Fail(error, "grey picture with alpha");
    }
    // What libpng will write per row must fit the surface's row.
    if (rowBytes != decodedPixelBytes * width) return Fail(error, "unexpected row size");

    // Each row pointer is the surface's own row, so libpng decodes in place with no copy.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = surface.PixelAddress(0, static_cast<i32>(y));
        if (!rows[y]) return Fail(error, "no pixel memory");
    }
    if (!GuardedReadImage(png, rows.data())) return Fail(error, context.message);
    if (decodedPixelBytes == 3) WidenRows(surface);
    // A failure while reading the chunks after the image fails the whole decode, even though the
    // pixels are already in the surface.
    if (!GuardedReadEnd(png, info)) return Fail(error, context.message);
    return true;
}

}  // namespace vosk
