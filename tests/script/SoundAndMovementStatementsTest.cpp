// The sound, scroll, rotation and shake statements: their words, and what running them starts
// in the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "script/statements/CommandEndScroll.h"
#include "script/statements/CommandHScroll.h"
#include "script/statements/CommandPlayBGM.h"
#include "script/statements/CommandPlaySE.h"
#include "script/statements/CommandPlaySE2.h"
#include "script/statements/CommandPlayVoice.h"
#include "script/statements/CommandRotateBG.h"
#include "script/statements/CommandRotateFG.h"
#include "script/statements/CommandScroll.h"
#include "script/statements/CommandScrollAcc.h"
#include "script/statements/CommandShakeScreen.h"
#include "script/statements/CommandVScroll.h"
#include "script/statements/CommandWScroll.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// Radians in one degree, so expected angles can be written in degrees while the statements hold
// radians.
constexpr double kDegree = std::numbers::pi / 180.0;

// Builds a statement of type T bound to the engine, or to none when only its words are checked,
// runs Parse on the words and returns it whatever Parse made of them.
template <class T>
std::unique_ptr<T> Parsed(const TokenList& words, ScriptEngine* engine = nullptr) {
    auto statement = std::make_unique<T>(engine);
    statement->Parse(words);
    return statement;
}

// One word gives fades of 1 and volume 100; "@" in a fade's place gives 2; a volume word that
// isn't a number, such as "x", leaves 100; numbers, even -1, are taken as written.
TEST(SoundStatementsTest, MusicWordsTakeTheirDefaults) {
    const struct {
        TokenList words;
        i32 fadeIn, fadeOut, volume;
    } cases[] = {
        {{"bgm01"}, 1, 1, 100},
        {{"bgm01", "@", "@", "@"}, 2, 2, 100},
        {{"bgm01", "0", "30", "x"}, 0, 30, 100},
        {{"bgm01", "5", "-1", "70"}, 5, -1, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.size());
        const auto bgm = Parsed<CommandPlayBGM>(c.words);
        EXPECT_EQ(bgm->GetFileName(), "bgm01");
        EXPECT_EQ(bgm->GetFadeIn(), c.fadeIn);
        EXPECT_EQ(bgm->GetFadeOut(), c.fadeOut);
        EXPECT_EQ(bgm->GetVolume(), c.volume);
    }
}

// The loop word is case-sensitive for both effect statements: "t" and "true" loop, while "True",
// "T" and "1" do not.
TEST(SoundStatementsTest, OnlyALowerCaseTLoopsAnEffect) {
    const struct {
        const char* word;
        bool loop;
    } cases[] = {{"t", true}, {"true", true}, {"True", false}, {"T", false}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Parsed<CommandPlaySE>({"se", c.word})->GetLoop(), c.loop);
        EXPECT_EQ(Parsed<CommandPlaySE2>({"se", c.word})->GetLoop(), c.loop);
    }
    // After the loop word "f", "@" gives the fade-in 2, as for music, and "9" is taken as the
    // fade-out.
    const auto se = Parsed<CommandPlaySE>({"se", "f", "@", "9"});
    EXPECT_EQ(se->GetFadeIn(), 2);
    EXPECT_EQ(se->GetFadeOut(), 9);
    // The voice statement keeps its first word as the file name and ignores the rest.
    EXPECT_EQ(Parsed<CommandPlayVoice>({"tav-001", "extra"})->GetFileName(), "tav-001");
}

TEST(MovementStatementsTest, WordsTakeTheirPlacesAndDefaults) {
    // With one word hscroll keeps the default speed 10.
    const auto hscroll = Parsed<CommandHScroll>({"300"});
    EXPECT_EQ(hscroll->GetTargetX(), 300);
    EXPECT_EQ(hscroll->GetSpeed(), 10);
    // A negative speed is kept as written; "f" turns off ending by click, while "@" in that place
    // leaves it on.
    const auto scroll = Parsed<CommandScroll>({"0", "0", "-20", "f"});
    EXPECT_EQ(scroll->GetSpeed(), -20);
    EXPECT_FALSE(scroll->GetClickEnds());
    EXPECT_TRUE(Parsed<CommandScroll>({"1", "2", "3", "@"})->GetClickEnds());
    EXPECT_EQ(Parsed<CommandScrollAcc>({"1", "2", "-200"})->GetAcceleration(), -200);
    // Neither "@" nor "x" is a number, so vscroll keeps speed 10.
    EXPECT_EQ(Parsed<CommandVScroll>({"@", "x"})->GetSpeed(), 10);
    // With one word the target is the screen width, not 500; with two words 500 becomes the
    // target.
    EXPECT_EQ(Parsed<CommandWScroll>({"500"})->GetTarget(), ScriptEngine::kScreenWidth);
    EXPECT_EQ(Parsed<CommandWScroll>({"500", "30"})->GetTarget(), 500);

    // After the mode come destination 1,2, source 3,4, start -90, end 450, direction 0 and
    // duration 100; the end 450 comes out as 90 degrees, one full turn less, and the direction
    // word 0 gives -1.
    const auto rotate =
        Parsed<CommandRotateFG>({"start", "1", "2", "3", "4", "-90", "450", "0", "100"});
    EXPECT_EQ(rotate->GetDestination(), (Point{1, 2}));
    EXPECT_EQ(rotate->GetSource(), (Point{3, 4}));
    EXPECT_DOUBLE_EQ(rotate->GetStartAngle(), -90 * kDegree);
    EXPECT_DOUBLE_EQ(rotate->GetEndAngle(), 90 * kDegree);
    EXPECT_EQ(rotate->GetDirection(), -1.0);
    EXPECT_EQ(rotate->GetDuration(), 100);

    // With only two words the shake keeps an empty kind and strength 0; with three the third is
    // read as the duration.
    const auto twoWords = Parsed<CommandShakeScreen>({"H", "5"});
    EXPECT_EQ(twoWords->GetKind(), "");
    EXPECT_EQ(twoWords->GetStrength(), 0);
    EXPECT_EQ(Parsed<CommandShakeScreen>({"V", "5", "30"})->GetDuration(), 30);
}

// Uses the fixture's built engine, tick counters, parameters and Click.
class MovementStatementsRunTest : public test::EngineFixture {};

TEST_F(MovementStatementsRunTest, AScrollMovesTheViewOnTheClockAndAClickEndsIt) {
    Build();
    Parsed<CommandHScroll>({"300"}, engine.get())->Execute();
    EXPECT_EQ(engine->GetContext()->stageBGX, 300);  // a save made now restores the end
    // At effect tick 100 the view is at 100, one pixel a tick at the default speed, on its way to
    // 300.
    ticks.effectTicks = 100;
    engine->StepMovement();
    EXPECT_EQ(engine->GetViewOffsets().bgX, 100);
    // The scroll takes the click at its next step once the draw interval has passed, jumps to 300,
    // ends and leaves no click pending.
    Click();
    ticks.effectTicks = 100 + parameters.GetScrollDrawInterval();
    engine->StepMovement();
    EXPECT_EQ(engine->GetViewOffsets().bgX, 300);
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    EXPECT_FALSE(engine->IsClickPending());
}

// "1", "9", "t" and "True" ask for an immediate end; "0", "-1", "f", "x", the empty word and no
// word at all ask for a wait.
TEST(MovementStatementsTest, EndScrollIsImmediateOnlyForATrueWord) {
    struct Case {
        TokenList words;
        bool immediate;
    };
    const Case cases[] = {{{}, false},      {{""}, false},  {{"0"}, false}, {{"f"}, false},
                          {{"x"}, false},   {{"1"}, true},  {{"9"}, true},  {{"t"}, true},
                          {{"True"}, true}, {{"-1"}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Parsed<CommandEndScroll>(c.words)->GetImmediate(), c.immediate)
            << (c.words.empty() ? "(none)" : c.words[0]);
}

TEST_F(MovementStatementsRunTest, EndScrollWaitsForTheScrollOrStopsItAtOnce) {
    Build();
    Parsed<CommandEndScroll>({"0"}, engine.get())->Execute();  // nothing runs: no wait
    EXPECT_EQ(engine->GetState(), kStateRun);

    // With a scroll running, "0" puts the engine in kStateScrollEnd and leaves the scroll running.
    Parsed<CommandHScroll>({"300"}, engine.get())->Execute();
    Parsed<CommandEndScroll>({"0"}, engine.get())->Execute();
    EXPECT_EQ(engine->GetState(), kStateScrollEnd);
    EXPECT_TRUE(engine->GetMovement().IsRunning());
    // The wait lets the scroll take its own time: its next step goes on, not to the end.
    ticks.effectTicks = 10 + parameters.GetScrollDrawInterval();
    engine->StepMovement();
    EXPECT_TRUE(engine->GetMovement().IsRunning());
    EXPECT_GT(engine->GetViewOffsets().bgX, 0);
    EXPECT_LT(engine->GetViewOffsets().bgX, 300);

    // The wait is left by hand so the next statement starts from kStateRun; "1" then doesn't wait,
    // and the next step puts the view at 300 and stops the scroll.
    engine->SetState(kStateRun);
    Parsed<CommandEndScroll>({"1"}, engine.get())->Execute();
    EXPECT_EQ(engine->GetState(), kStateRun);
    ticks.effectTicks = 10 + 2 * parameters.GetScrollDrawInterval();
    engine->StepMovement();
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    EXPECT_EQ(engine->GetViewOffsets().bgX, 300);
}

// "wait" waits only while a rotation runs; "end" stops it at its next step on its end angle; "set"
// puts the foreground angle and source in the context at once.
TEST_F(MovementStatementsRunTest, RotationModesStartWaitAndEnd) {
    Build();
    Parsed<CommandRotateBG>({"wait"}, engine.get())->Execute();  // nothing runs: no wait
    EXPECT_EQ(engine->GetState(), kStateRun);
    Parsed<CommandRotateBG>({"start", "0", "0", "0", "0", "0", "90", "1", "100"}, engine.get())
        ->Execute();
    EXPECT_TRUE(engine->GetMovement().IsRotating(StageMovement::kBackground));
    Parsed<CommandRotateBG>({"wait"}, engine.get())->Execute();
    EXPECT_EQ(engine->GetState(), kStateRotateBg);
    Parsed<CommandRotateBG>({"end"}, engine.get())->Execute();
    engine->StepMovement();
    EXPECT_FALSE(engine->GetMovement().IsRotating(StageMovement::kBackground));
    EXPECT_DOUBLE_EQ(engine->GetContext()->angBG, 90 * kDegree);
    Parsed<CommandRotateFG>({"set", "5", "6", "7", "8", "45"}, engine.get())->Execute();
    EXPECT_DOUBLE_EQ(engine->GetContext()->angFG, 45 * kDegree);
    EXPECT_EQ(engine->GetContext()->rotFGSource, (ContextPoint{7, 8}));
}

// With the screen effect setting off the statement starts nothing; with it on the same words start
// a sideways shake.
TEST_F(MovementStatementsRunTest, ShakesNeedTheScreenEffectSetting) {
    Build();
    parameters.SetScreenEffect(false);
    Parsed<CommandShakeScreen>({"H", "5", "30"}, engine.get())->Execute();
    EXPECT_FALSE(engine->GetMovement().IsRunning());
    parameters.SetScreenEffect(true);
    Parsed<CommandShakeScreen>({"H", "5", "30"}, engine.get())->Execute();
    EXPECT_EQ(engine->GetMovement().GetKind(), StageMovement::kShakeHorizontal);
}

}  // namespace
}  // namespace vosk
