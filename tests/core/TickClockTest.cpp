// The game clock, driven by hand: period choice, units from periods, up-counters, saturating
// down-counters (its own and those a part lists with it), restarts, and counters shared between
// threads.
#include "core/TickClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vosk {
namespace {

// Counters a part keeps of its own, listed with a clock.
struct PartCounters {
    explicit PartCounters(TickClock& clock)
        : listing(clock, {&up[0], &up[1], &up[2]}, {&down[0], &down[1], &down[2]}) {}
    std::vector<std::atomic<u32>*> Up() { return {&up[0], &up[1], &up[2]}; }
    std::vector<std::atomic<u32>*> Down() { return {&down[0], &down[1], &down[2]}; }
    std::atomic<u32> up[3] = {};
    std::atomic<u32> down[3] = {};
    TickCounterSet listing;
};

// A manual clock whose every callback is `periodMs` milliseconds.
std::unique_ptr<TickClock> ManualClock(u32 periodMs) {
    auto clock =
        std::make_unique<TickClock>(TickClock::Drive::Manual, TickTimerCaps{periodMs, 1000000});
    clock->Start();
    return clock;
}

TEST(TickClock, PeriodFromTheTimerLimits) {
    struct Case {
        TickTimerCaps caps;
        u32 period;
    };
    const Case cases[] = {
        {{1, 1000000}, 10}, {{15, 1000000}, 15}, {{10, 10}, 10}, {{1, 5}, 5},
        {{20, 20}, 20},     {{30, 20}, 20},      {{0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickClock::ChoosePeriod(c.caps), c.period)
            << c.caps.minPeriod << ".." << c.caps.maxPeriod;
    }
}

TEST(TickClock, StartsStoppedAndWithoutAPeriodStaysStopped) {
    TickClock clock(TickClock::Drive::Manual);
    EXPECT_FALSE(clock.IsActive());
    clock.OnTick();
    EXPECT_EQ(clock.gameTicks, 0u);

    TickClock broken(TickClock::Drive::Timer, TickTimerCaps{0, 0});
    broken.Start();
    EXPECT_FALSE(broken.IsActive());
}

TEST(TickClock, TenMillisecondPeriodAdvancesEveryCounterByOne) {
    auto clock = ManualClock(1);
    PartCounters part(*clock);
    ASSERT_EQ(clock->GetPeriod(), 10u);
    EXPECT_EQ(clock->msPerTick, 10.0);
    for (auto* down : part.Down()) *down = 5;
    clock->OnTick();
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 2u);
    EXPECT_EQ(clock->totalTicks, 2u);
    EXPECT_EQ(clock->totalTicks2, 2u);
    for (auto* up : part.Up()) EXPECT_EQ(*up, 2u);
    for (auto* down : part.Down()) EXPECT_EQ(*down, 3u);
}

// A 15 ms period: one unit with 5 ms left over, then two units.
TEST(TickClock, LeftoverMillisecondsCarryToTheNextCallback) {
    auto clock = ManualClock(15);
    PartCounters part(*clock);
    ASSERT_EQ(clock->GetPeriod(), 15u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 1u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 3u);
    EXPECT_EQ(part.up[2], 3u);
}

TEST(TickClock, DownCountersStopAtZero) {
    auto clock = ManualClock(50);  // five units per callback
    PartCounters part(*clock);
    part.down[0] = 3;
    part.down[1] = 5;
    part.down[2] = 300;
    clock->OnTick();
    EXPECT_EQ(part.down[0], 0u);
    EXPECT_EQ(part.down[1], 0u);
    EXPECT_EQ(part.down[2], 295u);
    clock->OnTick();
    EXPECT_EQ(part.down[0], 0u);
}

TEST(TickClock, UpCountersWrapAt32Bits) {
    auto clock = ManualClock(20);
    PartCounters part(*clock);
    part.up[0] = 0xFFFFFFFFu;
    clock->OnTick();
    EXPECT_EQ(part.up[0], 1u);
}

TEST(TickClock, RestartZeroesAllButGameTicks) {
    auto clock = ManualClock(30);
    PartCounters part(*clock);
    part.down[2] = 100;
    clock->OnTick();
    clock->OnTick();
    ASSERT_EQ(clock->gameTicks, 6u);
    clock->Start();
    EXPECT_EQ(clock->gameTicks, 6u);
    EXPECT_EQ(clock->totalTicks, 0u);
    EXPECT_EQ(clock->totalTicks2, 0u);
    for (auto* up : part.Up()) EXPECT_EQ(*up, 0u);
    for (auto* down : part.Down()) EXPECT_EQ(*down, 0u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 9u);
    EXPECT_EQ(part.up[0], 3u);
}

TEST(TickClock, StoppedClockKeepsItsCounters) {
    auto clock = ManualClock(10);
    PartCounters part(*clock);
    clock->OnTick();
    clock->Stop();
    EXPECT_FALSE(clock->IsActive());
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 1u);
    EXPECT_EQ(part.up[0], 1u);
}

TEST(TickClock, LockedSettersStoreTheirCounter) {
    auto clock = ManualClock(10);
    PartCounters part(*clock);
    clock->OnTick();
    clock->StoreLocked(part.up[0], 0);
    clock->StoreLocked(part.up[1], 11);
    clock->StoreLocked(part.down[0], 8);
    clock->SetTotalTicks(17);
    EXPECT_EQ(part.up[0], 0u);
    EXPECT_EQ(part.up[1], 11u);
    EXPECT_EQ(part.down[0], 8u);
    EXPECT_EQ(clock->totalTicks, 17u);
    // The clock's own lock is free again and can be taken by the script timer's store.
    std::lock_guard<std::mutex> guard(clock->Lock());
}

// A down-count racing with additions from another thread loses neither. The counter starts
// high enough that it can never reach zero, so every subtraction must count in full.
TEST(TickClock, SaturatingSubtractLosesNoConcurrentUpdate) {
    constexpr u32 kRounds = 200000;
    std::atomic<u32> counter{kRounds};
    std::thread adder([&] {
        for (u32 i = 0; i < kRounds; ++i) counter.fetch_add(2);
    });
    std::thread subtractor([&] {
        for (u32 i = 0; i < kRounds; ++i) SaturatingSubtract(counter, 1);
    });
    adder.join();
    subtractor.join();
    EXPECT_EQ(counter, 2 * kRounds);
}

TEST(TickClock, SaturatingSubtractStopsAtZeroUnderContention) {
    std::atomic<u32> counter{5000};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) SaturatingSubtract(counter, 1);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 0u);
}

TEST(TickClock, CallbacksFromManyThreadsAreAllCounted) {
    auto clock = ManualClock(10);
    PartCounters part(*clock);
    part.down[0] = 1000000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) clock->OnTick();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(clock->gameTicks, 40000u);
    EXPECT_EQ(part.up[1], 40000u);
    EXPECT_EQ(part.down[0], 1000000u - 40000u);
}

TEST(TickClock, TimerThreadStartsAndJoins) {
    TickClock clock(TickClock::Drive::Timer);
    clock.Start();
    EXPECT_TRUE(clock.IsActive());
    EXPECT_EQ(clock.GetPeriod(), 10u);
    clock.Start();  // a restart replaces the thread
    EXPECT_TRUE(clock.IsActive());
    clock.SetDrive(TickClock::Drive::Manual);
    EXPECT_FALSE(clock.IsActive());
    clock.Start();
    EXPECT_TRUE(clock.IsActive());
    EXPECT_EQ(clock.GetDrive(), TickClock::Drive::Manual);
}

// The main loop's catch-up counts whole units of the time that really passed, so counters never
// run ahead of the monotonic clock, and a manual clock ignores it.
TEST(TickClock, CatchUpCountsTheUnitsThatPassed) {
    TickClock clock(TickClock::Drive::Timer);
    const auto started = std::chrono::steady_clock::now();
    clock.Start();
    const u32 before = clock.gameTicks;
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    clock.CatchUp();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const u32 advanced = clock.gameTicks - before;
    EXPECT_GE(advanced, 3u);
    EXPECT_LE(advanced, static_cast<u32>(elapsed.count() / TickClock::kUnitMs));
    clock.Stop();

    auto manual = ManualClock(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manual->CatchUp();
    EXPECT_EQ(manual->gameTicks, 0u);
}

// Held, the clock moves only as far as it is told, and let go it does not replay the time it
// stood still.
TEST(TickClock, AHeldClockMovesOnlyByAdvanceAndDoesNotCatchUpAfterwards) {
    TickClock clock(TickClock::Drive::Timer);
    clock.Start();
    clock.SetHeld(true);
    ASSERT_TRUE(clock.IsHeld());
    const u32 before = clock.gameTicks;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the timer's backstop fires
    clock.CatchUp();
    EXPECT_EQ(clock.gameTicks, before);
    clock.Advance(7);
    EXPECT_EQ(clock.gameTicks, before + 7);
    const auto released = std::chrono::steady_clock::now();
    clock.SetHeld(false);
    clock.CatchUp();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - released);
    EXPECT_LE(clock.gameTicks - before, 7u + static_cast<u32>(since.count() / TickClock::kUnitMs))
        << "the held time is not replayed";
    clock.Stop();
}

// A part's counters are advanced only while it keeps them listed; listing and unlisting while
// the timer thread ticks is safe.
TEST(TickClock, ListedCountersFollowTheClockOnlyWhileListed) {
    auto clock = ManualClock(10);
    std::atomic<u32> kept{0};
    {
        TickCounterSet listing(*clock, {&kept}, {});
        clock->OnTick();
        EXPECT_EQ(kept, 1u);
    }
    clock->OnTick();
    EXPECT_EQ(kept, 1u) << "unlisted counters stay as they were";

    TickClock timed;
    timed.Start();
    for (int i = 0; i < 200; ++i) {
        PartCounters part(timed);
        timed.CatchUp();
    }
    timed.Stop();
}

TEST(TickClock, ProcessClockIsOne) {
    EXPECT_EQ(&GetTickClock(), &GetTickClock());
}

}  // namespace
}  // namespace vosk
