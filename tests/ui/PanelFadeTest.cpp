/*
 * Checks PanelFade, which raises a panel's opacity by 4 per tick for 64 ticks, counted from the
 * first Update, and accepts input only once fully open. Closing lowers it at the same rate. The
 * tests drive Update with tick values, some of them going backwards, and check the opacity, the
 * state and whether input is accepted.
 */
#include <gtest/gtest.h>

#include "ui/PanelFade.h"

namespace vosk {
namespace {

// Runs the fade to open: the first update only starts the clock.
void OpenAt(PanelFade& fade, u64 start) {
    // The second call lands 64 ticks later, the whole length of the ramp.
    fade.Update(start);
    fade.Update(start + 64);
}

TEST(PanelFade, OpeningRamp) {
    PanelFade fade;
    EXPECT_EQ(fade.opacity(), 0);
    EXPECT_FALSE(fade.acceptsInput());
    fade.Update(1000);  // starts the clock, nothing drawn yet
    struct Step {
        u64 ticks;
        u8 opacity;
        bool open;
    };
    // 10 ticks give 40 and 63 give 252; only at 64 does opacity reach 255 and input open.
    for (const Step s : {Step{1000, 0, false}, Step{1010, 40, false}, Step{1063, 252, false},
                         Step{1064, 255, true}}) {
        fade.Update(s.ticks);
        EXPECT_EQ(fade.opacity(), s.opacity) << s.ticks;
        EXPECT_EQ(fade.acceptsInput(), s.open) << s.ticks;
    }
}

TEST(PanelFade, ACounterResetDuringTheFadeDoesNotStallIt) {
    PanelFade fade;
    fade.Update(5000);
    fade.Update(5020);
    // After the counter drops, the ramp counts from the lower value, so 64 ticks later the panel
    // is open.
    fade.Update(3);  // the counter went back to 0 meanwhile
    fade.Update(3 + 64);
    EXPECT_TRUE(fade.acceptsInput());
}

TEST(PanelFade, CloseRequestWaitsForOpenAndFadesOut) {
    PanelFade fade;
    fade.Update(0);
    fade.RequestClose();  // a right click during the opening fade
    fade.Update(32);
    EXPECT_EQ(fade.state(), PanelFade::State::Opening);
    fade.Update(64);
    EXPECT_EQ(fade.state(), PanelFade::State::Open);
    fade.Update(100);  // restarts the clock
    // Update(101) returns true, with the state Closing and opacity still 255; the ramp then counts
    // from 101, so 111 gives 215 and 165 ends it.
    EXPECT_TRUE(fade.Update(101));
    EXPECT_EQ(fade.state(), PanelFade::State::Closing);
    EXPECT_EQ(fade.opacity(), 255);
    fade.Update(111);
    EXPECT_EQ(fade.opacity(), 255 - 40);
    EXPECT_FALSE(fade.finished());
    fade.Update(165);
    EXPECT_TRUE(fade.finished());
    EXPECT_EQ(fade.opacity(), 0);
    EXPECT_FALSE(fade.acceptsInput());
}

TEST(PanelFade, DirectCloseAndFinishedIgnoresMore) {
    PanelFade fade;
    OpenAt(fade, 0);
    fade.Close();
    EXPECT_FALSE(fade.acceptsInput());
    fade.Update(200);  // the clock restarts for the closing ramp
    EXPECT_EQ(fade.opacity(), 255);
    // 32 ticks down take off 128.
    fade.Update(232);
    EXPECT_EQ(fade.opacity(), 255 - 128);
    fade.Update(264);
    EXPECT_TRUE(fade.finished());
    fade.Close();
    fade.RequestClose();
    // Once finished, further close calls and updates change nothing, and Update returns false.
    EXPECT_FALSE(fade.Update(300));
    EXPECT_TRUE(fade.finished());
    EXPECT_EQ(fade.opacity(), 0);
}

TEST(PanelFade, ClockGoingBackDoesNotJump) {
    PanelFade fade;
    fade.Update(500);
    fade.Update(400);
    EXPECT_EQ(fade.opacity(), 0);
    EXPECT_EQ(fade.state(), PanelFade::State::Opening);
}

}  // namespace
}  // namespace vosk
