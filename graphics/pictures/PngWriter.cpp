/*
 * Writes a surface to a path as an 8-bit-per-sample PNG through libpng. SaveSurfacePng opens an
 * FWriter and hands it to WritePicture. There a PngWriteStructs owns the libpng structures, and a
 * WriteContext routes libpng's output into the writer through WriteToFile. The header, each row
 * and the end are written by separate Guarded* calls in that order, each with its own setjmp, so a
 * libpng error in any of them makes that call return false. 16-bit rows first pass through a
 * scratch row of 3-byte pixels, and on any failure the closed file is deleted.
 */
#include "graphics/pictures/PngWriter.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "core/FileHandle.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

// As in the decoder: libpng errors arrive by longjmp at the setjmp of a Guarded* function, and
// only plain data lives in the frames the jump crosses.
struct WriteContext {
    FWriter* writer;
};

// Never returns: jumps back to the setjmp of whichever Guarded* function is running, and the
// message is dropped.
void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Warnings are ignored, so libpng prints nothing.
void OnPngWarning(png_structp, png_const_charp) {}

// Output callback: a short write becomes a libpng error, so the guard around the current call
// returns false.
void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
    if (length == 0) return;
    auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
    while (length > 0) {
        // Pieces are capped at 2^30 bytes so each count fits a u32 and compares with the signed
        // result; 3 GiB would go out as three 1 GiB writes.
        const u32 chunk = length > 0x40000000 ? 0x40000000u : static_cast<u32>(length);
        if (context->writer->Write(data, chunk) != static_cast<i32>(chunk))
            png_error(png, "write failed");
        data += chunk;
        length -= chunk;
    }
}

// Passed so libpng does not install its default flush, which would treat the io pointer as a stdio
// FILE.
void FlushFile(png_structp) {}

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int colourType;
};

// The setjmp lives here so its frame is still alive when libpng jumps; a jump makes setjmp return
// nonzero and the function return false.
bool GuardedWriteHeader(png_structp png, png_infop info, const Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    // Eight bits per sample and no interlacing, so rows go out once each, top to bottom.
    png_set_IHDR(png, info, header->width, header->height, 8, header->colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Samples lie blue, green, red (alpha) in memory.
    if (header->colourType != PNG_COLOR_TYPE_GRAY) png_set_bgr(png);
    return true;
}

bool GuardedWriteRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool GuardedWriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// Owns the write and info structures for one picture. The destructor frees both, or only the write
// structure when the info one could not be made. Copying is deleted so they are never freed twice.
class PngWriteStructs {
  public:
    explicit PngWriteStructs(WriteContext* context) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, context, OnPngError, OnPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWriteStructs() {
        if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    }
    PngWriteStructs(const PngWriteStructs&) = delete;
    PngWriteStructs& operator=(const PngWriteStructs&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// 16-bit pixels are 5-6-5 (red in the top bits); each field is widened to 8 bits.
void Expand565(const u8* from, u8* to, i32 width) {
    // Each field's top bits are repeated into its empty low bits, so 0 stays 0 and the maximum
    // becomes 255: red 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255. Bytes are stored blue,
    // green, red, the order png_set_bgr expects.
    for (i32 x = 0; x < width; ++x) {
        // Each 16-bit pixel is read as a little-endian byte pair.
        const u32 v = static_cast<u32>(from[2 * x]) | static_cast<u32>(from[2 * x + 1]) << 8;
        const u32 r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
        to[3 * x] = static_cast<u8>((b << 3) | (b >> 2));
        to[3 * x + 1] = static_cast<u8>((g << 2) | (g >> 4));
        to[3 * x + 2] = static_cast<u8>((r << 3) | (r >> 2));
    }
}

// The context and structs live on this frame for the whole write, and every return, including one
// after a jump, runs the PngWriteStructs destructor.
bool WritePicture(const ImageSurface& surface, FWriter& writer) {
    WriteContext context{&writer};
    PngWriteStructs structs(&context);
    png_structp png = structs.png();
    png_infop info = structs.info();
    if (!png || !info) return false;
    png_set_write_fn(png, &context, WriteToFile, FlushFile);

    // 32 bits map to RGBA, 8 to grey, any other depth to RGB; 24-bit rows are passed as they are.
    const i32 depth = surface.GetBitsPerPixel();
    const Header header{static_cast<png_uint_32>(surface.GetWidth()),
                        static_cast<png_uint_32>(surface.GetHeight()),
                        depth == 32  ? PNG_COLOR_TYPE_RGB_ALPHA
                        : depth == 8 ? PNG_COLOR_TYPE_GRAY
                                     : PNG_COLOR_TYPE_RGB};
    if (!GuardedWriteHeader(png, info, &header)) return false;
    // The scratch row holds width * 3 bytes and is allocated only for 16-bit surfaces.
    std::vector<u8> converted(depth == 16 ? static_cast<size_t>(surface.GetWidth()) * 3 : 0);
    for (i32 y = 0; y < surface.GetHeight(); ++y) {
        u8* row = surface.PixelAddress(0, y);
        if (!row) return false;
        if (depth == 16) {
            Expand565(row, converted.data(), surface.GetWidth());
            row = converted.data();
        }
        if (!GuardedWriteRow(png, row)) return false;
    }
    return GuardedWriteEnd(png, info);
}

}  // namespace

// A surface that is not ready is refused before the file is opened, so no file is created.
bool SaveSurfacePng(const ImageSurface* surface, const std::string& path) {
    if (!surface || !surface->IsReady()) return false;
    FWriter writer;
    if (!writer.Open(path, false)) return false;
    const bool ok = WritePicture(*surface, writer);
    writer.Close();
    // A cut-off thumbnail is worse than none; only ever remove a plain file we made.
    struct stat st {};
    if (!ok && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    return ok;
}

}  // namespace vosk
