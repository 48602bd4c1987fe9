// Blend tables and the blend-mode blitters on surfaces: known answers and clipping.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "graphics/pictures/BlendBlit.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pixels/BlendTables.h"
#include "graphics/pixels/PixelOps.h"
#include "tests/graphics/BlitTestSupport.h"

namespace vosk {
namespace {

using blittest::FillWith;
using blittest::Get;
using blittest::Set;

// Both builders run before the reads so the entries are filled. The multiply entries agree with
// floor(r * c / 255): 128 * 128 / 255 = 64.25 gives 64. The screen entries agree with 255 minus
// that of the inverses: 255 - floor(127 * 127 / 255) = 192.
TEST(BlendTables, KnownEntries) {
    BuildScreenMultiplyTables();
    BuildOverlayTable();
    const struct {
        const BlendTable& table;
        int r, c, value;
    } cases[] = {
        {OverlayTable(), 255, 127, 253},  {OverlayTable(), 255, 128, 255},
        {OverlayTable(), 128, 128, 129},  {OverlayTable(), 0, 255, 255},
        {OverlayTable(), 0, 0, 0},        {OverlayTable(), 200, 64, 100},
        {MultiplyTable(), 255, 255, 255}, {MultiplyTable(), 128, 128, 64},
        {MultiplyTable(), 100, 0, 0},     {MultiplyTable(), 254, 1, 0},
        {ScreenTable(), 0, 0, 0},         {ScreenTable(), 0, 255, 255},
        {ScreenTable(), 128, 128, 192},   {ScreenTable(), 77, 0, 77},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.table[c.r][c.c], c.value) << c.r << "," << c.c;
    }
    // The multiply table must be symmetric in its two indices, checked over all 65536 pairs.
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            ASSERT_EQ(MultiplyTable()[r][c], MultiplyTable()[c][r]);
        }
    }
}

// Each build replaces the single opacity table, and OpacityTableOpacity reports the last opacity.
// Entry i is floor(i * opacity / 255), so 100 at 128 gives 50, and both 255 and 256 give identity.
TEST(BlendTables, OpacityTableFollowsTheLastOpacity) {
    BuildOpacityTable(0);
    EXPECT_EQ(OpacityTable()[255], 0);
    BuildOpacityTable(128);
    EXPECT_EQ(OpacityTableOpacity(), 128);
    EXPECT_EQ(OpacityTable()[255], 128);
    EXPECT_EQ(OpacityTable()[100], 100 * 128 / 255);
    for (int opacity : {255, 256}) {
        BuildOpacityTable(opacity);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(OpacityTable()[i], i);
    }
}

using BlendFn = void (*)(ImageSurface*, const ImageSurface*, const Rect*, const Point*, int);

// Pairs each blend blitter with its per-pixel reference function, used by the property and
// clipping tests.
struct Mode {
    const char* name;
    BlendFn blit;
    u32 (*pixel)(u32 s, u32 d, int opacity);
};

const Mode kModes[] = {
    {"screen", ScreenBlendBlit, pixel::Screen},
    {"overlay", OverlayBlendBlit, pixel::Overlay},
    {"multiply", MultiplyBlendBlit, pixel::Multiply},
    {"add", AddBlendBlit, pixel::Add},
};

// One source pixel over one destination pixel.
u32 BlendOne(BlendFn blit, u32 s, u32 d, int opacity) {
    ImageSurface src(1, 1, 32), dst(1, 1, 32);
    Set(src, 0, 0, s);
    Set(dst, 0, 0, d);
    // A null rect and point draw from the origin over the size the two surfaces share, as
    // NoRectangleMeansTheCommonSize shows.
    blit(&dst, &src, nullptr, nullptr, opacity);
    return Get(dst, 0, 0);
}

// At full source alpha and opacity, screen's 0xc0 equals ScreenTable's 128,128 entry of 192. The
// additive red of 0x80 is 255 scaled by the source alpha 0x80, as 255 * 128 / 255 = 128.
TEST(BlendBlit, KnownAnswers) {
    const struct {
        BlendFn blit;
        u32 s, d;
        int opacity;
        u32 expected;
    } cases[] = {
        // Screen with a black source keeps the destination.
        {ScreenBlendBlit, 0xff000000, 0x80123456, 255, 0x80123456},
        {ScreenBlendBlit, 0xffffffff, 0x40000000, 255, 0x40ffffff},
        {ScreenBlendBlit, 0xff808080, 0xff808080, 255, 0xffc0c0c0},
        // Multiply with a white source keeps the destination.
        {MultiplyBlendBlit, 0xffffffff, 0x7f123456, 255, 0x7f123456},
        {MultiplyBlendBlit, 0xff000000, 0x7f123456, 255, 0x7f000000},
        // Additive saturates and raises the alpha by a.
        {AddBlendBlit, 0xffffffff, 0x10808080, 255, 0xffffffff},
        {AddBlendBlit, 0x80ff0000, 0x10000000, 255, 0x90800000},
        // Overlay of black under white gives white.
        {OverlayBlendBlit, 0xffffffff, 0xff000000, 255, 0xffffffff},
        {OverlayBlendBlit, 0xff808080, 0x20ff80ff, 256, 0x20ff81ff},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlendOne(c.blit, c.s, c.d, c.opacity), c.expected)
            << std::hex << c.s << " over " << c.d;
    }
}

// Overlay must work on its own, before any screen draw has built the multiply table.
TEST(BlendBlit, OverlayNeedsNoEarlierScreenDraw) {
    // 0x81 = 129 is the OverlayTable entry for 128,128.
    EXPECT_EQ(BlendOne(OverlayBlendBlit, 0xff808080, 0xff808080, 255), 0xff818181u);
}

// For every mode, a source with its alpha byte cleared, or an opacity of 0, must leave the
// destination exactly as it was.
TEST(BlendBlit, TransparentSourceOrZeroOpacityLeavesDestination) {
    std::mt19937 rng(5);
    for (const Mode& m : kModes) {
        for (int i = 0; i < 200; ++i) {
            const u32 s = rng(), d = rng();
            EXPECT_EQ(BlendOne(m.blit, s & 0x00ffffff, d, 255), d) << m.name;
            EXPECT_EQ(BlendOne(m.blit, s, d, 0), d) << m.name;
        }
    }
}

// Opacity 256 must match 255 exactly, and every mode but additive keeps the destination's alpha
// byte.
TEST(BlendBlit, Opacity256ActsAs255AndOnlyAddChangesAlpha) {
    std::mt19937 rng(6);
    for (const Mode& m : kModes) {
        for (int i = 0; i < 200; ++i) {
            const u32 s = rng(), d = rng();
            const u32 out = BlendOne(m.blit, s, d, 256);
            EXPECT_EQ(out, BlendOne(m.blit, s, d, 255)) << m.name;
            if (m.blit != AddBlendBlit) {
                EXPECT_EQ(out >> 24, d >> 24) << m.name;
            }
        }
    }
}

// Each call has one bad surface: missing, not ready, or 8-bit on either side. None may change the
// destination.
TEST(BlendBlit, RefusesMissingUnreadyAndNon32BitSurfaces) {
    ImageSurface dst(4, 4, 32), src(4, 4, 32), notReady, grey(4, 4, 8);
    FillWith(dst, 0x11223344);
    FillWith(src, 0xffffffff);
    for (const Mode& m : kModes) {
        m.blit(&dst, nullptr, nullptr, nullptr, 255);
        m.blit(nullptr, &src, nullptr, nullptr, 255);
        m.blit(&dst, &notReady, nullptr, nullptr, 255);
        m.blit(&dst, &grey, nullptr, nullptr, 255);
        m.blit(&grey, &src, nullptr, nullptr, 255);
        EXPECT_EQ(Get(dst, 2, 2), 0x11223344u) << m.name;
    }
}

// Opacity 200 goes both to the blitter and to the reference lambda, so the expected and drawn
// pictures use the same blend.
TEST(BlendBlit, ClipsAtEveryEdge) {
    std::mt19937 rng(11);
    ImageSurface src(7, 5, 32), dst(13, 9, 32), before(13, 9, 32);
    for (const Mode& m : kModes) {
        for (const blittest::PlacementCase& p : blittest::kPlacements) {
            blittest::FillRandom(src, rng);
            blittest::FillRandom(dst, rng);
            const auto expected = blittest::ExpectedPlacement(
                dst, src, p.rect, p.at, [&](u32 s, u32 d) { return m.pixel(s, d, 200); });
            m.blit(&dst, &src, &p.rect, &p.at, 200);
            EXPECT_EQ(blittest::Pixels(dst), expected)
                << m.name << " rect " << p.rect.left << "," << p.rect.top << "," << p.rect.right
                << "," << p.rect.bottom << " at " << p.at.x << "," << p.at.y;
        }
    }
}

// With no rect, the 6 by 3 source and the 4 by 5 destination share 4 by 3. Those rows saturate to
// white under additive blending, while rows 3 and 4 stay opaque black.
TEST(BlendBlit, NoRectangleMeansTheCommonSize) {
    ImageSurface src(6, 3, 32), dst(4, 5, 32);
    FillWith(src, 0xffffffff);
    FillWith(dst, 0xff000000);
    AddBlendBlit(&dst, &src, nullptr, nullptr, 255);
    for (i32 y = 0; y < 5; ++y) {
        for (i32 x = 0; x < 4; ++x) EXPECT_EQ(Get(dst, x, y), y < 3 ? 0xffffffffu : 0xff000000u);
    }
}

}  // namespace
}  // namespace vosk
