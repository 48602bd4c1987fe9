/*
 * Drives StageMovement frame by frame through Step, with a hand-driven tick clock whose counters
 * each test sets before stepping, and checks the scrolls, the wide scroll, the shakes and the
 * rotations against the view offsets, shake offset and angles they produce. A Start call sets a
 * kind going; each Step reads the counters from the shared EngineTicks, writes the ViewOffsets it
 * is handed and reports in a MovementOutcome what moved, whether a click was taken and whether a
 * shake was drawn. A kind runs until its time, its count, an input or an end request stops it.
 */
#include "script/engine/StageMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/TickClock.h"
#include "stage/EngineTicks.h"

namespace vosk {
namespace {

constexpr double kPi = std::numbers::pi;

class StageMovementTest : public ::testing::Test {
  protected:
    // Runs one frame with the effect counter at `tick`.
    MovementOutcome At(u32 tick, MovementInput input = {}) {
        // Scrolls time themselves by the effect counter, so this sets it before the step that
        // reads it.
        ticks.effectTicks = tick;
        return movement.Step(input, view);
    }

    // The clock is driven by hand; tests write the tick counters in ticks themselves instead of
    // waiting for time to pass.
    TickClock clock{TickClock::Drive::Manual};
    EngineTicks ticks{clock};
    int nextRandom = 0;
    // The random source returns whatever nextRandom holds, so a test picks the number a random
    // shake draws; the movement holds a pointer to ticks, so values written there are read at the
    // next Step.
    StageMovement movement{&ticks, [this] { return nextRandom; }};
    // Offsets every Step writes into; tests reset it to {} or set it before starting a kind.
    ViewOffsets view;
};

// One expected frame: the tick to step at, the x and y the layer should show, and whether the
// movement still runs after it.
struct Sample {
    u32 tick;
    i32 x, y;
    bool running;
};

// A kind to start, whether its samples are read from the foreground offsets instead of the
// background ones, and its frames in tick order.
struct MoveCase {
    const char* name;
    void (*start)(StageMovement&, const ViewOffsets&);
    bool foreground;
    std::vector<Sample> samples;
};

// At speed 10 the longer axis moves 1 pixel a tick (hscroll shows 250 at tick 250), at 20 or -20
// it moves 2, at 30 it moves 3, and the shorter axis keeps the proportion (200,100 at tick 50
// shows 50,25); the accelerated scroll has gone 400 * (100/200)^2 = 100 halfway with a slow start,
// and 400 - 100 = 300 with a slow end.
TEST_F(StageMovementTest, EachKindIsWhereItsFormulaPutsItAtTheChosenTicks) {
    const MoveCase cases[] = {
        {"hscroll 300 at 10",
         [](StageMovement& m, const ViewOffsets& v) { m.StartHScroll(v, 300, 10); },
         false,
         {{0, 0, 0, true}, {100, 100, 0, true}, {250, 250, 0, true}, {300, 300, 0, false}}},
        {"vscroll -100 at -20",
         [](StageMovement& m, const ViewOffsets& v) { m.StartVScroll(v, -100, -20); },
         false,
         {{10, 0, -20, true}, {40, 0, -80, true}, {55, 0, -100, false}}},
        {"scroll to 200,100 at 10",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 200, 100, 10, true); },
         false,
         {{50, 50, 25, true}, {100, 100, 50, true}, {200, 200, 100, false}}},
        {"scroll back to 0,0 at -20 (the pace, not the way)",
         [](StageMovement& m, const ViewOffsets&) {
             // Starts from its own offsets 100,40, and the steps write into view: at 2 pixels a
             // tick x is 80 by tick 10, and y keeps the proportion, 40 * 80 / 100 = 32.
             m.StartScroll({100, 40, 0, 0}, 0, 0, -20, false);
         },
         false,
         {{10, 80, 32, true}, {50, 0, 0, false}}},
        {"scrollFG to -60,120 at 30",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollFG(v, -60, 120, 30); },
         true,
         {{20, -30, 60, true}, {40, -60, 120, false}}},
        {"scrollAcc 400 over 200, slow start",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollAcc(v, 400, 0, 200, true); },
         false,
         {{100, 100, 0, true}, {200, 400, 0, false}}},
        {"scrollAcc 400 over -200, slow end",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollAcc(v, 400, 0, -200, true); },
         false,
         {{100, 300, 0, true}, {200, 400, 0, false}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The one movement serves every case in turn, each starting on a view reset to 0,0.
        view = {};
        c.start(movement, view);
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(s.tick);
            At(s.tick);
            EXPECT_EQ(c.foreground ? view.fgX : view.bgX, s.x);
            EXPECT_EQ(c.foreground ? view.fgY : view.bgY, s.y);
            EXPECT_EQ(movement.IsRunning(), s.running);
        }
    }
}

TEST_F(StageMovementTest, WideScrollWrapsRoundThePictureWidth) {
    movement.StartWScroll(view, 100, 20, 0);
    MovementInput input;
    input.backgroundWidth = 2048;
    // At effect tick 50 the step reports a wrap and shows 100; one lap of 1024 ticks later it
    // shows 100 again and still runs.
    EXPECT_TRUE(At(50, input).wrapped);
    EXPECT_EQ(view.bgX, 100);
    At(1024 + 50, input);  // one lap of 2048 pixels at 2 pixels a tick
    EXPECT_EQ(view.bgX, 100);
    EXPECT_TRUE(movement.IsRunning());
    input.click = true;
    // A click ends the wide scroll where it stands, without taking the click.
    EXPECT_FALSE(At(1100, input).clickTaken) << "the click is left to the line waiting for it";
    EXPECT_FALSE(movement.IsRunning());
    EXPECT_EQ(view.bgX, 100);  // the view stays where it was
}

// Each case starts a 500-pixel scroll at speed 10, steps at tick 10, then at tick 20 with its
// input: an ending jumps the view to 500, otherwise it shows 20. The skip key and the end request
// end it whether or not it may be clicked away; a click ends it, and is taken, only when it may.
TEST_F(StageMovementTest, SkipKeyClickAndEndRequestEndAScrollAtItsTarget) {
    // The first two fields of each input are the click and the skip key, in that order, as the
    // case names show.
    struct {
        const char* name;
        bool skippable;
        MovementInput input;
        bool request;
        bool ends;
    } cases[] = {
        {"skip key", true, {false, true}, false, true},
        {"click", true, {true, false}, false, true},
        {"click, not skippable", false, {true, false}, false, false},
        {"skip key, not skippable", false, {false, true}, false, true},
        {"end request", false, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view = {};
        movement.StartScroll(view, 500, 0, 10, c.skippable);
        At(10);
        if (c.request) movement.RequestFinish();
        const MovementOutcome out = At(20, c.input);
        EXPECT_EQ(!movement.IsRunning(), c.ends);
        EXPECT_EQ(view.bgX, c.ends ? 500 : 20);
        EXPECT_EQ(out.clickTaken, c.ends && c.input.click);
    }
}

// With an interval of 5, the step at tick 1 moves to 1; tick 4 is only 3 ticks later, so nothing
// moves; tick 6 is 5 later and the view goes to 6, following the clock rather than the number of
// steps taken.
TEST_F(StageMovementTest, StepsWaitForTheDrawInterval) {
    movement.StartHScroll(view, 1000, 10);
    MovementInput input;
    input.scrollInterval = 5;
    At(1, input);
    EXPECT_EQ(view.bgX, 1);
    At(4, input);
    EXPECT_EQ(view.bgX, 1);
    At(6, input);
    EXPECT_EQ(view.bgX, 6);
}

// With the device presenting, the sideways, two-axis, foreground and accelerated scrolls step
// at every frame; the up-and-down and the wide scroll keep the draw interval in both
// presentations, and the processor's presentation keeps it for every kind.
TEST_F(StageMovementTest, TheDevicePresentationStepsSomeScrollsEveryFrame) {
    using Start = void (*)(StageMovement&, const ViewOffsets&);
    const struct {
        const char* name;
        Start start;
        int stepsOnDevice;
    } cases[] = {
        {"vscroll", [](StageMovement& m, const ViewOffsets& v) { m.StartVScroll(v, 1000, 10); }, 5},
        {"hscroll", [](StageMovement& m, const ViewOffsets& v) { m.StartHScroll(v, 1000, 10); },
         10},
        {"scroll",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 900, 1000, 10, 1); }, 10},
        {"scrollFG",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollFG(v, 900, 1000, 10); }, 10},
        {"scrollAcc",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollAcc(v, 0, 9000, -1000, 1); },
         10},
        {"wscroll", [](StageMovement& m, const ViewOffsets& v) { m.StartWScroll(v, 1000, 10, 5); },
         5},
    };
    for (const auto& c : cases) {
        for (const bool device : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (device ? " on the device" : " by the processor"));
            view = {};
            c.start(movement, view);
            MovementInput input;
            input.scrollInterval = 2;
            input.devicePresentation = device;
            input.backgroundWidth = 4096;
            // Ten frames a tick apart.
            int steps = 0;
            // Ticks 1 to 10 at an interval of 2 give the processor's five steps; a kind that steps
            // every frame on the device moves at all ten; the background width gives the wide
            // scroll a picture to wrap round.
            for (u32 tick = 1; tick <= 10; ++tick) {
                const MovementOutcome out = At(tick, input);
                steps += out.backgroundMoved || out.foregroundMoved;
            }
            EXPECT_EQ(steps, device ? c.stepsOnDevice : 5);
            EXPECT_TRUE(movement.IsRunning());
        }
    }
}

// At speed 0 a scroll keeps the view at its start, however long it runs, until a click (when it
// may be clicked away), the skip key or an end request takes it to its target; an accelerated
// scroll of duration 0 gets there at its first step; a two-axis scroll already at its target
// ends at its first step. The wide scroll of speed or period 0 ends at once.
TEST_F(StageMovementTest, AScrollOfSpeedZeroStandsUntilSomethingEndsIt) {
    using Start = void (*)(StageMovement&, const ViewOffsets&);
    enum Ending { kFirstStep, kClick, kSkipKey, kRequest };
    const struct {
        const char* name;
        Start start;
        Ending ending;
        Point target;
        bool foreground;
    } cases[] = {
        {"vscroll",
         [](StageMovement& m, const ViewOffsets& v) { m.StartVScroll(v, -300, 0); },
         kClick,
         {10, -300},
         false},
        {"hscroll",
         [](StageMovement& m, const ViewOffsets& v) { m.StartHScroll(v, -300, 0); },
         kSkipKey,
         {-300, 20},
         false},
        {"scroll",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 70, 0, 0, 0); },
         kRequest,
         {70, 0},
         false},
        {"scroll, no click",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 7, 0, 0, 0); },
         kSkipKey,
         {7, 0},
         false},
        {"scrollFG",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollFG(v, 9, 9, 0); },
         kClick,
         {9, 9},
         true},
        {"scroll at its target",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 10, 20, 0, 1); },
         kFirstStep,
         {10, 20},
         false},
        {"scrollAcc",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollAcc(v, 40, 0, 0, 1); },
         kFirstStep,
         {40, 0},
         false},
        {"wscroll speed",
         [](StageMovement& m, const ViewOffsets& v) { m.StartWScroll(v, 9, 0, 5); },
         kFirstStep,
         {10, 20},
         false},
        {"wscroll period",
         [](StageMovement& m, const ViewOffsets& v) { m.StartWScroll(v, 0, 10, 5); },
         kFirstStep,
         {10, 20},
         false},
    };
    MovementInput input;
    input.backgroundWidth = 2048;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both layers start at 10,20, so a target that keeps one axis shows that axis unchanged,
        // as vscroll to -300 gives 10,-300.
        view = {10, 20, 10, 20};
        c.start(movement, view);
        const auto shown = [&] {
            return c.foreground ? Point{view.fgX, view.fgY} : Point{view.bgX, view.bgY};
        };
        if (c.ending == kFirstStep) {
            At(1, input);
            EXPECT_FALSE(movement.IsRunning());
            EXPECT_EQ(shown(), c.target);
            continue;
        }
        // Before any step the movement reports 10,20 as its resting place.
        EXPECT_EQ(movement.RestingPlace(), (Point{10, 20}));
        // Steps every 7 ticks up to 500 must move nothing and leave the scroll running.
        for (u32 tick = 1; tick <= 500; tick += 7) {
            const MovementOutcome out = At(tick, input);
            EXPECT_FALSE(out.backgroundMoved || out.foregroundMoved);
            ASSERT_TRUE(movement.IsRunning());
            EXPECT_EQ(shown(), (Point{10, 20}));
        }
        MovementInput end = input;
        end.click = c.ending == kClick;
        end.skipKey = c.ending == kSkipKey;
        if (c.ending == kRequest) movement.RequestFinish();
        // The click is taken only when the click is what ends the scroll; the skip key and the end
        // request take none.
        EXPECT_EQ(At(700, end).clickTaken, end.click);
        EXPECT_FALSE(movement.IsRunning());
        EXPECT_EQ(shown(), c.target);
    }
}

// A shake of amplitude 0 runs its count down like any other, every step showing the picture
// where it stands, and ends when the count runs out; the turning shake draws its number and
// turns by nothing.
TEST_F(StageMovementTest, AShakeOfAmplitudeZeroRunsItsCount) {
    const struct {
        const char* letter;
        i32 count;
        StageMovement::Kind kind;
    } cases[] = {
        {"Z", 30, StageMovement::kShakeZoom},       {"V", 30, StageMovement::kShakeVertical},
        {"H", 30, StageMovement::kShakeHorizontal}, {"x", 30, StageMovement::kShakeRandom},
        {"O", 30, StageMovement::kShakeRotate},     {"T", 30, StageMovement::kShakeTilt},
        {"x", -30, StageMovement::kShakeStage},
    };
    for (const auto& c : cases) {
        // The letter "x" gives the random shake with a count of 30 and the stage shake with -30,
        // so the sign of the count picks between them.
        SCOPED_TRACE(c.letter + std::string(" ") + std::to_string(c.count));
        movement.StartShake(c.letter, 0, c.count);
        ASSERT_EQ(movement.GetKind(), c.kind);
        int drawn = 0;
        nextRandom = 12345;
        // The countdown goes 30, 27, ..., 3 while the effect counter goes 0, 3, ..., 27; every
        // step keeps the offset at 0,0 and the angle at 0.
        for (u32 left = 30, tick = 0; left > 0; left -= 3, tick += 3) {
            ticks.waitCountdown = left;
            ticks.effectTicks = tick;
            drawn += movement.Step({}, view).shakeDrawn;
            ASSERT_TRUE(movement.IsRunning());
            EXPECT_EQ(movement.ShakeOffset(), Point{});
            EXPECT_EQ(movement.ShakeAngle(), 0.0);
        }
        EXPECT_GE(drawn, 1);
        // At countdown 0 the step still draws once more, and then the shake has ended.
        ticks.waitCountdown = 0;
        EXPECT_TRUE(movement.Step({}, view).shakeDrawn);
        EXPECT_FALSE(movement.IsRunning());
    }
}

// Amplitude 6 over a count of 3 alternates -6, 6, -6 as the countdown reads 3, 2, 1, each step
// drawing; at 0 the shake stops and its offset goes back to 0,0.
TEST_F(StageMovementTest, ShakesMoveTheScreenUntilTheirCountRunsOut) {
    movement.StartShake("h", 6, 3);
    std::vector<i32> xs;
    for (u32 left = 3; left > 0; --left) {
        ticks.waitCountdown = left;
        EXPECT_TRUE(movement.Step({}, view).shakeDrawn);
        xs.push_back(movement.ShakeOffset().x);
    }
    EXPECT_EQ(xs, (std::vector<i32>{-6, 6, -6}));
    ticks.waitCountdown = 0;
    movement.Step({}, view);
    EXPECT_FALSE(movement.IsRunning());
    EXPECT_EQ(movement.ShakeOffset(), Point{});

    // The stage shake takes its moves from a list of nine, and a click does not end it.
    movement.StartShake("", 4, -50);
    // A negative count starts the stage shake; with nextRandom at 3 its first move for amplitude 4
    // is 4,-4.
    nextRandom = 3;
    MovementInput click;
    click.click = true;
    ticks.waitCountdown = 50;
    EXPECT_FALSE(movement.Step(click, view).clickTaken);
    EXPECT_EQ(movement.ShakeOffset(), (Point{4, -4}));
    EXPECT_TRUE(movement.IsRunning());

    // A count of 0 ends on the first step at the plain offset.
    movement.StartShake("q", 4, 0);
    // The unknown letter "q" also gives the stage shake.
    EXPECT_EQ(movement.GetKind(), StageMovement::kShakeStage);
    movement.Step({}, view);
    EXPECT_FALSE(movement.IsRunning());
}

// Each case turns from 0 to 90 degrees over 100 rotation ticks, the listener recording the angle
// at ticks 50, 99 and 100: forward is at 45 degrees halfway, backward goes -270 degrees and is at
// -135 degrees halfway.
TEST_F(StageMovementTest, RotationsTurnTheWayTheirDirectionSaysAndEndOnTheirEndAngle) {
    std::vector<double> angles;
    movement.SetRotationListener(
        [&](StageMovement::Layer, const RotationTrack&, double angle) { angles.push_back(angle); });
    const struct {
        const char* name;
        double direction;
        double halfway;
    } cases[] = {
        {"forward", 1.0, kPi / 4},
        // Against the direction, the turn goes the long way round (-270 degrees) and still ends
        // on 90 degrees, with no half-turn jump at the last step.
        {"backward", -1.0, -3 * kPi / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        angles.clear();
        movement.StartRotate(StageMovement::kBackground, {}, {}, 0.0, kPi / 2, c.direction, 100);
        for (const u32 tick : {50u, 99u, 100u}) {
            ticks.rotateBgTicks = tick;
            movement.Step({}, view);
        }
        ASSERT_EQ(angles.size(), 3u);
        EXPECT_NEAR(angles[0], c.halfway, 1e-9);
        EXPECT_DOUBLE_EQ(angles[2], kPi / 2);
        // Folding by a whole turn lets -270 and 90 degrees compare as one angle, while a half-turn
        // jump at the last step would still exceed 0.1 radian.
        const double lastStep = std::remainder(angles[2] - angles[1], 2 * kPi);
        EXPECT_LT(std::abs(lastStep), 0.1);
        EXPECT_FALSE(movement.IsRotating(StageMovement::kBackground));
    }
}

// Without a stage the rotations have nothing to turn: at their next step they switch themselves
// off, showing no angle.
TEST_F(StageMovementTest, WithoutAStageRotationsSwitchThemselvesOff) {
    int shown = 0;
    movement.SetRotationListener(
        [&](StageMovement::Layer, const RotationTrack&, double) { ++shown; });
    movement.StartRotate(StageMovement::kBackground, {}, {}, 0.0, kPi / 2, 1.0, 500);
    movement.StartRotate(StageMovement::kForeground, {}, {}, 0.0, kPi / 2, 1.0, 500);
    MovementInput noStage;
    // Only the stage flag is changed on this input, so it alone switches both rotations off.
    noStage.stage = false;
    ticks.rotateBgTicks = ticks.rotateFgTicks = 10;
    movement.Step(noStage, view);
    EXPECT_FALSE(movement.IsRotating(StageMovement::kBackground));
    EXPECT_FALSE(movement.IsRotating(StageMovement::kForeground));
    EXPECT_EQ(shown, 0);
}

// The skip key sets the foreground rotation's counter to its duration, 100, but the rotation ends
// only at the following step.
TEST_F(StageMovementTest, SkipKeyAndEndBringARotationToItsLastStep) {
    movement.StartRotate(StageMovement::kForeground, {1, 2}, {3, 4}, 0.0, 1.0, 1.0, 100);
    MovementInput skip;
    skip.skipKey = true;
    movement.Step(skip, view);
    EXPECT_EQ(ticks.rotateFgTicks.load(), 100u);
    EXPECT_TRUE(movement.IsRotating(StageMovement::kForeground));
    movement.Step({}, view);
    EXPECT_FALSE(movement.IsRotating(StageMovement::kForeground));

    movement.StartRotate(StageMovement::kForeground, {}, {}, 0.0, 1.0, 1.0, 0);
    movement.Step({}, view);  // a duration of 0 shows the end angle at once
    EXPECT_FALSE(movement.IsRotating(StageMovement::kForeground));
}

}  // namespace
}  // namespace vosk
