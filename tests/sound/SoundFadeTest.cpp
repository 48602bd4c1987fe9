/*
 * Tests SoundFade, a stepwise volume ramp in percent. StartFalling, StartRising or RampTo set a
 * start, a target and a step, each Step moves Current toward the target and returns it, and IsDone
 * turns true on arrival. Targets changed mid-fade and Finish are checked as well.
 */
#include <gtest/gtest.h>

#include "sound/SoundFade.h"

namespace vosk {
namespace {

struct FadeCase {
    const char* what;
    bool falling;
    i32 from;
    i32 target;
    i32 step;
    int steps;  // steps until the fade is done, ending exactly at the target
};

class SoundFadeSteps : public ::testing::TestWithParam<FadeCase> {};

TEST_P(SoundFadeSteps, ReachTheirTargetInTheStatedNumberOfSteps) {
    const FadeCase c = GetParam();
    SoundFade fade;
    EXPECT_TRUE(fade.IsDone());
    if (c.falling) {
        fade.StartFalling(c.from, c.step);
    } else {
        fade.StartRising(c.from, c.target, c.step);
    }
    int steps = 0;
    // The 1000-step cap keeps a fade that never finishes from hanging the test.
    while (!fade.IsDone() && steps < 1000) {
        const i32 before = fade.Current();
        const i32 now = fade.Step();
        ++steps;
        if (c.falling) {
            // Each step must move strictly toward the target, never stalling.
            EXPECT_LT(now, before) << c.what;
        } else {
            EXPECT_GT(now, before) << c.what;
        }
    }
    // Worked counts: 50 down by 3 takes 17 steps, 16 reaching 2 and the last clamped to 0; 20 up
    // to 90 by 7 takes 10; a step of 0 counts as 1, so 95 to 100 takes 5; a fade already at its
    // target takes 0.
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_EQ(fade.Current(), c.target) << c.what;
    EXPECT_EQ(fade.Step(), c.target) << c.what;  // a finished fade stays put
}

// At one step every two ticks (20 ms): 1 percent per step is 2 s from full volume, 2 percent 1 s.
INSTANTIATE_TEST_SUITE_P(Cases, SoundFadeSteps,
                         ::testing::Values(FadeCase{"out by 1", true, 100, 0, 1, 100},
                                           FadeCase{"out by 2", true, 100, 0, 2, 50},
                                           FadeCase{"out by 3 from 50", true, 50, 0, 3, 17},
                                           FadeCase{"in by 1", false, 0, 100, 1, 100},
                                           FadeCase{"in by 7 to 90", false, 20, 90, 7, 10},
                                           FadeCase{"in by 0 counts as 1", false, 95, 100, 0, 5},
                                           FadeCase{"out from silence", true, 0, 0, 1, 0},
                                           FadeCase{"in to where it is", false, 60, 60, 5, 0}));

TEST(SoundFade, RampsOnePercentFromTheHeardVolume) {
    SoundFade fade;
    // RampTo takes the target first and the heard volume second, steps 1 percent, and returns
    // false when the two are equal.
    EXPECT_TRUE(fade.RampTo(37, 40));
    EXPECT_TRUE(fade.IsFalling());
    EXPECT_EQ(fade.Step(), 39);
    EXPECT_EQ(fade.Step(), 38);
    EXPECT_EQ(fade.Step(), 37);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_FALSE(fade.RampTo(37, 37));
    EXPECT_TRUE(fade.RampTo(39, 37));
    EXPECT_FALSE(fade.IsFalling());
}

TEST(SoundFade, ALowerTargetWhileFallingTakesEffectAtOnce) {
    SoundFade fade;
    fade.StartFalling(80, 1);
    // While falling, a target below the current volume drops Current straight onto it.
    fade.SetTarget(30);
    EXPECT_EQ(fade.Current(), 30);
    EXPECT_EQ(fade.Target(), 30);
    fade.StartRising(10, 90, 1);
    // While rising, a new target leaves Current where it is; Finish jumps to the target and ends
    // the fade.
    fade.SetTarget(50);
    EXPECT_EQ(fade.Current(), 10);
    EXPECT_EQ(fade.Finish(), 50);
    EXPECT_TRUE(fade.IsDone());
}

}  // namespace
}  // namespace vosk
