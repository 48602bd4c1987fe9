/*
 * Tests saving image surfaces as PNG files. Each test writes a surface with SaveSurfacePng and
 * reads the result back in one of two ways. The first is raw through libpng with ReadHeader, which
 * returns the header fields and the first row's bytes untransformed. The second is through the
 * picture loaders, where the pixels are compared. ReadHeaderGuarded holds the setjmp, so a libpng
 * error longjmps back into a frame that returns false, and ReadHeader then marks the header unread
 * with colour type -1. The failure test checks that a missing folder, an empty or null surface and
 * a device that refuses writes all give false.
 */
#include "graphics/pictures/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// Colour type and interlace start at -1, which no valid header gives, so an unreadable file shows
// up as colour type -1.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = -1, interlace = -1;
    std::vector<u8> firstRow;
};

// libpng reports errors by longjmp to png_jmpbuf, so any failure in the reads below lands at this
// setjmp and returns false.
bool ReadHeaderGuarded(png_structp png, png_infop info, PngHeader* out, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &out->width, &out->height, &out->bitDepth, &out->colourType,
                 &out->interlace, nullptr, nullptr);
    // The row is read without transforms, so for 8-bit RGBA the bytes come in file order: red,
    // green, blue, alpha.
    if (row) png_read_row(png, row, nullptr);
    return true;
}

// The header and first row of a PNG file as libpng reads it, untransformed.
PngHeader ReadHeader(const std::string& path) {
    PngHeader header;
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the default header: width 0 and colour type -1.
    if (!file) return header;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // 4096 bytes is far more than the first row of the test surfaces needs; a 3-pixel RGBA row is
    // 12 bytes.
    header.firstRow.resize(4096);
    // colourType is forced back to -1 on failure because png_get_IHDR may already have filled it
    // before a later error.
    if (!ReadHeaderGuarded(png, info, &header, header.firstRow.data())) header.colourType = -1;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return header;
}

TEST(PngWriter, ThirtyTwoBitSurfacesKeepTheirAlphaSamples) {
    test::TempDir dir;
    ImageSurface s(3, 2, 32);
    s.Fill(nullptr, 0x00302010, 128);  // red 0x10, green 0x20, blue 0x30
    // This pixel is in the second row, so the raw first-row check below sees only the fill colour.
    s.SetPixelColor(2, 1, 0x00CCBBAA, 7);
    ASSERT_TRUE(SaveSurfacePng(&s, dir / "t.png"));
    const PngHeader h = ReadHeader(dir / "t.png");
    EXPECT_EQ(h.width, 3u);
    EXPECT_EQ(h.height, 2u);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(h.interlace, PNG_INTERLACE_NONE);
    const u8 expected[] = {0x10, 0x20, 0x30, 128};  // file order red, green, blue, alpha
    EXPECT_EQ(std::memcmp(h.firstRow.data(), expected, 4), 0);
    // Read back as a thumbnail: same colours, alpha 255.
    ImageSurface back;
    ASSERT_TRUE(LoadPng(&back, dir / "t.png"));
    // Fill takes red in the low byte, while GetPixel returns red in bits 16 to 23, so 0x00302010
    // comes back as 0xFF102030.
    EXPECT_EQ(back.GetPixel(0, 0), 0xFF102030u);
    // By the same byte swap, 0x00CCBBAA comes back as 0xFFAABBCC, with alpha 7 replaced by 255.
    EXPECT_EQ(back.GetPixel(2, 1), 0xFFAABBCCu);
}

// Each depth written and read back through the archive loader (alpha kept).
TEST(PngWriter, EveryDepthRoundTrips) {
    test::TempDir dir;
    struct Case {
        i32 bits;
        int colourType;
    };
    for (const Case c : {Case{32, PNG_COLOR_TYPE_RGB_ALPHA}, Case{24, PNG_COLOR_TYPE_RGB},
                         Case{16, PNG_COLOR_TYPE_RGB}, Case{8, PNG_COLOR_TYPE_GRAY}}) {
        ImageSurface s(7, 3, c.bits);
        // Each byte gets (i*29+3) mod 256, so every depth sees varied bit patterns, including
        // across the two bytes of a 16-bit pixel.
        for (i32 i = 0; i < s.GetTotalBytes(); ++i)
            s.PixelAddress(0, 0)[i] = static_cast<u8>(i * 29 + 3);
        const std::string path = dir / ("d" + std::to_string(c.bits) + ".png");
        ASSERT_TRUE(SaveSurfacePng(&s, path)) << c.bits;
        EXPECT_EQ(ReadHeader(path).colourType, c.colourType) << c.bits;
        test::MemoryReader reader;
        // The path is made relative to the temp directory by dropping its prefix and the
        // separator, and the file's bytes are served from memory under a .png name.
        reader.Put("x.png", dir.Read(path.substr(dir.path().size() + 1)));
        ASSERT_TRUE(reader.OpenEntry("x.png"));
        ImageSurface back;
        ASSERT_TRUE(LoadPicture(&back, &reader, true)) << c.bits;
        for (i32 y = 0; y < 3; ++y)
            for (i32 x = 0; x < 7; ++x) {
                const u8* p = s.PixelAddress(x, y);
                const u32 got = back.GetPixel(x, y);
                u32 want = 0;
                switch (c.bits) {
                    case 32:
                        std::memcpy(&want, p, 4);
                        break;
                    case 24:
                        // For 24 bits, byte 2 lands in bits 16 to 23 and byte 0 in the low byte,
                        // and the pixel comes back opaque.
                        want = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
                        break;
                    case 8:
                        // An 8-bit pixel comes back as its single byte, with zero in the upper
                        // bits.
                        want = p[0];
                        break;
                    case 16: {
                        // A 16-bit pixel is little-endian 5-6-5. Each channel is widened to 8 bits
                        // by repeating its top bits: r=31 gives 248|7=255, r=16 gives 128|4=132,
                        // and g=63 gives 252|3=255.
                        const u32 v = p[0] | p[1] << 8;
                        const u32 r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                        want = 0xFF000000u | ((r << 3) | (r >> 2)) << 16 |
                               ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
                        break;
                    }
                }
                ASSERT_EQ(got, want) << c.bits << " at " << x << "," << y;
            }
    }
}

TEST(PngWriter, FailuresReportFalse) {
    test::TempDir dir;
    ImageSurface s(2, 2, 32);
    EXPECT_FALSE(SaveSurfacePng(&s, dir / "no/such/folder/t.png"));
    ImageSurface empty;
    // An empty surface gives false and must leave no file behind.
    EXPECT_FALSE(SaveSurfacePng(&empty, dir / "e.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "e.png"));
    EXPECT_FALSE(SaveSurfacePng(nullptr, dir / "n.png"));
    // A device that refuses every write: false, and the device itself is left alone.
    struct stat st {};
    // This runs only where /dev/full exists as a character device; writes to it fail.
    if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
        ImageSurface big(64, 64, 32);
        EXPECT_FALSE(SaveSurfacePng(&big, "/dev/full"));
        // After the failed save, stat must still succeed, so the device was neither removed nor
        // replaced.
        EXPECT_EQ(stat("/dev/full", &st), 0);
    }
}

}  // namespace
}  // namespace vosk
