/*
 * Checks ImageSurface from allocation to pixel editing. This covers size, depth and pitch rules;
 * refused creations that keep the old pixels; and bounds-checked pixel addresses. It also covers
 * colour-reference fills with clipping and alpha scaling, negation, clearing, and copying with the
 * name and filter state. The last test installs a fake texture provider for one scope. A 32-bit
 * surface then keeps its pixels in a lockable texture with padded rows, and fills either write
 * through the lock or go to the texture.
 */
#include "graphics/pictures/ImageSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/graphics/FakeTexture.h"

namespace vosk {
namespace {

// memcpy stores the value's bytes in host order without an unaligned or type-punned store.
void Write32(u8* p, u32 v) {
    std::memcpy(p, &v, 4);
}

// A depth in bits per pixel and the format constant that Create must report for it.
struct DepthCase {
    i32 bits;
    i32 format;
};

class ImageSurfaceDepths : public ::testing::TestWithParam<DepthCase> {};

// Without textures, rows are unpadded: pitch is 7 × bytes per pixel and the total is 35 × bytes
// per pixel. A new surface reports archive slot −1.
TEST_P(ImageSurfaceDepths, CreateSetsSizeFormatAndPitch) {
    const DepthCase c = GetParam();
    ImageSurface s;
    ASSERT_TRUE(s.Create(7, 5, c.bits));
    EXPECT_TRUE(s.IsReady());
    EXPECT_EQ(s.GetWidth(), 7);
    EXPECT_EQ(s.GetHeight(), 5);
    EXPECT_EQ(s.GetBitsPerPixel(), c.bits);
    EXPECT_EQ(s.GetPitch(), 7 * c.bits / 8);
    EXPECT_EQ(s.GetTotalBytes(), 35 * c.bits / 8);
    EXPECT_EQ(s.GetFormat(), c.format);
    EXPECT_EQ(s.GetArchiveSlot(), -1);
    // The last pixel of the last row is addressable and holds only its own bytes.
    u8* last = s.PixelAddress(6, 4);
    ASSERT_NE(last, nullptr);
    // Only the last pixel's own bytes are set to 0xAB. The mask keeps as many 0xAB bytes as the
    // depth has, e.g. 0xABABAB at 24 bits. The 64-bit 1 makes the shift by 32 valid.
    std::memset(last, 0xAB, static_cast<size_t>(c.bits / 8));
    EXPECT_EQ(s.GetPixel(6, 4), static_cast<u32>(((1ull << c.bits) - 1) & 0xABABABABull));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, ImageSurfaceDepths,
                         ::testing::Values(DepthCase{8, ImageSurface::kFormat8},
                                           DepthCase{16, ImageSurface::kFormat16},
                                           DepthCase{24, ImageSurface::kFormat24},
                                           DepthCase{32, ImageSurface::kFormat32}));

// −1 for both sizes gives the 1024 × 640 screen, and 1024 × 4 bytes gives pitch 4096.
TEST(ImageSurface, NegativeSizeMeansTheScreen) {
    ImageSurface s;
    ASSERT_TRUE(s.Create(-1, -1, 32));
    EXPECT_EQ(s.GetWidth(), 1024);
    EXPECT_EQ(s.GetHeight(), 640);
    EXPECT_EQ(s.GetPitch(), 4096);
}

TEST(ImageSurface, RefusedCreateKeepsAReadySurfaceButEmptiesTheName) {
    ImageSurface s(4, 4, 32);
    s.SetName("kept");
    // 15 bits is not a supported depth. The refusal keeps the old 4 × 4 pixels but still clears
    // the name.
    EXPECT_FALSE(s.Create(10, 10, 15));
    EXPECT_TRUE(s.IsReady());
    EXPECT_EQ(s.GetWidth(), 4);
    EXPECT_EQ(s.GetName(), "");
    // Sizes that are empty or whose byte count overflows are refused the same way.
    for (auto [w, h] :
         {std::pair{0, 5}, std::pair{5, 0}, std::pair{50000, 50000}, std::pair{0x7FFFFFFF, 2}}) {
        EXPECT_FALSE(s.Create(w, h, 32)) << w << "x" << h;
        EXPECT_EQ(s.GetWidth(), 4);
        EXPECT_EQ(s.GetHeight(), 4);
        EXPECT_NE(s.PixelAddress(3, 3), nullptr);
    }
    // A surface that never held pixels stays not ready after a refused Create.
    ImageSurface fresh;
    EXPECT_FALSE(fresh.Create(0, 0, 32));
    EXPECT_FALSE(fresh.IsReady());
}

// Re-creating with the same width, height and depth keeps the pixel data rather than clearing it.
TEST(ImageSurface, CreateOfTheSameSizeKeepsThePixels) {
    ImageSurface s(3, 3, 32);
    Write32(s.PixelAddress(1, 1), 0x12345678);
    ASSERT_TRUE(s.Create(3, 3, 32));
    EXPECT_EQ(s.GetPixel(1, 1), 0x12345678u);
}

// Coordinates are valid from 0 to width − 1 and height − 1. Pitch here is 5 × 4 = 20, so pixel
// (4,3) is 4 × 4 + 3 × 20 = 76 bytes from (0,0).
TEST(ImageSurface, PixelAddressIsNullOutsideAndWhenNotReady) {
    ImageSurface s(5, 4, 32);
    EXPECT_EQ(s.PixelAddress(5, 0), nullptr);
    EXPECT_EQ(s.PixelAddress(-1, 0), nullptr);
    EXPECT_EQ(s.PixelAddress(0, 4), nullptr);
    EXPECT_EQ(s.PixelAddress(0, -1), nullptr);
    EXPECT_EQ(s.PixelAddress(4, 3) - s.PixelAddress(0, 0), 4 * 4 + 3 * 20);
    // After Release, every query reads as empty and Fill does nothing. Create still works
    // afterwards.
    s.Release();
    EXPECT_FALSE(s.IsReady());
    EXPECT_EQ(s.GetWidth(), 0);
    EXPECT_EQ(s.GetPitch(), 0);
    EXPECT_EQ(s.PixelAddress(0, 0), nullptr);
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    s.Fill(nullptr, 0, 0);  // does nothing
    ASSERT_TRUE(s.Create(2, 2, 8));
    EXPECT_NE(s.PixelAddress(1, 1), nullptr);
}

// The colour reference holds red in its low byte. In memory the pixel is stored as B, G, R, A.
// GetPixelColor returns alpha above the colour reference, giving 0x80332211.
TEST(ImageSurface, FillTurnsTheColorRefIntoPixelOrder) {
    ImageSurface s(3, 2, 32);
    const u32 r = 0x11, g = 0x22, b = 0x33;
    s.Fill(nullptr, r | g << 8 | b << 16, 128);
    const u8* p = s.PixelAddress(2, 1);
    EXPECT_EQ(p[0], b);
    EXPECT_EQ(p[1], g);
    EXPECT_EQ(p[2], r);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(s.GetPixelColor(2, 1), 0x80332211u);
}

// Rectangles are left, top, right, bottom and are clipped to the surface. The null FillRect paints
// everything green. r2 clips to x 0..1 and y 1..3, and its colour reference 0xFF0000 with alpha 7
// becomes pixel 0x070000FF.
TEST(ImageSurface, FillClipsToTheSurface) {
    ImageSurface s(4, 3, 32);
    s.Fill(nullptr, 0, 0);
    const Rect r{2, -5, 40, 2};
    s.Fill(&r, 0x0000FF, 255);
    s.FillRect(nullptr, 0x00FF00, 255);  // whole surface through FillRect
    const Rect r2{-3, 1, 1, 9};
    s.FillRect(&r2, 0xFF0000, 7);
    for (i32 y = 0; y < 3; ++y)
        for (i32 x = 0; x < 4; ++x)
            EXPECT_EQ(s.GetPixel(x, y), x < 1 && y >= 1 ? 0x070000FFu : 0xFF00FF00u) << x << y;
}

// FillColor replaces the colour and scales each pixel's alpha by the given level over 256. For
// example, 0xFF × 128 >> 8 = 0x7F and 0x40 × 128 >> 8 = 0x20. A level of 300 is treated as 255, so
// 0x7F becomes 0x7E.
TEST(ImageSurface, FillColorScalesAlphaAndReplacesColour) {
    ImageSurface s(2, 1, 32);
    Write32(s.PixelAddress(0, 0), 0xFF123456);
    Write32(s.PixelAddress(1, 0), 0x40123456);
    s.FillColor(0x0000FF, 128);
    EXPECT_EQ(s.GetPixel(0, 0), 0x7FFF0000u);
    EXPECT_EQ(s.GetPixel(1, 0), 0x20FF0000u);
    s.FillColor(0x0000FF, 300);  // counts as 255
    EXPECT_EQ(s.GetPixel(0, 0) >> 24, (0x7Fu * 255) >> 8);
}

// Only alpha inside the clipped rectangle becomes 255. The colour bytes stay as they are.
TEST(ImageSurface, MakeOpaqueSetsAlphaInsideTheRectangle) {
    ImageSurface s(3, 3, 32);
    s.Fill(nullptr, 0x010203, 0);
    const Rect r{1, 1, 10, 10};
    s.MakeOpaque(&r);
    EXPECT_EQ(s.GetPixel(0, 0), 0x00030201u);
    EXPECT_EQ(s.GetPixel(2, 2), 0xFF030201u);
}

// ResetFill empties the name at any depth, but only a 32-bit surface is painted opaque red. The
// 24-bit one keeps its zero bytes.
TEST(ImageSurface, ResetFillMakesOpaqueRedOn32BitsOnly) {
    ImageSurface s(2, 2, 32);
    s.SetName("x");
    s.ResetFill();
    EXPECT_EQ(s.GetName(), "");
    EXPECT_EQ(s.GetPixel(1, 1), 0xFFFF0000u);
    ImageSurface t(2, 2, 24);
    t.SetName("y");
    t.ResetFill();
    EXPECT_EQ(t.GetName(), "");
    EXPECT_EQ(t.GetPixel(1, 1), 0u);
}

// Each byte gets a distinct value (i × 37). Negation flips every byte except the fourth of each
// 32-bit pixel. A second negation restores the exact bytes.
TEST(ImageSurface, NegateTwiceRestoresAndKeepsAlpha) {
    for (i32 bits : {8, 24, 32}) {
        ImageSurface s(5, 3, bits);
        for (i32 i = 0; i < s.GetTotalBytes(); ++i)
            s.PixelAddress(0, 0)[i] = static_cast<u8>(i * 37);
        const std::vector<u8> before(s.PixelAddress(0, 0),
                                     s.PixelAddress(0, 0) + s.GetTotalBytes());
        s.Negate();
        for (i32 i = 0; i < s.GetTotalBytes(); ++i) {
            const bool alpha = bits == 32 && i % 4 == 3;
            EXPECT_EQ(s.PixelAddress(0, 0)[i], alpha ? before[i] : static_cast<u8>(~before[i]));
        }
        s.Negate();
        EXPECT_EQ(std::vector<u8>(s.PixelAddress(0, 0), s.PixelAddress(0, 0) + s.GetTotalBytes()),
                  before);
    }
}

// Clear zeroes every byte of the surface, whatever the depth.
TEST(ImageSurface, ClearZeroesEveryDepth) {
    for (i32 bits : {8, 16, 24, 32}) {
        ImageSurface s(3, 2, bits);
        std::memset(s.PixelAddress(0, 0), 0x5A, static_cast<size_t>(s.GetTotalBytes()));
        s.Clear();
        for (i32 i = 0; i < s.GetTotalBytes(); ++i) ASSERT_EQ(s.PixelAddress(0, 0)[i], 0) << bits;
    }
}

// Colour reference 0xCCBBAA with alpha 0x44 reads back as pixel 0x44AABBCC. Out-of-range
// coordinates and surfaces that are not 32-bit are ignored.
TEST(ImageSurface, SetPixelColorWritesPixelOrder) {
    ImageSurface s(2, 2, 32);
    s.SetPixelColor(1, 0, 0x00CCBBAA, 0x44);
    EXPECT_EQ(s.GetPixel(1, 0), 0x44AABBCCu);
    s.SetPixelColor(2, 0, 0, 0);  // outside: nothing
    ImageSurface grey(2, 2, 8);
    grey.SetPixelColor(0, 0, 0xFFFFFF, 0xFF);  // needs 32 bits
    EXPECT_EQ(grey.GetPixel(0, 0), 0u);
}

// CopyFrom reshapes the 9 × 9 × 32 target to the source's 3 × 2 × 24 and copies its 18 pixel
// bytes, its name and its filter list. The list stays marked applied, so the vertical flip is not
// applied again to the copy.
TEST(ImageSurface, CopyFromMakesAStillCopyWithNameAndFilters) {
    ImageSurface source(3, 2, 24);
    for (i32 i = 0; i < source.GetTotalBytes(); ++i)
        source.PixelAddress(0, 0)[i] = static_cast<u8>(i);
    source.SetName("[vflip]pic.png");
    ImageSurface copy(9, 9, 32);
    ASSERT_TRUE(copy.CopyFrom(&source));
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetBitsPerPixel(), 24);
    EXPECT_EQ(copy.GetName(), "[vflip]pic.png");
    EXPECT_TRUE(copy.Filters().IsApplied());
    EXPECT_TRUE(copy.Filters().HasVFlip());
    EXPECT_EQ(std::memcmp(copy.PixelAddress(0, 0), source.PixelAddress(0, 0), 18), 0);
    ImageSurface empty;
    EXPECT_FALSE(copy.CopyFrom(&empty));
    EXPECT_FALSE(copy.CopyFrom(nullptr));
}

// For this scope the scoped provider makes 32-bit surfaces keep their pixels in fake textures.
// provider.last points at the texture the constructor made.
TEST(ImageSurface, WithATextureProviderPixelsLiveInTheTexture) {
    picturetest::FakeTextureProvider provider;
    picturetest::ScopedTextureProvider scoped(&provider);
    ImageSurface s(4, 3, 32);
    ASSERT_TRUE(s.UsesTextures());
    picturetest::FakeTexture* texture = provider.last;
    ASSERT_EQ(s.CurrentTexture(), texture);
    // Asking for an address locks the texture. The fake's rows carry 12 bytes of padding, so pitch
    // is 28 and pixel (1,2) lies 4 + 2 × 28 = 60 bytes from (0,0).
    u8* a = s.PixelAddress(1, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(texture->IsLocked());
    EXPECT_EQ(s.GetPitch(), 4 * 4 + 12);
    EXPECT_EQ(a - s.PixelAddress(0, 0), 4 + 2 * (4 * 4 + 12));
    // Direct fills write through the lock; otherwise the texture fills itself.
    s.Fill(nullptr, 0x0000FF, 255);
    EXPECT_EQ(s.GetPixel(3, 2), 0xFFFF0000u);
    EXPECT_EQ(texture->fills, 0);
    // With direct fills off, Fill hands the texture one call instead of writing pixels. The
    // rectangle is already clipped from {−2,1,3,9} to {0,1,3,3}, and the pixel is alpha 1 with
    // green, 0x0100FF00.
    s.SetDirectFill(false);
    const Rect r{-2, 1, 3, 9};
    s.Fill(&r, 0x00FF00, 1);
    EXPECT_EQ(texture->fills, 1);
    EXPECT_EQ(texture->lastFill, (Rect{0, 1, 3, 3}));
    EXPECT_EQ(texture->lastPixel, 0x0100FF00u);
    // Other depths stay in memory.
    ImageSurface grey(4, 3, 8);
    EXPECT_FALSE(grey.UsesTextures());
    EXPECT_EQ(grey.GetPitch(), 4);
    // A copy of a texture surface is a texture copy of its shown frame.
    s.SetName("t");
    ImageSurface copy;
    ASSERT_TRUE(copy.CopyFrom(&s));
    EXPECT_TRUE(copy.UsesTextures());
    EXPECT_NE(copy.CurrentTexture(), s.CurrentTexture());
    EXPECT_EQ(copy.GetPixel(3, 2), 0xFFFF0000u);
    EXPECT_EQ(copy.GetName(), "t");
    // Clear zeroes the texture's rows.
    s.Clear();
    EXPECT_EQ(s.GetPixel(3, 2), 0u);
}

}  // namespace
}  // namespace vosk
