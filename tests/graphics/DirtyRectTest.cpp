/*
 * Tests DirtyRectList, which holds at most kSlots rectangles clipped to a screen of 1024x640 by
 * default. A rectangle covering an earlier one switches that slot invalid while keeping it
 * counted, and one overlapping an earlier one is stored as bands outside it. Running out of slots
 * turns the list full screen, with a single whole-screen rectangle and every later addition
 * refused. A randomised test checks that the valid rectangles never overlap and cover exactly the
 * clipped union of what was added.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/layers/DirtyRectList.h"

namespace vosk {
namespace {

constexpr i32 kW = 1024;
constexpr i32 kH = 640;

// Collects only valid slots, skipping those switched off by a later, larger rectangle.
std::vector<Rect> ValidRects(const DirtyRectList& list) {
    std::vector<Rect> out;
    for (i32 i = 0; i < list.Count(); ++i) {
        if (list.IsValid(i)) out.push_back(list.At(i));
    }
    return out;
}

TEST(DirtyRectList, StartsClearedWithAnInvertedBoundingBox) {
    DirtyRectList list;
    EXPECT_FALSE(list.IsFullScreen());
    EXPECT_EQ(list.Count(), 0);
    // The box starts inverted, from the screen size down to 0.
    EXPECT_EQ(list.BoundingBox(), (Rect{kW, kH, 0, 0}));
}

TEST(DirtyRectList, ALargerRectangleSwallowsAnEarlierOneButTheSlotStaysUsed) {
    DirtyRectList list;
    EXPECT_TRUE(list.AddDirtyRect(Rect{10, 10, 20, 20}));
    EXPECT_TRUE(list.AddDirtyRect(Rect{0, 0, 100, 100}));
    EXPECT_EQ(list.Count(), 2);
    // The swallowed slot stays counted but is switched off.
    EXPECT_FALSE(list.IsValid(0));
    EXPECT_TRUE(list.IsValid(1));
    EXPECT_EQ(list.At(1), (Rect{0, 0, 100, 100}));
}

TEST(DirtyRectList, AnOverlappingRectangleIsCutIntoBandsOutsideTheFirst) {
    DirtyRectList list;
    list.AddDirtyRect(Rect{0, 0, 100, 100});
    EXPECT_TRUE(list.AddDirtyRect(Rect{50, 50, 150, 150}));
    // The new rectangle minus the first gives a bottom band 50 to 150 wide and then a right band
    // beside the first.
    const std::vector<Rect> expected = {{0, 0, 100, 100}, {50, 100, 150, 150}, {100, 50, 150, 100}};
    EXPECT_EQ(ValidRects(list), expected);
    EXPECT_EQ(list.BoundingBox(), (Rect{0, 0, 150, 150}));
}

TEST(DirtyRectList, BandsAreTakenTopBottomLeftRightAroundTheCoveredRectangle) {
    DirtyRectList list;
    list.AddDirtyRect(Rect{100, 100, 200, 200});
    EXPECT_TRUE(list.AddDirtyRect(Rect{50, 50, 250, 250}));
    // The covered rectangle lies inside the new one: it is switched off and the new one kept.
    EXPECT_EQ(ValidRects(list), (std::vector<Rect>{{50, 50, 250, 250}}));

    DirtyRectList cross;
    cross.AddDirtyRect(Rect{100, 0, 200, 300});
    EXPECT_TRUE(cross.AddDirtyRect(Rect{0, 100, 300, 200}));
    const std::vector<Rect> expected = {
        {100, 0, 200, 300}, {0, 100, 100, 200}, {200, 100, 300, 200}};
    EXPECT_EQ(ValidRects(cross), expected);
}

// One case: the rectangle added, AddDirtyRect's result, whether the list turns full screen, and
// the valid rectangles left.
struct ClipCase {
    Rect added;
    bool result;
    bool fullScreen;
    std::vector<Rect> stored;
};

class DirtyRectClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(DirtyRectClip, ClipsToTheScreen) {
    const ClipCase& c = GetParam();
    DirtyRectList list;
    EXPECT_EQ(list.AddDirtyRect(c.added), c.result);
    EXPECT_EQ(list.IsFullScreen(), c.fullScreen);
    if (!c.fullScreen) {
        EXPECT_EQ(ValidRects(list), c.stored);
    }
}

// Clipping to 0 and to 1024x640; a rectangle wholly off screen or zero wide is refused, and one
// that covers the screen makes the list full screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyRectClip,
    ::testing::Values(ClipCase{{-20, -20, 30, 30}, true, false, {{0, 0, 30, 30}}},
                      ClipCase{{1100, 0, 1200, 10}, false, false, {}},
                      ClipCase{{10, 10, 10, 50}, false, false, {}},
                      ClipCase{{1000, 600, 1100, 700}, true, false, {{1000, 600, 1024, 640}}},
                      ClipCase{{0, 0, kW, kH}, true, true, {}},
                      ClipCase{{-5, -5, 2000, 2000}, true, true, {}}));

TEST(DirtyRectList, NullRectangleAddsNothing) {
    DirtyRectList list;
    EXPECT_FALSE(list.AddDirtyRect(nullptr));
    EXPECT_EQ(list.Count(), 0);
}

TEST(DirtyRectList, TheHundredAndFirstRectangleTurnsTheListFullScreen) {
    DirtyRectList list;
    for (i32 i = 0; i < DirtyRectList::kSlots; ++i) {
        // A grid of 50 per row, 20 apart: i = 57 gives (140, 20).
        const i32 x = (i % 50) * 20, y = (i / 50) * 20;
        ASSERT_TRUE(list.AddDirtyRect(Rect{x, y, x + 10, y + 10})) << i;
    }
    EXPECT_EQ(list.Count(), 100);
    // The 101st rectangle is refused and turns the list full screen, leaving one whole-screen
    // rectangle; later additions are refused.
    EXPECT_FALSE(list.AddDirtyRect(Rect{900, 600, 910, 610}));
    EXPECT_TRUE(list.IsFullScreen());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0), (Rect{0, 0, kW, kH}));
    EXPECT_EQ(list.BoundingBox(), (Rect{0, 0, kW, kH}));
    EXPECT_FALSE(list.AddDirtyRect(Rect{0, 0, 5, 5}));
}

TEST(DirtyRectList, SwallowedSlotsStillCountTowardsTheHundred) {
    DirtyRectList list;
    // Each rectangle swallows the one before, yet every slot is used.
    for (i32 i = 0; i < DirtyRectList::kSlots; ++i)
        ASSERT_TRUE(list.AddDirtyRect(Rect{0, 0, 10 + i, 10 + i}));
    EXPECT_EQ(ValidRects(list).size(), 1u);
    EXPECT_FALSE(list.AddDirtyRect(Rect{500, 500, 510, 510}));
    EXPECT_TRUE(list.IsFullScreen());
}

TEST(DirtyRectList, BandsThatOverflowStopTheAdditionInFullScreenState) {
    DirtyRectList list;
    for (i32 i = 0; i < DirtyRectList::kSlots - 2; ++i) {
        const i32 x = (i % 50) * 20, y = 300 + (i / 50) * 20;
        ASSERT_TRUE(list.AddDirtyRect(Rect{x, y, x + 10, y + 10}));
    }
    // Fills slot 99; the next rectangle needs a top band (50,50,250,100), a left band
    // (50,100,100,190) and a right band (200,100,250,190).
    list.AddDirtyRect(Rect{100, 100, 200, 200});
    // Three bands are needed and one slot is left: the second band overflows.
    EXPECT_FALSE(list.AddDirtyRect(Rect{50, 50, 250, 190}));
    EXPECT_TRUE(list.IsFullScreen());
}

TEST(DirtyRectList, MarkFullScreenAndClear) {
    DirtyRectList list;
    list.AddDirtyRect(Rect{1, 2, 3, 4});
    list.MarkFullScreenDirty();
    EXPECT_TRUE(list.IsFullScreen());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.IsValid(0));
    list.Clear();
    EXPECT_FALSE(list.IsFullScreen());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.BoundingBox(), (Rect{kW, kH, 0, 0}));
    EXPECT_TRUE(list.AddDirtyRect(Rect{1, 2, 3, 4}));
}

TEST(DirtyRectList, WideningMakesEveryColumnEdgeEven) {
    DirtyRectList list;
    list.AddDirtyRect(Rect{3, 0, 7, 5});
    list.AddDirtyRect(Rect{10, 10, 1023, 20});
    // Left edges round down and right edges up to even: 3 becomes 2, 7 becomes 8, 1023 becomes
    // 1024.
    list.WidenToEvenColumns();
    EXPECT_EQ(list.At(0), (Rect{2, 0, 8, 5}));
    EXPECT_EQ(list.At(1), (Rect{10, 10, 1024, 20}));
}

// Whatever is added, the valid rectangles never overlap and cover exactly what was added.
TEST(DirtyRectList, ValidRectanglesAreDisjointAndCoverTheUnionOfAdditions) {
    constexpr i32 kSmallW = 96, kSmallH = 64;
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        // A small 96x64 screen keeps the pixel maps cheap; rectangles may start 10 pixels off
        // screen.
        DirtyRectList list(kSmallW, kSmallH);
        std::vector<int> added(kSmallW * kSmallH, 0);
        const int additions = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < additions; ++k) {
            const i32 x = static_cast<i32>(random() % (kSmallW + 20)) - 10;
            const i32 y = static_cast<i32>(random() % (kSmallH + 20)) - 10;
            const Rect r{x, y, x + 1 + static_cast<i32>(random() % 40),
                         y + 1 + static_cast<i32>(random() % 30)};
            list.AddDirtyRect(r);
            // Marks the added rectangle's on-screen pixels as the expected union.
            for (i32 py = std::max(r.top, 0); py < std::min(r.bottom, kSmallH); ++py)
                for (i32 px = std::max(r.left, 0); px < std::min(r.right, kSmallW); ++px)
                    added[py * kSmallW + px] = 1;
        }
        // A full-screen list covers everything, so only other rounds are compared.
        if (list.IsFullScreen()) continue;
        std::vector<int> covered(kSmallW * kSmallH, 0);
        for (const Rect& r : ValidRects(list)) {
            for (i32 py = r.top; py < r.bottom; ++py)
                for (i32 px = r.left; px < r.right; ++px) ++covered[py * kSmallW + px];
        }
        // Any pixel counted twice or missed makes the maps differ, so disjointness and exact cover
        // are checked at once.
        ASSERT_EQ(covered, added) << "round " << round;
    }
}

}  // namespace
}  // namespace vosk
