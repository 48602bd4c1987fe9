// A picture on a layer of its own: where attaching lists it and with what, the position asked
// only of a listed layer, a move composing both places again, and leaving the compositor.
#include <gtest/gtest.h>

#include "core/ArchiveSet.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "stage/PictureLayer.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

struct Compositor {
    // The manager reports changed areas into dirty, so the tests can see what a change composes.
    Compositor() { layers.SetDirtyList(&dirty); }
    CLayerManager layers;
    DirtyRectList dirty;
};

// An opaque red picture of that name.
struct Named : ImageSurface {
    Named(const std::string& name, i32 width, i32 height) : ImageSurface(width, height, 32) {
        Fill(nullptr, 0x0000FF, 255);
        SetName(name);
    }
};

TEST(PictureLayerTest, AttachListsThePictureWithItsPlaceSizeAndBlendMode) {
    Compositor c;
    PictureLayer layer(&c.layers);
    // A layer that was never attached has no position to report.
    EXPECT_FALSE(layer.GetPosition().has_value()) << "not listed before it is attached";
    const Named source("glow_add.png", 40, 30);
    layer.Attach({100, 50}, &source);
    EXPECT_EQ(layer.Record().Manager(), &c.layers);
    ASSERT_TRUE(layer.GetPosition().has_value());
    EXPECT_EQ(*layer.GetPosition(), (Point{100, 50}));
    EXPECT_EQ(layer.Record().GetDrawSurface(), &layer.Picture());
    EXPECT_EQ(layer.Picture().GetWidth(), 40);
    EXPECT_EQ(layer.Picture().GetPixel(3, 3), source.GetPixel(3, 3)) << "a copy of the source";
    EXPECT_TRUE(layer.Record().visible);
    EXPECT_EQ(layer.Record().priority, kPictureLayerPriority);
    // The blend mode comes from the picture's file name.
    EXPECT_EQ(layer.Record().blendMode, BlendModeFromName("glow_add.png"));
    // Attached again: listed once, at the new place.
    EXPECT_TRUE(layer.Reattach({7, 8}));
    EXPECT_EQ(*layer.GetPosition(), (Point{7, 8}));
    EXPECT_EQ(layer.Record().Manager(), &c.layers);
}

TEST(PictureLayerTest, MoveComposesTheOldAndTheNewPlace) {
    Compositor c;
    PictureLayer layer(&c.layers);
    const Named source("p.png", 20, 20);
    layer.Attach({0, 0}, &source);
    // Clearing first leaves only the areas the moves below add.
    c.dirty.Clear();
    layer.SetPosition({0, 0});
    EXPECT_EQ(c.dirty.Count(), 0) << "an unchanged place composes nothing";
    layer.SetPosition({500, 300});
    // One pixel inside the old 20 x 20 place and one inside the new must both lie in composed
    // areas.
    bool old = false, now = false;
    for (i32 i = 0; i < c.dirty.Count(); ++i) {
        old = old || c.dirty.At(i).Intersects(Rect{5, 5, 6, 6});
        now = now || c.dirty.At(i).Intersects(Rect{505, 305, 506, 306});
    }
    EXPECT_TRUE(old && now);
}

TEST(PictureLayerTest, LoadingThatFailsLeavesItUnlistedAndCloseLeaves) {
    stagetest::ScopedArchiveSlot slot(kArchiveBg);
    Compositor c;
    // Loading none.png fails, so the layer stays unlisted and has no manager.
    PictureLayer missing(&c.layers, kArchiveBg, "none.png", {1, 2});
    EXPECT_FALSE(missing.GetPosition().has_value());
    EXPECT_EQ(missing.Record().Manager(), nullptr);

    PictureLayer layer(&c.layers);
    const Named picture("p.png", 8, 8);
    // A priority passed to Attach replaces kPictureLayerPriority.
    layer.Attach({1, 2}, &picture, 42);
    EXPECT_EQ(layer.Record().priority, 42);
    EXPECT_EQ(layer.Record().Manager(), &c.layers);
    // Closing takes the record out of the compositor and leaves the picture not ready.
    layer.Close();
    EXPECT_EQ(layer.Record().Manager(), nullptr);
    EXPECT_FALSE(layer.Picture().IsReady());
}

}  // namespace
}  // namespace vosk
