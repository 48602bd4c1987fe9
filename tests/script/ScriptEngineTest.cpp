// The engine's frame step over real scripts: messages, choices, chaining, and the wait states as
// tables of (state, input) -> next state.
#include <gtest/gtest.h>

#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

using test::EngineFixture;

// Adds nothing to the fixture: tests here use its archive, Start, RunUntil, Click and Tick as they
// are.
class ScriptEngineTest : public EngineFixture {};

// Follows one message from typing to the click wait. The third word "Mira" becomes the speaker
// name and the rest of the line is the text. RunUntil allows up to 200 frames to reach the click
// wait, and by then the line is in the backlog exactly once.
TEST_F(ScriptEngineTest, MessageTypesOutThenWaitsForAClick) {
    archive.Add("a.sc", ".message 1 * Mira Hello there.\n.message 2 * * Second line.\n");
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetState(), kStateTyping);
    EXPECT_EQ(engine->GetMessageName(), "Mira");
    ASSERT_TRUE(RunUntil(kStateClick, 200));
    EXPECT_EQ(engine->GetBacklog().GetCount(), 1);
    // Twenty frames with ticks but no input check that, in normal play, the click wait does not
    // end by itself.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_EQ(engine->GetState(), kStateClick) << "no click: the line stays";
    Click();
    // The first Update after the click leaves the wait (click wait to run in the state table), and
    // the second reaches the next message. Only then does the text read "Second line."; its "* *"
    // leaves the name slot empty.
    ASSERT_TRUE(engine->Update());
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetMessageText(), "Second line.");
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

using test::EngineFixture;

// Inputs the state table can apply before its single frame. kCountdownLeft is no user action: it
// only leaves a non-zero wait countdown.
enum class Input { kNone, kClick, kReturn, kSkipMode, kBacklogButton, kCountdownLeft };

// One row of the table: a forced starting state, one input, and the state expected after exactly
// one Update.
struct StateCase {
    const char* name;
    i32 state;
    Input input;
    i32 next;  // the state after one frame
};

// Every script line is a message, so "go on" shows up as the next message typing (state 4).
class EngineStateTable : public EngineFixture, public ::testing::WithParamInterface<StateCase> {};

// Every row uses the same three-message script. The tick counters are zeroed so no wait is
// pending, the state is forced, the input is applied, and then a single Update is compared against
// the row.
TEST_P(EngineStateTable, OneFrameLeadsToTheNextState) {
    const StateCase& c = GetParam();
    archive.Add("s.sc", ".message 1 * * One.\n.message 2 * * Two.\n.message 3 * * Three.\n");
    Start("s.sc");
    // With all counters at zero, a counting wait ends on this frame unless the input sets
    // waitCountdown to 50 again, as kCountdownLeft and kSkipMode do.
    ticks.waitCountdown = 0;
    ticks.scriptTimerTicks = 0;
    ticks.bgmTicks = 0;
    engine->SetState(c.state);
    // The music and timer states need their own targets armed. WaitTimer gets 10 only for
    // kCountdownLeft, so "TimerHoldsBeforeItsTick" stays put while "TimerAlreadyPassedGoesOn",
    // armed with 0, reaches typing.
    if (c.state == kStateBgm) engine->WaitState25(10);
    if (c.state == kStateTimer) engine->WaitTimer(c.input == Input::kCountdownLeft ? 10 : 0);
    // A hidden window would take the first click or key for showing itself.
    engine->GetMessagePanel().SetVisible(true);
    switch (c.input) {
        case Input::kClick:
            Click();
            break;
        case Input::kReturn:
            engine->OnKey(kKeyReturn);
            break;
        // Skip mode also leaves a countdown of 50. "SkipEndsTheWait" therefore shows that skip
        // mode leaves the wait even while it is still counting.
        case Input::kSkipMode:
            engine->SetPlayMode(kPlaySkip);
            ticks.waitCountdown = 50;
            break;
        // One backlog line is added first, so button02 has something to show and leads to
        // kStateBacklogEnter. "EmptyBacklogLeavesAtOnce" covers the entry state with no lines.
        case Input::kBacklogButton:
            engine->GetBacklog().Add("", "", "earlier", 0, 0, nullptr);
            engine->OnButton("button02");
            break;
        case Input::kCountdownLeft:
            ticks.waitCountdown = 50;
            break;
        case Input::kNone:
            break;
    }
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetState(), c.next);
}

// The lambda names each test after its row, so every name must be unique and a valid identifier.
// Rows sharing a start state pin each branch: kStateClick holds with no input but goes to
// kStateRun on a click, on Return or in skip mode. The raw 27 stands for any state above the named
// ones.
INSTANTIATE_TEST_SUITE_P(
    States, EngineStateTable,
    ::testing::Values(
        StateCase{"RunStepsToTheFirstMessage", kStateRun, Input::kNone, kStateTyping},
        StateCase{"ClickWaitHolds", kStateClick, Input::kNone, kStateClick},
        StateCase{"ClickWaitGoesOnAtAClick", kStateClick, Input::kClick, kStateRun},
        StateCase{"ClickWaitGoesOnAtReturn", kStateClick, Input::kReturn, kStateRun},
        StateCase{"ClickWaitGoesOnInSkipMode", kStateClick, Input::kSkipMode, kStateRun},
        StateCase{"ClickWaitOpensTheBacklog", kStateClick, Input::kBacklogButton,
                  kStateBacklogEnter},
        StateCase{"PageWaitReturnsToTyping", kStatePage, Input::kClick, kStateTyping},
        StateCase{"PageWaitHolds", kStatePage, Input::kNone, kStatePage},
        StateCase{"PauseHoldsWhileCounting", kStatePause, Input::kCountdownLeft, kStatePause},
        StateCase{"PauseEndsIntoTypingOfNothing", kStatePause, Input::kNone, kStateClick},
        StateCase{"WaitHoldsWhileCounting", kStateWait, Input::kCountdownLeft, kStateWait},
        StateCase{"WaitEndsAndGoesOn", kStateWait, Input::kNone, kStateTyping},
        // The unread message that follows ends skip mode, so it types out.
        StateCase{"SkipEndsTheWait", kStateWait, Input::kSkipMode, kStateTyping},
        StateCase{"UnusedWaitSixIsAWait", kStateWait6, Input::kCountdownLeft, kStateWait6},
        StateCase{"TimerHoldsBeforeItsTick", kStateTimer, Input::kCountdownLeft, kStateTimer},
        StateCase{"TimerAlreadyPassedGoesOn", kStateTimer, Input::kNone, kStateTyping},
        StateCase{"ScrollEndWithoutAStepGoesOn", kStateScrollEnd, Input::kNone, kStateTyping},
        StateCase{"ChoiceWaitsForAChoice", kStateSelect, Input::kClick, kStateSelect},
        StateCase{"EmptyBacklogLeavesAtOnce", kStateBacklogEnter, Input::kNone, kStateTyping},
        StateCase{"TransitionWithoutOneGoesOn", kStateTransition, Input::kNone, kStateTyping},
        StateCase{"StageWaitHasNoHandler", kStateStageWait, Input::kClick, kStateStageWait},
        StateCase{"StateSixteenWaits", kStateIdle16, Input::kNone, kStateIdle16},
        StateCase{"StatesAboveTwentySixWait", 27, Input::kNone, 27},
        StateCase{"PanelFadeEnds", kStatePanelFade, Input::kNone, kStateTyping},
        StateCase{"PanelChangeEndsAtOnce", kStatePanelDone, Input::kNone, kStateTyping},
        StateCase{"RestoredRunsAsZero", kStateRestored, Input::kNone, kStateTyping},
        StateCase{"RotationWithoutOneGoesOn", kStateRotateBg, Input::kNone, kStateTyping},
        StateCase{"MotionWithoutCharactersEnds", kStateMotion, Input::kNone, kStateTyping},
        StateCase{"MotionDoneGoesOn", kStateMotionDone, Input::kNone, kStateTyping},
        StateCase{"MusicWaitHoldsBeforeItsTick", kStateBgm, Input::kNone, kStateBgm},
        StateCase{"CharactersWithoutAManagerGoOn", kStateCharacters, Input::kNone, kStateTyping}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Flow tests that step whole scripts through several waits and check where they land.
class ScriptFlowTest : public EngineFixture {
  protected:
    // Frames until the engine waits for a click after a message (false: the script ended).
    bool NextPage() {
        // The click plus one Update leave the current click wait. RunUntil then frames on to the
        // next one, and the && makes a false from either step the result.
        Click();
        return engine->Update() && RunUntil(kStateClick);
    }
};

// Entries are written as text:label, and buttons are numbered from zero. Three entries give
// SELECT0 to SELECT2, so button 3 is null. Pressing SELECT1 picks "Two:b", the next page is "B.",
// and the jump clears the target list.
TEST_F(ScriptFlowTest, AChoiceJumpsToTheLabelOfTheChosenEntry) {
    archive.Add("c.sc",
                ".select One:a Two:b Three:c\n.label a\n.message 1 * * A.\n.label b\n"
                ".message 2 * * B.\n.label c\n.message 3 * * C.\n");
    Start("c.sc");
    ASSERT_TRUE(RunUntil(kStateSelect));
    ASSERT_NE(engine->GetSelectButton(2), nullptr);
    EXPECT_EQ(engine->GetSelectButton(1)->GetName(), "SELECT1");
    EXPECT_EQ(engine->GetSelectButton(3), nullptr);
    engine->OnButton("SELECT1");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "B.");
    EXPECT_TRUE(engine->GetSelectTargets().empty());
}

// "SELECTx" carries no number, so the selected index stays -1 and the choice remains open.
// "SELECT4" closes it without a jump, so execution falls through to label a and shows "A.".
TEST_F(ScriptFlowTest, ChoiceButtonNamesOutsideTheMenuChangeNothing) {
    archive.Add("c.sc",
                ".select One:a Two:b\n.label a\n.message 1 * * A.\n.label b\n"
                ".message 2 * * B.\n");
    Start("c.sc");
    ASSERT_TRUE(RunUntil(kStateSelect));
    engine->OnButton("SELECTx");
    EXPECT_EQ(engine->GetSelectedIndex(), -1);
    engine->OnButton("SELECT4");  // beyond the four entries: the choice ends, nothing moves
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "A.");
}

// No word has a colon, so the choice has no entries. The engine must not sit in the choice state:
// the next message is reached within 50 frames.
TEST_F(ScriptFlowTest, AChoiceWithoutEntriesDoesNotWaitForEver) {
    archive.Add("c.sc", ".select nothing here\n.message 1 * * After.\n");
    Start("c.sc");
    ASSERT_TRUE(RunUntil(kStateClick, 50));
    EXPECT_EQ(engine->GetMessageText(), "After.");
}

// The chain target is written script#label. After the first page, NextPage lands on "Two." in
// b.sc, skipping "One." above the label. The fixture's system store is left with no "NEXT" entry.
TEST_F(ScriptFlowTest, ChainingStartsTheNamedScriptAtItsLabel) {
    archive.Add("a.sc", ".message 1 * * First.\n.chain b.sc#two\n");
    archive.Add("b.sc", ".message 10 * * One.\n.label two\n.message 11 * * Two.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_TRUE(NextPage());
    EXPECT_EQ(engine->GetMessageText(), "Two.");
    EXPECT_EQ(engine->GetScriptPool()->GetScriptName(), "b.sc");
    EXPECT_FALSE(system.Exists("NEXT"));
}

// A label that b.sc does not contain falls back to its first statement, so "One." is shown.
TEST_F(ScriptFlowTest, AnUnknownLabelStartsAtTheBeginning) {
    archive.Add("a.sc", ".chain b.sc#nowhere\n");
    archive.Add("b.sc", ".message 10 * * One.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "One.");
}

// Within ten frames Update returns false, ending the game instead of staying in a.sc. No "NEXT"
// entry is left behind.
TEST_F(ScriptFlowTest, ChainingToAMissingScriptEndsTheGameAndForgetsNext) {
    archive.Add("a.sc", ".chain missing.sc\n");
    Start("a.sc");
    bool running = true;
    for (int i = 0; i < 10 && running; ++i) running = engine->Update();
    EXPECT_FALSE(running);
    EXPECT_FALSE(system.Exists("NEXT"));
}

// A call that fails, with a missing name or an empty one, returns false and changes nothing. The
// pool still names a.sc, and that script still reaches its click wait.
TEST_F(ScriptFlowTest, AScriptThatCannotBeOpenedKeepsTheRunningOne) {
    archive.Add("a.sc", ".message 1 * * Here.\n");
    Start("a.sc");
    EXPECT_FALSE(engine->StartScriptAtLabel("missing.sc"));
    EXPECT_FALSE(engine->StartScriptAtLabel(""));
    EXPECT_EQ(engine->GetScriptPool()->GetScriptName(), "a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
}

// Once the click passes "Last.", Update turns false within ten frames. The text is still "Last.",
// so the statement after .end never ran.
TEST_F(ScriptFlowTest, TheEndOfTheScriptEndsTheGame) {
    archive.Add("a.sc", ".message 1 * * Last.\n.end\n.message 2 * * Never.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    Click();
    bool running = true;
    for (int i = 0; i < 10 && running; ++i) running = engine->Update();
    EXPECT_FALSE(running);
    EXPECT_EQ(engine->GetMessageText(), "Last.");
}

// Each frame clicks and ticks as well, so no wait can hold the loop. It stops when Update turns
// false, when "Fine." appears, or after 200 frames.
TEST_F(ScriptFlowTest, StatementsWithBadArgumentsRunWithoutHarm) {
    archive.Add("a.sc", ".message\n.message x\n.select nocolon\n.chain\n.message 5 * * Fine.\n");
    Start("a.sc");
    bool running = true;
    for (int i = 0; i < 200 && running && engine->GetMessageText() != "Fine."; ++i) {
        running = engine->Update();
        Click();
        Tick();
    }
    // The bare ".chain" names no script: the story ends there.
    EXPECT_FALSE(running);
    // "Fine." comes after the bare .chain, so seeing it would mean the chain had not ended the
    // story.
    EXPECT_NE(engine->GetMessageText(), "Fine.");
}

// A click while typing completes the line in that same frame. The next state is the click wait,
// and the backlog already holds the line once.
TEST_F(ScriptFlowTest, ClickDuringTypingShowsTheRestAndWaits) {
    archive.Add("a.sc",
                ".message 1 * * A long line that takes a while to type out.\n"
                ".message 2 * * Next.\n");
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    ASSERT_EQ(engine->GetState(), kStateTyping);
    Click();
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetState(), kStateClick);
    EXPECT_EQ(engine->GetBacklog().GetCount(), 1);
}

// One Update is enough to take the snapshot. Its scriptId comes from the message's first argument,
// 7, and the context's scriptPointer matches the engine's current position.
TEST_F(ScriptFlowTest, AMessageSnapshotIsTakenBeforeEachMessage) {
    archive.Add("a.sc", ".message 7 * * Seven.\n");
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    ASSERT_NE(engine->GetMessageSnapshot(), nullptr);
    EXPECT_EQ(engine->GetMessageSnapshot()->scriptId, 7);
    EXPECT_EQ(engine->GetContext()->scriptPointer, engine->GetScriptPosition());
}

// Command 7 toggles auto and command 6 toggles skip. Traced in order: normal to auto, auto to
// skip, skip to normal, normal to auto, auto to normal. Command 8 leaves normal play unchanged.
TEST_F(ScriptFlowTest, GameMenuCommandsToggleThePlayModes) {
    archive.Add("a.sc", ".message 1 * * One.\n");
    Start("a.sc");
    const struct {
        i32 command;
        i32 mode;
    } steps[] = {{7, kPlayAuto}, {6, kPlaySkip},   {6, kPlayNormal},
                 {7, kPlayAuto}, {7, kPlayNormal}, {8, kPlayNormal}};
    for (const auto& s : steps) {
        engine->DoGameMenuCommand(s.command);
        EXPECT_EQ(engine->GetPlayMode(), s.mode) << "command " << s.command;
    }
}

// Even though nothing can be saved without a scene, command 1 still takes auto mode back to
// normal.
TEST_F(ScriptFlowTest, QuickSaveWithoutAScenePassesTheLineOver) {
    archive.Add("a.sc", ".message 1 * * One.\n");
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    engine->SetPlayMode(kPlayAuto);
    engine->DoGameMenuCommand(1);
    // No scene: nothing saved, and the same line may be saved again later.
    EXPECT_EQ(engine->GetPlayMode(), kPlayNormal);
}

// Expected results for one token: intValue when the default is 7 and boolValue when the default is
// false.
struct ArgCase {
    const char* token;
    i32 intValue;
    bool boolValue;
};

// Integers read leading digits, so "12abc" gives 12, and they clamp, so "99999999999" gives
// INT32_MAX. Tokens with no leading number keep the default 7. Only positive numbers and "True"
// count as true: "0", "-3" and "yes" do not. A colour is six hex digits; an empty or non-hex token
// gives white, 0xFFFFFF.
TEST(ScriptEngineArgs, IntegerFlagAndColourArguments) {
    const ArgCase cases[] = {{"", 7, false},    {"12abc", 12, true}, {"@nothing", 7, false},
                             {"True", 7, true}, {"yes", 7, false},   {"0", 0, false},
                             {"-3", -3, false}, {"99999999999", INT32_MAX, true},
                             {"-99999999999", INT32_MIN, false}};
    for (const ArgCase& c : cases) {
        EXPECT_EQ(ScriptEngine::ParseIntArg(c.token, nullptr, 7), c.intValue) << c.token;
        EXPECT_EQ(ScriptEngine::ParseBoolArg(c.token, false), c.boolValue) << c.token;
    }
    EXPECT_EQ(ScriptEngine::ParseColorArg(""), 0xFFFFFFu);
    EXPECT_EQ(ScriptEngine::ParseColorArg("FF8000"), 0xFF8000u);
    EXPECT_EQ(ScriptEngine::ParseColorArg("zz"), 0xFFFFFFu);
}

// "-5" reads as a number and is copied unchanged. "-x" is not numeric, so it is looked up and
// gives "4"; the leading minus alone does not make a token a number. "y" is not in the store, so
// the call returns false.
TEST(ScriptEngineArgs, NumbersResolveWithoutALookup) {
    Variable store;
    store.Set("-x", "4");
    std::string out;
    EXPECT_TRUE(ScriptEngine::ResolveValue("-5", &store, out));
    EXPECT_EQ(out, "-5");
    EXPECT_TRUE(ScriptEngine::ResolveValue("-x", &store, out));
    EXPECT_EQ(out, "4");
    EXPECT_FALSE(ScriptEngine::ResolveValue("y", &store, out));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// One row: settings, key and window state, play mode, and whether IsSkipKeyHeld should report
// true.
struct SkipCase {
    const char* name;
    bool ctrlSetting;
    bool ctrlHeld;
    i32 playMode;
    bool foreground;
    bool inBackground;  // the "progressInBackground" setting
    bool latched;
    bool panelHidden;
    bool held;
};

class SkipKeyTable : public test::EngineFixture, public ::testing::WithParamInterface<SkipCase> {};

// The two settings go in before Start. The key, focus and latch fields of the fixture are set once
// typing has begun. IsSkipKeyHeld is then read straight away, without another Update.
TEST_P(SkipKeyTable, SkipKeyFollowsModeCtrlAndWindow) {
    const SkipCase& c = GetParam();
    archive.Add("a.sc", ".panel 10\n.message 1 * * One.\n");
    parameters.SetCls(c.ctrlSetting);
    parameters.SetProgressInBackground(c.inBackground);
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateTyping));
    if (c.panelHidden) engine->GetMessagePanel().ToggleVisible();
    ctrlHeld = c.ctrlHeld;
    foreground = c.foreground;
    ctrlLatched = c.latched;
    engine->SetPlayMode(c.playMode);
    EXPECT_EQ(engine->IsSkipKeyHeld(), c.held);
}

// Skip mode counts as held with no Ctrl, but in the background only when progressInBackground
// allows it. Ctrl counts only with the setting on, the panel visible, and the key not held since
// activation. Auto mode never counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkipKeyTable,
    ::testing::Values(
        SkipCase{"Nothing", true, false, kPlayNormal, true, false, false, false, false},
        SkipCase{"SkipMode", false, false, kPlaySkip, true, false, false, false, true},
        SkipCase{"CtrlHeld", true, true, kPlayNormal, true, false, false, false, true},
        SkipCase{"CtrlWithoutTheSetting", false, true, kPlayNormal, true, false, false, false,
                 false},
        SkipCase{"CtrlWhileThePanelIsHidden", true, true, kPlayNormal, true, false, false, true,
                 false},
        SkipCase{"CtrlHeldSinceActivation", true, true, kPlayNormal, true, false, true, false,
                 false},
        SkipCase{"SkipModeInTheBackground", false, false, kPlaySkip, false, false, false, false,
                 false},
        SkipCase{"SkipModeInTheBackgroundWhenAllowed", false, false, kPlaySkip, false, true, false,
                 false, true},
        SkipCase{"AutoModeIsNoSkip", true, false, kPlayAuto, true, false, false, false, false}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

// After three pages the backlog holds 3 lines, and PageUp reaches the backlog state within 5
// frames. Three Ups and two Downs stay inside it; the third Down leaves to the click wait on
// "Three.". The count stays 3, so viewing adds no lines.
TEST_F(ScriptFlowTest, BacklogViewOpensScrollsAndReturnsToTheWaitingLine) {
    archive.Add("a.sc",
                ".panel 10\n.message 1 * * One.\n.message 2 * * Two.\n"
                ".message 3 * * Three.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_TRUE(NextPage());
    ASSERT_TRUE(NextPage());
    EXPECT_EQ(engine->GetBacklog().GetCount(), 3);
    engine->OnKey(kKeyPageUp);  // asks for the backlog
    ASSERT_TRUE(RunUntil(kStateBacklog, 5));
    EXPECT_TRUE(engine->IsInBacklog());
    const struct {
        int key;
        i32 state;
    } steps[] = {{kKeyUp, kStateBacklog},   {kKeyUp, kStateBacklog},   {kKeyUp, kStateBacklog},
                 {kKeyDown, kStateBacklog}, {kKeyDown, kStateBacklog}, {kKeyDown, kStateClick}};
    for (const auto& s : steps) {
        engine->OnKey(s.key);
        ASSERT_TRUE(engine->Update());
        EXPECT_EQ(engine->GetState(), s.state);
    }
    EXPECT_FALSE(engine->IsInBacklog());
    EXPECT_EQ(engine->GetMessageText(), "Three.");
    EXPECT_EQ(engine->GetBacklog().GetCount(), 3);
}

// Each notch is 120. After -240 the test accepts either a pending click or a state already back in
// the click wait. A single +120 notch only requests the backlog.
TEST_F(ScriptFlowTest, TheWheelAsksForTheBacklogUpAndClicksDown) {
    archive.Add("a.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("a.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    engine->GetMessagePanel().SetVisible(true);
    engine->OnWheel(-240);  // two notches toward the player: one Enter
    EXPECT_TRUE(engine->IsClickPending() || engine->GetState() == kStateClick);
    engine->OnWheel(120);
    EXPECT_TRUE(engine->IsBacklogRequested());
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// A scene whose saves succeed or fail as the test says, counting them.
class SavingScene : public Scene {
  public:
    // Counts every call and keeps the comment it was given, then returns succeed, so a test can
    // choose the outcome of each save.
    bool SaveGameWithThumbnail(const std::string&, const std::string&, const std::string& comment,
                               int) override {
        ++saves;
        lastComment = comment;
        return succeed;
    }
    bool succeed = true;
    int saves = 0;
    std::string lastComment;
};

// Each command 1 on the same line calls the scene until one save works. Two failures give counts 1
// and 2, the success gives 3, and a further command adds no save, so the count stays 3.
TEST_F(ScriptFlowTest, AQuickSaveCountsForItsLineOnlyWhenItWorked) {
    archive.Add("a.sc", ".message 1 * * One.\n");
    SavingScene saving;
    scene = &saving;
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    const struct {
        bool succeed;
        int saves;
    } steps[] = {{false, 1}, {false, 2}, {true, 3}, {true, 3}};
    for (const auto& s : steps) {
        saving.succeed = s.succeed;
        engine->DoGameMenuCommand(1);
        EXPECT_EQ(saving.saves, s.saves);
    }
    EXPECT_EQ(saving.lastComment, "Quick save");
    // The scene is local to this test, so the fixture is cleared before it goes out of scope.
    scene = nullptr;
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Passing "*" records an empty name and any other name is kept. The first SetScreenImage argument
// becomes the screen FG name and the second the screen BG name; SetOverlayImage follows the same
// order.
TEST_F(ScriptFlowTest, StageSettersRecordTheirNamesWithStarAsNone) {
    archive.Add("a.sc", ".message 1 * * One.\n");
    Start("a.sc");
    engine->SetScreenImage("*", "scr.png", "");
    engine->SetOverlayImage("ov.png", "*", "*");
    engine->SetFrameImage("*", true);
    engine->SetForeground("fg.png");
    const ScriptEngineContext& c = *engine->GetContext();
    EXPECT_EQ(c.screenFGFilename, "");
    EXPECT_EQ(c.screenBGFilename, "scr.png");
    EXPECT_EQ(c.overlayFGFilename, "ov.png");
    EXPECT_EQ(c.overlayBGFilename, "");
    EXPECT_EQ(c.frameFilename, "");
    // ".setFG" replaces the stage text, which the context keeps as the background name.
    EXPECT_EQ(c.stageBGFilename, "fg.png");
    EXPECT_EQ(c.trParam, 50) << "set-up records transition speed 50";
}

// The effect method and count land in the context. An empty method clears the method, and
// afterwards no effect object exists.
TEST_F(ScriptFlowTest, EffectRequestsAreRecordedAndEndOnAnEmptyName) {
    archive.Add("a.sc", ".message 1 * * One.\n");
    Start("a.sc");
    engine->StartEffect("Snow2", "flake", 10, 3, 0);
    EXPECT_EQ(engine->GetContext()->effMethod, "Snow2");
    EXPECT_EQ(engine->GetContext()->effCount, 10);
    engine->StartEffect("", "", 0, 0, 0);
    EXPECT_EQ(engine->GetContext()->effMethod, "");
    EXPECT_EQ(engine->GetEffect(), nullptr);
}

}  // namespace
}  // namespace vosk
