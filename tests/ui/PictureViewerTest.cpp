// The picture viewer: the cross fade to each picture of the group, a click that completes a
// fade, missing pictures skipped on a click, the way back to the gallery, and scrolling large
// pictures.
#include <gtest/gtest.h>

#include "core/NameSet.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PngWriter.h"
#include "platform/VirtualKeys.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/SceneCGView.h"
#include "ui/SceneMemoriesThumb.h"

namespace vosk {
namespace {

constexpr int kBg = 2;
constexpr u32 kScreenColour = 0xFF204060u;
constexpr u32 kBlack = 0xFF000000u;

// Every pixel tells where it lies: x in the red and green bytes, y in the blue one.
u32 PlacePixel(i32 x, i32 y) {
    return 0xFF000000u | static_cast<u32>(x) << 8 | static_cast<u32>(y & 0xFF);
}

std::vector<u8> PlacePng(const test::TempDir& dir, i32 width, i32 height) {
    ImageSurface picture;
    EXPECT_TRUE(picture.Create(width, height, 32));
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x)
            *reinterpret_cast<u32*>(picture.PixelAddress(x, y)) = PlacePixel(x, y);
    EXPECT_TRUE(SaveSurfacePng(&picture, dir / "place.png"));
    return dir.Read("place.png");
}

class PictureViewerTest : public ::testing::Test {
  protected:
    PictureViewerTest() {
        buffers.BuildLayerBuffers();
        for (ImageSurface* s : {&from, &to, &screen}) EXPECT_TRUE(s->Create(1024, 640, 32));
        archives.Write(kBg, {{"screen.png", uitest::SolidPng(dir, 1024, 640, kScreenColour)},
                             {"wide.png", PlacePng(dir, 1536, 640)},
                             {"tall.png", PlacePng(dir, 1024, 1000)},
                             {"small.png", PlacePng(dir, 512, 320)},
                             {"BLACK.png", uitest::SolidPng(dir, 1024, 640, kBlack)}});
    }

    std::unique_ptr<SceneCGView> Viewer(std::vector<std::string> names) {
        GalleryServices services;
        services.seenPictures = &seen;
        services.doubleBuffer = &buffers;
        services.transitionTicks = &ticks;
        services.bindTransition = [this](ScreenTransition& transition) {
            transition.SetPictures(&from, &to, &screen);
            TransitionHost host;
            host.ticks = [this] { return ticks.load(); };
            transition.SetHost(std::move(host));
        };
        return std::make_unique<SceneCGView>(menu.Env(), services, 0, 3, std::move(names));
    }
    // Runs Start until the first picture is on screen.
    void Open(SceneCGView& viewer) {
        ASSERT_FALSE(viewer.Start());
        ticks = 60;
        ASSERT_TRUE(viewer.Start());
    }
    u32 Shown(i32 x, i32 y) {
        return buffers.Surface(SceneCGView::kScreenPair, buffers.CurrentIndex()).GetPixel(x, y);
    }

    test::TempDir dir;
    uitest::TestArchives archives{dir};
    uitest::MenuRecorder menu;
    LayerDoubleBuffer buffers{menu.layers};
    NameSet seen;
    std::atomic<u32> ticks{0};
    ImageSurface from, to, screen;
};

TEST_F(PictureViewerTest, FirstPictureCrossFadesInOverTheScreen) {
    auto viewer = Viewer({"screen.png"});
    EXPECT_FALSE(viewer->Start());
    EXPECT_TRUE(viewer->IsChanging());
    EXPECT_EQ(ticks.load(), 0u);
    struct Step {
        u32 ticks;
        bool done;
    };
    // Speed 50: 5 units a tick, complete at 256.
    for (const Step& step : {Step{0, false}, Step{25, false}, Step{51, false}, Step{52, true}}) {
        SCOPED_TRACE(step.ticks);
        ticks = step.ticks;
        EXPECT_EQ(viewer->Start(), step.done);
        if (step.ticks == 25) {
            // Half way from black to the picture.
            const u32 mid = screen.GetPixel(10, 10);
            EXPECT_NEAR(static_cast<int>((mid >> 8) & 0xFF), 0x40 * 125 / 256, 2);
        }
    }
    EXPECT_FALSE(viewer->IsChanging());
    EXPECT_EQ(viewer->ShownName(), "screen.png");
    EXPECT_EQ(Shown(10, 10), kScreenColour);
    EXPECT_TRUE(buffers.Layer(SceneCGView::kScreenPair, buffers.CurrentIndex()).composited);
}

TEST_F(PictureViewerTest, ClickCompletesAFadeThenMissingPicturesAreSkipped) {
    auto viewer = Viewer({"screen.png", "missing.png", "wide.png"});
    Open(*viewer);
    viewer->OnMouse(5, 5, 1, 0);
    EXPECT_TRUE(viewer->IsChanging());
    EXPECT_EQ(viewer->GetIndex(), 2);
    // A drag is no click; a press during the fade ends it at once on the new picture.
    viewer->OnMouse(6, 6, 1, 1);
    ticks = 0;
    viewer->OnMouse(5, 5, 1, 0);
    EXPECT_TRUE(viewer->Update());
    EXPECT_FALSE(viewer->IsChanging());
    EXPECT_EQ(viewer->GetIndex(), 2);
    EXPECT_EQ(viewer->ShownName(), "wide.png");
    EXPECT_EQ(Shown(100, 20), PlacePixel(100, 20));

    // Past the last picture: the gallery page it came from.
    viewer->OnMouse(5, 5, 1, 0);
    const auto* gallery = dynamic_cast<const SceneMemoriesThumb*>(menu.pending.get());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetList(), 0);
}

// The viewer opens on the group's first name only: when that one is missing the screen stays
// empty, and the viewer with it, until a click goes on to the next name that loads, or back to
// the gallery when none is left.
TEST_F(PictureViewerTest, AMissingFirstPictureWaitsForAClick) {
    struct Case {
        std::vector<std::string> names;
        const char* afterClick;  // the picture the click fades in; null: back to the gallery
    };
    const Case cases[] = {
        {{"missing.png", ""}, nullptr},
        {{}, nullptr},
        {{"missing.png", "missing2.png", "screen.png"}, "screen.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        menu.pending.reset();
        auto viewer = Viewer(c.names);
        EXPECT_FALSE(viewer->Start());
        EXPECT_TRUE(viewer->Start()) << "nothing to fade in";
        for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(viewer->Update());
        EXPECT_EQ(menu.pending.get(), nullptr) << "the viewer stays";
        EXPECT_EQ(viewer->ShownName(), "");
        EXPECT_EQ(viewer->GetIndex(), 0);
        viewer->OnMouse(5, 5, 1, 0);
        const bool back = dynamic_cast<const SceneMemoriesThumb*>(menu.pending.get()) != nullptr;
        EXPECT_EQ(back, c.afterClick == nullptr);
        if (!c.afterClick) continue;
        ticks = 60;
        EXPECT_TRUE(viewer->Update());
        EXPECT_EQ(viewer->ShownName(), c.afterClick);
        EXPECT_EQ(viewer->GetIndex(), 2);
    }
}

TEST_F(PictureViewerTest, RightClickReturnsAndFinishFadesToBlack) {
    auto viewer = Viewer({"screen.png"});
    Open(*viewer);
    EXPECT_TRUE(viewer->OnRightClick());
    auto* gallery = dynamic_cast<SceneMemoriesThumb*>(menu.pending.get());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetPage(), 0);  // page 3 of an empty list: the first
    EXPECT_FALSE(viewer->Finish());
    ticks = 60;
    EXPECT_TRUE(viewer->Finish());
    EXPECT_EQ(Shown(10, 10), kBlack);
}

struct Scroll {
    const char* picture;
    std::vector<std::pair<int, int>> moves;  // wheel delta (key 0) or key (delta 0)
    i32 x, y;
};

TEST_F(PictureViewerTest, LargePicturesScrollWithinTheirEdges) {
    const std::vector<Scroll> cases = {
        {"wide.png", {{-120, 0}}, 50, 0},
        {"wide.png", {{-240, 0}, {120, 0}}, 50, 0},
        {"wide.png", {{0, kVkRight}, {0, kVkRight}, {0, kVkRight}}, 512, 0},
        {"wide.png", {{0, kVkRight}, {0, kVkLeft}, {0, kVkLeft}, {0, kVkDown}}, 0, 0},
        {"wide.png", {{120, 0}}, 0, 0},
        {"tall.png", {{-360, 0}}, 0, 150},
        {"tall.png", {{0, kVkDown}, {0, kVkDown}, {0, kVkRight}}, 0, 360},
        {"screen.png", {{-120, 0}, {0, kVkRight}, {0, kVkDown}}, 0, 0},
        {"small.png", {{-120, 0}, {0, kVkRight}, {0, kVkDown}}, 0, 0},
    };
    for (const Scroll& c : cases) {
        SCOPED_TRACE(c.picture);
        auto viewer = Viewer({c.picture});
        Open(*viewer);
        for (const auto& [delta, key] : c.moves) {
            if (key)
                viewer->OnKeyUp(key, 0);
            else
                viewer->OnWheel(0, 0, delta);
        }
        EXPECT_EQ(viewer->GetViewX(), c.x);
        EXPECT_EQ(viewer->GetViewY(), c.y);
        if (std::string(c.picture) != "screen.png") {
            EXPECT_EQ(Shown(7, 9), PlacePixel(c.x + 7, c.y + 9));
        }
    }
}

TEST_F(PictureViewerTest, WheelWaitsWhileAFadeRuns) {
    auto viewer = Viewer({"wide.png"});
    EXPECT_FALSE(viewer->Start());
    viewer->OnWheel(0, 0, -120);
    EXPECT_EQ(viewer->GetViewX(), 0);
}

}  // namespace
}  // namespace vosk
