/*
 * Tests the shell services that are reached through the shared App() globals. They cover archive
 * kind lookup, the reduced screen size taken from a divisor, the panel factory and the cursor and
 * coordinate helpers when no window exists. All tests share one App() state, so each test resets
 * what it changes: scenes, services and registered panel makers.
 */
#include <gtest/gtest.h>

#include "shell/AppGlobals.h"
#include "shell/ArchiveAccess.h"
#include "shell/MainWindow.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ScreenLayout.h"
#include "tests/shell/RecordingScene.h"

namespace vosk {
namespace {

TEST(ArchiveAccessTest, KindsOutsideTheTableHaveNoReader) {
    // Kinds 10 and -1 lie outside the kind table, so there is no reader for them and no name
    // either.
    EXPECT_EQ(App().archives.Get(10), nullptr);
    EXPECT_EQ(App().archives.Get(-1), nullptr);
    EXPECT_EQ(GetArchiveKindName(10), nullptr);
    EXPECT_STREQ(GetArchiveKindName(2), "bg");
    EXPECT_STREQ(GetArchiveKindName(8), "se");
}

TEST(ScreenLayoutTest, ReducedSizeFollowsTheDivisor) {
    // The reduced size is the full size divided by the divisor: 1024 / 8 = 128 wide and 640 / 8 =
    // 80 high.
    InitScreenLayout(8);
    EXPECT_EQ(App().screenLayout.reducedWidth, 128);
    EXPECT_EQ(App().screenLayout.reducedHeight, 80);
    EXPECT_EQ(App().screenLayout.choiceMenuPos, 450);
    EXPECT_EQ(App().screenLayout.engineIconX, 1006);
    // A divisor of 0 is not divided by, so the width stays at the full 1024.
    InitScreenLayout(0);
    EXPECT_EQ(App().screenLayout.reducedWidth, 1024);
    InitScreenLayout(5);
    EXPECT_EQ(App().screenLayout.reducedHeight, 128);
}

TEST(PanelFactoryTest, OnePanelAtATimeAndOnlyWhenItExists) {
    App().scenes.DeleteAll();
    test::CallLog log;
    // No maker is registered yet, so opening the panel fails instead of making one.
    EXPECT_FALSE(OpenConfigPanel());
    RegisterPanelMaker(PanelKind::kConfig,
                       [&log] { return std::make_unique<test::RecordingPanel>(&log); });
    RegisterPanelMaker(PanelKind::kLoad,
                       [&log] { return std::make_unique<test::RecordingPanel>(&log); });
    EXPECT_TRUE(OpenConfigPanel());
    // A load panel is refused while the config panel is still open, even though its maker exists.
    EXPECT_FALSE(OpenLoadPanel());
    EXPECT_NE(App().scenes.Panel(), nullptr);
    App().scenes.DeleteAll();
    // DeleteAll destroys the single open panel exactly once, which leaves one entry in the log.
    EXPECT_EQ(log, (test::CallLog{"panel delete"}));
    // Registering an empty maker unregisters the kind, so later tests start with no panel makers.
    RegisterPanelMaker(PanelKind::kConfig, {});
    RegisterPanelMaker(PanelKind::kLoad, {});
}

TEST(MainWindowServicesTest, WithoutAWindowNothingIsAnswered) {
    // A default ShellServices has no window, so every query below answers false.
    App().services = ShellServices{};
    int x = 7, y = 8;
    EXPECT_FALSE(GetCursorClientPos(&x, &y));
    EXPECT_FALSE(GetCursorGamePos(&x, &y));
    EXPECT_FALSE(SetCursorClientPos(1, 2));
    EXPECT_FALSE(ClientToGame(&x, &y));
    EXPECT_FALSE(HasMouseCapture());
    EXPECT_FALSE(IsClientAtNativeSize());
    // GameToClient returns nothing; without a window it leaves both coordinates at 7 and 8.
    GameToClient(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace
}  // namespace vosk
