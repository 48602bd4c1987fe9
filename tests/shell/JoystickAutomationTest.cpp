/*
 * Tests two inputs that the shell feeds into its message queue: joystick state turned into key
 * messages, and the automation script read line by line and stepped once per round. JoystickInput
 * compares each polled state with the last one and queues a key down or up for every changed
 * reported bit; Stop releases what is still held. Automation is parsed first, then Step is called
 * once per round, with an optional surface for picture waits; movie waits read App().movieHooks.
 */
#include <gtest/gtest.h>

#include "graphics/pictures/ImageSurface.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/Automation.h"
#include "shell/JoystickInput.h"
#include "shell/MainLoop.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"

namespace vosk {
namespace {

// Takes every queued message off the queue and keeps its message kind and key code.
std::vector<std::pair<u32, int>> Drain(MessageQueue& queue) {
    std::vector<std::pair<u32, int>> out;
    WindowMessage m;
    while (queue.Peek(&m, true)) out.emplace_back(m.message, static_cast<int>(m.wParam));
    return out;
}

TEST(JoystickInputTest, ChangedBitsBecomeKeysInTheirOrder) {
    // Three bits set at once come out in a fixed order, up, left and then Return, not in the order
    // they were written.
    const auto down = JoystickInput::Transitions(0, kJoyButton1 | kJoyLeft | kJoyUp);
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[0].wParam, static_cast<u64>(kVkUp));
    EXPECT_EQ(down[1].wParam, static_cast<u64>(kVkLeft));
    EXPECT_EQ(down[2].wParam, static_cast<u64>(kVkReturn));
    for (const auto& m : down) EXPECT_EQ(m.message, kWmKeyDown);
    // Buttons 4 to 6 are kept but never reported.
    EXPECT_TRUE(JoystickInput::Transitions(0, kJoyButton4 | kJoyButton6).empty());
    // Button 2 released gives a Space key up; button 3, held in both states, gives nothing.
    const auto up = JoystickInput::Transitions(kJoyButton2 | kJoyButton3, kJoyButton3);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, kWmKeyUp);
    EXPECT_EQ(up[0].wParam, static_cast<u64>(kVkSpace));
}

TEST(JoystickInputTest, AStickHeldLeftPressesOnceAndReleasesOnStop) {
    MessageQueue queue;
    u32 state = kJoyLeft;
    JoystickInput joystick;
    ASSERT_TRUE(joystick.Start(&queue, [&state] { return state; }));
    joystick.Poll();
    // A second poll with the same state queues nothing, so a held stick presses only once.
    joystick.Poll();
    EXPECT_EQ(Drain(queue), (std::vector<std::pair<u32, int>>{{kWmKeyDown, kVkLeft}}));
    state = 0;
    joystick.Poll();
    EXPECT_EQ(Drain(queue), (std::vector<std::pair<u32, int>>{{kWmKeyUp, kVkLeft}}));
    state = kJoyButton3;
    joystick.SetEnabled(false);
    joystick.Poll();
    // While disabled, polling queues nothing even with a button held.
    EXPECT_TRUE(queue.Empty());
    joystick.SetEnabled(true);
    joystick.Poll();
    // Enabling again and polling presses Escape for button 3, and Stop then releases it.
    joystick.Stop();
    EXPECT_EQ(Drain(queue),
              (std::vector<std::pair<u32, int>>{{kWmKeyDown, kVkEscape}, {kWmKeyUp, kVkEscape}}));
    EXPECT_FALSE(joystick.IsRunning());
}

TEST(JoystickInputTest, NoControllerNoStart) {
    MessageQueue queue;
    JoystickInput joystick;
    // Started with no state function, the start fails here.
    EXPECT_FALSE(joystick.Start(&queue));
    EXPECT_FALSE(joystick.IsRunning());
}

// The program keeps its joystick object unstarted: a controller plugged in and its button pressed
// go through the main loop's rounds without a key reaching the window.
TEST(JoystickInputTest, AControllerPluggedInTypesNothing) {
    if (!InitPlatformVideo()) GTEST_SKIP() << "no video driver";
    PlatformWindow window;
    ASSERT_TRUE(window.Create("joystick", 1024, 640));
    EventPump pump{window, App().messages};
    JoystickInput joystick;
    // The services are global, so they are saved and restored; the pump and an unstarted joystick
    // are put in their place.
    const ShellServices saved = App().services;
    App().services = ShellServices{};
    App().services.pump = &pump;
    App().services.joystick = &joystick;
    App().messages.Clear();
    {
        VirtualGameController controller;
        ASSERT_TRUE(controller.IsConnected());
        PumpPlatformEvents();
        controller.SetFirstButton(true);
        PumpPlatformEvents();
        controller.SetFirstButton(false);
        PumpPlatformEvents();
    }
    PumpPlatformEvents();
    EXPECT_FALSE(joystick.IsRunning());
    for (const auto& [message, key] : Drain(App().messages)) {
        EXPECT_NE(message, kWmKeyDown) << "key " << key;
        EXPECT_NE(message, kWmKeyUp) << "key " << key;
    }
    App().services = saved;
    window.Destroy();
}

TEST(AutomationTest, ScriptsParseOrSayWhichLineIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    // A bad line fails the parse, and the error names its line number and text. waitchange needs
    // four numbers, so three or a word fails.
    const Case cases[] = {
        {"# comment only\n\nwait 3\nclick 900 255  # Exit\nkey alt+f4\nanswer yes\n", true, ""},
        {"limit 100\necho hello there\nshot /tmp/x.png\nmenu 0x801e\n", true, ""},
        {"wait\n", false, "line 1: wait"},
        {"wait 1\njump 3\n", false, "line 2: jump 3"},
        {"click 1\n", false, "line 1: click 1"},
        {"limit many\n", false, "line 1: limit many"},
        {"waitmovie\nwaitchange 0 0 10 10\n", true, ""},
        {"waitchange 0 0 10\n", false, "line 1: waitchange 0 0 10"},
        {"waitchange 0 0 ten 10\n", false, "line 1: waitchange 0 0 ten 10"},
    };
    for (const Case& c : cases) {
        Automation automation;
        std::string error;
        EXPECT_EQ(automation.Parse(c.text, &error), c.ok) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AutomationTest, WaitsHoldTheScriptAndTheLimitEndsTheRun) {
    Automation automation;
    ASSERT_TRUE(automation.Parse("limit 5\nwait 2\necho done\n", nullptr));
    automation.Step(nullptr, nullptr);
    automation.Step(nullptr, nullptr);
    EXPECT_FALSE(automation.Finished());
    automation.Step(nullptr, nullptr);
    // The wait holds for two steps and the echo runs on the third, finishing the script. The step
    // limit of 5 is reached only after two more steps.
    EXPECT_TRUE(automation.Finished());
    EXPECT_FALSE(automation.LimitReached());
    automation.Step(nullptr, nullptr);
    automation.Step(nullptr, nullptr);
    EXPECT_TRUE(automation.LimitReached());
}

// A change outside the rectangle, or none, keeps the script waiting; one pixel inside ends it.
TEST(AutomationTest, WaitChangeHoldsUntilThePictureChangesInsideItsRectangle) {
    ImageSurface screen;
    ASSERT_TRUE(screen.Create(64, 48, 32));
    screen.FillColor(0x000000, 255);
    Automation automation;
    ASSERT_TRUE(automation.Parse("waitchange 10 10 20 20\n", nullptr));
    automation.Step(nullptr, &screen);
    automation.Step(nullptr, &screen);
    EXPECT_FALSE(automation.Finished());
    // The right edge is exclusive, so this fill starts just past the watched rectangle and changes
    // nothing inside it.
    const Rect outside{20, 10, 30, 20};
    screen.Fill(&outside, 0xFFFFFF, 255);
    automation.Step(nullptr, &screen);
    EXPECT_FALSE(automation.Finished());
    // One pixel at 19,19 lies inside the rectangle, and that change alone ends the wait.
    const Rect corner{19, 19, 20, 20};
    screen.Fill(&corner, 0x0000FF, 255);
    automation.Step(nullptr, &screen);
    EXPECT_TRUE(automation.Finished());
}

// "waitmovie" holds until a movie plays with a picture on the screen, not merely plays.
TEST(AutomationTest, WaitMovieHoldsUntilTheMoviesFirstPictureIsShown) {
    bool playing = false;
    i64 shown = 0;
    App().movieHooks.isPlaying = [&playing] { return playing; };
    App().movieHooks.picturesShown = [&shown] { return shown; };
    Automation automation;
    ASSERT_TRUE(automation.Parse("waitmovie\n", nullptr));
    automation.Step(nullptr, nullptr);
    playing = true;
    automation.Step(nullptr, nullptr);
    // A playing movie with no picture shown yet keeps the script waiting.
    EXPECT_FALSE(automation.Finished());
    shown = 1;
    automation.Step(nullptr, nullptr);
    EXPECT_TRUE(automation.Finished());
    // The movie hooks are global, so they are cleared for the tests that follow.
    App().movieHooks = MovieHooks{};
}

}  // namespace
}  // namespace vosk
