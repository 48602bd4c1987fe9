// Scaled, rotated, stretched and zoomed copies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/ScaledCopy.h"
#include "tests/graphics/BlitTestSupport.h"

namespace vosk {
namespace {

using blittest::FillWith;
using blittest::Get;
using blittest::Set;

// Pixel (x, y) of a numbered surface holds 0xff000000 | y << 12 | x.
void Number(ImageSurface& s) {
    // x fills the low 12 bits and y starts at bit 12, so both coordinates up to 4095 can be read
    // back from a pixel.
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) Set(s, x, y, 0xff000000u | (y << 12) | x);
}
u32 Numbered(i32 x, i32 y) {
    return 0xff000000u | (y << 12) | x;
}

// Each expected table holds the differences of trunc(k*length/n) for k from 0 to n-1, with 0
// first. For example, 3 over 10 gives positions 0, 3 and 6, so the table is {0, 3, 3}; 5 over 3
// gives 0, 0, 1, 1, 2, so the table is {0, 0, 1, 0, 1}.
TEST(BuildStepTable, KnownTables) {
    const struct {
        i32 n, length;
        std::vector<i32> steps;
    } cases[] = {
        {4, 8, {0, 2, 2, 2}}, {4, 4, {0, 1, 1, 1}}, {4, 2, {0, 0, 1, 0}},
        {3, 10, {0, 3, 3}},   {1, 5, {0}},          {5, 3, {0, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        // Entries start at -1, so any entry BuildStepTable leaves unwritten fails the comparison.
        std::vector<i32> steps(c.n, -1);
        BuildStepTable(steps, c.length);
        EXPECT_EQ(steps, c.steps) << c.n << " over " << c.length;
    }
}

TEST(ScaledCopy, SourceSizeIsAPlainBlit) {
    ImageSurface src(3, 2, 32), a(6, 5, 32), b(6, 5, 32);
    Number(src);
    FillWith(a, 0x11111111);
    FillWith(b, 0x11111111);
    // The rectangle is {left, top, right, bottom}. A 3×2 rectangle matches the source size, so the
    // result must equal a plain Blit at (2, 1).
    const Rect r{2, 1, 5, 3};
    ScaledCopy(&a, &src, &r);
    Blit(&b, &src, nullptr, 2, 1);
    EXPECT_EQ(blittest::Pixels(a), blittest::Pixels(b));
}

TEST(ScaledCopy, DoublesIntoBlocks) {
    ImageSurface src(2, 2, 32), dst(4, 4, 32);
    Number(src);
    // A null rectangle covers the whole destination: 2×2 onto 4×4 makes each source pixel a 2×2
    // block.
    ScaledCopy(&dst, &src, nullptr);
    for (i32 y = 0; y < 4; ++y)
        for (i32 x = 0; x < 4; ++x) EXPECT_EQ(Get(dst, x, y), Numbered(x / 2, y / 2));
}

// Each destination pixel (left + j, top + i) takes source (trunc(j sW / w), trunc(i sH / h));
// parts of the rectangle left of, above, right of or below the destination are cut.
TEST(ScaledCopy, MatchesTheFormulaAndClipsEveryEdge) {
    ImageSurface src(5, 3, 32), dst(9, 7, 32);
    Number(src);
    const Rect rects[] = {{0, 0, 9, 7},   {1, 2, 4, 3},       {-3, -2, 6, 5}, {4, 3, 15, 12},
                          {-4, 1, 3, 20}, {-10, -10, 20, 20}, {2, 2, 7, 5}};
    for (const Rect& r : rects) {
        FillWith(dst, 0x12345678);
        ScaledCopy(&dst, &src, &r);
        // w and h run from the rectangle's own left and top to its clipped right and bottom edges,
        // capped at the destination size. Cutting at the right or bottom therefore squeezes the
        // whole source into what remains, while cutting at the left or top only drops leading
        // columns or rows. For example, {4,3,15,12} gives w=5 and h=4: columns map one to one and
        // rows by 3/4.
        const i32 right = std::min(r.right, 9), bottom = std::min(r.bottom, 7);
        const i32 w = std::min(right - r.left, 9), h = std::min(bottom - r.top, 7);
        for (i32 y = 0; y < 7; ++y) {
            for (i32 x = 0; x < 9; ++x) {
                const i32 j = x - r.left, i = y - r.top;
                const bool inside = j >= 0 && j < w && i >= 0 && i < h;
                const u32 expected = inside ? Numbered(static_cast<i32>(j * (5.0 / w)),
                                                       static_cast<i32>(i * (3.0 / h)))
                                            : 0x12345678u;
                ASSERT_EQ(Get(dst, x, y), expected) << r.left << "," << r.top << "," << r.right
                                                    << "," << r.bottom << " at " << x << "," << y;
            }
        }
    }
}

// Each call below has a null, default-constructed or 8-bit source, or an unready destination, and
// must leave dst untouched, as checked at (0,0).
TEST(ScaledCopy, RefusesMissingAndUnreadySurfaces) {
    ImageSurface src(2, 2, 32), dst(4, 4, 32), notReady, grey(2, 2, 8);
    FillWith(dst, 7);
    ScaledCopy(&dst, nullptr, nullptr);
    ScaledCopyIfAny(&dst, nullptr);
    ScaledCopy(&dst, &notReady, nullptr);
    ScaledCopy(&dst, &grey, nullptr);
    ScaledCopy(&notReady, &src, nullptr);
    EXPECT_EQ(Get(dst, 0, 0), 7u);
    Number(src);
    // With a ready source, 2×2 scales onto 4×4, so (3,3) takes source (1,1).
    ScaledCopyIfAny(&dst, &src);
    EXPECT_EQ(Get(dst, 3, 3), Numbered(1, 1));
}

TEST(RotateBlit, AngleZeroCopiesAndFills) {
    ImageSurface src(3, 2, 32), dst(5, 4, 32);
    Number(src);
    // With angle 0 and equal centre points the offsets cancel, so this is a plain copy; pixels
    // beyond the 3×2 source get the fill value.
    RotateBlit(&dst, &src, {1, 1}, {1, 1}, 0xff000000u, 0.0);
    for (i32 y = 0; y < 4; ++y)
        for (i32 x = 0; x < 5; ++x)
            EXPECT_EQ(Get(dst, x, y), x < 3 && y < 2 ? Numbered(x, y) : 0xff000000u);
}

TEST(RotateBlit, QuarterTurn) {
    ImageSurface src(4, 3, 32), dst(6, 6, 32);
    Number(src);
    const Point p{2, 3}, q{1, 1};
    RotateBlit(&dst, &src, p, q, 0, std::numbers::pi / 2);
    // s = 1024, c = 0: u = Qx - (j - Py), v = Qy + (i - Px).
    for (i32 j = 0; j < 6; ++j) {
        for (i32 i = 0; i < 6; ++i) {
            // For example, i=2 and j=3 give u=1 and v=1, the source centre q.
            const i32 u = q.x - (j - p.y), v = q.y + (i - p.x);
            const bool inside = u >= 0 && u < 4 && v >= 0 && v < 3;
            EXPECT_EQ(Get(dst, i, j), inside ? Numbered(u, v) : 0u) << i << "," << j;
        }
    }
}

TEST(RotateBlit, ScreenRotationFillsOpaqueBlack) {
    ImageSurface second(2, 2, 32), screen(3, 3, 32);
    Number(second);
    // RotateScreenBlit takes no fill value; pixels outside the source come out opaque black, as at
    // (2,2).
    RotateScreenBlit(&screen, &second, {0, 0}, {0, 0}, 0.0);
    EXPECT_EQ(Get(screen, 1, 1), Numbered(1, 1));
    EXPECT_EQ(Get(screen, 2, 2), 0xff000000u);
}

// The incremental sums give what the closed formula gives at every pixel.
TEST(RotateBlit, MatchesTheClosedFormula) {
    ImageSurface src(23, 17, 32), dst(31, 29, 32);
    Number(src);
    for (double angle : {0.3, -1.1, 2.5, 4.0, 100.0}) {
        const Point p{15, 12}, q{11, 8};
        RotateBlit(&dst, &src, p, q, 0x01020304u, angle);
        // sin and cos are truncated to fixed point with 1024 standing for 1.0. Angles 4.0 and
        // 100.0 go past a full turn.
        const i64 s = static_cast<i64>(std::sin(angle) * 1024);
        const i64 c = static_cast<i64>(std::cos(angle) * 1024);
        for (i32 j = 0; j < 29; ++j) {
            for (i32 i = 0; i < 31; ++i) {
                // >> 10 on a negative i64 rounds toward minus infinity, so u=-0.5 becomes -1 and
                // counts as outside, not as column 0.
                const i64 u = ((i - p.x) * c - (j - p.y) * s + q.x * 1024) >> 10;
                const i64 v = ((i - p.x) * s + (j - p.y) * c + q.y * 1024) >> 10;
                const bool inside = u >= 0 && u < 23 && v >= 0 && v < 17;
                ASSERT_EQ(Get(dst, i, j),
                          inside ? Numbered(static_cast<i32>(u), static_cast<i32>(v)) : 0x01020304u)
                    << angle << " at " << i << "," << j;
            }
        }
    }
}

// The result is decoded from the low 12 bits that Number stores, which hold the source column.
std::vector<i32> StretchedColumns(i32 from, i32 to) {
    ImageSurface src(from, 1, 32), dst(to, 1, 32);
    Number(src);
    StretchBlit(&dst, &src, {0, 0, to, 1}, {0, 0, from, 1});
    std::vector<i32> columns;
    for (i32 x = 0; x < to; ++x) columns.push_back(static_cast<i32>(Get(dst, x, 0) & 0xfff));
    return columns;
}

TEST(StretchBlit, ColumnsTaken) {
    EXPECT_EQ(StretchedColumns(2, 4), (std::vector<i32>{0, 0, 1, 1}));
    EXPECT_EQ(StretchedColumns(3, 6), (std::vector<i32>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(StretchedColumns(5, 5), (std::vector<i32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(StretchedColumns(1, 3), (std::vector<i32>{0, 0, 0}));
    // A larger source gives its first columns.
    EXPECT_EQ(StretchedColumns(6, 3), (std::vector<i32>{0, 1, 2}));
}

TEST(StretchBlit, RowsRepeatAndRectanglesAreHonoured) {
    ImageSurface src(6, 6, 32), dst(8, 8, 32);
    Number(src);
    FillWith(dst, 5);
    // The 4×4 destination rectangle at (1,2) takes the 2×2 source rectangle at (2,3), so each
    // source pixel is doubled both ways.
    StretchBlit(&dst, &src, {1, 2, 5, 6}, {2, 3, 4, 5});
    for (i32 y = 0; y < 8; ++y) {
        for (i32 x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 6;
            const u32 expected = inside ? Numbered(2 + (x - 1) / 2, 3 + (y - 2) / 2) : 5u;
            EXPECT_EQ(Get(dst, x, y), expected) << x << "," << y;
        }
    }
}

TEST(StretchBlit, RefusesRectanglesOutsideTheSurfaces) {
    ImageSurface src(4, 4, 32), dst(4, 4, 32);
    Number(src);
    FillWith(dst, 9);
    // In each pair, the destination or the source rectangle reaches past its 4×4 surface or is
    // empty ({2,2,2,4} has zero width), so no pixel may change.
    const Rect bad[][2] = {
        {{-1, 0, 4, 4}, {0, 0, 4, 4}}, {{0, 0, 5, 4}, {0, 0, 4, 4}}, {{0, 0, 4, 4}, {-1, 0, 3, 4}},
        {{0, 0, 4, 4}, {2, 0, 6, 4}},  {{0, 0, 4, 4}, {0, 4, 4, 8}}, {{2, 2, 2, 4}, {0, 0, 4, 4}},
    };
    for (const auto& r : bad) StretchBlit(&dst, &src, r[0], r[1]);
    EXPECT_EQ(blittest::Pixels(dst), std::vector<u32>(16, 9));
}

TEST(ZoomCopy, FactorOneOrLessCopiesTheSource) {
    ImageSurface src(3, 2, 32), dst(5, 5, 32);
    Number(src);
    // A factor of 0.5 resizes dst to the 3×2 source and copies it as is.
    ZoomCopy(&dst, &src, 0.5);
    EXPECT_EQ(dst.GetWidth(), 3);
    EXPECT_EQ(dst.GetHeight(), 2);
    EXPECT_EQ(blittest::Pixels(dst), blittest::Pixels(src));
}

TEST(ZoomCopy, DoubleEnlargesTheCentre) {
    ImageSurface src(1024, 640, 32), dst(1024, 640, 32);
    Number(src);
    // Factor 2 shows the centre half: (x, y) takes (256 + x/2, 160 + y/2), so (2,3) gives
    // (257,161) and (1023,639) gives (767,479).
    ZoomCopy(&dst, &src, 2.0);
    EXPECT_EQ(Get(dst, 0, 0), Numbered(256, 160));
    EXPECT_EQ(Get(dst, 1, 1), Numbered(256, 160));
    EXPECT_EQ(Get(dst, 2, 3), Numbered(257, 161));
    EXPECT_EQ(Get(dst, 1023, 639), Numbered(767, 479));
}

TEST(ZoomCopy, HugeFactorsStayInside) {
    ImageSurface src(8, 8, 32), dst(8, 8, 32), grey(8, 8, 8);
    Number(src);
    // Even for an enormous factor, reads stay in the source: (7,7) takes the 8×8 source's centre
    // pixel (4,4).
    ZoomCopy(&dst, &src, 1e300);
    EXPECT_EQ(Get(dst, 7, 7), Numbered(4, 4));
    FillWith(dst, 1);
    ZoomCopy(&dst, &grey, 2.0);
    ZoomCopy(&dst, &src, std::nan(""));  // taken as no zoom
    // With no zoom each pixel maps to itself.
    EXPECT_EQ(Get(dst, 7, 7), Numbered(7, 7));
}

}  // namespace
}  // namespace vosk
