#include "script/engine/StageMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
        ticks.effectTicks = tick;
        return movement.Step(input, view);
    }

    TickClock clock{TickClock::Drive::Manual};
    EngineTicks ticks{clock};
    int nextRandom = 0;
    StageMovement movement{&ticks, [this] { return nextRandom; }};
    ViewOffsets view;
};

struct Sample {
    u32 tick;
    i32 x, y;
    bool running;
};

struct MoveCase {
    const char* name;
    void (*start)(StageMovement&, const ViewOffsets&);
    bool foreground;
    std::vector<Sample> samples;
};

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
    EXPECT_TRUE(At(50, input).wrapped);
    EXPECT_EQ(view.bgX, 100);
    At(1024 + 50, input);  // one lap of 2048 pixels at 2 pixels a tick
    EXPECT_EQ(view.bgX, 100);
    EXPECT_TRUE(movement.IsRunning());
    input.click = true;
    EXPECT_FALSE(At(1100, input).clickTaken) << "the click is left to the line waiting for it";
    EXPECT_FALSE(movement.IsRunning());
    EXPECT_EQ(view.bgX, 100);  // the view stays where it was
}

TEST_F(StageMovementTest, SkipKeyClickAndEndRequestEndAScrollAtItsTarget) {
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

TEST_F(StageMovementTest, ZeroSpeedDurationOrAmplitudeEndsAtOnce) {
    const struct {
        const char* name;
        void (*start)(StageMovement&, const ViewOffsets&);
        i32 x;
    } cases[] = {
        {"hscroll", [](StageMovement& m, const ViewOffsets& v) { m.StartHScroll(v, -300, 0); },
         -300},
        {"vscroll", [](StageMovement& m, const ViewOffsets& v) { m.StartVScroll(v, -300, 0); }, 0},
        {"scroll", [](StageMovement& m, const ViewOffsets& v) { m.StartScroll(v, 70, 0, 0, 1); },
         70},
        {"scrollFG", [](StageMovement& m, const ViewOffsets& v) { m.StartScrollFG(v, 9, 9, 0); },
         0},
        {"scrollAcc",
         [](StageMovement& m, const ViewOffsets& v) { m.StartScrollAcc(v, 40, 0, 0, true); }, 40},
        {"wscroll speed",
         [](StageMovement& m, const ViewOffsets& v) { m.StartWScroll(v, 9, 0, 5); }, 0},
        {"wscroll period",
         [](StageMovement& m, const ViewOffsets& v) { m.StartWScroll(v, 0, 10, 5); }, 0},
        {"shake H", [](StageMovement& m, const ViewOffsets&) { m.StartShake("H", 0, 100); }, 0},
        {"shake random", [](StageMovement& m, const ViewOffsets&) { m.StartShake("x", 0, 9); }, 0},
    };
    MovementInput input;
    input.backgroundWidth = 2048;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view = {};
        c.start(movement, view);
        At(1, input);
        EXPECT_FALSE(movement.IsRunning());
        EXPECT_EQ(view.bgX, c.x);
        EXPECT_EQ(movement.ShakeOffset(), Point{});
    }
}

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
    nextRandom = 3;
    MovementInput click;
    click.click = true;
    ticks.waitCountdown = 50;
    EXPECT_FALSE(movement.Step(click, view).clickTaken);
    EXPECT_EQ(movement.ShakeOffset(), (Point{4, -4}));
    EXPECT_TRUE(movement.IsRunning());

    // A count of 0 ends on the first step at the plain offset.
    movement.StartShake("q", 4, 0);
    EXPECT_EQ(movement.GetKind(), StageMovement::kShakeStage);
    movement.Step({}, view);
    EXPECT_FALSE(movement.IsRunning());
}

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
        const double lastStep = std::remainder(angles[2] - angles[1], 2 * kPi);
        EXPECT_LT(std::abs(lastStep), 0.1);
        EXPECT_FALSE(movement.IsRotating(StageMovement::kBackground));
    }
}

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
