// Cut-in pictures: load, present, replace, hide and release on their layer.
#include "ui/CutinImage.h"

#include <gtest/gtest.h>

#include <map>

#include "graphics/layers/CLayerManager.h"

namespace vosk {
namespace {

// Each test gets its own layer manager and a loader that counts its loads.
class CutinImageTest : public testing::Test {
  protected:
    // Pictures "a" and "b" exist, each loaded picture a new size so replacements show.
    CutinImage::Loader Loader() {
        // Only "a" and "b" load; any other name answers false and leaves the surface untouched.
        // Each load is one pixel wider than the last, 8 then 9, so a reloaded picture differs from
        // the one it replaces.
        return [this](ImageSurface& surface, const std::string& name) {
            if (name != "a" && name != "b") return false;
            EXPECT_TRUE(surface.Create(8 + loads_++, 8, 32));
            surface.SetName(name);
            return true;
        };
    }
    CLayerManager layers_;
    int loads_ = 0;
};

TEST_F(CutinImageTest, PresentShowsALoadedPictureOnItsLayerAboveTheStage) {
    CutinImage cutin(&layers_, Loader());
    // A failed load leaves no picture under that name.
    EXPECT_FALSE(cutin.Load("missing"));
    EXPECT_FALSE(cutin.IsPresent("missing"));
    ASSERT_TRUE(cutin.Load("a"));
    cutin.Present("b");  // not loaded: nothing
    EXPECT_FALSE(cutin.IsVisible());
    cutin.Present("a");
    EXPECT_TRUE(cutin.IsVisible());
    EXPECT_EQ(cutin.Current(), "a");
    // The shown picture's layer carries the picture's name and the cut-in priority.
    const LayerEntry* top = layers_.FindLayerByName("a");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->priority, CutinImage::kPriority);
}

// Loading the picture already on screen hides it and clears the current name, yet keeps it loaded
// for a later Present.
TEST_F(CutinImageTest, ReloadingTheShownPictureHidesItFirst) {
    CutinImage cutin(&layers_, Loader());
    ASSERT_TRUE(cutin.Load("a"));
    cutin.Present("a");
    ASSERT_TRUE(cutin.Load("a"));
    EXPECT_FALSE(cutin.IsVisible());
    EXPECT_EQ(cutin.Current(), "");
    EXPECT_TRUE(cutin.IsPresent("a"));
}

// Visibility follows only the shown picture: releasing another one keeps it up, while releasing
// the shown one, or all of them, hides it and forgets it.
TEST_F(CutinImageTest, HidingAndVisibilityFollowTheShownPicture) {
    CutinImage cutin(&layers_, Loader());
    cutin.SetVisible(true);  // no picture: nothing
    EXPECT_FALSE(cutin.IsVisible());
    ASSERT_TRUE(cutin.Load("a"));
    ASSERT_TRUE(cutin.Load("b"));
    cutin.Present("b");
    cutin.SetVisible(false);
    EXPECT_FALSE(cutin.IsVisible());
    cutin.SetVisible(true);
    EXPECT_TRUE(cutin.IsVisible());
    cutin.Release("a");  // not the shown one
    EXPECT_TRUE(cutin.IsVisible());
    cutin.Release("b");
    EXPECT_FALSE(cutin.IsVisible());
    EXPECT_FALSE(cutin.IsPresent("b"));
    ASSERT_TRUE(cutin.Load("a"));
    cutin.Present("a");
    cutin.ReleaseAll();
    EXPECT_FALSE(cutin.IsVisible());
    EXPECT_FALSE(cutin.IsPresent("a"));
}

// Destroying the CutinImage takes its layer out of the manager, so a lookup by the picture's name
// finds nothing.
TEST_F(CutinImageTest, TheLayerLeavesTheManagerWithTheSet) {
    {
        CutinImage cutin(&layers_, Loader());
        ASSERT_TRUE(cutin.Load("a"));
        cutin.Present("a");
    }
    EXPECT_EQ(layers_.FindLayerByName("a"), nullptr);
}

}  // namespace
}  // namespace vosk
