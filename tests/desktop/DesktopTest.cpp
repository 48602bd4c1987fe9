// The program on a desktop with a window manager, as a player sees it: the window's size across
// starts and full screen, the close button, the popup menu, the save comment field, resizing, the
// bars beside a maximised picture, and the picture shown.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/RenderDevice.h"
#include "support/TestMovie.h"
#include "tests/desktop/DesktopSession.h"
#include "tests/e2e/ProgramRun.h"
#include "tools/paz/PazWriter.h"

namespace vosk::test {
namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Whether the client area has the picture's shape, 1.6:1 to a pixel of rounding.
bool HasThePicturesShape(const ClientArea& c) {
    return std::abs(c.width * kPictureHeight - c.height * kPictureWidth) <= kPictureWidth;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

// The rectangle of the pixels that differ between two grabs of the same area.
Box Changed(const std::vector<u32>& before, const std::vector<u32>& after, int width) {
    Box box;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] == after[i]) continue;
        const int x = static_cast<int>(i % static_cast<size_t>(width));
        const int y = static_cast<int>(i / static_cast<size_t>(width));
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    }
    return box;
}

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RequireDesktop();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(game.Path().empty());
        game.WriteArchives();
    }

    DesktopSession& Desktop() { return *SharedDesktop(); }

    // Starts the program and waits for its title menu after the fade, and for what `more`
    // waits for; the script goes on with `later`. The pointer stays off the window, so that
    // nothing in the picture lights under it. The run's options are taken as given, but for the
    // display (the desktop's).
    std::unique_ptr<ProgramRun> Start(const std::string& tag, const std::string& more = "",
                                      const std::string& later = "", RunOptions options = {}) {
        const std::string ready = game / (tag + ".ready");
        std::remove(ready.c_str());
        Desktop().Tool("xdotool mousemove 0 0");
        options.display = Desktop().Name();
        // Nobody closes a window the test left behind when it stopped early.
        options.endWhenDropped = true;
        auto run = std::make_unique<ProgramRun>(
            game, "timeout 100\nwaitscene SceneMainMenu\n" + more + "touch " + ready + "\n" + later,
            tag, options);
        FindWindow(run->Pid());
        if (HasFatalFailure()) return run;
        EXPECT_TRUE(run->WaitForFile(ready)) << "the title menu did not come";
        Desktop().Tool("xdotool windowactivate --sync " + std::to_string(window));
        return run;
    }

    // The program's window; without it nothing the test does reaches the program, and the test
    // fails for good.
    void FindWindow(pid_t pid) {
        window = Desktop().WaitForWindow(pid);
        ASSERT_NE(window, 0u) << "no window appeared";
    }

    // Keys go where the input focus is: they wait until the window has it (a busy window
    // manager may hand it back late after a switch of the display mode). A window that never
    // gets it fails the test for good: the keys would go to another window, and what they ask
    // for would never come.
    void Key(const std::string& keys) {
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }))
            << "the window never got the input focus for the keys " << keys;
        Desktop().Tool("xdotool key --clearmodifiers " + keys);
        Pause(300);
    }

    // The screen point of a game point, the picture filling the client area.
    void ToScreen(int gx, int gy, int* sx, int* sy) {
        const ClientArea c = Desktop().Client(window);
        *sx = c.x + gx * c.width / kPictureWidth;
        *sy = c.y + gy * c.height / kPictureHeight;
    }

    void Click(int gx, int gy, int button) {
        int x = 0, y = 0;
        ToScreen(gx, gy, &x, &y);
        Desktop().Tool("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                       " click " + std::to_string(button));
        Pause(400);
    }

    std::vector<u32> GrabScreen() {
        return Desktop().Grab(0, 0, DesktopSession::kScreenWidth, DesktopSession::kScreenHeight);
    }

    // Waits until the screen differs from `before` and then holds still (two grabs alike), as it
    // does once what was asked for is drawn whole; the screen then.
    std::vector<u32> WaitForChange(const std::vector<u32>& before) {
        std::vector<u32> now;
        EXPECT_TRUE(WaitUntil([&] {
            now = GrabScreen();
            return now != before;
        })) << "the screen did not change";
        WaitUntil([&] {
            std::vector<u32> again = GrabScreen();
            std::swap(again, now);
            return again == now;
        });
        return now;
    }

    // The popup menu opened by a right click at the game point; the screen showing it.
    std::vector<u32> OpenMenuAt(int gx, int gy) {
        const std::vector<u32> before = GrabScreen();
        Click(gx, gy, 3);
        return WaitForChange(before);
    }

    // Keys pressed, and the screen once they have changed it.
    std::vector<u32> KeyAndWait(const std::string& keys) {
        const std::vector<u32> before = GrabScreen();
        Key(keys);
        return WaitForChange(before);
    }

    // The close button of the frame, then Yes in the question: the program ends in order.
    void CloseAndConfirm(ProgramRun& run) {
        const std::vector<u32> before = GrabScreen();
        Desktop().Tool("wmctrl -i -c " + std::to_string(window));
        WaitForChange(before);
        EXPECT_TRUE(run.Running()) << "the close button asks first";
        Key("y");
        ExpectEnds(run);
    }

    // The program was told to end (its question answered): it ends in order, and soon; one that
    // runs on is ended, so that the test fails rather than waiting out the run's deadline. After
    // a failure for good the program may never have been told: it is ended with its run.
    void ExpectEnds(ProgramRun& run) {
        if (HasFatalFailure()) return;
        const RunResult result = run.WaitForEnd(std::chrono::milliseconds(kDesktopDeadlineMs));
        EXPECT_EQ(result.exitCode, 0) << "(-1: it was still running, and was ended)\n"
                                      << result.errors;
    }

    void ExpectInnerSize(int width, int height, const char* when) {
        const ClientArea c = Desktop().WaitForSize(window, width, height);
        EXPECT_EQ(c.width, width) << when;
        EXPECT_EQ(c.height, height) << when;
    }

    // What `read` answers once it has answered the same for a second (or after the limit): the
    // window manager's and the program's answers to a change have all come by then.
    template <typename Read>
    auto Steady(Read read) {
        auto last = read();
        int same = 0;
        WaitUntil(
            [&] {
                const auto now = read();
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 20;
            },
            10000);
        return last;
    }

    // The frame taken at the screen point and dragged by (dx, dy) in five steps, as quickly as a
    // hand flicks it.
    void FlickFrame(int x, int y, int dx, int dy) {
        std::string chain = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                            " sleep 0.2 mousedown 1 sleep 0.1";
        for (int step = 1; step <= 5; ++step) {
            chain += " mousemove " + std::to_string(x + dx * step / 5) + " " +
                     std::to_string(y + dy * step / 5) + " sleep 0.05";
        }
        Desktop().Tool(chain + " mouseup 1");
    }

    GameFolder game;
    unsigned long window = 0;
};

// Full screen and back, by keys and by the menu, again and again: the window comes back with
// its size and at its place every time (the window manager's frame once came back a title bar's
// height lower and a border's width to the right, further with every trip).
TEST_F(DesktopTest, InnerSizeHoldsAcrossRestartsAndFullScreenRoundTrips) {
    auto run = Start("size1");
    ExpectInnerSize(kPictureWidth, kPictureHeight, "first start");
    const ClientArea home = Desktop().Client(window);
    const auto expectHome = [&](const char* when, int trip) {
        WaitUntil([&] {
            const ClientArea c = Desktop().Client(window);
            return c.x == home.x && c.y == home.y;
        });
        const ClientArea c = Desktop().Client(window);
        EXPECT_EQ(c.x, home.x) << when << ", trip " << trip;
        EXPECT_EQ(c.y, home.y) << when << ", trip " << trip;
    };
    for (int trip = 1; trip <= 8; ++trip) {
        Key("alt+Return");
        ExpectInnerSize(DesktopSession::kScreenWidth, DesktopSession::kScreenHeight,
                        "Alt+Enter to full screen");
        Key("alt+Return");
        ExpectInnerSize(kPictureWidth, kPictureHeight, "Alt+Enter back");
        expectHome("Alt+Enter back", trip);
    }
    for (int trip = 1; trip <= 3; ++trip) {
        OpenMenuAt(300, 200);
        Key("o");  // "Full screen (O)"
        ExpectInnerSize(DesktopSession::kScreenWidth, DesktopSession::kScreenHeight,
                        "the menu's full screen");
        OpenMenuAt(300, 200);
        Key("w");  // "Original screen size (W)"
        ExpectInnerSize(kPictureWidth, kPictureHeight, "the menu's original size");
        expectHome("the menu's original size", trip);
    }
    CloseAndConfirm(*run);
    EXPECT_TRUE(game.Exists("save/sysparams.txt")) << "settings written at exit";

    auto again = Start("size2");
    ExpectInnerSize(kPictureWidth, kPictureHeight, "start after a clean exit");
    CloseAndConfirm(*again);
}

TEST_F(DesktopTest, CloseButtonAsksInsideTheGamePicture) {
    auto run = Start("close");
    const ClientArea c = Desktop().Client(window);
    const std::vector<u32> before = GrabScreen();
    Desktop().Tool("wmctrl -i -c " + std::to_string(window));
    const Box question = Changed(before, WaitForChange(before), DesktopSession::kScreenWidth);
    ASSERT_TRUE(run->Running());
    ASSERT_FALSE(question.Empty()) << "the question shows";
    EXPECT_GE(question.left, c.x);
    EXPECT_GE(question.top, c.y);
    EXPECT_LE(question.right, c.x + c.width);
    EXPECT_LE(question.bottom, c.y + c.height);
    Key("n");
    EXPECT_TRUE(WaitUntil([&] { return GrabScreen() == before; })) << "the question is gone";
    EXPECT_TRUE(run->Running()) << "No keeps the program";
    game.Remove("save/sysparams.txt");
    CloseAndConfirm(*run);
    EXPECT_TRUE(game.Exists("save/sysparams.txt")) << "Yes writes the settings";
}

TEST_F(DesktopTest, PopupMenuOpensAtThePointerAndEveryWayOfChoosingWorks) {
    auto run = Start("menu");
    const ClientArea c = Desktop().Client(window);
    const std::vector<u32> before = GrabScreen();
    int px = 0, py = 0;
    ToScreen(300, 200, &px, &py);
    Box menu = Changed(before, OpenMenuAt(300, 200), DesktopSession::kScreenWidth);
    ASSERT_FALSE(menu.Empty()) << "the menu shows";
    EXPECT_NEAR(menu.left, px, 2);
    EXPECT_NEAR(menu.top, py, 2);
    Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return GrabScreen() == before; })) << "Escape closes the menu";
    // Near the corner it moves to stay inside the window, and so inside the 1366x768 screen.
    menu = Changed(before, OpenMenuAt(1010, 630), DesktopSession::kScreenWidth);
    ASSERT_FALSE(menu.Empty());
    EXPECT_GE(menu.left, c.x);
    EXPECT_GE(menu.top, c.y);
    EXPECT_LE(menu.right, c.x + c.width);
    EXPECT_LE(menu.bottom, c.y + c.height);
    // Keys: down to the first item and Enter (full screen), then the submenus by access key.
    KeyAndWait("Down");
    Key("Return");
    ExpectInnerSize(DesktopSession::kScreenWidth, DesktopSession::kScreenHeight,
                    "the first item by keys");
    Key("alt+Return");
    ExpectInnerSize(kPictureWidth, kPictureHeight, "back");
    // The mouse: the first row of a menu opened at a point lies just below it.
    OpenMenuAt(300, 200);
    Click(330, 212, 1);
    ExpectInnerSize(DesktopSession::kScreenWidth, DesktopSession::kScreenHeight,
                    "the first item by the mouse");
    Key("alt+Return");
    ExpectInnerSize(kPictureWidth, kPictureHeight, "back");
    // Each key once the one before has shown what it opens.
    OpenMenuAt(300, 200);
    KeyAndWait("h");  // Help
    const std::vector<u32> about = KeyAndWait("a");  // About: a question in the picture
    EXPECT_TRUE(run->Running());
    EXPECT_FALSE(Changed(before, about, DesktopSession::kScreenWidth).Empty());
    Key("Return");
    WaitForChange(about);
    OpenMenuAt(300, 200);
    KeyAndWait("g");  // Game
    KeyAndWait("x");  // Exit Program: asks, Yes ends it
    Key("y");
    ExpectEnds(*run);
}

TEST_F(DesktopTest, ResizedWindowKeepsTheRatioAndClicksLandOnTheEntry) {
    auto run = Start("resize");
    Desktop().Tool("xdotool windowsize " + std::to_string(window) + " 1200 700");
    ClientArea c;
    WaitUntil([&] {
        c = Desktop().Client(window);
        return c.width != kPictureWidth && HasThePicturesShape(c);
    });
    EXPECT_NE(c.width, kPictureWidth) << "the window was resized";
    EXPECT_TRUE(HasThePicturesShape(c)) << c.width << "x" << c.height << " is not 1.6:1";
    // The title's exit entry ends the program at once: the click landed on it.
    Click(900, 255, 1);
    ExpectEnds(*run);
}

// The frame's lower-right corner dragged with the mouse as a player does, then a size asked by
// another program: the window keeps the picture's shape, takes its width from its height at a
// corner so that the corner stays under the pointer, and never reaches past the work area (the
// whole 1366x768 screen here).
TEST_F(DesktopTest, DraggedCornerKeepsTheShapeWithinTheWorkArea) {
    auto run = Start("drag");
    const auto withinScreen = [&] {
        const ClientArea c = Desktop().Client(window);
        const ClientArea outer = Desktop().Outer(window);
        return HasThePicturesShape(c) && outer.x >= 0 && outer.y >= 0 &&
               outer.x + outer.width <= DesktopSession::kScreenWidth &&
               outer.y + outer.height <= DesktopSession::kScreenHeight;
    };
    const auto expectWithinScreen = [&](const char* when) {
        const ClientArea c = Desktop().Client(window);
        const ClientArea outer = Desktop().Outer(window);
        EXPECT_TRUE(HasThePicturesShape(c))
            << when << ": " << c.width << "x" << c.height << " is not 1.6:1";
        EXPECT_GE(outer.x, 0) << when;
        EXPECT_GE(outer.y, 0) << when;
        EXPECT_LE(outer.x + outer.width, DesktopSession::kScreenWidth) << when;
        EXPECT_LE(outer.y + outer.height, DesktopSession::kScreenHeight) << when;
    };
    // The grip: the lower-right end of the frame's bottom handle. At the release openbox gives
    // the window the size of its own drag again, undoing the program's answer to the drag's
    // last step, and the program answers once more: the window is looked at once the manager
    // has handled the release, so that neither the answer it undoes nor the frame it had for a
    // moment is taken for the end of the drag (a next drag taken there would miss the frame).
    const auto drag = [&](int dx, int dy) {
        const ClientArea outer = Desktop().Outer(window);
        const int x = outer.x + outer.width - 2;
        const int y = outer.y + outer.height - 2;
        Desktop().MovePointer(x, y);
        Pause(300);
        Desktop().PressLeft();
        Pause(300);
        Desktop().MovePointer(x + dx / 2, y + dy / 2);
        Pause(300);
        Desktop().MovePointer(x + dx, y + dy);
        Pause(500);
        Desktop().ReleaseLeft();
        EXPECT_TRUE(Desktop().AwaitWindowManager()) << "openbox never answered";
    };
    // After each change the window is waited for until it has the size and place checked.
    drag(35, 13);
    ClientArea c;
    WaitUntil([&] {
        c = Desktop().Client(window);
        return c.height == kPictureHeight + 13 && HasThePicturesShape(c);
    });
    EXPECT_EQ(c.height, kPictureHeight + 13) << "the bottom follows the pointer";
    EXPECT_EQ(c.width, kPictureWidth * c.height / kPictureHeight) << "the width from the height";
    expectWithinScreen("a short drag");
    drag(400, 400);
    WaitUntil([&] { return Desktop().Client(window).height > c.height && withinScreen(); });
    EXPECT_GT(Desktop().Client(window).height, kPictureHeight + 13) << "the window grew";
    expectWithinScreen("a drag past the screen's corner");
    const ClientArea grown = Desktop().Client(window);
    Desktop().Tool("xdotool windowsize " + std::to_string(window) + " 1300 700");
    WaitUntil([&] {
        const ClientArea now = Desktop().Client(window);
        return (now.width != grown.width || now.height != grown.height) && withinScreen();
    });
    expectWithinScreen("xdotool windowsize 1300 700");
    CloseAndConfirm(*run);
}

// Another program sizes and moves the window, then the player flicks the lower-right corner,
// growing the window and then shrinking it: at a corner the width follows the height, so the
// picture fills the client area with no bars beside it.
TEST_F(DesktopTest, QuickCornerDragsAfterAnotherProgramMovedTheWindowKeepTheShape) {
    auto run = Start("moved");
    const std::string id = std::to_string(window);
    struct Case {
        const char* what;
        int width, height;  // what the other program asks
        int dx, dy;
    };
    const Case cases[] = {
        {"growing", kPictureWidth, kPictureHeight, 175, 56},
        {"shrinking", 1153, 721, -54, -45},
    };
    for (const Case& c : cases) {
        Desktop().Tool("xdotool windowsize " + id + " " + std::to_string(c.width) + " " +
                       std::to_string(c.height) + " windowmove " + id + " 100 50 windowmove " +
                       id + " 0 0");
        ASSERT_TRUE(WaitUntil([&] {
            const ClientArea o = Desktop().Outer(window);
            const ClientArea a = Desktop().Client(window);
            return o.x == 0 && o.y == 0 && a.width == c.width && a.height == c.height;
        })) << c.what << ": the other program's size and place";
        const ClientArea outer = Desktop().Outer(window);
        FlickFrame(outer.x + outer.width - 1, outer.y + outer.height - 1, c.dx, c.dy);
        // A busy desktop may stand still for a while halfway: first the drag's effect, then
        // the size it settles at.
        WaitUntil([&] {
            const ClientArea a = Desktop().Client(window);
            return a.height != c.height && a.width == kPictureWidth * a.height / kPictureHeight;
        });
        const ClientArea after = Steady([&] { return Desktop().Client(window); });
        EXPECT_EQ(after.width, kPictureWidth * after.height / kPictureHeight)
            << c.what << ": " << after.width << "x" << after.height
            << ", the width not from the height";
        if (c.dy > 0) {
            EXPECT_GT(after.height, c.height) << c.what;
        } else {
            EXPECT_LT(after.height, c.height) << c.what;
        }
    }
    CloseAndConfirm(*run);
}

std::string Describe(const ClientArea& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " at " +
           std::to_string(a.x) + "," + std::to_string(a.y);
}

// Maximised by the window manager (as a double click on the title bar does), then full screen
// and back: the window comes back as it was before it was maximised, not at the maximised
// rectangle, and that is the place stored at exit.
TEST_F(DesktopTest, MaximisedWindowComesBackFromFullScreenAsItWas) {
    auto run = Start("maxtrip");
    ExpectInnerSize(kPictureWidth, kPictureHeight, "first start");
    const ClientArea home = Desktop().Client(window);
    const ClientArea homeOuter = Desktop().Outer(window);
    const std::string id = std::to_string(window);
    for (int trip = 1; trip <= 2; ++trip) {
        Desktop().Tool("wmctrl -i -r " + id + " -b add,maximized_vert,maximized_horz");
        ASSERT_TRUE(WaitUntil([&] {
            return Desktop().Client(window).width == DesktopSession::kScreenWidth;
        })) << "maximised, trip " << trip;
        Key("alt+Return");
        ExpectInnerSize(DesktopSession::kScreenWidth, DesktopSession::kScreenHeight,
                        "Alt+Enter to full screen");
        Key("alt+Return");
        WaitUntil([&] { return Desktop().Client(window) == home; });
        const ClientArea back = Steady([&] { return Desktop().Client(window); });
        EXPECT_EQ(back, home) << "trip " << trip << ": back at " << Describe(back)
                              << " instead of " << Describe(home);
    }
    CloseAndConfirm(*run);
    const std::string settings = game.ReadText("save/sysparams.txt");
    for (const std::string& stored :
         {"windowWidth\t" + std::to_string(homeOuter.width) + "\r\n",
          "windowHeight\t" + std::to_string(homeOuter.height) + "\r\n"}) {
        EXPECT_NE(settings.find(stored), std::string::npos) << settings;
    }
}

// The window maximised, then minimised and brought back: the bars beside the picture are black
// again, with nothing of the window manager's frame left in them.
TEST_F(DesktopTest, BarsBesideTheMaximisedPictureStayBlackAfterMinimiseAndRestore) {
    auto run = Start("bars");
    const std::string id = std::to_string(window);
    const auto litInBars = [&] {
        const ClientArea c = Desktop().Client(window);
        const PictureViewport v = FitPicture(c.width, c.height);
        size_t lit = 0;
        const auto count = [&](int x, int width) {
            if (width <= 0) return;
            for (const u32 pixel : Desktop().Grab(c.x + x, c.y, width, c.height))
                lit += pixel != 0 ? 1 : 0;
        };
        count(0, v.offsetX);
        count(v.offsetX + v.width, c.width - v.offsetX - v.width);
        return lit;
    };
    Desktop().Tool("wmctrl -i -r " + id + " -b add,maximized_vert,maximized_horz");
    ASSERT_TRUE(WaitUntil([&] {
        return Desktop().Client(window).width == DesktopSession::kScreenWidth;
    })) << "maximised";
    EXPECT_TRUE(WaitUntil([&] { return litInBars() == 0; }))
        << litInBars() << " pixels lit in the bars once maximised";
    for (int round = 1; round <= 3; ++round) {
        Desktop().Tool("xdotool windowminimize " + id);
        ASSERT_TRUE(WaitUntil([&] { return !Desktop().Viewable(window); })) << "minimised";
        Desktop().Tool("xdotool windowactivate " + id);
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Viewable(window); })) << "restored";
        WaitUntil([&] { return litInBars() == 0; });
        EXPECT_EQ(Steady(litInBars), 0u) << "round " << round << ": pixels lit in the bars";
    }
    CloseAndConfirm(*run);
}

// A window place stored by another desktop, larger than this screen or off it: the window comes
// back at the picture's shape inside the work area (the whole screen under openbox here), as
// large as fits when it was larger.
TEST_F(DesktopTest, StoredWindowPlaceComesBackInsideTheWorkArea) {
    struct Case {
        const char* tag;
        int x, y, width, height;
        bool fillsTheHeight;
    };
    const Case cases[] = {
        {"oversized", 200, 300, 1500, 1000, true},
        {"below", 300, 600, 1034, 670, false},
        {"offscreen", 3000, -2000, 1034, 670, false},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(game / "save");
        std::ofstream(game / "save/sysparams.txt")
            << "windowXpos\t" << c.x << "\r\nwindowYpos\t" << c.y << "\r\nwindowWidth\t"
            << c.width << "\r\nwindowHeight\t" << c.height << "\r\nwindowMode\t0\r\n";
        auto run = Start(c.tag);
        ClientArea client, outer;
        // Once the window stands as checked below (or the deadline has passed).
        WaitUntil([&] {
            client = Desktop().Client(window);
            outer = Desktop().Outer(window);
            const bool height = c.fillsTheHeight
                                    ? outer.y + outer.height == DesktopSession::kScreenHeight
                                    : outer.height == c.height;
            return HasThePicturesShape(client) && client.height >= kPictureHeight &&
                   outer.x >= 0 && outer.y >= 0 &&
                   outer.x + outer.width <= DesktopSession::kScreenWidth &&
                   outer.y + outer.height <= DesktopSession::kScreenHeight && height;
        });
        EXPECT_EQ(client.width, kPictureWidth * client.height / kPictureHeight) << c.tag;
        EXPECT_GE(client.height, kPictureHeight) << c.tag;
        EXPECT_GE(outer.x, 0) << c.tag;
        EXPECT_GE(outer.y, 0) << c.tag;
        EXPECT_LE(outer.x + outer.width, DesktopSession::kScreenWidth) << c.tag;
        if (c.fillsTheHeight) {
            EXPECT_EQ(outer.y + outer.height, DesktopSession::kScreenHeight) << c.tag;
        } else {
            EXPECT_LE(outer.y + outer.height, DesktopSession::kScreenHeight) << c.tag;
            EXPECT_EQ(outer.height, c.height) << c.tag << ": the stored size fits";
        }
        CloseAndConfirm(*run);
    }
}

TEST_F(DesktopTest, TheScreenShowsTheComposedTitleInTheClientArea) {
    const std::string shot = game / "composed.png";
    auto run = Start("shot", "shot " + shot + "\n");
    const ClientArea c = Desktop().Client(window);
    ASSERT_EQ(c.width, kPictureWidth);
    ASSERT_EQ(c.height, kPictureHeight);
    ImageSurface composed;
    ASSERT_TRUE(LoadPng(&composed, shot));
    const auto differing = [&] {
        const std::vector<u32> screen = Desktop().Grab(c.x, c.y, c.width, c.height);
        size_t count = 0;
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                const u32 want = composed.GetPixel(x, y) & 0xFFFFFFu;
                const u32 got = screen[static_cast<size_t>(y) * kPictureWidth + x];
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = static_cast<int>((want >> shift) & 0xFF) -
                                  static_cast<int>((got >> shift) & 0xFF);
                    if (d > 1 || d < -1) {
                        ++count;
                        break;
                    }
                }
            }
        }
        return count;
    };
    // The window shows the picture once the server has the frame the shot was taken of.
    WaitUntil([&] { return differing() == 0; });
    EXPECT_EQ(differing(), 0u);
    CloseAndConfirm(*run);
}

// Four lines of the test's own, each longer than the one before, so that a whole line shows more
// text than any other line shows before it.
constexpr int kReadLines = 4;
constexpr const char* kFourLines =
    ".panel 10\n"
    ".message 1 * * One.\n"
    ".message 2 * * Two, and a few words more.\n"
    ".message 3 * * Three, and a few words more, and a few more again.\n"
    ".message 4 * * Four, and a few words more, and a few more again, and the last words.\n"
    ".end\n";

// "clip.mpg" in the game's movie archive: `seconds` long, its left half turning from red to blue
// and back `turnsPerSecond` times a second, its sound a steady tone.
bool WriteClip(const GameFolder& game, int seconds, int turnsPerSecond) {
    TestMovieSpec recipe;
    recipe.frames = seconds * recipe.framesPerSecond;
    recipe.colourRuns = turnsPerSecond * seconds;
    paz::PazWriter movies(paz::LayoutForKind(kArchiveMov, 0, ArchiveKeys::Defaults()));
    movies.Add("clip.mpg", MakeTestMovie(recipe));
    return movies.Write(game / ArchiveKindName(kArchiveMov));
}

// The demo game with a start script of the test's own.
bool WriteGameStartingWith(GameFolder& game, const std::string& text) {
    return game.CopyDemoGame() && game.WriteStartScript(text);
}

// "readto N" stops on line N with the window system's driver as without one: New game, each line
// read to in turn and photographed, and each shot's message window is the one a run without a
// display shows for that line. A while later the line still stands: no click of the reading is
// left over to read on (the window system's events once came a frame late, and a typing line
// was clicked twice).
TEST_F(DesktopTest, ReadToStopsOnTheLineItNamesUnderTheWindowSystem) {
    ASSERT_TRUE(WriteGameStartingWith(game, kFourLines))
        << "the demo game is built by the \"demo\" target";
    const auto script = [&](const std::string& shots, const std::string& later) {
        std::string text =
            "timeout 60\nwaitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\n";
        for (int line = 1; line <= kReadLines; ++line) {
            text +=
                "readto " + std::to_string(line) + "\nshot " + ShotPath(game, shots, line) + "\n";
            if (!later.empty()) text += "wait 20\nshot " + ShotPath(game, later, line) + "\n";
        }
        return text + "answer yes\nkey alt+f4\n";
    };
    const RunResult headless = RunProgram(game, script("headless", ""), "readto-headless");
    ASSERT_EQ(headless.exitCode, 0) << headless.errors;
    Desktop().Tool("xdotool mousemove 0 0");  // no button of the message window lit
    ProgramRun run(game, script("x", "later"), "readto-x", Desktop().Name());
    const RunResult result = run.Wait();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ImageSurface previous;
    for (int line = 1; line <= kReadLines; ++line) {
        ImageSurface expected, shot, later;
        ASSERT_TRUE(LoadPng(&expected, ShotPath(game, "headless", line))) << line;
        ASSERT_TRUE(LoadPng(&shot, ShotPath(game, "x", line))) << line;
        ASSERT_TRUE(LoadPng(&later, ShotPath(game, "later", line))) << line;
        EXPECT_EQ(DifferingInMessageArea(shot, expected), 0u) << "line " << line;
        // The waiting mark's blinking aside.
        EXPECT_LT(DifferingInMessageArea(later, shot), 100u) << "line " << line << " a while later";
        if (line > 1) {
            EXPECT_GT(DifferingInMessageArea(expected, previous), 100u) << "line " << line;
        }
        ASSERT_TRUE(previous.CopyFrom(&expected));
    }
}

// Another program's window, beside the game's, takes the keyboard's input.
class BehindAnotherWindow {
  public:
    explicit BehindAnotherWindow(DesktopSession& desktop) : desktop_(desktop) {
        desktop_.Tool("xmessage -geometry +1250+640 beside >/dev/null 2>&1 &");
    }
    ~BehindAnotherWindow() { desktop_.Tool("xdotool search --classname xmessage windowkill"); }
    // The other window takes the input from the game's; false when it never did.
    bool TakeInput(unsigned long game) {
        const std::string activate =
            "timeout 10 xdotool search --classname xmessage windowactivate --sync";
        return WaitUntil([&] { return desktop_.Tool(activate) == 0 && !desktop_.Focused(game); });
    }

  private:
    DesktopSession& desktop_;
};

// Snow falls over the quay while the window is in front; while another program's window has the
// keyboard's input the picture stands still, and it falls on once the window is in front again.
TEST_F(DesktopTest, TheWindowInTheBackgroundStandsStill) {
    ASSERT_TRUE(WriteGameStartingWith(game,
                                      ".stage stagesky.png:quay.png * 0 0\n"
                                      ".effect Snow\n"
                                      ".message 1 * * Snow.\n"
                                      ".end\n"))
        << "the demo game is built by the \"demo\" target";
    auto run = Start("background", "click 900 114\nwaitscene SceneGame\nreadto 1\n");
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }));
    const auto picture = [&] {
        const ClientArea c = Desktop().Client(window);
        return Desktop().Grab(c.x, c.y, c.width, c.height / 2);
    };
    const auto moves = [&] {
        const std::vector<u32> before = picture();
        return WaitUntil([&] { return picture() != before; }, 5000);
    };
    EXPECT_TRUE(moves()) << "the snow falls in the window in front";

    {
        BehindAnotherWindow other(Desktop());
        ASSERT_TRUE(other.TakeInput(window));
        Pause(500);  // the frame on its way when the focus went
        const std::vector<u32> still = picture();
        Pause(1500);
        EXPECT_TRUE(picture() == still) << "the picture moved in the background";
        Desktop().Tool("timeout 10 xdotool windowactivate --sync " + std::to_string(window));
    }
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }));
    EXPECT_TRUE(moves()) << "the snow falls again in front";
    CloseAndConfirm(*run);
}

// A slot's comment that widening made longer than the comment field lets the player type
// ("abcdef" and 20 "\", kept as 46 bytes) is offered whole in the field drawn in the game
// picture: saving over the slot with the field's OK keeps every byte of it.
TEST_F(DesktopTest, TheCommentFieldOffersAWidenedCommentWhole) {
    ASSERT_TRUE(WriteGameStartingWith(game, ".message 1 * * A line to save.\n"))
        << "the demo game is built by the \"demo\" target";
    const std::string save = game / "save/vosk0013.sav";
    const std::string picture = game / "save/vosk0013.png";
    // New game, the save panel, its slot 3.
    const std::string toSlot3 =
        "timeout 100\nwaitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\nwaitclick\n"
        "key alt+s\nwait 100\nclick 300 410\n";
    // Without a display the automation gives the comment.
    const RunResult first =
        RunProgram(game,
                   toSlot3 + "comment abcdef" + std::string(20, '\\') + "\nkey return\nwaitfile " +
                       save + "\nwait 30\nanswer yes\nkey alt+f4\n",
                   "widened");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // The next save's picture then shows when that save has been written.
    game.Remove("save/vosk0013.png");
    // On the desktop nobody answers for the field: the first Enter opens it over the game, the
    // second is its OK; Yes to the question before the slot is saved over.
    ProgramRun run(game,
                   toSlot3 + "answer yes\nkey return\nkey return\nwaitfile " + picture +
                       "\nanswer yes\nkey alt+f4\n",
                   "offered", Desktop().Name());
    const RunResult second = run.Wait();
    EXPECT_EQ(second.exitCode, 0) << second.errors;
    std::string widened = "abcdef";
    for (int i = 0; i < 20; ++i) widened += "\x81\x8F";
    EXPECT_EQ(game.SaveComment("save/vosk0013.sav"), widened);
}

// A movie whose left half turns from red to blue and back every second, played in the middle of
// the picture: behind another window it goes on playing, as it does in front.
TEST_F(DesktopTest, TheMovieGoesOnPlayingBehindAnotherWindow) {
    ASSERT_TRUE(WriteGameStartingWith(game,
                                      ".movie 0 clip.mpg 640 400 1 192 120\n"
                                      ".message 1 * * After the movie.\n"
                                      ".end\n"))
        << "the demo game is built by the \"demo\" target";
    ASSERT_TRUE(WriteClip(game, 40, 1));
    auto run = Start("moviebehind", "click 900 114\nwaitscene SceneGame\nwaitmovie\n");
    const ClientArea c = Desktop().Client(window);
    // A patch of the movie's left half.
    const auto movie = [&] { return Desktop().Grab(c.x + 192 + 100, c.y + 120 + 150, 40, 40); };
    const auto plays = [&] {
        const std::vector<u32> before = movie();
        return WaitUntil([&] { return movie() != before; });
    };
    EXPECT_TRUE(plays()) << "the movie plays in the window in front";
    {
        BehindAnotherWindow other(Desktop());
        ASSERT_TRUE(other.TakeInput(window));
        EXPECT_TRUE(plays()) << "the movie stood still behind the other window";
        Desktop().Tool("timeout 10 xdotool windowactivate --sync " + std::to_string(window));
    }
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }));
    Click(500, 300, 1);  // ends the movie; its line comes
    CloseAndConfirm(*run);
}

// Another program's window takes the keyboard's input, and a click on the game's picture brings
// the game's window forward: that click belongs to the window, not to the story, whichever the
// window system reports first, the focus or the press. Lines show whole at once, so a click that
// reached the story would move it on by a line: after every trial it still stands on its first.
TEST_F(DesktopTest, TheClickThatBringsTheWindowForwardIsNotTheStorys) {
    constexpr int kTrials = 24;
    std::string script = ".stage stagesky.png:quay.png * 0 0\n.effect Snow\n";
    for (int line = 1; line <= kTrials + 1; ++line) {
        script += ".message " + std::to_string(line) + " * * Line " + std::to_string(line) + ".\n";
    }
    ASSERT_TRUE(WriteGameStartingWith(game, script + ".end\n"))
        << "the demo game is built by the \"demo\" target";
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/sysparams.txt") << "messageSpeedTBR\t0\r\n";
    const std::string trialsDone = game / "trials.done";
    const std::string stands = game / "stands";
    // Once the trials are over, and the program has taken in what came before: still line 1.
    auto run = Start("activate", "timeout 600\nclick 900 114\nwaitscene SceneGame\nreadto 1\n",
                     "waitfile " + trialsDone + "\nwait 5\nreadto 1\ntouch " + stands + "\n");
    {
        BehindAnotherWindow other(Desktop());
        for (int trial = 1; trial <= kTrials; ++trial) {
            ASSERT_TRUE(other.TakeInput(window)) << "trial " << trial;
            Click(500, 250, 1);
            ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }))
                << "trial " << trial << ": the click brought the window forward";
        }
    }
    std::ofstream(trialsDone).close();
    EXPECT_TRUE(run->WaitForFile(stands)) << "a click that brought the window forward read on";
    CloseAndConfirm(*run);
}

// The game's window gets the keyboard's input straight from another program, without the
// window manager's hand-over (as a focus-follows-pointer manager gives it): the window is active
// then, so the next click on its picture is the story's and reads on to the second line, though
// the window manager hands the focus over again with that click.
TEST_F(DesktopTest, AClickOnTheWindowGivenTheFocusDirectlyReadsOn) {
    ASSERT_TRUE(WriteGameStartingWith(game, kFourLines))
        << "the demo game is built by the \"demo\" target";
    std::filesystem::create_directories(game / "save");
    std::ofstream(game / "save/sysparams.txt") << "messageSpeedTBR\t0\r\n";
    const std::string before = game / "before.png";
    const std::string after = game / "after.png";
    const std::string clicked = game / "clicked";
    const std::string taken = game / "taken";
    auto run =
        Start("direct", "click 900 114\nwaitscene SceneGame\nreadto 1\nshot " + before + "\n",
              "waitfile " + clicked + "\nwait 20\nshot " + after + "\ntouch " + taken + "\n");
    {
        BehindAnotherWindow other(Desktop());
        ASSERT_TRUE(other.TakeInput(window));
        Desktop().Tool("timeout 10 xdotool windowfocus --sync " + std::to_string(window));
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }));
        Click(500, 250, 1);
    }
    std::ofstream(clicked).close();
    ASSERT_TRUE(run->WaitForFile(taken));
    ImageSurface line1, now;
    ASSERT_TRUE(LoadPng(&line1, before));
    ASSERT_TRUE(LoadPng(&now, after));
    // The waiting mark's blinking aside, line 1 would stand unchanged.
    EXPECT_GT(DifferingInMessageArea(now, line1), 100u) << "the click was eaten";
    CloseAndConfirm(*run);
}

// Another program's window has the keyboard's input, and a right click on the game's picture
// brings the game's window forward: the window eats only the press, so the release opens the
// popup menu at the pointer as it does in the window in front.
TEST_F(DesktopTest, TheRightClickThatBringsTheWindowForwardOpensThePopupMenu) {
    auto run = Start("rightactivate");
    const ClientArea c = Desktop().Client(window);
    const auto picture = [&] { return Desktop().Grab(c.x, c.y, c.width, c.height); };
    int px = 0, py = 0;
    ToScreen(300, 200, &px, &py);
    std::vector<u32> before;
    {
        BehindAnotherWindow other(Desktop());
        ASSERT_TRUE(other.TakeInput(window));
        before = Steady(picture);
        Click(300, 200, 3);
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Focused(window); }))
            << "the click brought the window forward";
    }
    std::vector<u32> shown;
    ASSERT_TRUE(WaitUntil([&] {
        shown = picture();
        return shown != before;
    })) << "the menu shows";
    const Box menu = Changed(before, shown, c.width);
    EXPECT_NEAR(menu.left, px - c.x, 2);
    EXPECT_NEAR(menu.top, py - c.y, 2);
    Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return picture() == before; })) << "Escape closes the menu";
    CloseAndConfirm(*run);
}

// The pointer leaves the window across its edge: the title entry it lit goes dark, and the
// button menu it opened in the corner of the game closes once it has left past the corner.
TEST_F(DesktopTest, ThePointerOutsideTheWindowLeavesWhatItLit) {
    ASSERT_TRUE(WriteGameStartingWith(game, ".message 1 * * Waiting.\n.end\n"))
        << "the demo game is built by the \"demo\" target";
    const std::string toGame = game / "to.game";
    const std::string inGame = game / "in.game";
    auto run = Start("outside", "",
                     "waitfile " + toGame + "\nclick 900 114\nwaitscene SceneGame\nreadto 1\n" +
                         "touch " + inGame + "\n");
    const ClientArea c = Desktop().Client(window);
    const auto screenOf = [&](int gx, int gy) {
        int x = 0, y = 0;
        ToScreen(gx, gy, &x, &y);
        return std::make_pair(x, y);
    };
    const auto litWhileInside = [&](const ClientArea& area, int gx, int gy, int outX, int outY) {
        const auto grab = [&] { return Desktop().Grab(area.x, area.y, area.width, area.height); };
        const std::vector<u32> dark = Steady(grab);
        const auto [x, y] = screenOf(gx, gy);
        Desktop().MovePointer(x, y);
        EXPECT_TRUE(WaitUntil([&] { return grab() != dark; })) << "lit under the pointer";
        Desktop().MovePointer(outX, outY);
        return WaitUntil([&] { return grab() == dark; });
    };
    // The title's first entry, then off the window's right edge level with it.
    EXPECT_TRUE(litWhileInside(c, 900, 114, c.x + c.width + 40, screenOf(900, 114).second))
        << "the entry stayed lit with the pointer outside";

    std::ofstream(toGame).close();
    ASSERT_TRUE(run->WaitForFile(inGame));
    const ClientArea corner{c.x + c.width - 166, c.y + c.height - 175, 166, 175};
    // Out across the bottom edge, left of the menu's area (which reaches to the right and down
    // beyond the picture).
    const auto [leftOfMenu, belowWindow] = screenOf(700, kPictureHeight + 30);
    EXPECT_TRUE(
        litWhileInside(corner, kPictureWidth - 10, kPictureHeight - 10, leftOfMenu, belowWindow))
        << "the button menu stayed open with the pointer outside";
    CloseAndConfirm(*run);
}

// The colour of the test movies' left half on the screen: red, blue, or neither (no movie there).
enum class MovieColour { kNone, kRed, kBlue };

MovieColour MovieColourOf(u32 pixel) {
    const int red = static_cast<int>(pixel >> 16 & 0xFF), blue = static_cast<int>(pixel & 0xFF);
    if (red > 2 * blue) return MovieColour::kRed;
    if (blue > 2 * red) return MovieColour::kBlue;
    return MovieColour::kNone;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A line, then a movie that no click ends, played in the middle of the picture, then a line.
// The movie's left half turns from red to blue and back `turnsPerSecond` times a second; its
// sound is a steady tone.
class DesktopMovieTest : public DesktopTest {
  protected:
    using Clock = std::chrono::steady_clock;

    // Starts the program on the desktop with its sound going to a file; once the movie's first
    // picture is on the screen, `start` is when that was.
    std::unique_ptr<ProgramRun> StartMovie(const std::string& tag, int seconds,
                                           int turnsPerSecond) {
        EXPECT_TRUE(WriteGameStartingWith(game,
                                          ".stage * harbour.png 0 0\n"
                                          ".panel 10\n"
                                          ".message 1 * * Before.\n"
                                          ".movie 0 clip.mpg 640 400 0 192 120\n"
                                          ".message 2 * * After.\n"
                                          ".end\n"))
            << "the demo game is built by the \"demo\" target";
        EXPECT_TRUE(WriteClip(game, seconds, turnsPerSecond));
        const std::string started = game / "movie.started";
        options.soundFile = game / "sound.raw";
        auto run = Start(
            tag, "click 900 114\nwaitscene SceneGame\nreadto 1\n",
            "click 500 300\nwaitmovie\ntouch " + started + "\nreadto 2\ntouch " + after + "\n",
            options);
        EXPECT_TRUE(run->WaitForFile(started)) << "the movie did not start";
        start = Clock::now();
        return run;
    }

    u32 PixelAt(int gx, int gy) {
        int x = 0, y = 0;
        ToScreen(gx, gy, &x, &y);
        return Desktop().Grab(x, y, 1, 1)[0];
    }

    // The middle of the movie's left half, left of where a menu opened at (600, 300) stands.
    MovieColour Movie() { return MovieColourOf(PixelAt(352, 320)); }

    // How often the movie's colour turned until the time, or until the line after the movie
    // came, whichever was first.
    int TurnsUntil(Clock::time_point end, bool untilTheLine = false) {
        int turns = 0;
        MovieColour last = MovieColour::kNone;
        while (Clock::now() < end && !(untilTheLine && std::filesystem::exists(after))) {
            const MovieColour now = Movie();
            if (now != MovieColour::kNone && last != MovieColour::kNone && now != last) ++turns;
            if (now != MovieColour::kNone) last = now;
            Pause(50);
        }
        return turns;
    }

    // A right click on the movie's picture opens the popup menu `second` seconds into the
    // movie; it covers a point of the movie's right half (always green).
    void OpenTheMenuAt(int second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        const u32 green = UnderTheMenu();
        Click(600, 300, 3);
        ASSERT_TRUE(WaitUntil([&] { return UnderTheMenu() != green; })) << "the menu shows";
        menu = UnderTheMenu();
    }

    void CloseTheMenu() {
        Key("Escape");
        ASSERT_TRUE(WaitUntil([&] { return UnderTheMenu() != menu; })) << "Escape closes the menu";
    }

    u32 UnderTheMenu() { return PixelAt(700, 400); }

    // Seconds from the movie's start to the line after it.
    double SecondsToTheLine(ProgramRun& run) {
        EXPECT_TRUE(run.WaitForFile(after)) << "the line after the movie did not come";
        return Seconds(Clock::now() - start);
    }

    // Seconds of the movie's tone heard (stereo at 44100 frames a second; nothing else sounds in
    // this game).
    double SecondsSounding() const {
        return static_cast<double>(SoundingSamples(options.soundFile)) / (2 * 44100);
    }

    RunOptions options;
    const std::string after = game / "line2.shown";
    Clock::time_point start;
    // The menu's pixel where UnderTheMenu looks.
    u32 menu = 0;
};

// A movie ten seconds long, whose left half turns every half second. Four seconds in, a right
// click on its picture opens the popup menu, and Escape closes the menu four seconds later: the
// movie plays on under the menu and after it, its sound is heard for its length, and the line
// after it comes once its own ten seconds are over, not later by the time the menu was open.
TEST_F(DesktopMovieTest, TheMovieGoesOnUnderThePopupMenu) {
    constexpr int kMovieSeconds = 10;
    auto run = StartMovie("moviemenu", kMovieSeconds, 2);
    if (HasFailure()) return;
    OpenTheMenuAt(4);
    if (HasFatalFailure()) return;
    const Clock::time_point shown = Clock::now();
    const int turnsUnderTheMenu = TurnsUntil(start + std::chrono::seconds(8));
    CloseTheMenu();
    if (HasFatalFailure()) return;
    const double menuSeconds = Seconds(Clock::now() - shown);
    const int turnsAfterTheMenu = TurnsUntil(start + std::chrono::seconds(60), true);
    const double lineSeconds = SecondsToTheLine(*run);
    EXPECT_GT(turnsUnderTheMenu, 0) << "the movie stood still under the menu";
    EXPECT_GT(turnsAfterTheMenu, 0) << "the movie stood still after the menu";
    EXPECT_LT(lineSeconds, kMovieSeconds + menuSeconds)
        << "the movie ended " << lineSeconds << " s after its start, later by the " << menuSeconds
        << " s the menu was open";
    CloseAndConfirm(*run);
    // Not cut under the menu nor going round again there.
    EXPECT_NEAR(SecondsSounding(), kMovieSeconds, 1.0) << "seconds of the movie's sound heard";
}

// A movie four seconds long under the popup menu, opened two seconds in and closed three seconds
// after the movie's end: the sound ends with the movie, not going round with its last stretch
// until the menu closes, and Escape lets the story go on to the line after it.
TEST_F(DesktopMovieTest, TheSoundOfAMovieThatEndsUnderThePopupMenuEndsWithIt) {
    constexpr int kMovieSeconds = 4;
    auto run = StartMovie("movieendsundermenu", kMovieSeconds, 1);
    if (HasFailure()) return;
    OpenTheMenuAt(2);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_until(start + std::chrono::seconds(kMovieSeconds + 3));
    EXPECT_FALSE(std::filesystem::exists(after)) << "the line came with the menu open";
    CloseTheMenu();
    if (HasFatalFailure()) return;
    SecondsToTheLine(*run);
    CloseAndConfirm(*run);
    EXPECT_NEAR(SecondsSounding(), kMovieSeconds, 0.7) << "seconds of the movie's sound heard";
}

// A movie twelve seconds long, whose left half turns every second. Three seconds in, the whole
// program is stopped for three seconds, as a busy machine or a suspended one holds it: in the
// five seconds after, the pictures turn with the clock again (not one picture every few
// seconds), the sound of the three seconds is not heard late, and the line after the movie
// comes when the movie's twelve seconds are over, not three seconds later.
TEST_F(DesktopMovieTest, AfterTheProgramStoodStillThePicturesCatchUpWithTheClock) {
    constexpr int kMovieSeconds = 12;
    constexpr int kStoppedSeconds = 3;
    auto run = StartMovie("moviestall", kMovieSeconds, 1);
    if (HasFailure()) return;
    std::this_thread::sleep_until(start + std::chrono::seconds(3));
    ASSERT_EQ(kill(run->Pid(), SIGSTOP), 0);
    Pause(kStoppedSeconds * 1000);
    ASSERT_EQ(kill(run->Pid(), SIGCONT), 0);
    const int turns = TurnsUntil(Clock::now() + std::chrono::seconds(5));
    const double lineSeconds = SecondsToTheLine(*run);
    EXPECT_GE(turns, 4) << "turns in the five seconds after the program went on";
    EXPECT_LT(lineSeconds, kMovieSeconds + kStoppedSeconds / 2.0)
        << "the movie ended " << lineSeconds << " s after its start";
    CloseAndConfirm(*run);
    EXPECT_NEAR(SecondsSounding(), kMovieSeconds - kStoppedSeconds, 1.0)
        << "seconds of the movie's sound heard";
}

}  // namespace
}  // namespace vosk::test
