/*
 * Tests FramePacer's waiting with a made-up clock, so each pass's time and each wait are exact.
 * PacedLoop moves the clock by the given work, calls WaitForNextFrame and records the wait the
 * pacer asked for. The wait advances the clock by the full request, or only to the event time when
 * an event comes sooner.
 */
#include "shell/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vosk {
namespace {

using std::chrono::microseconds;

// A made-up clock: passes take the time the case says, waits end early when an event comes.
class PacedLoop {
  public:
    PacedLoop()
        : pacer_([this] { return now_; },
                 [this](microseconds d) {
                     waits_.push_back(d);
                     // An eventAfter of zero means no event; otherwise the clock stops at the
                     // event if it comes before the end of the wait.
                     now_ += eventAfter_ > microseconds(0) && eventAfter_ < d ? eventAfter_ : d;
                 }) {}

    // One pass of `work`, then the pacer; answers what it waited for (0 for nothing).
    microseconds Pass(microseconds work, microseconds eventAfter = microseconds(0)) {
        now_ += work;
        eventAfter_ = eventAfter;
        const size_t before = waits_.size();
        pacer_.WaitForNextFrame();
        // A pass that did not call the wait function gives 0.
        return waits_.size() > before ? waits_.back() : microseconds(0);
    }

  private:
    FramePacer::Clock::time_point now_{};
    microseconds eventAfter_{0};
    std::vector<microseconds> waits_;
    // Declared last so the clock and wait list it reads through this already exist when it is
    // built.
    FramePacer pacer_;
};

TEST(FramePacerTest, WaitsOutTheRestOfEachFrame) {
    constexpr microseconds kPeriod = FramePacer::kFramePeriod;
    struct Step {
        const char* what;
        microseconds work;
        microseconds eventAfter;
        microseconds expectedWait;
    };
    // The event step asks for a full period but the clock moves only 5000 us, so the next idle
    // pass waits the period less 5000 to reach the same frame boundary. After a 5-period pass no
    // catch-up waits are made and the next idle pass starts a fresh full period.
    const Step steps[] = {
        {"the first pass sets the rhythm", microseconds(1000), {}, microseconds(0)},
        {"a short pass waits the rest", microseconds(1000), {}, kPeriod - microseconds(1000)},
        {"an idle pass waits a whole frame", microseconds(0), {}, kPeriod},
        {"an event ends the wait early", microseconds(0), microseconds(5000), kPeriod},
        {"the pass after the event waits only until the same frame",
         microseconds(0),
         {},
         kPeriod - microseconds(5000)},
        {"a pass that waited for the display's refresh waits no more",
         kPeriod,
         {},
         microseconds(0)},
        {"a long pass does not make up the missed frames", 5 * kPeriod, {}, microseconds(0)},
        {"after it the rhythm starts again", microseconds(0), {}, kPeriod},
    };
    PacedLoop loop;
    for (const Step& s : steps) {
        EXPECT_EQ(loop.Pass(s.work, s.eventAfter).count(), s.expectedWait.count()) << s.what;
    }
}

}  // namespace
}  // namespace vosk
