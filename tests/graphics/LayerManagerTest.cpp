/*
 * Checks layer handling in CLayerManager, LayerEntry and LayerDoubleBuffer. Entries join the
 * manager with AddLayer and are kept sorted by priority, with ties in arrival order. Every change
 * that alters what is visible adds rectangles to the DirtyRectList attached in SetUp. ComposeFrame
 * then repaints only those rectangles, widened to even columns, onto a screen surface; the tests
 * clear the list between steps. The composition tests compare each repainted pixel with
 * layertest's reference blend. Entries and the manager unlink each other when either is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/layers/SceneHooks.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SqzAnimation.h"
#include "support/MemoryReader.h"
#include "tests/graphics/LayerTestSupport.h"
#include "tests/graphics/PictureFixtures.h"

namespace vosk {
namespace {

using layertest::MakeSurface;

// Each test gets a manager wired to its own dirty list. Without a list the manager composes
// nothing and reports no free slots.
class LayerManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { manager.SetDirtyList(&dirty); }

    // A surface of width × height filled with one pixel value.
    std::unique_ptr<ImageSurface> Solid(i32 w, i32 h, u32 pixel = 0xFF102030u) {
        return MakeSurface(w, h, [pixel](i32, i32) { return pixel; });
    }
    // A copy of the manager's layer list, lowest priority first.
    std::vector<const LayerEntry*> Order() const {
        return {manager.Layers().begin(), manager.Layers().end()};
    }

    DirtyRectList dirty;
    CLayerManager manager;
};

// A "_sc", "_ov", "_ml" or "_ad" suffix before ".png" gives modes 1–4, in any letter case. Another
// extension, a name without the underscore, or an empty name gives 0. An empty stem before "_ad"
// still counts.
TEST(BlendModeFromName, ReadsTheSuffixIgnoringCase) {
    EXPECT_EQ(BlendModeFromName("light_sc.png"), 1);
    EXPECT_EQ(BlendModeFromName("glow_OV.PNG"), 2);
    EXPECT_EQ(BlendModeFromName("shade_ml.png"), 3);
    EXPECT_EQ(BlendModeFromName("_ad.png"), 4);
    EXPECT_EQ(BlendModeFromName("spark_ad.bmp"), 0);
    EXPECT_EQ(BlendModeFromName("ad.png"), 0);
    EXPECT_EQ(BlendModeFromName(""), 0);
    EXPECT_EQ(BlendModeFromName("bg01.png"), 0);
}

TEST(LayerEntry, StartsWithTheInitialValues) {
    LayerEntry e;
    EXPECT_EQ(e.priority, 10);
    EXPECT_EQ(e.opacity, 256);
    EXPECT_TRUE(e.composited);
    EXPECT_FALSE(e.visible);
    EXPECT_FALSE(e.scaled);
    EXPECT_EQ(e.GetDrawSurface(), nullptr);
    EXPECT_EQ(e.Manager(), nullptr);
}

// The draw surface is chosen as owned first, then secondSurface, then the attached one. Attaching
// null with the second argument true hides the layer.
TEST(LayerEntry, DrawSurfacePrefersOwnedThenSecondThenAttached) {
    ImageSurface a(4, 4, 32), b(4, 4, 32);
    LayerEntry e;
    e.InitWithSurface(&a);
    EXPECT_TRUE(e.visible);
    EXPECT_EQ(e.sourceRect, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(e.GetDrawSurface(), &a);
    e.secondSurface = &b;
    EXPECT_EQ(e.GetDrawSurface(), &b);
    auto owned = std::make_unique<ImageSurface>(2, 2, 32);
    ImageSurface* ownedPtr = owned.get();
    e.SetOwnedSurface(std::move(owned));
    EXPECT_EQ(e.GetDrawSurface(), ownedPtr);
    e.AttachSurface(nullptr, true);
    EXPECT_FALSE(e.visible);
}

// The blend mode comes from the name's suffix. The second argument decides whether the position is
// reset to the origin.
TEST(LayerEntry, AttachingANamedSurfaceTakesTheBlendModeFromTheName) {
    ImageSurface s(8, 8, 32);
    s.SetName("flare_ad.png");
    LayerEntry e;
    e.position = {5, 5};
    e.AttachSurface(&s, false);
    EXPECT_EQ(e.blendMode, 4);
    EXPECT_EQ(e.position, (Point{5, 5}));
    e.AttachSurface(&s, true);
    EXPECT_EQ(e.position, (Point{0, 0}));
}

// A duplicate or null entry is refused, and so is an entry that already belongs to another
// manager.
TEST_F(LayerManagerTest, AddingTwiceFailsAndLeavesTheListAlone) {
    LayerEntry e;
    EXPECT_TRUE(manager.AddLayer(&e));
    EXPECT_FALSE(manager.AddLayer(&e));
    EXPECT_FALSE(manager.AddLayer(nullptr));
    EXPECT_EQ(manager.Layers().size(), 1u);
    CLayerManager other;
    EXPECT_FALSE(other.AddLayer(&e));
}

// A layer adds a rectangle only if it is visible with nonzero opacity. The rectangle is its
// position plus the source size: (10,20) + 50 × 40 = {10,20,60,60}.
TEST_F(LayerManagerTest, OnlyAVisibleLayerWithOpacityAddsARectangle) {
    auto s = Solid(50, 40);
    LayerEntry hidden, clear, shown;
    for (LayerEntry* e : {&hidden, &clear, &shown}) e->InitWithSurface(s.get());
    hidden.visible = false;
    clear.opacity = 0;
    shown.position = {10, 20};
    manager.AddLayer(&hidden);
    manager.AddLayer(&clear);
    EXPECT_EQ(dirty.Count(), 0);
    manager.AddLayer(&shown);
    ASSERT_EQ(dirty.Count(), 1);
    EXPECT_EQ(dirty.At(0), (Rect{10, 20, 60, 60}));
}

// Default priority is 10, so the priority-9 layer leads. The three equal layers keep the order
// they were added in.
TEST_F(LayerManagerTest, EqualPrioritiesKeepTheirOrderOfArrival) {
    std::vector<std::unique_ptr<LayerEntry>> layers;
    for (int i = 0; i < 3; ++i) {
        layers.push_back(std::make_unique<LayerEntry>());
        manager.AddLayer(layers.back().get());
    }
    LayerEntry low;
    low.priority = 9;
    manager.AddLayer(&low);
    const std::vector<const LayerEntry*> expected = {&low, layers[0].get(), layers[1].get(),
                                                     layers[2].get()};
    EXPECT_EQ(Order(), expected);
}

// Priorities (i × 7) % 5 spread the 200 layers over 0–4.
TEST_F(LayerManagerTest, EqualPrioritiesStayStableWithManyLayers) {
    std::vector<std::unique_ptr<LayerEntry>> layers;
    for (int i = 0; i < 200; ++i) {
        layers.push_back(std::make_unique<LayerEntry>());
        layers.back()->priority = (i * 7) % 5;
        manager.AddLayer(layers.back().get());
    }
    // A priority change places the layer among its new equals by its old position: it came
    // before every layer of priority 2, so it leads them.
    manager.SetPriority(layers[3].get(), 2);
    const auto& list = manager.Layers();
    const auto firstOfTwo = std::find_if(list.begin(), list.end(),
                                         [](const LayerEntry* e) { return e->priority == 2; });
    EXPECT_EQ(*firstOfTwo, layers[3].get());
    for (size_t i = 1; i < list.size(); ++i) {
        ASSERT_LE(list[i - 1]->priority, list[i]->priority);
        if (list[i - 1]->priority == list[i]->priority && list[i - 1] != layers[3].get()) {
            // Gives a layer's creation index, or layers.size() when it is not among them.
            const auto index = [&](const LayerEntry* e) {
                for (size_t k = 0; k < layers.size(); ++k)
                    if (layers[k].get() == e) return k;
                return layers.size();
            };
            ASSERT_LT(index(list[i - 1]), index(list[i])) << "at " << i;
        }
    }
}

// A new entry reports 256, but SetOpacity clamps to 0–255, so 256 cannot be set through it. A null
// entry reports 0.
TEST_F(LayerManagerTest, OpacityIsClampedAndStartsUnscaled) {
    LayerEntry e;
    EXPECT_EQ(manager.GetOpacity(&e), 256);
    manager.SetOpacity(&e, 300);
    EXPECT_EQ(e.opacity, 255);
    manager.SetOpacity(&e, -5);
    EXPECT_EQ(e.opacity, 0);
    EXPECT_EQ(manager.GetOpacity(nullptr), 0);
}

// An alignment code and the position it must give a 200 × 100 picture on the 1024 × 640 screen.
struct AlignCase {
    u16 code;
    Point expected;
};

class LayerAlign : public LayerManagerTest, public ::testing::WithParamInterface<AlignCase> {};

// In these cases the high byte picks the column and the low byte the row. Here 0 centres ((1024 −
// 200) / 2 = 412, (640 − 100) / 2 = 270). 1 places the picture at the left or top edge, 2 at the
// right or bottom edge (824 = 1024 − 200, 540 = 640 − 100), and a column byte of 7 also gives the
// left edge.
TEST_P(LayerAlign, PlacesThePictureByTheCodeBytes) {
    auto s = Solid(200, 100);
    LayerEntry e;
    e.InitWithSurface(s.get());
    manager.AddLayer(&e);
    manager.AlignLayer(&e, GetParam().code, false);
    EXPECT_EQ(e.position, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, LayerAlign,
                         ::testing::Values(AlignCase{0x0202, {824, 540}}, AlignCase{0x0101, {0, 0}},
                                           AlignCase{0x0000, {412, 270}},
                                           AlignCase{0x0201, {824, 0}},
                                           AlignCase{0x0702, {0, 540}}));

// A move to the same place adds nothing unless the third argument is true, in which case the old
// and new places are both added. A real move adds the old rectangle first, then the new one.
TEST_F(LayerManagerTest, SetPositionInvalidatesOldAndNewPlaces) {
    auto s = Solid(20, 10);
    LayerEntry e;
    e.InitWithSurface(s.get());
    manager.AddLayer(&e);
    dirty.Clear();
    const Point same{0, 0};
    manager.SetPosition(&e, &same, false);
    EXPECT_EQ(dirty.Count(), 0);
    manager.SetPosition(&e, &same, true);
    EXPECT_EQ(dirty.Count(), 2);
    dirty.Clear();
    const Point moved{100, 50};
    manager.SetPosition(&e, &moved, false);
    const std::vector<Rect> expected = {{0, 0, 20, 10}, {100, 50, 120, 60}};
    ASSERT_EQ(dirty.Count(), 2);
    EXPECT_EQ(dirty.At(0), expected[0]);
    EXPECT_EQ(dirty.At(1), expected[1]);
    EXPECT_EQ(*manager.GetPosition(&e), moved);
}

// A source as large as the screen marks the whole screen, even though at (300,200) it would cover
// only part of it.
TEST_F(LayerManagerTest, AWholeScreenSourceMarksTheWholeScreenWhereverItIs) {
    auto s = Solid(1024, 640);
    LayerEntry e;
    e.InitWithSurface(s.get());
    e.position = {300, 200};
    manager.AddLayer(&e);
    EXPECT_TRUE(dirty.IsFullScreen());
}

// The entry was never added, so every setter leaves it unchanged, queries report nothing, and no
// rectangle or change flag appears.
TEST_F(LayerManagerTest, OperationsOnUnlistedLayersDoNothing) {
    auto s = Solid(20, 10);
    LayerEntry e;
    e.InitWithSurface(s.get());
    const Point p{5, 5};
    manager.SetPosition(&e, &p, true);
    manager.SetVisible(&e, false);
    manager.SetPriority(&e, 99);
    EXPECT_EQ(e.position, (Point{0, 0}));
    EXPECT_TRUE(e.visible);
    EXPECT_EQ(e.priority, 10);
    EXPECT_EQ(manager.GetPosition(&e), nullptr);
    EXPECT_FALSE(manager.IsVisible(&e));
    EXPECT_FALSE(manager.RemoveLayer(&e));
    EXPECT_EQ(dirty.Count(), 0);
    EXPECT_FALSE(manager.IsChanged());
}

// Without a surface the source rectangle becomes the marker {−1,0,0,0}; with one it becomes the
// whole surface. Resetting to the same rectangle does not set the change flag.
TEST_F(LayerManagerTest, SourceRectangleDefaultsToTheSurfaceOrAMarker) {
    LayerEntry bare;
    manager.AddLayer(&bare);
    manager.SetSourceRect(&bare, nullptr);
    EXPECT_EQ(bare.sourceRect, (Rect{-1, 0, 0, 0}));
    auto s = Solid(30, 20);
    LayerEntry e;
    e.surface = s.get();
    manager.AddLayer(&e);
    manager.SetSourceRect(&e, nullptr);
    EXPECT_EQ(e.sourceRect, (Rect{0, 0, 30, 20}));
    dirty.Clear();
    manager.SetChanged(false);
    manager.SetSourceRect(&e, nullptr);
    EXPECT_FALSE(manager.IsChanged());
}

// SetSurface shows the layer scaled at the origin. It invalidates the old 30 × 20 place at
// (100,100) and then the new 10 × 10 one.
TEST_F(LayerManagerTest, SetSurfaceShowsTheLayerScaledAndInvalidatesBothPlaces) {
    auto first = Solid(30, 20), second = Solid(10, 10);
    LayerEntry e;
    e.InitWithSurface(first.get());
    e.position = {100, 100};
    e.visible = false;
    manager.AddLayer(&e);
    manager.SetSurface(&e, second.get());
    EXPECT_TRUE(e.visible);
    EXPECT_TRUE(e.scaled);
    EXPECT_EQ(e.position, (Point{0, 0}));
    ASSERT_EQ(dirty.Count(), 2);
    EXPECT_EQ(dirty.At(0), (Rect{100, 100, 130, 120}));
    EXPECT_EQ(dirty.At(1), (Rect{0, 0, 10, 10}));
}

// IsChanged reports true while the list holds rectangles, even after SetChanged(false). A null
// rectangle with no layer marks the whole screen. The list has 100 slots, and a manager without a
// list reports 0.
TEST_F(LayerManagerTest, ChangedReflectsTheDirtyListFirst) {
    EXPECT_FALSE(manager.IsChanged());
    manager.SetChanged(true);
    EXPECT_TRUE(manager.IsChanged());
    manager.SetChanged(false);
    manager.InvalidateRect(nullptr, nullptr);
    EXPECT_TRUE(dirty.IsFullScreen());
    EXPECT_TRUE(manager.IsChanged());
    dirty.Clear();
    EXPECT_EQ(manager.FreeDirtySlots(), 100);
    const Rect r{0, 0, 5, 5};
    manager.InvalidateRect(&r, nullptr);
    EXPECT_EQ(manager.FreeDirtySlots(), 99);
    CLayerManager detached;
    EXPECT_EQ(detached.FreeDirtySlots(), 0);
}

// A rectangle given with a layer is moved by the layer's position: {0,0,10,10} at (40,30) becomes
// {40,30,50,40}. A null rectangle with a layer adds nothing.
TEST_F(LayerManagerTest, InvalidateRectMovesARectangleByTheLayerPosition) {
    LayerEntry e;
    e.position = {40, 30};
    manager.AddLayer(&e);
    const Rect r{0, 0, 10, 10};
    manager.InvalidateRect(&r, &e);
    ASSERT_EQ(dirty.Count(), 1);
    EXPECT_EQ(dirty.At(0), (Rect{40, 30, 50, 40}));
    manager.InvalidateRect(nullptr, &e);
    EXPECT_EQ(dirty.Count(), 1);
}

// Both surfaces share the name, so the search returns the first match in list order, which is the
// priority-5 layer. A partial name matches nothing.
TEST_F(LayerManagerTest, FindByNameReturnsTheLowerPriorityLayer) {
    auto a = Solid(4, 4), b = Solid(4, 4);
    a->SetName("pic.png");
    b->SetName("pic.png");
    LayerEntry high, low;
    high.InitWithSurface(a.get());
    high.priority = 50;
    low.InitWithSurface(b.get());
    low.priority = 5;
    manager.AddLayer(&high);
    manager.AddLayer(&low);
    EXPECT_EQ(manager.FindLayerByName("pic.png"), &low);
    EXPECT_EQ(manager.FindLayerByName("pic"), nullptr);
}

// Destroying an entry removes it from the list and adds its screen area for redrawing.
TEST_F(LayerManagerTest, ADestroyedEntryLeavesTheListAndItsPlaceIsRedrawn) {
    auto s = Solid(20, 20);
    {
        LayerEntry e;
        e.InitWithSurface(s.get());
        manager.AddLayer(&e);
        dirty.Clear();
    }
    EXPECT_TRUE(manager.Layers().empty());
    EXPECT_EQ(dirty.Count(), 1);
}

// Destroying the manager detaches its entries, so this one can join another manager.
TEST_F(LayerManagerTest, AnEntryOutlivingItsManagerIsSafe) {
    LayerEntry e;
    {
        CLayerManager shortLived;
        shortLived.AddLayer(&e);
        EXPECT_EQ(e.Manager(), &shortLived);
    }
    EXPECT_EQ(e.Manager(), nullptr);
    EXPECT_TRUE(manager.AddLayer(&e));
}

// Setting the blend mode the layer already has adds nothing; a different mode adds one rectangle.
TEST_F(LayerManagerTest, BlendModeChangesInvalidate) {
    auto s = Solid(8, 8);
    LayerEntry e;
    e.InitWithSurface(s.get());
    manager.AddLayer(&e);
    dirty.Clear();
    manager.SetBlendMode(&e, 0);
    EXPECT_EQ(dirty.Count(), 0);
    manager.SetBlendMode(&e, 3);
    EXPECT_EQ(e.blendMode, 3);
    EXPECT_EQ(dirty.Count(), 1);
}

// A failed load still leaves the layer's surface at screen size with pixels reading 0, although
// they were white before.
TEST_F(LayerManagerTest, LoadingAMissingPictureLeavesAnEmptyScreenSurface) {
    test::MemoryReader reader;
    ImageSurface s(-1, -1, 32);
    s.Fill(nullptr, 0xFFFFFF, 255);
    LayerEntry e;
    e.InitWithSurface(&s);
    manager.AddLayer(&e);
    EXPECT_FALSE(manager.LoadLayerImage(&e, &reader, "missing.png", true));
    EXPECT_EQ(s.GetWidth(), 1024);
    EXPECT_EQ(s.GetHeight(), 640);
    EXPECT_EQ(s.GetPixel(500, 300), 0u);
}

// The 100 × 60 picture is centred at ((1024 − 100) / 2, (640 − 60) / 2) = (462, 290) and shown
// scaled. Its pixels, half-transparent alpha included, are loaded as stored.
TEST_F(LayerManagerTest, LoadingAPictureCentresAndInvalidatesTheLayer) {
    test::MemoryReader reader;
    reader.Put("face.png",
               picturetest::EncodeRgbaPng(100, 60, [](u32, u32) { return 0x80FF0000u; }));
    ImageSurface s;
    LayerEntry e;
    e.InitWithSurface(&s);
    manager.AddLayer(&e);
    dirty.Clear();
    ASSERT_TRUE(manager.LoadLayerImage(&e, &reader, "face.png", true));
    EXPECT_TRUE(e.scaled);
    EXPECT_EQ(e.sourceRect, (Rect{0, 0, 100, 60}));
    EXPECT_EQ(e.position, (Point{462, 290}));
    EXPECT_GE(dirty.Count(), 1);
    EXPECT_EQ(s.GetPixel(0, 0), 0x80FF0000u);
}

// The manual clock moves only on NextScreenFrame. The .sqz entry gives the picture three 8 × 6
// frames. WaitIdle lets the animation finish its pending work before the dirty list is cleared.
TEST_F(LayerManagerTest, AnimatedPicturesInvalidateTheirLayersWhenTheyMoveOn) {
    picturetest::ScopedManualClock time;
    test::MemoryReader reader;
    reader.Put("anim.png", picturetest::EncodeRgbaPng(8, 6, [](u32, u32) { return 0xFF000000u; }));
    reader.Put("anim.sqz", picturetest::MakeSqz(picturetest::SolidFrames(3, 8 * 6), 0));
    ImageSurface animated;
    ASSERT_TRUE(reader.OpenEntry("anim.png") && LoadPicture(&animated, &reader, true));
    ASSERT_TRUE(animated.HasAnimation());
    auto still = Solid(8, 6);
    LayerEntry moving, fixed;
    moving.InitWithSurface(&animated);
    moving.position = {100, 50};
    fixed.InitWithSurface(still.get());
    manager.AddLayer(&moving);
    manager.AddLayer(&fixed);
    ASSERT_TRUE(animated.Animation()->WaitIdle(std::chrono::seconds(10)));
    dirty.Clear();
    manager.SetChanged(false);
    // Only the animated layer's rectangle, (100,50) plus 8 × 6, is added. The still layer adds
    // nothing.
    EXPECT_FALSE(manager.UpdateSqzLayers());  // same screen frame: not due
    time.clock.NextScreenFrame();
    EXPECT_TRUE(manager.UpdateSqzLayers());
    ASSERT_EQ(dirty.Count(), 1);
    EXPECT_EQ(dirty.At(0), (Rect{100, 50, 108, 56}));
    EXPECT_TRUE(manager.IsChanged());
}

// ---------------------------------------------------------------- composition

class ComposeTest : public LayerManagerTest {
  protected:
    // The screen surface is 1024 × 640. The background's colour depends on x and y, so any
    // misplaced pixel differs from the reference. Priority 0 keeps the base layer at the bottom.
    void SetUp() override {
        LayerManagerTest::SetUp();
        EXPECT_TRUE(screen.Create(-1, -1, 32));
        background = MakeSurface(1024, 640, [](i32 x, i32 y) {
            return 0xFF000000u | static_cast<u32>((x * 7) & 0xFF) << 16 |
                   static_cast<u32>((y * 3) & 0xFF) << 8 | static_cast<u32>((x + y) & 0xFF);
        });
        base.InitWithSurface(background.get());
        base.priority = 0;
        manager.AddLayer(&base);
    }

    // Composes the frame and checks the whole screen against the reference; the rectangles
    // that were composed.
    std::vector<Rect> ComposeAndCompare(const layertest::ReferenceRules& rules = {}) {
        // The screen before composing: pixels outside the dirty areas must keep these values.
        std::vector<u32> before = layertest::Pixels(screen);
        std::vector<Rect> areas;
        if (dirty.IsFullScreen()) {
            areas.push_back({0, 0, 1024, 640});
        } else {
            for (i32 i = 0; i < dirty.Count(); ++i)
                if (dirty.IsValid(i)) areas.push_back(dirty.At(i));
        }
        // Widens each area to even columns, left rounding down and right rounding up, so {3,…,7}
        // becomes {2,…,8}.
        for (Rect& r : areas) {
            r.left &= ~1;
            r.right = (r.right + 1) & ~1;
        }
        // The first two flags choose whether overlay and excluded layers are drawn.
        manager.ComposeFrame(&screen, rules.includeOverlay, rules.includeExcluded, true);
        const auto order = Order();
        for (i32 y = 0; y < 640; ++y) {
            for (i32 x = 0; x < 1024; ++x) {
                bool inside = false;
                for (const Rect& r : areas)
                    inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const u32 start = before[static_cast<size_t>(y) * 1024 + x];
                // Inside an area the reference blends every layer in list order over the old
                // pixel; outside, the pixel must be unchanged.
                const u32 expected =
                    inside ? layertest::ReferenceAt(order, x, y, start, rules) : start;
                EXPECT_EQ(screen.GetPixel(x, y), expected) << "at " << x << "," << y;
                // Stops at the first mismatch instead of reporting up to 655360 failures.
                if (screen.GetPixel(x, y) != expected) return areas;
            }
        }
        // Clears the list so the next call starts from an empty one.
        dirty.Clear();
        return areas;
    }

    ImageSurface screen;
    std::unique_ptr<ImageSurface> background;
    LayerEntry base;
};

TEST_F(ComposeTest, EveryBlendModeAndOpacityMatchesTheReference) {
    std::mt19937 random(7);
    struct ModeCase {
        i32 mode;
        bool scaled;
        bool alphaTest;
    };
    const ModeCase modes[] = {{0, false, false}, {0, true, false},  {0, true, true},
                              {1, false, false}, {2, false, false}, {3, false, false},
                              {4, false, false}, {7, false, false}};
    // Both 256 and 255 are tried, along with the extremes 1 and 0.
    const i32 opacities[] = {256, 255, 128, 1, 0};
    for (const ModeCase& m : modes) {
        for (i32 opacity : opacities) {
            auto picture = layertest::RandomSurface(90, 70, random);
            // The layer is destroyed at the end of each pass and leaves the list, so each case
            // composes the base with one layer. InvalidateAll then makes the whole screen count.
            LayerEntry layer;
            layer.InitWithSurface(picture.get());
            layer.blendMode = m.mode;
            layer.scaled = m.scaled;
            layer.alphaTest = m.alphaTest;
            layer.opacity = opacity;
            layer.position = {37, 21};
            layer.sourceRect = {5, 3, 85, 66};
            manager.AddLayer(&layer);
            manager.InvalidateAll();
            ComposeAndCompare();
            SCOPED_TRACE(testing::Message() << "mode " << m.mode << " opacity " << opacity);
            if (HasFatalFailure()) return;
        }
    }
}

// Eight layers with mixed priorities, modes, scaling and an opacity of 200. Their positions step
// from partly off the top-left to partly off the right edge.
TEST_F(ComposeTest, LayersArePaintedBottomToTopInsideTheDirtyRectanglesOnly) {
    std::mt19937 random(11);
    std::vector<std::unique_ptr<ImageSurface>> pictures;
    std::vector<std::unique_ptr<LayerEntry>> layers;
    for (int i = 0; i < 8; ++i) {
        pictures.push_back(layertest::RandomSurface(60 + 13 * i, 50 + 7 * i, random));
        layers.push_back(std::make_unique<LayerEntry>());
        LayerEntry& l = *layers.back();
        l.InitWithSurface(pictures.back().get());
        l.priority = 20 + (i % 3);
        l.blendMode = i % 5;
        l.scaled = i % 2 == 0;
        l.opacity = i == 3 ? 200 : 256;
        l.position = {-20 + 130 * i, 40 * i - 30};
        manager.AddLayer(&l);
    }
    manager.InvalidateAll();
    ComposeAndCompare();
    // Partial redraws: odd rectangle edges, layers cut by the rectangles.
    const Rect pieces[] = {{3, 7, 77, 91}, {250, 100, 401, 333}, {990, 600, 1024, 640}};
    for (const Rect& r : pieces) manager.InvalidateLayer(nullptr, &r);
    const Point moved{333, 211};
    manager.SetPosition(layers[4].get(), &moved, false);
    ComposeAndCompare();
}

// Five layers share one picture. The hidden one never shows, the excluded one shows only when
// excluded layers are requested, and the uncomposited one shows only when forced. The serial layer
// draws its own picture because no scene hooks are set.
TEST_F(ComposeTest, HiddenExcludedAndUncompositedLayersFollowTheRules) {
    std::mt19937 random(3);
    auto picture = layertest::RandomSurface(100, 100, random, true);
    LayerEntry hidden, excluded, uncomposited, forced, serial;
    for (LayerEntry* l : {&hidden, &excluded, &uncomposited, &forced, &serial}) {
        l->InitWithSurface(picture.get());
        l->priority = 30;
        manager.AddLayer(l);
    }
    hidden.visible = false;
    excluded.excluded = true;
    excluded.position = {200, 0};
    uncomposited.composited = false;
    uncomposited.position = {400, 0};
    forced.composited = false;
    forced.forceComposite = true;
    forced.position = {600, 0};
    serial.charSerial = 12;
    serial.position = {800, 0};
    manager.InvalidateAll();
    ComposeAndCompare();
    // The forced layer at (600,0) shows the picture's (50,50) at screen (650,50). The excluded one
    // at (200,0) is left out by default.
    EXPECT_EQ(screen.GetPixel(650, 50), picture->GetPixel(50, 50));
    EXPECT_EQ(screen.GetPixel(250, 50), background->GetPixel(250, 50));
    manager.InvalidateAll();
    ComposeAndCompare({true, true, false});
    EXPECT_EQ(screen.GetPixel(250, 50), picture->GetPixel(50, 50));
}

// The overlay layers are drawn by default but left out when the first flag is false.
// RenderOverlayTo draws only overlay layers on a zeroed surface; its first flag adds the
// kOverlayPriority2 layer to the kOverlayPriority one.
TEST_F(ComposeTest, OverlayClassesAreComposedByTheFrameButLeftOutOnRequest) {
    auto overlayPicture = MakeSurface(64, 64, [](i32, i32) { return 0xFF00FF00u; });
    LayerEntry first, second;
    first.InitWithSurface(overlayPicture.get());
    first.priority = kOverlayPriority;
    second.InitWithSurface(overlayPicture.get());
    second.priority = kOverlayPriority2;
    second.position = {100, 0};
    manager.AddLayer(&first);
    manager.AddLayer(&second);
    manager.InvalidateAll();
    ComposeAndCompare({false, false, false});
    EXPECT_EQ(screen.GetPixel(10, 10), background->GetPixel(10, 10));
    manager.InvalidateAll();
    ComposeAndCompare();
    EXPECT_EQ(screen.GetPixel(10, 10), 0xFF00FF00u);

    ImageSurface copy(-1, -1, 32);
    manager.RenderLayersTo(&copy, false, false);
    EXPECT_EQ(copy.GetPixel(10, 10), background->GetPixel(10, 10));
    manager.RenderLayersTo(&copy, true, false);
    EXPECT_EQ(copy.GetPixel(10, 10), 0xFF00FF00u);

    ImageSurface overlayOnly(-1, -1, 32);
    manager.RenderOverlayTo(&overlayOnly, false, false);
    EXPECT_EQ(overlayOnly.GetPixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(overlayOnly.GetPixel(110, 10), 0u);
    EXPECT_EQ(overlayOnly.GetPixel(500, 300), 0u);
    manager.RenderOverlayTo(&overlayOnly, true, false);
    EXPECT_EQ(overlayOnly.GetPixel(110, 10), 0xFF00FF00u);
}

// Rendering whole pictures copies the add-mode layer's pixels instead of adding them to the
// background. A target that is not screen-sized is left untouched.
TEST_F(ComposeTest, RenderingWholePicturesIgnoresTheBlendModeAndWrongTargets) {
    auto glow = MakeSurface(10, 10, [](i32, i32) { return 0xFF404040u; });
    LayerEntry l;
    l.InitWithSurface(glow.get());
    l.blendMode = kBlendAdd;
    l.priority = 50;
    manager.AddLayer(&l);
    ImageSurface copy(-1, -1, 32);
    manager.RenderLayersTo(&copy, true, false);
    EXPECT_EQ(copy.GetPixel(5, 5), 0xFF404040u);
    ImageSurface small(100, 100, 32);
    manager.RenderLayersTo(&small, true, false);
    EXPECT_EQ(small.GetPixel(5, 5), 0u);
}

// The rectangle {3,0,7,1} is widened to {2,0,8,1} in the list itself. Columns 2–7 turn red while
// columns 1 and 8 stay black.
TEST_F(ComposeTest, ANarrowDirtyRectangleIsComposedOnEvenColumns) {
    auto red = MakeSurface(1024, 640, [](i32, i32) { return 0xFFFF0000u; });
    LayerEntry top;
    top.InitWithSurface(red.get());
    top.priority = 5;
    manager.AddLayer(&top);
    dirty.Clear();
    screen.Fill(nullptr, 0, 255);
    const Rect r{3, 0, 7, 1};
    manager.InvalidateLayer(nullptr, &r);
    EXPECT_TRUE(manager.ComposeFrame(&screen, true, false, true));
    EXPECT_EQ(screen.GetPixel(1, 0), 0xFF000000u);
    for (i32 x = 2; x < 8; ++x) EXPECT_EQ(screen.GetPixel(x, 0), 0xFFFF0000u) << x;
    EXPECT_EQ(screen.GetPixel(8, 0), 0xFF000000u);
    EXPECT_EQ(dirty.At(0), (Rect{2, 0, 8, 1}));
}

// A rectangle that lies inside another is dropped whichever comes first, so only the large one is
// composed.
TEST_F(ComposeTest, ASwallowedRectangleIsNotComposed) {
    const Rect small{10, 10, 20, 20}, large{0, 0, 100, 100};
    for (const auto& [first, second] : {std::pair{small, large}, std::pair{large, small}}) {
        dirty.Clear();
        screen.Fill(nullptr, 0, 255);
        manager.InvalidateLayer(nullptr, &first);
        manager.InvalidateLayer(nullptr, &second);
        EXPECT_EQ(ComposeAndCompare(), std::vector<Rect>{large});
    }
}

// Over 12 frames, composing only the changed rectangles must give the same screen as a full
// composition on a second surface.
TEST_F(ComposeTest, FramesComposedByTheirChangedRectanglesMatchAFullComposition) {
    std::mt19937 random(23);
    std::vector<std::unique_ptr<ImageSurface>> pictures;
    std::vector<std::unique_ptr<LayerEntry>> layers;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(layertest::RandomSurface(70 + 20 * i, 60 + 9 * i, random, i % 2 == 1));
        layers.push_back(std::make_unique<LayerEntry>());
        LayerEntry& l = *layers.back();
        l.InitWithSurface(pictures.back().get());
        l.priority = 20 + i;
        l.blendMode = i % 5;
        l.position = {60 + 140 * i, 30 + 80 * i};
        manager.AddLayer(&l);
    }
    manager.InvalidateAll();
    manager.ComposeFrame(&screen, true, false, true);
    dirty.Clear();
    ImageSurface full;
    EXPECT_TRUE(full.Create(-1, -1, 32));
    for (int frame = 0; frame < 12; ++frame) {
        // A frame's changes: a layer moves, another changes its opacity.
        LayerEntry& moved = *layers[static_cast<size_t>(frame) % layers.size()];
        const Point to{static_cast<i32>(random() % 900), static_cast<i32>(random() % 560)};
        manager.SetPosition(&moved, &to, false);
        LayerEntry& faded = *layers[static_cast<size_t>(frame + 3) % layers.size()];
        faded.opacity = static_cast<i32>(random() % 257);
        // Changing opacity directly does not invalidate anything, so the layer is invalidated by
        // hand.
        manager.InvalidateLayer(&faded, nullptr);
        ASSERT_FALSE(dirty.IsFullScreen()) << "the frame is composed by rectangles";
        manager.ComposeFrame(&screen, true, false, true);
        dirty.Clear();
        // With the list cleared, ComposeFrame reports false and draws nothing.
        EXPECT_FALSE(manager.ComposeFrame(&screen, true, false, true))
            << "a frame without changes composes nothing";
        manager.InvalidateAll();
        manager.ComposeFrame(&full, true, false, true);
        dirty.Clear();
        ASSERT_EQ(layertest::Pixels(screen), layertest::Pixels(full)) << "frame " << frame;
    }
}

// A scene that is present unless told otherwise and knows a character only for serial 42.
class FakeScene : public SceneHooks {
  public:
    bool HasCurrentScene() const override { return present; }
    ImageSurface* FindCharacterSurface(i32 serial) override {
        return serial == 42 ? found : nullptr;
    }
    bool present = true;
    ImageSurface* found = nullptr;
};

// With a scene present, a serial lookup draws the scene's character picture. With the last
// argument false the layer is not drawn at all. Without a scene, or with an unknown serial, the
// layer's own picture is used.
TEST_F(ComposeTest, LookUpBySerialDrawsTheSceneCharacterPicture) {
    auto own = MakeSurface(32, 32, [](i32, i32) { return 0xFF0000FFu; });
    auto character = MakeSurface(32, 32, [](i32, i32) { return 0xFFFFFF00u; });
    FakeScene scene;
    scene.found = character.get();
    manager.SetSceneHooks(&scene);
    LayerEntry l;
    l.InitWithSurface(own.get());
    l.charSerial = 42;
    l.lookUpBySerial = true;
    l.priority = 40;
    manager.AddLayer(&l);

    manager.InvalidateAll();
    manager.ComposeFrame(&screen, true, false, true);
    EXPECT_EQ(screen.GetPixel(1, 1), 0xFFFFFF00u);

    manager.InvalidateAll();
    manager.ComposeFrame(&screen, true, false, false);
    EXPECT_EQ(screen.GetPixel(1, 1), background->GetPixel(1, 1));

    scene.present = false;
    manager.InvalidateAll();
    manager.ComposeFrame(&screen, true, false, false);
    EXPECT_EQ(screen.GetPixel(1, 1), 0xFF0000FFu);

    scene.present = true;
    l.charSerial = 7;
    manager.InvalidateAll();
    manager.ComposeFrame(&screen, true, false, true);
    EXPECT_EQ(screen.GetPixel(1, 1), 0xFF0000FFu);
    // The hooks are unset because the fake scene is destroyed before the manager.
    manager.SetSceneHooks(nullptr);
}

// Both a manager without a dirty list and an empty list compose nothing and return false.
TEST_F(ComposeTest, NothingIsComposedWithoutADirtyList) {
    CLayerManager detached;
    EXPECT_FALSE(detached.ComposeFrame(&screen, true, false, true));
    dirty.Clear();
    EXPECT_FALSE(manager.ComposeFrame(&screen, true, false, true));
}

// ---------------------------------------------------------------- double buffer

class DoubleBufferTest : public LayerManagerTest {
  protected:
    // Whether the layer at the given index of a pair takes part in composition.
    bool Composited(int pair, int index) { return buffers.Layer(pair, index).composited; }
    // Built after the manager, which the base fixture declares first.
    LayerDoubleBuffer buffers{manager};
};

// Showing before building adds nothing, and a second build does not duplicate the layers. There
// are six pairs of two, with pair 4 first and pair 1 last. Pair 4 is screen-sized and unscaled,
// while pair 2 is one pixel wide. Index 0 of every pair starts composited and index 1 does not.
TEST_F(DoubleBufferTest, BuildListsTwelveLayersInTheirOrder) {
    buffers.ShowLayerBuffer(true);
    EXPECT_TRUE(manager.Layers().empty());
    buffers.BuildLayerBuffers();
    buffers.BuildLayerBuffers();
    ASSERT_EQ(manager.Layers().size(), 12u);
    EXPECT_EQ(manager.Layers()[0], &buffers.Layer(4, 0));
    EXPECT_EQ(manager.Layers()[1], &buffers.Layer(4, 1));
    EXPECT_EQ(manager.Layers()[11], &buffers.Layer(1, 1));
    EXPECT_EQ(buffers.Surface(4, 0).GetWidth(), 1024);
    EXPECT_EQ(buffers.Surface(2, 1).GetWidth(), 1);
    EXPECT_TRUE(buffers.Layer(4, 0).visible);
    EXPECT_FALSE(buffers.Layer(4, 0).scaled);
    EXPECT_FALSE(buffers.Layer(3, 0).visible);
    EXPECT_TRUE(buffers.Layer(3, 0).scaled);
    EXPECT_EQ(buffers.Layer(6, 1).priority, 941000);
    for (int pair = 1; pair <= 6; ++pair) {
        EXPECT_TRUE(Composited(pair, 0));
        EXPECT_FALSE(Composited(pair, 1));
    }
}

// A swap moves composition to the other index of every enabled pair and always flips CurrentIndex.
// With the background group disabled, pair 4 stays on index 0 until ShowLayerBuffer(true) lines it
// up with the index.
TEST_F(DoubleBufferTest, SwapFlipsEveryEnabledGroupAndAlwaysTheIndex) {
    buffers.BuildLayerBuffers();
    buffers.SwapLayerBuffers();
    EXPECT_EQ(buffers.CurrentIndex(), 1);
    for (int pair = 1; pair <= 6; ++pair) {
        EXPECT_FALSE(Composited(pair, 0));
        EXPECT_TRUE(Composited(pair, 1));
    }
    buffers.SwapLayerBuffers();
    EXPECT_EQ(buffers.CurrentIndex(), 0);
    EXPECT_TRUE(Composited(1, 0));

    buffers.SetGroupFlag(LayerDoubleBuffer::kGroupBackground, false);
    buffers.SwapLayerBuffers();
    EXPECT_EQ(buffers.CurrentIndex(), 1);
    EXPECT_TRUE(Composited(4, 0));
    EXPECT_FALSE(Composited(4, 1));
    EXPECT_TRUE(Composited(2, 1));
    buffers.ShowLayerBuffer(true);
    EXPECT_FALSE(Composited(4, 0));
    EXPECT_TRUE(Composited(4, 1));
}

// Hiding uncomposites both layers of every pair but keeps them listed. Reset returns the index to
// 0, leaves pair 4's index 1 composited, zeroes its pixels and adds no rectangle. Destroy removes
// all twelve layers.
TEST_F(DoubleBufferTest, HideResetAndDestroy) {
    buffers.BuildLayerBuffers();
    buffers.ShowLayerBuffer(false);
    for (int pair = 1; pair <= 6; ++pair) {
        EXPECT_FALSE(Composited(pair, 0));
        EXPECT_FALSE(Composited(pair, 1));
    }
    EXPECT_EQ(manager.Layers().size(), 12u);
    buffers.ShowLayerBuffer(true);
    buffers.SwapLayerBuffers();
    buffers.Surface(4, 1).Fill(nullptr, 0xFFFFFF, 255);
    dirty.Clear();
    buffers.ResetLayerBuffers();
    EXPECT_EQ(buffers.CurrentIndex(), 0);
    EXPECT_TRUE(Composited(4, 1));
    EXPECT_EQ(buffers.Surface(4, 1).GetPixel(3, 3), 0u);
    EXPECT_EQ(dirty.Count(), 0);
    buffers.DestroyLayerBuffers();
    EXPECT_TRUE(manager.Layers().empty());
    EXPECT_FALSE(buffers.IsBuilt());
}

}  // namespace
}  // namespace vosk
