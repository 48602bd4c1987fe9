/*
 * Tests the platform window layer that turns window-system events into Windows-style messages. It
 * covers a first-in-first-out message queue filled from any thread, point packing in message
 * parameters, timers on a clock the test controls, accelerator translation, popup menus with a
 * replaceable chooser, and a single-instance lock through which a second copy asks the first to
 * come forward. It also covers the EventPump, which reads events injected into a real window and
 * posts key, mouse, focus, close, quit and sizing messages to a queue. Pump tests skip without a
 * video driver, and each starts from an empty queue after the window is shown.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

#include <thread>

#include "platform/AcceleratorTable.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/PopupMenu.h"
#include "platform/SingleInstance.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowTimers.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

std::vector<WindowMessage> Drain(MessageQueue& queue) {
    std::vector<WindowMessage> out;
    WindowMessage m;
    while (queue.Peek(&m, true)) out.push_back(m);
    return out;
}

TEST(MessageQueueTest, FirstInFirstOutFromAnyThread) {
    MessageQueue queue;
    // The poster thread is joined before the quit is posted, so the 100 application messages come
    // first and the quit message last.
    std::thread poster([&queue] {
        for (u32 i = 0; i < 100; ++i) queue.Post(kWmApp + i);
    });
    poster.join();
    queue.PostQuit(7);
    WindowMessage m;
    ASSERT_TRUE(queue.Peek(&m, false));
    EXPECT_EQ(m.message, kWmApp);
    const auto all = Drain(queue);
    ASSERT_EQ(all.size(), 101u);
    for (u32 i = 0; i < 100; ++i) EXPECT_EQ(all[i].message, kWmApp + i);
    EXPECT_EQ(all.back().message, kWmQuit);
    EXPECT_EQ(all.back().wParam, 7u);
    EXPECT_FALSE(queue.Peek(&m, true));
}

TEST(PackedPointTest, SignedCoordinatesRoundTrip) {
    // The ends of the signed 16-bit range, -32768 and 32767, must come back with their signs.
    for (const auto& [x, y] : {std::pair{0, 0}, {1023, 639}, {-1, -5}, {-32768, 32767}}) {
        const i64 packed = PackPoint(x, y);
        EXPECT_EQ(PointX(packed), x);
        EXPECT_EQ(PointY(packed), y);
    }
    // A wheel delta of -120, stored as an unsigned 16-bit high word, must read back as negative.
    EXPECT_EQ(SignedHighWord(static_cast<u64>(static_cast<u16>(-120)) << 16), -120);
}

TEST(WindowTimersTest, DueTimersPostOnceEvenWhenLate) {
    MessageQueue queue;
    u64 now = 1000;
    // The clock is a lambda over now, so the test moves time by hand.
    WindowTimers timers(queue, [&now] { return now; });
    timers.Set(1, 100);
    timers.Set(2, 0);
    now = 1050;
    // At 1050, timer 2 with period 0 is due, but timer 1 is not due until 1100, so one message is
    // posted.
    timers.Poll();
    auto posted = Drain(queue);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 2u);
    now = 1500;
    // At 1500 timer 1 is four periods late yet posts only once, and timer 2 posts again: two
    // messages.
    timers.Poll();
    posted = Drain(queue);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, kWmTimer);
    EXPECT_TRUE(timers.Kill(1));
    // A second kill of the same id reports that no such timer exists.
    EXPECT_FALSE(timers.Kill(1));
    EXPECT_FALSE(timers.IsSet(1));
    now = 5000;
    timers.Poll();
    // Only timer 2 remains, so a poll far later still posts exactly one message.
    EXPECT_EQ(Drain(queue).size(), 1u);
}

TEST(AcceleratorTableTest, ExactModifiersAndTheRightMessage) {
    // Each entry is key, exact modifiers and command.
    const AcceleratorTable table({{kVkA, kModAlt, 1}, {kVkA, 0, 2}, {kVkF1, kModShift, 3}});
    struct Case {
        u32 message;
        int vk;
        u32 modifiers;
        u32 command;
    };
    // An entry with Alt matches only a system key-down, and one without Alt only a plain key-down.
    // Extra modifiers or a key-up give no command, read as 0 through value_or.
    const Case cases[] = {
        {kWmSysKeyDown, kVkA, kModAlt, 1},
        {kWmKeyDown, kVkA, 0, 2},
        {kWmKeyDown, kVkA, kModAlt, 0},
        {kWmSysKeyDown, kVkA, 0, 0},
        {kWmKeyDown, kVkF1, kModShift, 3},
        {kWmKeyDown, kVkF1, kModShift | kModControl, 0},
        {kWmKeyUp, kVkA, 0, 0},
    };
    for (const Case& c : cases) {
        WindowMessage m;
        m.message = c.message;
        m.wParam = static_cast<u64>(c.vk);
        m.modifiers = c.modifiers;
        EXPECT_EQ(table.Translate(m).value_or(0), c.command);
    }
}

TEST(PopupMenuTest, ItemsSubmenusAndChoosing) {
    PopupMenu top;
    top.Append(10, "Full screen (&O)");
    // The third argument of Append marks the item checked and the fourth greys it, as the checks
    // on items 20 and 11 show.
    top.Append(11, "Grey (&G)", false, true);
    top.AppendSeparator();
    auto sub = std::make_unique<PopupMenu>();
    sub->Append(20, "Exit Program (&X)", true);
    top.AppendSubmenu("Game (&G)", std::move(sub));
    // Items inside a submenu are found from the top menu.
    EXPECT_TRUE(top.IsChoosable(20));
    EXPECT_TRUE(top.Find(20)->checked);
    EXPECT_FALSE(top.IsChoosable(11));
    EXPECT_FALSE(top.IsChoosable(0));
    // A doubled ampersand becomes one literal ampersand, and a single one before a letter is
    // dropped.
    EXPECT_EQ(MenuItemLabel("Save && Load (&S)"), "Save & Load (S)");

    u32 answer = 20;
    // The chooser stands in for the user. TrackPopupMenu returns its answer only when that item
    // can be chosen, and 0 otherwise.
    SetPopupMenuChooser([&answer](const PopupMenu&, int, int) { return answer; });
    EXPECT_EQ(TrackPopupMenu(top, 1, 2), 20u);
    answer = 11;  // greyed: cannot be chosen
    EXPECT_EQ(TrackPopupMenu(top, 1, 2), 0u);
    SetPopupMenuChooser({});
}

// A fresh temporary folder keeps runs from seeing each other's locks.
TEST(SingleInstanceTest, SecondCopyAsksTheFirstToComeForward) {
    test::TempDir folder;
    SingleInstance first;
    ASSERT_EQ(first.Acquire("vosk-test", folder.path()), SingleInstance::Result::kFirst);
    EXPECT_FALSE(first.PollRaiseRequests());
    EXPECT_TRUE(SingleInstance::IsHeldElsewhere("vosk-test", folder.path()));
    SingleInstance second;
    // The second copy finds the first holding the lock and asks it to come forward instead of
    // taking it.
    EXPECT_EQ(second.Acquire("vosk-test", folder.path()), SingleInstance::Result::kOtherRaised);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(first.PollRaiseRequests());
    // A raise request is reported once; polling again finds none.
    EXPECT_FALSE(first.PollRaiseRequests());
    first.Release();
    EXPECT_FALSE(SingleInstance::IsHeldElsewhere("vosk-test", folder.path()));
    // After the release, the object that was refused can take the lock.
    EXPECT_EQ(second.Acquire("vosk-test", folder.path()), SingleInstance::Result::kFirst);
}

TEST(SingleInstanceTest, FolderWithoutRightsIsDenied) {
    // Root bypasses the permission bits, so the denial cannot be shown.
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    test::TempDir folder;
    // 0500 lets the owner read and enter the folder but not create files in it.
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    SingleInstance instance;
    EXPECT_EQ(instance.Acquire("vosk-test", folder.path()), SingleInstance::Result::kDenied);
    chmod(folder.path().c_str(), 0700);
}

TEST(SingleInstanceTest, LockHeldWithoutListenerCannotBeReached) {
    test::TempDir folder;
    const std::string lock = folder.path() + "/vosk-test.lock";
    // The lock file is taken with flock directly, so the lock is held but no first copy listens
    // for raise requests. The second copy learns it is not first but cannot reach the holder.
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    SingleInstance second;
    EXPECT_EQ(second.Acquire("vosk-test", folder.path()), SingleInstance::Result::kOtherSilent);
    close(fd);
}

class EventPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!InitPlatformVideo()) GTEST_SKIP() << "no video driver";
        ASSERT_TRUE(window.Create("pump", 1024, 640));
        window.Show();
        // Pumping once after Show and clearing the queue drops the messages from creating and
        // showing the window, so each test sees only its injected events.
        pump.Pump();
        queue.Clear();
    }
    void TearDown() override { window.Destroy(); }
    PlatformWindow window;
    MessageQueue queue;
    // pump is declared after window and queue, so it is built after both of them.
    EventPump pump{window, queue};
};

TEST_F(EventPumpTest, KeysWithAltBecomeSystemKeys) {
    // While Alt is held, both Alt itself and F4 are system keys, down and up. After Alt is
    // released, a plain key arrives as an ordinary key-down with no modifiers.
    InjectKey(window, kVkMenu, kModAlt, true);
    InjectKey(window, kVkF4, kModAlt, true);
    InjectKey(window, kVkF4, kModAlt, false);
    InjectKey(window, kVkMenu, 0, false);
    InjectKey(window, kVkA + 2, 0, true);
    pump.Pump();
    const auto messages = Drain(queue);
    std::vector<std::pair<u32, u64>> seen;
    for (const auto& m : messages) seen.emplace_back(m.message, m.wParam);
    EXPECT_EQ(seen, (std::vector<std::pair<u32, u64>>{{kWmSysKeyDown, kVkMenu},
                                                      {kWmSysKeyDown, kVkF4},
                                                      {kWmSysKeyUp, kVkF4},
                                                      {kWmSysKeyUp, kVkMenu},
                                                      {kWmKeyDown, kVkA + 2}}));
    EXPECT_EQ(messages[1].modifiers, kModAlt);
    EXPECT_EQ(messages[4].modifiers, 0u);
    // Alt's release was seen, so the pump no longer counts it as down.
    EXPECT_FALSE(pump.IsKeyDown(kVkMenu));
}

TEST_F(EventPumpTest, MouseButtonsMovesAndWheel) {
    InjectMouseMove(window, 100, 200);
    InjectMouseButton(window, 1, 100, 200, true);
    InjectMouseButton(window, 1, 100, 200, false);
    // The trailing 2 is a click count, and it turns the press into a double-click message.
    InjectMouseButton(window, 1, 100, 200, true, 2);
    InjectMouseButton(window, 3, 5, 6, false);
    InjectMouseWheel(window, -1);
    pump.Pump();
    const auto messages = Drain(queue);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0].message, kWmMouseMove);
    EXPECT_EQ(messages[1].message, kWmLButtonDown);
    EXPECT_EQ(PointX(messages[1].lParam), 100);
    EXPECT_EQ(PointY(messages[1].lParam), 200);
    EXPECT_EQ(messages[2].message, kWmLButtonUp);
    EXPECT_EQ(messages[3].message, kWmLButtonDoubleClick);
    EXPECT_EQ(messages[4].message, kWmRButtonUp);
    EXPECT_EQ(messages[5].message, kWmMouseWheel);
    // One notch of the wheel towards the user is -120 in the high word.
    EXPECT_EQ(SignedHighWord(messages[5].wParam), -120);
    int x = 0, y = 0;
    ASSERT_TRUE(window.PointerPosition(&x, &y));
    // The last injected event, the right-button release at 5,6, sets the pointer position that is
    // read back.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// The click on the window in the background that brings it forward is the window's: the window
// procedure is asked and, answering "activate and eat", the press is dropped, whether the window
// system reports the press before the focus or after it (with the time the focus was handed over
// with). The release is a message of its own and is posted, of the right button as of the left.
// A later click of the window in front is posted whole, though the window manager hands the
// focus over again with it; so is the first click on a window that was given the focus directly,
// without a hand-over, in events taken earlier.
TEST_F(EventPumpTest, OnlyThePressThatActivatesTheWindowIsEatenInEitherOrder) {
    std::vector<WindowMessage> asked;
    // Every press the pump asks about is recorded, and each is answered with "activate and eat".
    pump.SetMouseActivateHandler([&](const WindowMessage& m) {
        asked.push_back(m);
        return kMaActivateAndEat;
    });
    // click injects a press with the given time and then its release.
    const auto click = [&](int button, u32 time) {
        InjectMouseButton(window, button, 300, 200, true, 1, time);
        InjectMouseButton(window, button, 300, 200, false);
    };
    constexpr int kLeft = 1, kRight = 3;
    // pressFirst reports the press before the focus and the hand-over. focusFirst reports the
    // press after them. In both, the hand-over carries the same time as the press.
    const auto pressFirst = [&](int button) {
        click(button, 1000);
        InjectFocus(window, true);
        InjectFocusHandOver(window, 1000);
    };
    const auto focusFirst = [&](int button) {
        InjectFocus(window, true);
        InjectFocusHandOver(window, 2000);
        click(button, 2000);
    };
    struct Case {
        const char* order;
        std::function<void()> activate;
        std::vector<u32> eaten;   // the presses the window procedure is asked about
        std::vector<u32> posted;  // the button messages, the window in front's click last
    };
    const Case cases[] = {
        {"press first",
         [&] { pressFirst(kLeft); },
         {kWmLButtonDown},
         {kWmLButtonUp, kWmLButtonDown, kWmLButtonUp}},
        {"focus first",
         [&] { focusFirst(kLeft); },
         {kWmLButtonDown},
         {kWmLButtonUp, kWmLButtonDown, kWmLButtonUp}},
        {"right button, press first",
         [&] { pressFirst(kRight); },
         {kWmRButtonDown},
         {kWmRButtonUp, kWmLButtonDown, kWmLButtonUp}},
        {"right button, focus first",
         [&] { focusFirst(kRight); },
         {kWmRButtonDown},
         {kWmRButtonUp, kWmLButtonDown, kWmLButtonUp}},
        {"focus given directly, taken before the click",
         [&] {
             InjectFocus(window, true);
             pump.Pump();
         },
         {},
         {kWmLButtonDown, kWmLButtonUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        asked.clear();
        // Each case starts unfocused, so its own click is the one that activates the window. The
        // hand-over at 5000 then arrives with the click of the window already in front, which must
        // not be eaten.
        InjectFocus(window, false);
        c.activate();
        InjectFocusHandOver(window, 5000);
        click(kLeft, 5000);  // the window in front
        pump.Pump();
        std::vector<u32> buttons;
        for (const WindowMessage& m : Drain(queue)) {
            // Only button messages are kept, as the range from left-down to middle-up.
            if (m.message >= kWmLButtonDown && m.message <= kWmMButtonUp)
                buttons.push_back(m.message);
        }
        EXPECT_EQ(buttons, c.posted);
        std::vector<u32> eaten;
        for (const WindowMessage& m : asked) {
            EXPECT_EQ(m.message, kWmMouseActivate);
            // The low word of lParam is the hit-test result, and the high word is the message of
            // the press being asked about.
            EXPECT_EQ(m.lParam & 0xFFFF, kHitClient);
            eaten.push_back(static_cast<u32>(m.lParam >> 16));
        }
        EXPECT_EQ(eaten, c.eaten);
    }
}

// A close from the window's button and a termination signal become two separate messages, in that
// order.
TEST_F(EventPumpTest, CloseButtonAndTerminationSignal) {
    InjectWindowClose(window);
    InjectQuitSignal();
    pump.Pump();
    const auto messages = Drain(queue);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, kWmClose);
    EXPECT_EQ(messages[1].message, kWmQuitSignal);
}

// Sizing messages tell of the user's resizing: the sizes the window passes through after the
// program changed it are not passed on, the program's own size arriving ends that.
TEST_F(EventPumpTest, SizingComesOnlyFromTheUsersResizing) {
    std::vector<std::pair<int, int>> sized;
    std::vector<u64> edges;
    // Keeps only one pump's sizing messages: the size is packed in lParam, and the dragged edge is
    // in wParam.
    auto pumpSizing = [&] {
        pump.Pump();
        sized.clear();
        edges.clear();
        for (const WindowMessage& m : Drain(queue)) {
            if (m.message != kWmSizing) continue;
            sized.emplace_back(PointX(m.lParam), PointY(m.lParam));
            edges.push_back(m.wParam);
        }
    };
    InjectWindowResized(window, 1100, 700);
    pumpSizing();
    EXPECT_EQ(sized, (std::vector<std::pair<int, int>>{{1100, 700}})) << "the user's drag";
    EXPECT_EQ(edges, (std::vector<u64>{kEdgeBottomRight})) << "both sides moved: the corner";
    // Both resizes are passed on: the repeated size is still the user's, and only then does the
    // right side move.
    InjectWindowResized(window, 1100, 700);
    InjectWindowResized(window, 1150, 700);
    pumpSizing();
    EXPECT_EQ(edges, (std::vector<u64>{kEdgeBottomRight, kEdgeRight}))
        << "the same size asked again keeps its side; then only the right side moved";

    InjectWindowResized(window, 1366, 768);  // a size on the way, say back from full screen
    window.SetClientSize(1100, 690);         // its own size is reported as it is taken
    // The 1366x768 size that arrived before the program's own size is dropped. The program's size
    // is not passed on either, but the user's 1200x750 after it is.
    InjectWindowResized(window, 1200, 750);
    pumpSizing();
    EXPECT_EQ(sized, (std::vector<std::pair<int, int>>{{1200, 750}}))
        << "after the program's own size, the user's drag counts again";
    window.SetClientSize(1100, 690);  // the size it has: nothing is reported, nothing awaited
    InjectWindowResized(window, 1250, 780);
    pumpSizing();
    EXPECT_EQ(sized, (std::vector<std::pair<int, int>>{{1250, 780}})) << "the drag right after";

    std::string error;
    // Entering and leaving full screen are the program's own changes.
    ASSERT_TRUE(window.EnterDesktopFullScreen(&error)) << error;
    ASSERT_TRUE(window.LeaveFullScreen(&error)) << error;
    InjectWindowResized(window, 1366, 768);
    pumpSizing();
    EXPECT_TRUE(sized.empty()) << "the full-screen size reported late is the program's switch";
}

// The dragged side or corner: told by the sides of the frame that moved, or by the side the
// pointer holds.
TEST(DraggedEdgeTest, SidesThatMovedAndSidesUnderThePointer) {
    // The frame before the drag: left 100, top 50, right 1126, bottom 715.
    const Rect rest{100, 50, 1126, 715};
    struct Case {
        Rect after;
        int edge;
    };
    // A side moved in or out names that side, and a horizontal and a vertical side together name
    // the corner. The frame moved to 0,0 and shrunk has all four sides changed and reads as the
    // bottom-right corner. An unchanged frame gives no edge.
    const Case moved[] = {
        {{100, 50, 1200, 715}, kEdgeRight},       {{40, 50, 1126, 715}, kEdgeLeft},
        {{100, 50, 1126, 760}, kEdgeBottom},      {{100, 20, 1126, 715}, kEdgeTop},
        {{100, 50, 1200, 760}, kEdgeBottomRight}, {{40, 50, 1126, 760}, kEdgeBottomLeft},
        {{40, 20, 1126, 715}, kEdgeTopLeft},      {{100, 20, 1200, 715}, kEdgeTopRight},
        {{0, 0, 1100, 700}, kEdgeBottomRight},    {rest, kEdgeNone},
    };
    for (const Case& c : moved) {
        EXPECT_EQ(DraggedEdge(rest, c.after), c.edge) << c.after.left << "," << c.after.top;
    }
    struct PointCase {
        int x, y, edge;
    };
    // The band is 24 pixels wide. Points near a corner, inside or just outside the frame, give the
    // corner: 1130,720 lies past the bottom-right, and 98,713 lies left of the frame. Points near
    // one side give that side. The middle, and a point 174 pixels right of the frame, give none.
    const PointCase points[] = {
        {1125, 714, kEdgeBottomRight}, {1130, 720, kEdgeBottomRight}, {1125, 400, kEdgeRight},
        {100, 400, kEdgeLeft},         {500, 714, kEdgeBottom},       {500, 52, kEdgeTop},
        {101, 51, kEdgeTopLeft},       {1124, 52, kEdgeTopRight},     {98, 713, kEdgeBottomLeft},
        {500, 400, kEdgeNone},         {1300, 714, kEdgeNone},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(EdgeNearPoint(rest, c.x, c.y, 24), c.edge) << c.x << "," << c.y;
    }
}

TEST(KeyMappingTest, EveryMappedKeyComesBack) {
    // Each listed virtual key, including both ends of the letter and digit ranges, must map to a
    // nonzero platform key and back to itself. kVkAttn has no platform key and maps to 0.
    for (int vk : std::initializer_list<int>{
             kVkReturn, kVkEscape, kVkSpace, kVkLeft, kVkUp, kVkRight, kVkDown, kVkF1, kVkF4,
             kVkF12, kVkA, kVkA + 25, kVk0, kVk0 + 9, kVkApps, kVkControl, kVkShift, kVkMenu}) {
        const i32 key = PlatformKeyFromVirtualKey(vk);
        ASSERT_NE(key, 0) << vk;
        EXPECT_EQ(VirtualKeyFromPlatformKey(key), vk);
    }
    EXPECT_EQ(PlatformKeyFromVirtualKey(kVkAttn), 0);
}

}  // namespace
}  // namespace vosk
