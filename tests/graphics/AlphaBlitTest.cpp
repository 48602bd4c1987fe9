// Alpha blits and plain copies on surfaces: known answers, clipping and refusals.
#include <gtest/gtest.h>

#include <random>

#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pixels/ClipPlacement.h"
#include "graphics/pixels/PixelOps.h"
#include "tests/graphics/BlitTestSupport.h"

namespace vosk {
namespace {

using blittest::FillWith;
using blittest::Get;
using blittest::Set;

// Each case clips a rect of {left, top, right, bottom} placed at a point against the bounds passed
// below. The {8, 1} case shows 10 bounding the destination width, since 10 - 8 = 2 columns remain.
// The {2, 2, 9, 9} case shows a source 6 wide cutting right 9 down to a width of 6 - 2 = 4.
TEST(ClipPlacement, KnownPlacements) {
    const struct {
        Rect rect;
        Point at;
        bool empty;
        Point source, target;
        i32 width, height;
    } cases[] = {
        {{0, 0, 4, 4}, {2, 3}, false, {0, 0}, {2, 3}, 4, 4},
        {{0, 0, 4, 4}, {-1, -2}, false, {1, 2}, {0, 0}, 3, 2},
        {{0, 0, 4, 4}, {8, 1}, false, {0, 0}, {8, 1}, 2, 4},
        {{0, 0, 4, 4}, {10, 0}, true, {}, {10, 0}, 0, 0},
        {{0, 0, 4, 4}, {-4, 0}, true, {}, {0, 0}, 0, 0},
        {{-2, 0, 4, 4}, {1, 0}, false, {0, 0}, {3, 0}, 4, 4},
        {{2, 2, 9, 9}, {0, 0}, false, {2, 2}, {0, 0}, 4, 4},
        {{0, 0, 4, 4}, {11, 0}, true, {}, {11, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        // A negative rect left is cut to 0 and the target shifts by the columns cut, so {-2, 0, 4,
        // 4} at x 1 lands at x 3 with width 4. A negative point instead moves the source start:
        // {-1, -2} gives source {1, 2} and a size of 3 by 2.
        const Placement p = ClipPlacement(c.rect, c.at, 10, 8, 6, 6);
        EXPECT_EQ(p.empty, c.empty);
        EXPECT_EQ(p.target, c.target);
        // Source and size mean nothing for an empty placement, so only the target is compared
        // there: {-4, 0} still reports {0, 0} and {10, 0} reports {10, 0}.
        if (c.empty) continue;
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// Blends one 32-bit pixel over another with a null rect and point and returns the destination
// pixel, so a blitter's per-pixel answer is checked without any clipping.
u32 BlitOne(void (*blit)(ImageSurface*, const ImageSurface*, const Rect*, const Point*), u32 s,
            u32 d) {
    ImageSurface src(1, 1, 32), dst(1, 1, 32);
    Set(src, 0, 0, s);
    Set(dst, 0, 0, d);
    blit(&dst, &src, nullptr, nullptr);
    return Get(dst, 0, 0);
}

// Same as BlitOne but for BlitLayerScaled, whose extra argument is the opacity.
u32 ScaledOne(u32 s, u32 d, int opacity) {
    ImageSurface src(1, 1, 32), dst(1, 1, 32);
    Set(src, 0, 0, s);
    Set(dst, 0, 0, d);
    BlitLayerScaled(&dst, &src, nullptr, nullptr, opacity);
    return Get(dst, 0, 0);
}

TEST(AlphaBlit, KnownAnswers) {
    // The source alpha enters unscaled: opaque white over zero gives 254.
    EXPECT_EQ(BlitOne(AlphaBlit, 0xffffffff, 0x00000000), 0xfefefefeu);
    // Over an opaque destination the alpha byte stays 255, since 255 + floor(0 * 255 / 256) = 255,
    // while the colours still reach only 254.
    EXPECT_EQ(BlitOne(AlphaBlit, 0xffffffff, 0xff000000), 0xfffefefeu);
    // A source alpha of 0 leaves the destination as it was.
    EXPECT_EQ(BlitOne(AlphaBlit, 0x00ffffff, 0x12345678), 0x12345678u);
    // Differences below zero are floored toward minus infinity: 0 over 255 at alpha 128 is 127,
    // and the alpha byte blends the same way (255 + floor(-127 * 128 / 256) = 191).
    EXPECT_EQ(BlitOne(AlphaBlit, 0x80000000, 0xffffffff), 0xbf7f7f7fu);
    // The keep-alpha variant blends the colours the same way but leaves the destination's alpha
    // byte, here 0.
    EXPECT_EQ(BlitOne(AlphaBlitKeepAlpha, 0xffffffff, 0x00000000), 0x00fefefeu);
    EXPECT_EQ(BlitOne(AlphaBlitKeepAlpha, 0x80000000, 0x40ffffff), 0x407f7f7fu);
}

// A fixed seed makes each run draw the same 1000 pairs. The two checks together say this variant
// differs from AlphaBlit only in the top byte.
TEST(AlphaBlit, KeepAlphaNeverChangesDestinationAlpha) {
    std::mt19937 rng(3);
    for (int i = 0; i < 1000; ++i) {
        const u32 s = rng(), d = rng();
        const u32 out = BlitOne(AlphaBlitKeepAlpha, s, d);
        EXPECT_EQ(out >> 24, d >> 24);
        EXPECT_EQ(out & 0xffffff, BlitOne(AlphaBlit, s, d) & 0xffffff);
    }
}

// Opacity at or above 255 must give exactly AlphaBlit, and opacity at or below 0 must leave the
// destination; 256 and -5 check values just past each end.
TEST(BlitLayerScaled, OpacityLimits) {
    std::mt19937 rng(4);
    for (int i = 0; i < 500; ++i) {
        const u32 s = rng(), d = rng();
        const u32 plain = BlitOne(AlphaBlit, s, d);
        EXPECT_EQ(ScaledOne(s, d, 255), plain);
        EXPECT_EQ(ScaledOne(s, d, 256), plain);
        EXPECT_EQ(ScaledOne(s, d, 0), d);
        EXPECT_EQ(ScaledOne(s, d, -5), d);
    }
}

// The comments below use the scaled source alpha a = floor(source alpha * opacity / 255); for the
// first case, 0x80 at opacity 128, that gives a = 64.
TEST(BlitLayerScaled, KnownAnswers) {
    // A half-transparent source lowers an opaque destination's alpha by one.
    EXPECT_EQ(ScaledOne(0x80ffffff, 0xff000000, 128) >> 24, 254u);
    // a = floor(255 * 128 / 255) = 128: white over black gives floor(255 * 128 / 256) = 127;
    // alpha kept when the source alpha is not below it.
    EXPECT_EQ(ScaledOne(0xffffffff, 0x80000000, 128), 0x807f7f7fu);
    // a = floor(128 * 100 / 255) = 50: 50 * 200 / 256 = 39.
    EXPECT_EQ(ScaledOne(0x80c8c8c8, 0x00000000, 100), 0x00272727u);
    // A transparent source still lowers the alpha by one.
    EXPECT_EQ(ScaledOne(0x00ffffff, 0x40102030, 100), 0x3f102030u);
}

// The IfAny forms take no rectangle and draw the whole source at the point.
TEST(AlphaBlit, IfAnyVariantsDrawTheWholeSource) {
    ImageSurface src(3, 2, 32), dst(5, 5, 32), dst2(5, 5, 32);
    FillWith(src, 0xffffffff);
    FillWith(dst, 0x00000000);
    FillWith(dst2, 0x00000000);
    const Point at{1, 2};
    // With a null source both calls must leave the destination untouched, checked where the source
    // would land.
    AlphaBlitIfAny(&dst, nullptr, &at);
    AlphaBlitRectIfAny(&dst, nullptr, &at);
    EXPECT_EQ(Get(dst, 1, 2), 0u);
    // The 3 by 2 white source covers x 1 to 3 and y 2 to 3. The plain form blends the alpha byte
    // to 0xfe like AlphaBlit, while the Rect form keeps the destination's alpha of 0, matching
    // what AlphaBlitKeepAlpha gives for these pixels.
    AlphaBlitIfAny(&dst, &src, &at);
    AlphaBlitRectIfAny(&dst2, &src, &at);
    for (i32 y = 0; y < 5; ++y) {
        for (i32 x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(Get(dst, x, y), inside ? 0xfefefefeu : 0u);
            EXPECT_EQ(Get(dst2, x, y), inside ? 0x00fefefeu : 0u);
        }
    }
}

// Pairs a surface blitter with the per-pixel function it should apply, so the clipping test can
// build its expected picture from the pixel function alone.
struct AlphaCase {
    const char* name;
    void (*blit)(ImageSurface*, const ImageSurface*, const Rect*, const Point*);
    u32 (*pixel)(u32 s, u32 d);
};

// AlphaTestBlit takes the point by reference and moves it, as MovesThePointIntoTheDestination
// shows. The adapter therefore passes a copy so the shared placement cases stay unchanged. It
// reads at, so every call through the table passes a point.
void AlphaTestThrough(ImageSurface* dst, const ImageSurface* src, const Rect* rect,
                      const Point* at) {
    Point p = *at;
    AlphaTestBlit(dst, src, rect, p);
}

// The opacity 77 here must match the 77 in the table's pixel lambda, or the expected and drawn
// pictures differ.
void ScaledThrough(ImageSurface* dst, const ImageSurface* src, const Rect* rect, const Point* at) {
    BlitLayerScaled(dst, src, rect, at, 77);
}

const AlphaCase kAlphaCases[] = {
    {"AlphaBlit", AlphaBlit, pixel::AlphaOver},
    {"AlphaBlitKeepAlpha", AlphaBlitKeepAlpha, pixel::AlphaOverKeepAlpha},
    {"AlphaTestBlit", AlphaTestThrough, pixel::AlphaTest},
    {"BlitLayerScaled", ScaledThrough,
     [](u32 s, u32 d) { return pixel::AlphaOverScaled(s, d, 77); }},
};

// For every blitter and placement, both surfaces are refilled from seed 12, and the expected
// picture is computed from them before the blit draws over the destination.
TEST(AlphaBlit, ClipsAtEveryEdge) {
    std::mt19937 rng(12);
    ImageSurface src(7, 5, 32), dst(13, 9, 32);
    for (const AlphaCase& c : kAlphaCases) {
        for (const blittest::PlacementCase& p : blittest::kPlacements) {
            blittest::FillRandom(src, rng);
            blittest::FillRandom(dst, rng);
            const auto expected = blittest::ExpectedPlacement(dst, src, p.rect, p.at, c.pixel);
            c.blit(&dst, &src, &p.rect, &p.at);
            EXPECT_EQ(blittest::Pixels(dst), expected)
                << c.name << " rect " << p.rect.left << "," << p.rect.top << "," << p.rect.right
                << "," << p.rect.bottom << " at " << p.at.x << "," << p.at.y;
        }
    }
}

// Each call has one bad surface: a missing source or destination, a default-built surface that is
// not ready, or a 24-bit one on either side. None may touch the destination, checked at (1, 1).
TEST(AlphaBlit, RefusesMissingUnreadyAndNon32BitSurfaces) {
    ImageSurface dst(4, 4, 32), src(4, 4, 32), notReady, rgb(4, 4, 24);
    FillWith(dst, 0x11223344);
    FillWith(src, 0xffffffff);
    for (const AlphaCase& c : kAlphaCases) {
        const Point at{0, 0};
        c.blit(&dst, nullptr, nullptr, &at);
        c.blit(nullptr, &src, nullptr, &at);
        c.blit(&dst, &notReady, nullptr, &at);
        c.blit(&dst, &rgb, nullptr, &at);
        c.blit(&rgb, &src, nullptr, &at);
        EXPECT_EQ(Get(dst, 1, 1), 0x11223344u) << c.name;
    }
}

// Each source pixel is opaque, with its row in the green byte and its column in the blue byte, and
// (6, 6) is made fully transparent.
TEST(AlphaTestBlit, MovesThePointIntoTheDestination) {
    ImageSurface src(8, 8, 32), dst(6, 6, 32);
    for (i32 y = 0; y < 8; ++y)
        for (i32 x = 0; x < 8; ++x) Set(src, x, y, 0xff000000u | (y << 8) | x);
    Set(src, 6, 6, 0x00ffffff);
    FillWith(dst, 0x12345678);
    // The point {-5, -5} is moved to {0, 0}, so destination (0, 0) takes source (5, 5) =
    // 0xff000505 unblended and (2, 2) takes (7, 7). Destination (1, 1) would take the transparent
    // (6, 6), and (3, 3) would need column 8 of an 8-wide source.
    Point at{-5, -5};
    AlphaTestBlit(&dst, &src, nullptr, at);
    EXPECT_EQ(at, (Point{0, 0}));
    EXPECT_EQ(Get(dst, 0, 0), 0xff000505u);
    EXPECT_EQ(Get(dst, 2, 2), 0xff000707u);
    EXPECT_EQ(Get(dst, 1, 1), 0x12345678u);  // transparent source pixel skipped
    EXPECT_EQ(Get(dst, 3, 3), 0x12345678u);  // beyond the source
}

// Returns 1 when it draws and 0 when it refuses; opacity 0 still returns 1 although nothing
// changes.
TEST(OpacityBlitClipped, Results) {
    ImageSurface src(4, 4, 32), dst(10, 6, 32), notReady;
    FillWith(src, 0xff808080);
    FillWith(dst, 0x00000000);
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, 1, 1, 0), 1);
    EXPECT_EQ(Get(dst, 1, 1), 0u);
    EXPECT_EQ(OpacityBlitClipped(&dst, nullptr, 1, 1, 255), 0);
    EXPECT_EQ(OpacityBlitClipped(&notReady, &src, 1, 1, 255), 0);
    // A 4-wide source at -4, or a position at the 10 by 6 destination's width or height, leaves
    // nothing to draw and is refused.
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, -4, 0, 255), 0);
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, 0, -4, 255), 0);
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, 10, 0, 255), 0);
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, 0, 6, 255), 0);
    EXPECT_EQ(Get(dst, 0, 0), 0u);
    // At (-3, -3) only the source's corner pixel (3, 3) overlaps, landing at (0, 0) as the exact
    // source value, so (1, 1) stays empty.
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, -3, -3, 255), 1);
    EXPECT_EQ(Get(dst, 0, 0), 0xff808080u);
    EXPECT_EQ(Get(dst, 1, 1), 0u);
}

// The source is cut at both edges of the destination, not of the screen.
TEST(OpacityBlitClipped, WideSourceIsCutAtBothEdges) {
    ImageSurface src(20, 2, 32), dst(8, 4, 32);
    for (i32 x = 0; x < 20; ++x) {
        Set(src, x, 0, 0xff000000u | x);
        Set(src, x, 1, 0xff000000u | x);
    }
    FillWith(dst, 0);
    // Columns 5 to 12 of the 20-wide source fill the 8-wide destination. At y 3, the last row of a
    // 4-high destination, the source's second row falls below the edge.
    EXPECT_EQ(OpacityBlitClipped(&dst, &src, -5, 3, 255), 1);
    for (i32 x = 0; x < 8; ++x) EXPECT_EQ(Get(dst, x, 3), 0xff000000u | (x + 5));
    EXPECT_EQ(Get(dst, 0, 2), 0u);
}

// Each pixel is written whole, not blended, where the source alpha is higher than the
// destination's. At x 1, b's 0xc0 pixel loses to a's 0xff, while its 0x40 pixel wins over the
// empty x 2.
TEST(OpacityBlitClipped, OverlappingParticlesKeepTheMoreOpaque) {
    ImageSurface a(2, 1, 32), b(2, 1, 32), dst(3, 1, 32);
    Set(a, 0, 0, 0x80ff0000);
    Set(a, 1, 0, 0xff00ff00);
    Set(b, 0, 0, 0xc00000ff);
    Set(b, 1, 0, 0x40ffffff);
    FillWith(dst, 0);
    OpacityBlitClipped(&dst, &a, 0, 0, 255);
    OpacityBlitClipped(&dst, &b, 1, 0, 255);
    EXPECT_EQ(Get(dst, 0, 0), 0x80ff0000u);
    EXPECT_EQ(Get(dst, 1, 0), 0xff00ff00u);
    EXPECT_EQ(Get(dst, 2, 0), 0x40ffffffu);
    // Below 255 the alpha is scaled: floor(255 * 128 / 255) = 128 beats 0x40.
    Set(a, 0, 0, 0xff123456);
    OpacityBlitClipped(&dst, &a, 2, 0, 128);
    EXPECT_EQ(Get(dst, 2, 0), 0x80123456u);
}

// Each source pixel holds its row + 1 in the alpha byte and its column in the low byte, so a
// copied value names its source position.
TEST(Blit, CopiesRowsAndRefuses) {
    ImageSurface src(4, 3, 32), dst(6, 5, 32), notReady, grey(4, 3, 8);
    for (i32 y = 0; y < 3; ++y)
        for (i32 x = 0; x < 4; ++x) Set(src, x, y, 0x01000000u * (y + 1) + x);
    FillWith(dst, 0xdeadbeef);
    // A negative position, or one at the destination's width 6 or height 5, is refused with 0.
    EXPECT_EQ(Blit(&dst, &src, nullptr, -1, 0), 0);
    EXPECT_EQ(Blit(&dst, &src, nullptr, 0, -1), 0);
    EXPECT_EQ(Blit(&dst, &src, nullptr, 6, 0), 0);
    EXPECT_EQ(Blit(&dst, &src, nullptr, 0, 5), 0);
    EXPECT_EQ(Blit(&dst, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blit(&notReady, &src, nullptr, 0, 0), 0);
    EXPECT_EQ(Blit(&dst, &notReady, nullptr, 0, 0), 1);  // nothing to copy
    EXPECT_EQ(Blit(&dst, &grey, nullptr, 0, 0), 0);      // different depths
    EXPECT_EQ(Get(dst, 0, 0), 0xdeadbeefu);
    // A rectangle with a negative left is taken from 0, and the copy is cut at the right edge.
    const Rect r{-3, 1, 9, 3};
    // Rows 1 to 2 of the rect are asked for at y 4, the last row, so only source row 1 arrives.
    // Three columns fit from x 3, so destination (5, 4) gets source (2, 1).
    EXPECT_EQ(Blit(&dst, &src, &r, 3, 4), 1);
    EXPECT_EQ(Get(dst, 3, 4), 0x02000000u);
    EXPECT_EQ(Get(dst, 5, 4), 0x02000002u);
    EXPECT_EQ(Get(dst, 2, 4), 0xdeadbeefu);
    EXPECT_EQ(Get(dst, 3, 3), 0xdeadbeefu);
    EXPECT_EQ(Blit(&dst, &src, nullptr, 0, 0), 1);
    // Index 6 + 3 is row 1, column 3 of the 6-wide destination, which holds source (3, 1).
    EXPECT_EQ(blittest::Pixels(dst)[6 + 3], 0x02000003u);
}

// At 8, 16 and 24 bits the copy moves raw bytes. Byte i of source row y holds y * 50 + i + 1, so
// destination rows 1 and 2 from x 1 must hold source rows 0 and 1, and column 0 stays 0.
TEST(Blit, CopiesBytesAtOtherDepths) {
    for (i32 bits : {8, 16, 24}) {
        ImageSurface src(3, 2, bits), dst(5, 3, bits);
        const i32 bytes = bits / 8;
        for (i32 y = 0; y < 2; ++y)
            for (i32 i = 0; i < 3 * bytes; ++i)
                src.PixelAddress(0, y)[i] = static_cast<u8>(y * 50 + i + 1);
        for (i32 y = 0; y < 3; ++y)
            for (i32 i = 0; i < 5 * bytes; ++i) dst.PixelAddress(0, y)[i] = 0;
        EXPECT_EQ(Blit(&dst, &src, nullptr, 1, 1), 1);
        for (i32 i = 0; i < 3 * bytes; ++i) {
            EXPECT_EQ(dst.PixelAddress(1, 1)[i], i + 1) << bits;
            EXPECT_EQ(dst.PixelAddress(1, 2)[i], 50 + i + 1) << bits;
        }
        EXPECT_EQ(dst.PixelAddress(0, 1)[0], 0) << bits;
    }
}

}  // namespace
}  // namespace vosk
