// Saved games through the engine: what a save holds, save -> load -> save, a hand-made file,
// refused files that leave the engine as it was, automatic and quick saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "core/ArchiveSet.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/script/SlotScene.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/storystate/HandMadeSave.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

using test::EngineFixture;
using test::SlotScene;

// The four texts differ ("One." to "Four."), and their ids match their order, so a test can tell
// from the shown text alone which line a load resumed at.
constexpr char kStory[] =
    ".message 1 * Mira One.\n.message 2 * Ash Two.\n.message 3 * Mira Three.\n"
    ".message 4 * * Four.\n";

// Every test begins with a.sc started. b.sc is only in the archive, as the other script a
// hand-made save can name. Saves made through the scene land in a temporary folder.
class SavedGameEngineTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The slot scene must be the current scene before the engine starts, so the quick and
        // automatic saves the engine asks for go through it into `folder`.
        scene = &saving;
        archive.Add("a.sc", kStory);
        // Ids 10 and 11 do not occur in a.sc, so "Elsewhere." or "Further." can only show after a
        // load has switched to b.sc.
        archive.Add("b.sc", ".message 10 * * Elsewhere.\n.message 11 * * Further.\n");
        Start("a.sc");
    }
    // Runs to the click wait of the n-th message from here.
    void ReachMessage(int n) {
        // Each pass after the first clicks the shown line away. Waiting for the typing state
        // before the click state makes sure the next line has begun, and is not the old one still
        // waiting. From the start, ReachMessage(2) stops at the click wait of "Two.".
        for (int i = 0; i < n; ++i) {
            if (i > 0) Click();
            ASSERT_TRUE(RunUntil(kStateTyping)) << i;
            ASSERT_TRUE(RunUntil(kStateClick)) << i;
        }
    }
    // ReadBody follows ReadHeader. EXPECT rather than ASSERT records a failure for an unreadable
    // file and still returns whatever body the loader holds.
    std::string Body(const std::string& path) {
        ScriptLoad load;
        std::string tag;
        EXPECT_TRUE(load.ReadHeader(path, tag));
        EXPECT_TRUE(load.ReadBody());
        return load.Body();
    }
    // Relies on TempDir's `/` giving the file's full path as a string.
    std::string Path(const std::string& name) { return folder / name; }

    test::TempDir folder;
    // Declared after `folder`: members are built in declaration order, so `folder.path()` already
    // exists when the slot scene is made.
    SlotScene saving{folder.path(), engine};
};

TEST_F(SavedGameEngineTest, SaveHoldsTheShownMessageVariablesAndBacklog) {
    game.Set("route", "2");
    game.Set("flag", "yes");
    ReachMessage(2);
    ASSERT_TRUE(engine->SaveGame(Path("s.sav"), kSaveTag, "comment", -1));
    // The "!" context entries go into the saved body, but none may stay in the game store once the
    // save is done.
    for (const auto& [name, value] : game.Entries()) EXPECT_NE(name[0], '!') << name;
    const std::string body = Body(Path("s.sav"));
    // rfind with position 0 only matches at the start, so the body must open with the variables
    // block.
    EXPECT_EQ(body.rfind("<begin variables>\n", 0), 0u);
    for (const char* line :
         {"!script_Filename\ta.sc\n", "!script_ID\t2\n", "flag\tyes\n",
          "<end variables>\n<<begin backlog>>\n", "L3\tOne.\n", "L3\tTwo.\n", "<<end backlog>>\n"})
        EXPECT_NE(body.find(line), std::string::npos) << line;
    ScriptLoad load;
    std::string tag;
    ASSERT_TRUE(load.ReadHeader(Path("s.sav"), tag));
    // The game variable "route", set to "2", reaches the header as the number 2.
    EXPECT_EQ(load.Header().route, 2);
    EXPECT_EQ(load.GetComment(), "comment");
}

TEST_F(SavedGameEngineTest, SaveLoadSaveGivesTheSameBody) {
    game.Set("flag", "yes");
    ReachMessage(3);
    // Saved on "Three.". The story then moves on to "Four." and "flag" changes, so the load has to
    // undo both for the checks after it to pass.
    ASSERT_TRUE(engine->SaveGame(Path("1.sav"), kSaveTag, "c", -1));
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Four.");
    game.Set("flag", "changed");
    ASSERT_TRUE(engine->RestoreFromSave(Path("1.sav"), kSaveTag));
    std::string flag;
    game.Get("flag", flag);
    EXPECT_EQ(flag, "yes");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Three.") << "the saved message shows again";
    ASSERT_TRUE(engine->SaveGame(Path("2.sav"), kSaveTag, "c", -1));
    // Equal bodies show that nothing which changed between the first save and the load leaks into
    // the second save.
    EXPECT_EQ(Body(Path("1.sav")), Body(Path("2.sav")));
}

TEST_F(SavedGameEngineTest, HandMadeSaveLoadsItsScriptVariablesAndBacklog) {
    // The save names b.sc at id 11 and holds one backlog entry for each of b.sc's lines.
    const std::string body =
        "<begin variables>\nGame\tfrom-save\nkeyA\tvalueA\n!script_Filename\tb.sc\n"
        "!script_ID\t11\n!panel_Mode\t0\n<end variables>\n<<begin backlog>>\n"
        "LC\t0\nL0\t10\nL1\t\nL2\t\nL3\tElsewhere.\nZZ\n"
        "LC\t0\nL0\t11\nL1\t\nL2\t\nL3\tFurther.\nZZ\n<<end backlog>>\n";
    folder.Write("hand.sav", test::HandMadeSave(kSaveTag, "by hand", 0, body));
    // Set before the load so that the saved "Game" has a value of its own to replace.
    game.Set("Game", "kept");
    ASSERT_TRUE(engine->RestoreFromSave(Path("hand.sav"), kSaveTag)) << engine->GetSaveError();
    // The script named by "!script_Filename" replaces the running a.sc.
    EXPECT_EQ(engine->GetScriptPool()->GetScriptName(), "b.sc");
    std::string value;
    game.Get("keyA", value);
    EXPECT_EQ(value, "valueA");
    game.Get("Game", value);
    EXPECT_EQ(value, "from-save") << "the saved Game replaces the one before the load";
    EXPECT_EQ(engine->GetBacklog().GetCount(), 1);
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Further.");
}

// "Game" is the one variable a load does not empty: a save that holds it gives its own value,
// one without it leaves the value from before the load, while every other variable goes.
TEST_F(SavedGameEngineTest, GameComesFromTheSaveOrStaysFromBeforeTheLoad) {
    // `after` is the whole game store expected once the load is done.
    const struct {
        const char* saved;  // the save's own variable lines
        Variable::Map after;
    } cases[] = {
        {"Game\t1\n", {{"Game", "1"}}},
        {"other\t3\n", {{"Game", "2"}, {"other", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        folder.Write("g.sav", test::HandMadeSave(kSaveTag, "", 0,
                                                 std::string("<begin variables>\n") + c.saved +
                                                     "!script_Filename\ta.sc\n!script_ID\t2\n"
                                                     "<end variables>\n"));
        // The store is emptied for each case, so nothing the last case loaded is left. "before"
        // must be gone after either load, while "Game" = "2" survives only when the save holds no
        // "Game".
        game.Clear();
        game.Set("Game", "2");
        game.Set("before", "gone");
        ASSERT_TRUE(engine->RestoreFromSave(Path("g.sav"), kSaveTag)) << engine->GetSaveError();
        EXPECT_EQ(game.Entries(), c.after);
    }
}

// a.sc has no id 99.
TEST_F(SavedGameEngineTest, UnknownMessageIdResumesAtTheFirstStatement) {
    const std::string body =
        "<begin variables>\n!script_Filename\ta.sc\n!script_ID\t99\n<end variables>\n";
    folder.Write("x.sav", test::HandMadeSave(kSaveTag, "", 0, body));
    // Reached "Three." first, so resuming at "One." is a real move back, not the state the engine
    // was already in.
    ReachMessage(3);
    ASSERT_TRUE(engine->RestoreFromSave(Path("x.sav"), kSaveTag));
    EXPECT_EQ(engine->GetBacklog().GetCount(), 0) << "no backlog block: an empty backlog";
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "One.");
}

TEST_F(SavedGameEngineTest, RefusedFilesLeaveTheEngineAsItWas) {
    ReachMessage(2);
    game.Set("flag", "before");
    ASSERT_TRUE(engine->SaveGame(Path("good.sav"), kSaveTag, "c", -1));
    const std::string good = [&] {
        std::ifstream in(Path("good.sav"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Encoding the same header fields (tag, comment "c", route 0) gives the header's length, which
    // is where the body begins in the good file.
    const size_t bodyAt = EncodeSaveHeader({kSaveTag, "c", 0}).size();
    std::string flipped = good;
    // XOR with 0x55 changes the tenth byte of the body while keeping the file's length.
    flipped[bodyAt + 10] = static_cast<char>(flipped[bodyAt + 10] ^ 0x55);
    std::string wrongWord = good;
    // Only the first byte changes, which leaves the header word unrecognised.
    wrongWord[0] = 1;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case is refused for its own reason: no bytes, a cut-off end, a changed byte, a bad
    // header word, another edition's tag, a body that is not the variables block, a backlog count
    // past any real one, and a script the archive lacks.
    const Case cases[] = {
        {"zero length", ""},
        {"truncated", good.substr(0, good.size() - 5)},
        {"bit flipped", flipped},
        {"wrong header word", wrongWord},
        {"other edition", test::HandMadeSave("vosk_jp 1.00", "c", 0, "<begin variables>\n")},
        {"garbage body", test::HandMadeSave(kSaveTag, "c", 0, "\x01\x02 not the variables")},
        {"impossible backlog",
         test::HandMadeSave(kSaveTag, "c", 0,
                            "<begin variables>\n!script_Filename\ta.sc\n<end variables>\n"
                            "<<begin backlog>>\nLC\t99999999\nZZ\n<<end backlog>>\n")},
        {"missing script",
         test::HandMadeSave(kSaveTag, "c", 0,
                            "<begin variables>\n!script_Filename\tnone.sc\n<end variables>\n")},
    };
    for (const Case& c : cases) {
        folder.Write("bad.sav", c.bytes);
        // A snapshot before each load. Every load is refused, so the engine stays on "Two." for
        // all the cases.
        const Variable::Map vars = game.Entries();
        const i32 state = engine->GetState();
        const i32 position = engine->GetScriptPosition();
        const i32 entries = engine->GetBacklog().GetCount();
        EXPECT_FALSE(engine->RestoreFromSave(Path("bad.sav"), kSaveTag)) << c.name;
        EXPECT_FALSE(engine->GetSaveError().empty()) << c.name;
        EXPECT_EQ(game.Entries(), vars) << c.name;
        EXPECT_EQ(engine->GetState(), state) << c.name;
        EXPECT_EQ(engine->GetScriptPosition(), position) << c.name;
        EXPECT_EQ(engine->GetBacklog().GetCount(), entries) << c.name;
        EXPECT_EQ(engine->GetScriptPool()->GetScriptName(), "a.sc") << c.name;
    }
}

// The shell hands key presses to the game under the load panel too: the Return that confirms a
// damaged slot must not also advance the story, which the refused load then left moved on.
TEST_F(SavedGameEngineTest, ReturnUnderTheLoadPanelLeavesTheStoryOnItsLine) {
    bool panelOpen = false;
    // The engine is dropped so that the next Start builds a new one with the adjusted environment.
    engine.reset();
    adjustEnvironment = [&](EngineEnvironment& env) {
        // Captures `panelOpen` by reference, so the engine sees each change the test makes to it.
        env.isPanelOpen = [&] { return panelOpen; };
    };
    Start("a.sc");
    ReachMessage(2);
    folder.Write("bad.sav", "not a saved game");
    panelOpen = true;
    // With the panel open the engine does not take the key.
    EXPECT_FALSE(engine->OnKey(kKeyReturn));
    panelOpen = false;
    EXPECT_FALSE(engine->RestoreFromSave(Path("bad.sav"), kSaveTag));
    // Twenty frames give a pending advance the time to show; none may happen.
    for (int i = 0; i < 20; ++i) {
        engine->Update();
        Tick();
    }
    EXPECT_EQ(engine->GetState(), kStateClick);
    EXPECT_EQ(engine->GetMessageText(), "Two.");
    EXPECT_TRUE(engine->OnKey(kKeyReturn)) << "with the panel gone Return advances again";
}

TEST_F(SavedGameEngineTest, AFailedQuickSaveIsToldAsThePanelTellsIt) {
    std::vector<std::string> told;
    // Dropped for the same reason as above: the failure hook must be in place when the engine is
    // built.
    engine.reset();
    adjustEnvironment = [&](EngineEnvironment& env) {
        env.reportFailure = [&](const std::string& text) { told.push_back(text); };
    };
    Start("a.sc");
    ReachMessage(1);
    // Makes the slot scene's save fail. Game menu command 1 is the quick save, whose first slot is
    // vosk1.sav.
    saving.failSaves = true;
    engine->DoGameMenuCommand(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], SaveFailedText(Path("vosk1.sav")));
    saving.failSaves = false;
    engine->DoGameMenuCommand(1);
    // The second quick save succeeds and must add no report.
    EXPECT_EQ(told.size(), 1u) << "a save that worked is not reported";
}

TEST_F(SavedGameEngineTest, FailedSaveReportsAndErasesTheContextVariables) {
    ReachMessage(1);
    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(engine->SaveGame(folder / "no/such/folder.sav", kSaveTag, "c", -1));
    EXPECT_FALSE(engine->GetSaveError().empty());
    for (const auto& [name, value] : game.Entries()) EXPECT_NE(name[0], '!') << name;
}

TEST_F(SavedGameEngineTest, AutomaticSaveGoesToSlotZeroUnlessProhibited) {
    ReachMessage(1);
    // The value "0" still forbids the automatic save, because only the variable's presence is
    // checked.
    game.Set("prohibitAutoSave", "0");
    // Starting a choice is what asks for the automatic save.
    engine->StartSelect({"a"}, {"x"});
    EXPECT_TRUE(saving.comments.empty()) << "presence alone forbids it";
    EXPECT_FALSE(std::filesystem::exists(Path("vosk0.sav")));
    game.Remove("prohibitAutoSave");
    engine->StartSelect({"a"}, {"x"});
    EXPECT_EQ(saving.comments, std::vector<std::string>{"Auto save"});
    EXPECT_TRUE(std::filesystem::exists(Path("vosk0.sav")));
    // A successful automatic save resets the count of statements since the last save.
    EXPECT_EQ(engine->GetStatementsSinceSave(), 0);
}

TEST_F(SavedGameEngineTest, QuickSavesCycleAndOnlyASuccessCounts) {
    ReachMessage(1);
    saving.failSaves = true;
    // The slot number only moves on after a save that worked.
    engine->DoGameMenuCommand(1);
    EXPECT_EQ(parameters.GetQuickSaveFileNumber(), 1) << "a failed save keeps the slot";
    saving.failSaves = false;
    engine->DoGameMenuCommand(1);
    EXPECT_TRUE(std::filesystem::exists(Path("vosk1.sav"))) << "the same line may be tried again";
    EXPECT_EQ(parameters.GetQuickSaveFileNumber(), 2);
    // A second quick save on the same line writes nothing and leaves the number at 2.
    engine->DoGameMenuCommand(1);
    EXPECT_EQ(parameters.GetQuickSaveFileNumber(), 2) << "one quick save per line";
    // Once a new line shows, a quick save is allowed again and goes to slot 2.
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_TRUE(RunUntil(kStateClick));
    engine->DoGameMenuCommand(1);
    EXPECT_TRUE(std::filesystem::exists(Path("vosk2.sav")));
}

// Read lines show whole at once, unread ones type a glyph every 40 ticks; the second line is long.
struct ReadAfterLoadCase {
    const char* name;
    const char* savedScript;  // the script of the save, on its first line
    int reached;              // the line of "a.sc" shown whole when the load comes
    bool secondLineRead;      // the loaded script's second line counts as read
};

// Lets gtest print a case by its name in messages instead of its raw bytes.
void PrintTo(const ReadAfterLoadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadAfterLoadTest : public EngineFixture,
                          public ::testing::WithParamInterface<ReadAfterLoadCase> {
  protected:
    // Clicks the line whole where it types, until it waits for the click that goes on.
    void ShowWhole() {
        // A click while the line types shows it whole. The limit of 50 frames keeps a broken
        // engine from looping forever.
        for (int i = 0; i < 50 && !engine->WaitsForClick(); ++i) {
            if (engine->TypesLine()) Click();
            ASSERT_TRUE(engine->Update());
            Tick();
        }
        ASSERT_TRUE(engine->WaitsForClick());
    }
    // Shows line `id` of the running script: clicks on from the line shown, until it runs.
    void ReachLine(int id) {
        // Clicks only at click waits, so a line that is still typing gets its frames to finish.
        for (int i = 0; i < 50 && engine->GetMessageId() != id; ++i) {
            if (engine->WaitsForClick()) Click();
            ASSERT_TRUE(engine->Update());
            Tick();
        }
        ASSERT_EQ(engine->GetMessageId(), id);
    }
    test::TempDir folder;
};

TEST_P(ReadAfterLoadTest, TheLineShownWhenTheLoadCameCountsAsReadInItsOwnScript) {
    const ReadAfterLoadCase& c = GetParam();
    // Read lines get speed 0 and show whole at once; unread ones type slowly.
    parameters.SetMessageSpeedRead(0);
    parameters.SetMessageSpeedTBR(200);
    // The 80 extra glyphs keep an unread second line typing through the two frames checked below.
    const std::string longLine(80, 'w');
    archive.Add("a.sc",
                ".message 1 * * One.\n.message 2 * * A" + longLine + ".\n.message 3 * * Three.\n");
    archive.Add("b.sc", ".message 1 * * Bee.\n.message 2 * * B" + longLine + ".\n");
    const std::string save = folder / "quick.sav";
    Start(c.savedScript);
    ReachLine(1);
    ShowWhole();
    ASSERT_TRUE(engine->SaveGame(save, kSaveTag, "Quick save", -1));
    // A new engine, started afresh on a.sc. The saved file is all that carries over.
    engine.reset();
    Start("a.sc");
    for (int line = 1; line <= c.reached; ++line) {
        ReachLine(line);
        ShowWhole();
    }
    ASSERT_TRUE(engine->RestoreFromSave(save, kSaveTag)) << engine->GetSaveError();
    ReachLine(1);
    ShowWhole();
    Click();
    ReachLine(2);
    EXPECT_EQ(engine->GetScriptPool()->IsRead(2), c.secondLineRead);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_EQ(engine->WaitsForClick(), c.secondLineRead) << "a read line shows whole at once";
    engine.reset();  // the scripts' flags go to their files
    // A fresh pool reads the flags back from the archive, so it sees only what the engine wrote
    // when it was dropped.
    ScriptPool first(archive.Setup(reader));
    ASSERT_TRUE(first.Open("a.sc", false));
    EXPECT_TRUE(first.IsRead(c.reached)) << "the line shown when the load came";
}

INSTANTIATE_TEST_SUITE_P(
    Loads, ReadAfterLoadTest,
    ::testing::Values(ReadAfterLoadCase{"LoadedOnTheSecondLine", "a.sc", 2, true},
                      ReadAfterLoadCase{"LoadedOnTheThirdLine", "a.sc", 3, true},
                      ReadAfterLoadCase{"LoadedIntoAnotherScript", "b.sc", 2, false}),
    [](const ::testing::TestParamInfo<ReadAfterLoadCase>& info) { return info.param.name; });

// The choice bars are pictures of the "sys" archive; a colour no other layer shows tells them.
constexpr u32 kBarColour = 0xFF20C040;
// The bars' size, which BarsShown uses to find where the first bar stands.
constexpr i32 kBarWidth = 400;
constexpr i32 kBarHeight = 40;

class SavedChoiceTest : public test::EngineStageFixture {
  protected:
    SavedChoiceTest() {
        const std::vector<u8> bar =
            picturetest::EncodeRgbaPng(kBarWidth, kBarHeight, [](u32, u32) { return kBarColour; });
        // All three bar states use the same picture, so the colour shows whichever state a bar is
        // in.
        for (const char* name : {"SelectBlur.png", "SelectFocus.png", "SelectActive.png"})
            sys.reader.Put(name, bar);
        scene = &saving;
    }
    // Whether the frame shows the first of `count` choice bars, centred above the message window.
    bool BarsShown(i32 count) {
        // Four pixels inside the bar's left edge, with the bar centred across the screen.
        const i32 x = (ScriptEngine::kScreenWidth - kBarWidth) / 2 + 4;
        // With two bars: (450 - 80) / 2 + 4 = 189.
        const i32 y = (450 - kBarHeight * count) / 2 + 4;
        return test::PixelNear(Compose().GetPixel(x, y), kBarColour);
    }

    stagetest::ScopedArchiveSlot sys{kArchiveSys};
    test::TempDir folder;
    SlotScene saving{folder.path(), engine};
};

TEST_F(SavedChoiceTest, AGameSavedWhileItsChoiceStandsLoadsWithItsChoice) {
    archive.Add("a.sc",
                ".message 1 * * Before.\n.message 2 * * Where to?\n.select Left:l Right:r\n"
                ".label l\n.message 3 * * Left.\n.label r\n.message 4 * * Right.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Where to?");
    Click();  // the question waits for its click before the choice stands
    ASSERT_TRUE(RunUntil(kStateSelect));
    ASSERT_TRUE(BarsShown(2));
    // The saved line is the question itself, with its choice standing.
    engine->DoGameMenuCommand(1);  // quick save while the choice stands
    const std::string saved = folder / "vosk1.sav";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // SELECT0 picks "Left", so the load has a different line to undo.
    engine->OnButton("SELECT0");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetMessageText(), "Left.");

    ASSERT_TRUE(engine->RestoreFromSave(saved, kSaveTag)) << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateSelect, 3)) << "no click is needed";
    EXPECT_EQ(engine->GetMessageText(), "Where to?");
    EXPECT_TRUE(BarsShown(2));
    // Answered differently from before the load, which shows the loaded choice is a working one.
    engine->OnButton("SELECT1");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Right.") << "the loaded choice answers";
}

// A line that no choice follows still waits for its click after a load.
TEST_F(SavedChoiceTest, ALineWithoutAChoiceStillWaitsAfterALoad) {
    archive.Add("a.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    // Quick save on "One.", which no choice follows.
    engine->DoGameMenuCommand(1);
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_TRUE(engine->RestoreFromSave(folder / "vosk1.sav", kSaveTag));
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "One.");
    // Twenty frames without a click: the loaded line must still be waiting.
    Frames(20);
    EXPECT_EQ(engine->GetState(), kStateClick);
    EXPECT_EQ(engine->GetMessageText(), "One.");
}

}  // namespace
}  // namespace vosk
