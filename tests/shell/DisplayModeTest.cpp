/*
 * Tests window placement and mode switching through DisplayMode, driven by a fake backend that
 * records what it is asked to do and a fake device that reports the picture's viewport. The
 * fixture attaches both to one DisplayMode and gathers its reports, so a test can check the window
 * rectangle, the full-screen mode string, the rebuild count and each reported failure. Static
 * helpers are also checked on their own: FindBestMode, KeepOnDisplays, RectOfPlacement, the
 * client-to-game mappings and FitPicture.
 */
#include "shell/DisplayMode.h"

#include <gtest/gtest.h>

#include <limits>

namespace vosk {
namespace {

class FakeBackend : public DisplayBackend {
  public:
    // A maximised window reports the whole display as its outer rectangle while keeping its
    // restored rectangle apart.
    Rect OuterRect() const override { return maximised ? display : rect; }
    Rect RestoredRect() const override { return rect; }
    void SetOuterRect(const Rect& r) override { rect = r; }
    bool IsMaximised() const override { return maximised; }
    void Restore() override { maximised = false; }
    void Maximise() override { maximised = true; }
    void Show() override { shown = true; }
    // Setting refuse makes both full-screen entries fail with the error text "refused", which the
    // reporter is expected to pass on.
    bool EnterDesktopFullScreen(std::string* error) override {
        if (refuse)
            *error = "refused";
        else
            fullScreen = "desktop";
        return !refuse;
    }
    bool EnterFullScreenMode(const DisplayModeInfo& mode, std::string* error) override {
        if (refuse) {
            *error = "refused";
            return false;
        }
        // Records the chosen mode as "WxH@rate", so a test can check which display mode was
        // picked.
        fullScreen = std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" +
                     std::to_string(mode.refreshRate);
        return true;
    }
    bool LeaveFullScreen(std::string*) override {
        fullScreen.clear();
        return true;
    }
    int DisplayIndex() const override { return 0; }
    std::vector<Rect> Displays() const override { return {display}; }
    Rect WorkArea(int) const override { return workArea; }
    WindowFrame Frame() const override { return frame; }
    std::vector<DisplayModeInfo> Modes(int) const override { return modes; }

    Rect display{0, 0, 1920, 1080};
    Rect workArea{0, 0, 1920, 1080};
    WindowFrame frame;
    Rect rect{100, 100, 1124, 740};
    bool maximised = false;
    bool shown = false;
    bool refuse = false;
    std::string fullScreen;
    // Two modes share 1024x768 at different rates, so the choice between them turns on the refresh
    // rate.
    std::vector<DisplayModeInfo> modes{
        {1920, 1080, 32, 60, 0}, {1024, 768, 32, 75, 0}, {1024, 768, 32, 60, 0}};
};

// A device whose picture lies in a window of the given client size.
class FakeDevice : public ComposeOnlyDevice {
  public:
    explicit FakeDevice(PictureViewport v) : v_(v) {}
    PictureViewport Viewport() const override { return v_; }
    // Any viewport other than the picture's own 1024 by 640 counts as stretched.
    bool NeedsStretch() const override { return v_.width != 1024 || v_.height != 640; }
    bool Rebuild() override {
        ++rebuilt;
        return true;
    }
    int rebuilt = 0;

  private:
    PictureViewport v_;
};

class DisplayModeTest : public ::testing::Test {
  protected:
    DisplayModeTest() {
        mode.Attach(&backend, &device);
        mode.SetReporter([this](const std::string& text) { reports.push_back(text); });
    }
    // Detaches before the members go away, so the mode keeps no pointers to the destroyed fakes.
    ~DisplayModeTest() override { mode.Attach(nullptr, nullptr); }

    FakeBackend backend;
    FakeDevice device{PictureViewport{1024, 640, 0, 0}};
    DisplayMode mode;
    std::vector<std::string> reports;
};

TEST(FindBestModeTest, LeastExtraAreaThenLowestRateInAnyOrder) {
    struct Case {
        std::vector<DisplayModeInfo> modes;
        int bits;
        int expected;
    };
    const DisplayModeInfo hd60{1920, 1080, 32, 60, 0};
    const DisplayModeInfo xga75{1024, 768, 32, 75, 0};
    const DisplayModeInfo xga60{1024, 768, 32, 60, 0};
    const DisplayModeInfo wxga60{1280, 800, 32, 60, 0};
    const DisplayModeInfo small{800, 600, 32, 60, 0};
    const DisplayModeInfo xga16{1024, 768, 16, 50, 0};
    // For a 1024 by 640 picture, 1920x1080 leaves far more extra area than 1024x768, so a 1024x768
    // mode wins and then the 60 Hz one, wherever it is listed. 1280x800 has more area than
    // 1024x768, so 75 Hz still wins there. A mode smaller than the picture, or of other bits,
    // gives -1.
    const Case cases[] = {
        {{hd60, xga75, xga60}, 32, 2},
        {{xga60, xga75, hd60}, 32, 0},
        {{xga75, hd60, xga60}, 32, 2},
        // A lower rate does not win over a smaller area listed after it.
        {{wxga60, xga75}, 32, 1},
        {{small}, 32, -1},
        {{xga16, xga60}, 16, 0},
        {{xga16}, 32, -1},
        {{}, 32, -1},
        {{{1024, 640, 32, 0, 0}}, 32, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayMode::FindBestMode(c.modes, 1024, 640, c.bits), c.expected);
    }
}

TEST(KeepOnDisplaysTest, RectangleOffEveryDisplayComesBack) {
    const std::vector<Rect> displays{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    EXPECT_EQ(DisplayMode::KeepOnDisplays({2000, 100, 3000, 700}, displays),
              (Rect{2000, 100, 3000, 700}));
    // The rectangle lies on neither display, so it comes back centred on the first: (1920 - 1024)
    // / 2 = 448 and (1080 - 640) / 2 = 220.
    EXPECT_EQ(DisplayMode::KeepOnDisplays({5000, 5000, 6024, 5640}, displays),
              (Rect{448, 220, 1472, 860}));
    // Larger than the display: kept inside it.
    EXPECT_EQ(DisplayMode::KeepOnDisplays({-9000, 0, -5000, 3000}, displays),
              (Rect{0, 0, 1920, 1080}));
    // With no displays there is nothing to move onto, so the rectangle is returned as given.
    EXPECT_EQ(DisplayMode::KeepOnDisplays({-9000, 0, -5000, 3000}, {}),
              (Rect{-9000, 0, -5000, 3000}));
}

// Stored positions and sizes come from a file anyone can edit: their sums stop at the ends of the
// int range, and what lies on no display comes back onto the first one, whole.
TEST(KeepOnDisplaysTest, HugeStoredPlacementsStayInRangeAndComeBack) {
    constexpr i32 kMax = std::numeric_limits<i32>::max();
    constexpr i32 kMin = std::numeric_limits<i32>::min();
    const std::vector<Rect> displays{{0, 0, 1920, 1080}};
    struct Case {
        i32 x, y, width, height;
        Rect stored;
        Rect placed;
    };
    // kMax - 600 plus 100000 stops at kMax, leaving a 600 wide rectangle that is centred at (1920
    // - 600) / 2 = 660. In the second case the height stops at kMax, giving a rectangle 5 tall
    // placed at 537. In the fourth, -2000000000 plus 2000000000 ends at 0, and the width is cut to
    // the display's 1920.
    const Case cases[] = {
        {kMax - 600, 0, 100000, 640, {kMax - 600, 0, kMax, 640}, {660, 220, 1260, 860}},
        {0, kMax - 5, 1024, kMax, {0, kMax - 5, 1024, kMax}, {448, 537, 1472, 542}},
        {kMin, kMin, 1024, 640, {kMin, kMin, kMin + 1024, kMin + 640}, {448, 220, 1472, 860}},
        {-2000000000, 5000, 2000000000, 640, {-2000000000, 5000, 0, 5640}, {0, 220, 1920, 860}},
    };
    for (const Case& c : cases) {
        const Rect stored = DisplayMode::RectOfPlacement(c.x, c.y, c.width, c.height);
        EXPECT_EQ(stored, c.stored) << c.x << " " << c.y;
        EXPECT_EQ(DisplayMode::KeepOnDisplays(stored, displays), c.placed) << c.x << " " << c.y;
    }
    // A rectangle wider than the int range, off every display.
    EXPECT_EQ(DisplayMode::KeepOnDisplays({-2000000000, 5000, 2000000000, 5640}, displays),
              (Rect{0, 220, 1920, 860}));
}

TEST_F(DisplayModeTest, SameModeAgainDoesNothing) {
    EXPECT_TRUE(mode.SetDisplayMode(DisplayMode::kWindow));
    backend.shown = false;
    // Asking for the current mode again succeeds without showing the window again.
    EXPECT_TRUE(mode.SetDisplayMode(DisplayMode::kWindow));
    EXPECT_FALSE(backend.shown);
    EXPECT_EQ(mode.GetDisplayMode(), DisplayMode::kWindow);
}

TEST_F(DisplayModeTest, FullScreenWithResolutionChoosesTheCheapestMode) {
    mode.SetDisplayMode(DisplayMode::kWindow);
    EXPECT_TRUE(mode.SetDisplayMode(DisplayMode::kFullScreen));
    // The mode is picked from the backend's list by FindBestMode's rule, so the 1024x768 one at 60
    // Hz is entered.
    EXPECT_EQ(backend.fullScreen, "1024x768@60");
    EXPECT_TRUE(mode.IsFullScreen());
    EXPECT_EQ(mode.GetDisplayMode(), DisplayMode::kFullScreen);
    EXPECT_EQ(mode.PreviousMode(), DisplayMode::kWindow);
}

TEST_F(DisplayModeTest, BackToWindowPutsTheWindowWhereItWas) {
    mode.SetDisplayMode(DisplayMode::kWindow);
    const Rect before = backend.rect;
    ASSERT_TRUE(mode.SetDisplayMode(DisplayMode::kFullScreenWindow));
    // Stands in for a full-screen window that has grown to the display, so the return must come
    // from the saved rectangle, not the current one.
    backend.rect = backend.display;
    ASSERT_TRUE(mode.SetDisplayMode(DisplayMode::kWindow));
    EXPECT_EQ(backend.rect, before);
    EXPECT_TRUE(backend.fullScreen.empty());
    // Across these three switches the device is rebuilt exactly once.
    EXPECT_EQ(device.rebuilt, 1);
}

// The window another program made larger than the work area, or moved off the display, before
// it went full screen: it comes back at the picture's shape, as large as the work area lets it
// be, on the display, from either full-screen mode.
TEST_F(DisplayModeTest, BackToWindowStaysWithinTheWorkArea) {
    backend.display = {0, 0, 1366, 768};
    backend.workArea = {0, 0, 1366, 738};
    backend.frame = {1, 20, 1, 5};
    struct Case {
        Rect before, after;
    };
    // The cases give an outer size 2 wider and 25 taller than the client area. Case two: the work
    // area's 738 leaves a 713 client height, which at 1.6 wide is 1140 and so 1142 outer. Case
    // three lies off the display and is centred on it: (1366 - 1026) / 2 = 170 and (768 - 665) / 2
    // = 51. Case four is shrunk the same way and moved up to top 0 so it ends at 738.
    const Case cases[] = {
        {{172, 64, 1198, 729}, {172, 64, 1198, 729}},
        {{0, 0, 1368, 793}, {0, 0, 1142, 738}},
        {{-3000, 200, -1974, 865}, {170, 51, 1196, 716}},
        {{100, 100, 1800, 1200}, {100, 0, 1242, 738}},
    };
    for (const int fullScreen : {DisplayMode::kFullScreen, DisplayMode::kFullScreenWindow}) {
        for (const Case& c : cases) {
            backend.rect = c.before;
            ASSERT_TRUE(mode.SetDisplayMode(fullScreen));
            // Each round leaves the full-screen window covering the display before going back, as
            // a real switch would.
            backend.rect = backend.display;
            ASSERT_TRUE(mode.SetDisplayMode(DisplayMode::kWindow));
            EXPECT_EQ(backend.rect, c.after)
                << "mode " << fullScreen << ", " << c.before.left << "," << c.before.top << " "
                << c.before.Width() << "x" << c.before.Height() << ": " << backend.rect.left
                << "," << backend.rect.top << " " << backend.rect.Width() << "x"
                << backend.rect.Height();
            EXPECT_EQ(mode.WindowModeRect(), c.after);
        }
    }
}

TEST_F(DisplayModeTest, MaximisedWindowIsToldFromTheWindow) {
    mode.SetDisplayMode(DisplayMode::kWindow);
    ASSERT_TRUE(mode.SetDisplayMode(DisplayMode::kMaximised));
    EXPECT_TRUE(backend.maximised);
    EXPECT_EQ(mode.GetDisplayMode(), DisplayMode::kMaximised);
    // Maximised is a window state: the requested mode says maximised while the current mode stays
    // window.
    EXPECT_EQ(mode.CurrentMode(), DisplayMode::kWindow);
    // Asking for window mode while maximised restores the window.
    ASSERT_TRUE(mode.SetDisplayMode(DisplayMode::kWindow));
    EXPECT_FALSE(backend.maximised);
}

TEST_F(DisplayModeTest, NoFittingModeIsReportedAndChangesNothing) {
    backend.modes = {{800, 600, 32, 60, 0}};
    mode.SetDisplayMode(DisplayMode::kWindow);
    // Only 800x600 is offered, smaller than the picture, so the switch fails with one report and
    // nothing changes.
    EXPECT_FALSE(mode.SetDisplayMode(DisplayMode::kFullScreen));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(mode.CurrentMode(), DisplayMode::kWindow);
    EXPECT_TRUE(backend.fullScreen.empty());
}

TEST_F(DisplayModeTest, RefusedModeChangeIsReported) {
    mode.SetDisplayMode(DisplayMode::kWindow);
    backend.refuse = true;
    EXPECT_FALSE(mode.SetDisplayMode(DisplayMode::kFullScreen));
    EXPECT_FALSE(mode.SetDisplayMode(DisplayMode::kFullScreenWindow));
    ASSERT_EQ(reports.size(), 2u);
    // The backend's own error text is carried into the report.
    EXPECT_NE(reports[0].find("refused"), std::string::npos);
    EXPECT_EQ(mode.CurrentMode(), DisplayMode::kWindow);
}

TEST_F(DisplayModeTest, NoWindowNoSwitch) {
    DisplayMode detached;
    EXPECT_FALSE(detached.SetDisplayMode(DisplayMode::kFullScreen));
    // Mode 7 is not one of the modes, so the attached DisplayMode refuses it too.
    EXPECT_FALSE(mode.SetDisplayMode(7));
}

TEST(WindowToGameTest, LetterboxedPictureMapsIntoTheGameArea) {
    FakeDevice device(PictureViewport{1024, 640, 100, 0});  // unstretched, offset 100
    DisplayMode mode;
    mode.Attach(nullptr, &device);
    int x = 50, y = 20;
    // An unstretched picture needs no mapping: the call answers false and leaves the point as it
    // was.
    EXPECT_FALSE(mode.ClientToGame(&x, &y));
    EXPECT_EQ(x, 50);

    // A 1280 x 800 picture centred in a 1480 x 800 client area.
    FakeDevice stretched(PictureViewport{1280, 800, 100, 0});
    mode.Attach(nullptr, &stretched);
    struct Case {
        int x, y, gx, gy;
    };
    // The scale is 1024 / 1280 = 0.8, applied to the distance from the offset and then added back
    // to it. So 740 gives (740 - 100) * 0.8 + 100 = 612, and 800 down gives 640.
    const Case cases[] = {
        {99, 0, 99, 0},          // left of the picture: offset - 1
        {1380, 799, 1124, 639},  // right of it: offset + 1024
        {740, 400, 612, 320},    // the middle: offset + 512
        {100, 800, 100, 640},    // below: 640
    };
    for (const Case& c : cases) {
        int cx = c.x, cy = c.y;
        EXPECT_TRUE(mode.ClientToGame(&cx, &cy));
        EXPECT_EQ(cx, c.gx) << c.x;
        EXPECT_EQ(cy, c.gy) << c.y;
    }
    // Packs y in the bits above 16 and x below, the form ClientToGamePoint reads and writes.
    i64 packed = (static_cast<i64>(400) << 16) | 740;
    EXPECT_TRUE(mode.ClientToGamePoint(&packed));
    EXPECT_EQ(packed, (static_cast<i64>(320) << 16) | 612);
    int gx = 512, gy = 320;
    // Here the game point is scaled by 1.25 and then offset, so 512 gives 640 + 100 = 740.
    EXPECT_TRUE(mode.GamePointToClient(&gx, &gy));
    EXPECT_EQ(gx, 740);
    EXPECT_EQ(gy, 400);
    Rect r{0, 0, 1024, 640};
    EXPECT_TRUE(mode.GameRectToClient(&r));
    EXPECT_EQ(r, (Rect{100, 0, 1380, 800}));
}

TEST(FitPictureTest, AspectKeptAndCentred) {
    struct Case {
        int w, h;
        PictureViewport v;
    };
    // 1280x1024 is wider than 1.6 allows, so the width is kept, the height becomes 800 and the
    // picture is centred at (1024 - 800) / 2 = 112. 1920x1080 keeps its height at 1080 * 1.6 =
    // 1728 wide and is offset 96. A zero width gives the picture's own size.
    const Case cases[] = {
        {1024, 640, {1024, 640, 0, 0}},
        {1280, 1024, {1280, 800, 0, 112}},
        {1920, 1080, {1728, 1080, 96, 0}},
        {1030, 640, {1030, 640, 0, 0}},  // within the tolerance: filled whole
        {0, 640, {1024, 640, 0, 0}},
    };
    for (const Case& c : cases) {
        const PictureViewport v = FitPicture(c.w, c.h);
        EXPECT_EQ(v.width, c.v.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.v.height) << c.w << "x" << c.h;
        EXPECT_EQ(v.offsetX, c.v.offsetX) << c.w << "x" << c.h;
        EXPECT_EQ(v.offsetY, c.v.offsetY) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace vosk
