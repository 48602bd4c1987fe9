// The shell's movie hooks: a movie plays from the reader the engine hands over (the "mov"
// archive); one the archive lacks is not played, not even from a loose file of its name in the
// game folder, and the hooks report the failure. A popup menu opened over a movie lets it play on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/ImageSurface.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/InGameDialogs.h"
#include "shell/MainWindow.h"
#include "shell/MovieWindowHost.h"
#include "shell/RenderDevice.h"
#include "shell/ShellState.h"
#include "sound/MoviePlayer.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"

namespace vosk {
namespace {

std::vector<u8> SilentMovie(i32 frames) {
    test::TestMovieSpec recipe;
    recipe.frames = frames;
    recipe.withSound = false;
    return test::MakeTestMovie(recipe);
}

i64 PicturesOf(const MoviePlayer& player) {
    return player.LastRun().picturesShown + player.LastRun().picturesDropped;
}

TEST(MovieHooksTest, OnlyTheArchivesEntryPlays) {
    struct Row {
        const char* what;
        bool inArchive;  // a 4-picture "clip.mpg" in the archive
        bool loose;      // a 6-picture "clip.mpg" in the game folder
        bool withReader;
        bool played;
        i64 pictures;
    };
    const Row rows[] = {
        {"only a loose file", false, true, true, false, 0},
        {"in the archive and loose", true, true, true, true, 4},
        {"nowhere", false, false, true, false, 0},
        {"no archive reader", false, true, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir game;
        if (row.loose) game.Write("clip.mpg", SilentMovie(6));
        test::MemoryReader archive;
        if (row.inArchive) archive.Put("clip.mpg", SilentMovie(4));
        CLayerManager layers;
        MoviePlayerEnvironment env;
        env.layers = &layers;
        MoviePlayer player(env);
        const MovieHooks hooks = MakeMovieHooks(player);
        MovieRequest request;
        request.name = "clip.mpg";
        request.interruptible = false;
        EXPECT_EQ(hooks.play(row.withReader ? &archive : nullptr, request), row.played);
        EXPECT_EQ(PicturesOf(player), row.pictures);
    }
}

// Composes the picture as the window's device does and notes the colours of the game point
// composed there while something is drawn over the game (the popup menu); black, the screen
// before anything was composed on it, is not noted.
class OverlayWatchingDevice : public ComposeOnlyDevice {
  public:
    OverlayWatchingDevice(ImageSurface& screen, Point watched)
        : screen_(screen), watched_(watched) {}

    void SetOverlay(const ImageSurface* overlay) override {
        overlaid_ = overlay != nullptr;
        if (overlaid_) overlayShown = true;
    }
    void UpdateScreen() override {
        ComposeOnlyDevice::UpdateScreen();
        const u32 colour = screen_.GetPixel(watched_.x, watched_.y) & 0xFFFFFFu;
        if (!overlaid_ || colour == 0) return;
        coloursUnder_.insert(colour);
        coloursUnderTheOverlay = static_cast<int>(coloursUnder_.size());
    }

    std::atomic<bool> overlayShown{false};
    std::atomic<int> coloursUnderTheOverlay{0};

  private:
    ImageSurface& screen_;
    const Point watched_;
    bool overlaid_ = false;
    std::set<u32> coloursUnder_;
};

// A movie no click ends plays in the window, its left half turning from red to blue and back
// every half second, and a right click's release opens the popup menu over it, drawn in the game
// picture: the movie's pictures go on under the menu. Escape closes the menu once they have (or,
// when they never do, after a while), and the movie plays to its end.
TEST(MovieHooksTest, AMenuOpenedOverTheMovieLetsItPlayOn) {
    if (!InitPlatformVideo()) GTEST_SKIP() << "no video driver";
    PlatformWindow window;
    ASSERT_TRUE(window.Create("movie", 1024, 640));
    EventPump pump{window, App().messages};
    CLayerManager layers;
    DirtyRectList dirty;
    layers.SetDirtyList(&dirty);
    ImageSurface screen;
    ASSERT_TRUE(screen.Create(1024, 640, 32));
    OverlayWatchingDevice device(screen, Point{352, 320});
    ASSERT_TRUE(device.Init(&window, false));
    device.Attach(&layers, &screen);
    const ShellServices savedServices = App().services;
    const MovieHooks savedHooks = App().movieHooks;
    App().services = ShellServices{};
    App().services.window = &window;
    App().services.pump = &pump;
    App().services.device = &device;
    App().messages.Clear();
    {
        InGameDialogs dialogs;
        MoviePlayerEnvironment env;
        env.layers = &layers;
        MoviePlayer player(env);
        App().movieHooks = MakeMovieHooks(player);
        test::TestMovieSpec recipe;
        recipe.frames = 3 * recipe.framesPerSecond;
        recipe.colourRuns = 6;
        recipe.withSound = false;
        test::MemoryReader archive;
        archive.Put("clip.mpg", test::MakeTestMovie(recipe));
        MovieRequest request;
        request.name = "clip.mpg";
        request.interruptible = false;
        request.left = 192;
        request.top = 120;
        request.width = 640;
        request.height = 400;
        std::thread closer([&device] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            const auto waitFor = [&](auto holds) {
                while (!holds() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            waitFor([&] { return device.overlayShown.load(); });
            waitFor([&] { return device.coloursUnderTheOverlay >= 2; });
            App().messages.Post(kWmKeyDown, static_cast<u64>(kVkEscape));
        });
        App().messages.Post(kWmRButtonUp, 0, PackPoint(600, 300));
        EXPECT_TRUE(App().movieHooks.play(&archive, request));
        closer.join();
        EXPECT_TRUE(device.overlayShown) << "the menu opened over the movie";
        EXPECT_GE(device.coloursUnderTheOverlay, 2) << "the movie stood still under the menu";
        EXPECT_EQ(player.LastRun().picturesShown + player.LastRun().picturesDropped, recipe.frames);
    }
    App().movieHooks = savedHooks;
    App().services = savedServices;
    App().messages.Clear();
    window.Destroy();
}

}  // namespace
}  // namespace vosk
