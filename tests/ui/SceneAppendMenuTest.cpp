// The added edition's menu: its four episode scripts, its load entry, the way back, and a menu
// whose pictures are missing.
#include <gtest/gtest.h>

#include "core/StringTable.h"
#include "tests/ui/MenuTestEnvironment.h"
#include "ui/SceneAppendMenu.h"

namespace vosk {
namespace {

using uitest::MenuTestEnvironment;

// Colours of the two solid, screen-size pictures placed in the test archive under the names the
// menu loads.
constexpr u32 kPicture = 0xFF102030;
constexpr u32 kHover = 0xFF30C040;

// Readiness is settled when the menu is constructed, so each test installs the pictures it needs
// before calling Build.
class AppendMenuTest : public ::testing::Test {
  protected:
    // Either picture can be left out, for the tests of missing pictures; the archive is installed
    // whether or not anything was added.
    void Install(bool picture, bool hover) {
        if (picture) t.archive.AddSolid("olmenu.png", 1024, 640, kPicture);
        if (hover) t.archive.AddSolid("olmenuOver.png", 1024, 640, kHover);
        t.archive.Install();
    }
    // Constructs a new menu each call, so a test sees the effects of construction alone.
    std::unique_ptr<SceneAppendMenu> Build() {
        auto menu = std::make_unique<SceneAppendMenu>(t.Env());
        return menu;
    }
    MenuTestEnvironment t;
};

// The points lie on the four episode entries, the load entry and the way back; each round restarts
// with an empty slot and the script "title", so only the four Game entries are expected to change
// the script.
TEST_F(AppendMenuTest, EachEntryLeadsToItsScene) {
    Install(true, true);
    struct Case {
        i32 x, y;
        MenuTarget target;
        std::string script;  // the start script named, for the game scene
    };
    const std::vector<Case> cases = {
        {700, 100, MenuTarget::Game, "H001.sc"},     {700, 200, MenuTarget::Game, "H002.sc"},
        {700, 400, MenuTarget::Game, "H003.sc"},     {700, 500, MenuTarget::Game, "H004.sc"},
        {800, 590, MenuTarget::AppendLoad, "title"}, {900, 590, MenuTarget::Title, "title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Empties the slot that the previous case filled.
        t.pending.reset();
        t.startScript = "title";
        auto menu = Build();
        ASSERT_TRUE(menu->IsReady());
        t.Open(*menu);
        EXPECT_TRUE(menu->Update());
        EXPECT_EQ(t.pending, nullptr);
        MenuTestEnvironment::Click(*menu, c.x, c.y);
        EXPECT_TRUE(menu->Update());
        EXPECT_TRUE(t.PendingIs(c.target));
        EXPECT_EQ(t.startScript, c.script);
        // A second choice during the closing fade changes nothing.
        menu->OnButton("Tavel");
        EXPECT_TRUE(menu->Update());
        EXPECT_EQ(t.startScript, c.script);
    }
}

// Returns true both times, and the title stays pending after the second press.
TEST_F(AppendMenuTest, RightClickGoesBackToTheTitleAndIsAlwaysTaken) {
    Install(true, true);
    auto menu = Build();
    EXPECT_TRUE(menu->OnRightClick());
    EXPECT_TRUE(t.PendingIs(MenuTarget::Title));
    EXPECT_TRUE(menu->OnRightClick());
    EXPECT_TRUE(t.PendingIs(MenuTarget::Title));
}

// Construction alone fades each occupied channel, 2 then 7, and hides the effect layer once.
TEST_F(AppendMenuTest, BuildingQuietensTheStage) {
    Install(true, true);
    t.occupied = {2, 7};
    auto menu = Build();
    EXPECT_EQ(t.fadedChannels, (std::vector<int>{2, 7}));
    EXPECT_EQ(t.effectLayerHidden, 1);
}

// Only the main picture decides readiness: without it the menu is unready whether or not the hover
// picture exists, and without the hover picture it still works.
TEST_F(AppendMenuTest, MissingPicturesAreToldOnceAndEndTheProgram) {
    struct Case {
        std::string name;
        bool picture, hover;
        bool ready;
    };
    const std::vector<Case> cases = {
        {"no pictures", false, false, false},
        {"hover only", false, true, false},
        {"no hover", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment for each case, since every case installs a different archive.
        MenuTestEnvironment env;
        if (c.picture) env.archive.AddSolid("olmenu.png", 1024, 640, kPicture);
        if (c.hover) env.archive.AddSolid("olmenuOver.png", 1024, 640, kHover);
        env.archive.Install();
        SceneAppendMenu menu(env.Env());
        EXPECT_EQ(menu.IsReady(), c.ready);
        if (c.ready) {
            // Red hover images: the buttons still show and work.
            env.Open(menu);
            MenuTestEnvironment::Click(menu, 700, 100);
            EXPECT_TRUE(menu.Update());
            EXPECT_TRUE(env.PendingIs(MenuTarget::Game));
            EXPECT_TRUE(env.messages.empty());
            continue;
        }
        // An unready menu reports its opening done at once, returns false from each Update, shows
        // the message and marks the program only once over two updates, and leaves nothing
        // pending.
        EXPECT_TRUE(menu.Start());
        EXPECT_FALSE(menu.Update());
        EXPECT_FALSE(menu.Update());
        EXPECT_EQ(env.messages, (std::vector<u32>{kStrArchiveMissing}));
        EXPECT_EQ(env.markedNotInstalled, 1);
        EXPECT_EQ(env.pending.get(), nullptr);
        EXPECT_TRUE(menu.Finish());
    }
}

}  // namespace
}  // namespace vosk
