// The extras menu and the scene-memory menu: entries and where they lead, locked replays, and
// menus whose pictures are missing.
#include <gtest/gtest.h>

#include <array>

#include "core/StringTable.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/SceneMainMenu.h"
#include "ui/SceneMemories.h"
#include "ui/SceneReminiscences.h"

namespace vosk {
namespace {

using uitest::ClickAt;
using uitest::OpenScene;
using uitest::SolidPng;

// The archive number the menu pictures are written under.
constexpr int kSys = 4;
// Distinct colours let one pixel tell the plain picture, the hover picture and a greyed entry
// apart.
constexpr u32 kPicture = 0xFF406080u;
constexpr u32 kHover = 0xFFC0A020u;

class ExtrasMenuTest : public ::testing::Test {
  protected:
    // The pictures of the named menus ("memories", "memscene", "topmenu0"), with their hover
    // pictures.
    void WriteMenus(const std::vector<std::string>& bases, bool hover = true) {
        uitest::TestArchives::Entries entries;
        for (const std::string& base : bases) {
            entries[base + ".png"] = SolidPng(dir, 1024, 640, kPicture);
            // The title's hover picture ends in lower-case "over", the others in "Over".
            if (hover)
                entries[base + (base == "topmenu0" ? "over" : "Over") + ".png"] =
                    SolidPng(dir, 1024, 640, kHover);
        }
        archives.Write(kSys, entries);
    }

    test::TempDir dir;
    uitest::TestArchives archives{dir};
    uitest::MenuRecorder menu;
};

// set holds the system variables to store; unlocked is what each replay, or for the scene entry
// only the first element, should show. An empty brace list leaves all four false and {true} sets
// only the first.
struct Unlocks {
    std::map<std::string, std::string> set;
    std::array<bool, 4> unlocked;
};

struct Entry {
    const char* name;
    i32 x, y;  // a point inside it
    MenuTarget target;
    const char* script;  // the game scene's script, or null
};

// Each entry is clicked in a fresh scene; startScript begins as "unchanged" so entries that set no
// script leave it so, and only Movie sets "memOp.sc".
TEST_F(ExtrasMenuTest, EntriesLeadToTheirScenes) {
    WriteMenus({"memories"});
    const std::vector<Entry> entries = {
        {"Snaps", 700, 100, MenuTarget::Gallery, nullptr},
        {"Movie", 700, 200, MenuTarget::Game, "memOp.sc"},
        {"Music", 700, 300, MenuTarget::Music, nullptr},
        {"Return", 850, 600, MenuTarget::Title, nullptr},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        menu.pending.reset();
        menu.startScript = "unchanged";
        SceneMemories extras(menu.Env());
        ASSERT_TRUE(extras.IsReady());
        ASSERT_TRUE(OpenScene(extras, menu.ticks));
        ClickAt(extras, entry.x, entry.y);
        EXPECT_TRUE(extras.Update());
        EXPECT_TRUE(menu.PendingIs(entry.target));
        EXPECT_EQ(menu.startScript, entry.script ? entry.script : "unchanged");
        // Repeated during the closing fade, the choice changes nothing.
        menu.startScript = "unchanged";
        EXPECT_TRUE(extras.Update());
        EXPECT_EQ(menu.startScript, "unchanged");
    }
}

// No system variable is set, so the scene entry at (700, 360) is locked and its click chooses
// nothing.
TEST_F(ExtrasMenuTest, SceneEntryNeverReactsAndRightClickReturnsToTheTitle) {
    WriteMenus({"memories"});
    SceneMemories extras(menu.Env());
    ASSERT_TRUE(OpenScene(extras, menu.ticks));
    EXPECT_EQ(extras.OverlayLayer().priority, SceneMemories::kOverlayLayerPriority);
    ClickAt(extras, 700, 360);
    EXPECT_TRUE(extras.Update());
    EXPECT_EQ(extras.GetChosen(), SceneMemories::kNone);
    EXPECT_EQ(menu.pending, nullptr);

    EXPECT_TRUE(extras.OnRightClick());
    EXPECT_TRUE(menu.PendingIs(MenuTarget::Title));
    // Taken again while the switch is pending, with nothing more made.
    const size_t asked = menu.asked.size();
    EXPECT_TRUE(extras.OnRightClick());
    EXPECT_EQ(menu.asked.size(), asked);
}

// The scene-memory entry opens only when every scene is unlocked; before that it is greyed in
// the picture and takes no click.
TEST_F(ExtrasMenuTest, SceneEntryOpensOnceEverySceneIsUnlocked) {
    WriteMenus({"memories"});
    // The first two cases lack a fourth variable or hold "0" for it and stay locked; the third
    // sets all four to values other than "0", "2" and "-1" among them, and opens the entry.
    const std::vector<Unlocks> cases = {
        {{{"vosk_H001", "1"}, {"vosk_H002", "1"}, {"vosk_H003", "1"}}, {}},
        {{{"vosk_H001", "1"}, {"vosk_H002", "1"}, {"vosk_H003", "1"}, {"vosk_H004", "0"}}, {}},
        {{{"vosk_H001", "1"}, {"vosk_H002", "2"}, {"vosk_H003", "1"}, {"vosk_H004", "-1"}},
         {true}},
    };
    for (const Unlocks& c : cases) {
        SCOPED_TRACE(c.set.size());
        const bool open = c.unlocked[0];
        menu.pending.reset();
        menu.system.Clear();
        for (const auto& [name, value] : c.set) menu.system.Set(name, value);
        SceneMemories extras(menu.Env());
        ASSERT_TRUE(OpenScene(extras, menu.ticks));
        EXPECT_EQ(extras.Button(SceneMemories::kScene).IsEnabled(), open);
        // When locked, the entry's pixel differs from the picture colour yet stays opaque and no
        // brighter in its low byte; the entry above at (700, 300) keeps the plain colour either
        // way.
        const u32 entry = extras.Picture().GetPixel(700, 360);
        EXPECT_EQ(entry == kPicture, open) << "greyed when locked";
        EXPECT_EQ(entry >> 24, 0xFFu) << "and still opaque";
        EXPECT_LE(entry & 0xFF, kPicture & 0xFF) << "darker, not lighter";
        EXPECT_EQ(extras.Picture().GetPixel(700, 300), kPicture) << "the entry above is not";
        ClickAt(extras, 700, 360);
        EXPECT_TRUE(extras.Update());
        EXPECT_EQ(menu.PendingIs(MenuTarget::Reminiscences), open);
    }
}

// A menu without its picture ends the program, as the title without its own does: the player is
// told once, nothing is made pending, and Update answers false.
TEST_F(ExtrasMenuTest, MissingPictureEndsTheProgramAfterSayingSo) {
    WriteMenus({});
    SceneMemories extras(menu.Env());
    SceneReminiscences scenes(menu.Env());
    SceneMainMenu title(menu.Env());
    for (Scene* scene : {static_cast<Scene*>(&extras), static_cast<Scene*>(&scenes),
                         static_cast<Scene*>(&title)}) {
        SCOPED_TRACE(scene->GetTypeName());
        menu.messages.clear();
        menu.markedNotInstalled = 0;
        // Start still succeeds; the first Update ends the scene, and the second repeats neither
        // the message nor the marking.
        EXPECT_TRUE(scene->Start());
        EXPECT_FALSE(scene->Update());
        EXPECT_FALSE(scene->Update());
        EXPECT_EQ(menu.messages, std::vector<u32>{kStrArchiveMissing});
        EXPECT_EQ(menu.markedNotInstalled, 1);
        EXPECT_EQ(menu.pending.get(), nullptr);
        EXPECT_TRUE(scene->Finish());
    }
}

TEST_F(ExtrasMenuTest, MissingHoverPictureGivesRedButtons) {
    WriteMenus({"memories"}, false);
    SceneMemories extras(menu.Env());
    ASSERT_TRUE(OpenScene(extras, menu.ticks));
    extras.OnMouse(700, 100, 0, 1);
    // Without its hover picture, hovering over the entry at (700, 100) paints opaque red into the
    // overlay.
    EXPECT_EQ(extras.Overlay().GetPixel(700, 100), 0xFFFF0000u);
}

TEST_F(ExtrasMenuTest, ReplaysUnlockByTheirSystemVariables) {
    WriteMenus({"memscene"});
    // Replay i is unlocked by the variable numbered i + 1 holding something other than "0": "3"
    // unlocks the second replay and "-1" the first.
    const std::vector<Unlocks> cases = {
        {{}, {false, false, false, false}},
        {{{"vosk_H002", "0"}}, {false, false, false, false}},
        {{{"vosk_H002", "3"}}, {false, true, false, false}},
        {{{"vosk_H001", "-1"}, {"vosk_H004", "1"}}, {true, false, false, true}},
    };
    // Top-left corners of the four replay boxes; the checked pixel lies 64 right and 40 down
    // inside each.
    const std::array<Point, 4> corners = {{{576, 160}, {800, 160}, {576, 336}, {800, 336}}};
    for (const Unlocks& c : cases) {
        menu.system.Clear();
        for (const auto& [name, value] : c.set) menu.system.Set(name, value);
        SceneReminiscences scenes(menu.Env());
        ASSERT_TRUE(scenes.IsReady());
        for (i32 i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(scenes.IsUnlocked(i), c.unlocked[static_cast<size_t>(i)]);
            EXPECT_EQ(scenes.Button(i).IsEnabled(), c.unlocked[static_cast<size_t>(i)]);
            const Point p = corners[static_cast<size_t>(i)];
            // A locked scene is a dark box, in the picture and in its hover picture.
            const u32 expected = c.unlocked[static_cast<size_t>(i)] ? kPicture : 0xFF202020u;
            EXPECT_EQ(scenes.Picture().GetPixel(p.x + 64, p.y + 40), expected);
        }
    }
}

TEST_F(ExtrasMenuTest, UnlockedReplayStartsItsScriptAndReturnGoesToTheExtras) {
    WriteMenus({"memscene"});
    // Only the third replay, whose box starts at (576, 336), is unlocked, and it starts
    // "memH003.sc".
    menu.system.Set("vosk_H003", "1");
    {
        SceneReminiscences scenes(menu.Env());
        ASSERT_TRUE(OpenScene(scenes, menu.ticks));
        // (600, 200) lies in the first replay's box, which stays locked.
        ClickAt(scenes, 600, 200);  // locked: nothing
        EXPECT_TRUE(scenes.Update());
        EXPECT_EQ(menu.pending, nullptr);
        ClickAt(scenes, 600, 380);
        EXPECT_TRUE(scenes.Update());
        EXPECT_TRUE(menu.PendingIs(MenuTarget::Game));
        EXPECT_EQ(menu.startScript, "memH003.sc");
        // The closing fade keeps the chosen button lit in the fading picture.
        EXPECT_FALSE(scenes.Finish());
        EXPECT_TRUE(uitest::NearColour(scenes.Picture().GetPixel(600, 380), kHover));
    }
    menu.pending.reset();
    SceneReminiscences scenes(menu.Env());
    ASSERT_TRUE(OpenScene(scenes, menu.ticks));
    // The return button at (900, 600) leads back to the extras menu.
    ClickAt(scenes, 900, 600);
    EXPECT_TRUE(scenes.Update());
    EXPECT_TRUE(menu.PendingIs(MenuTarget::Memories));
}

}  // namespace
}  // namespace vosk
