// The game clock, driven by hand: period choice, units from periods, up-counters, saturating
// down-counters, restarts, and counters shared between threads.
#include "core/TickClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vosk {
namespace {

std::vector<std::atomic<u32>*> UpCounters(TickClock& c) {
    return {&c.effectTicks,   &c.panelModeTicks,   &c.finderTicks,    &c.rotateBgTicks,
            &c.rotateFgTicks, &c.scriptTimerTicks, &c.bgmTicks,       &c.gameMenuTicks,
            &c.panelTicks,    &c.textTicks,        &c.transitionTicks};
}

std::vector<std::atomic<u32>*> DownCounters(TickClock& c) {
    return {&c.waitCountdown, &c.messageCountdown, &c.idleCountdown};
}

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
    ASSERT_EQ(clock->GetPeriod(), 10u);
    EXPECT_EQ(clock->msPerTick, 10.0);
    for (auto* down : DownCounters(*clock)) *down = 5;
    clock->OnTick();
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 2u);
    EXPECT_EQ(clock->totalTicks, 2u);
    EXPECT_EQ(clock->totalTicks2, 2u);
    for (auto* up : UpCounters(*clock)) EXPECT_EQ(*up, 2u);
    for (auto* down : DownCounters(*clock)) EXPECT_EQ(*down, 3u);
}

// A 15 ms period: one unit with 5 ms left over, then two units.
TEST(TickClock, LeftoverMillisecondsCarryToTheNextCallback) {
    auto clock = ManualClock(15);
    ASSERT_EQ(clock->GetPeriod(), 15u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 1u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 3u);
    EXPECT_EQ(clock->textTicks, 3u);
}

TEST(TickClock, DownCountersStopAtZero) {
    auto clock = ManualClock(50);  // five units per callback
    clock->waitCountdown = 3;
    clock->messageCountdown = 5;
    clock->idleCountdown = TickClock::kIdleUnits;
    clock->OnTick();
    EXPECT_EQ(clock->waitCountdown, 0u);
    EXPECT_EQ(clock->messageCountdown, 0u);
    EXPECT_EQ(clock->idleCountdown, TickClock::kIdleUnits - 5);
    clock->OnTick();
    EXPECT_EQ(clock->waitCountdown, 0u);
}

TEST(TickClock, UpCountersWrapAt32Bits) {
    auto clock = ManualClock(20);
    clock->effectTicks = 0xFFFFFFFFu;
    clock->OnTick();
    EXPECT_EQ(clock->effectTicks, 1u);
}

TEST(TickClock, RestartZeroesAllButGameTicks) {
    auto clock = ManualClock(30);
    clock->idleCountdown = 100;
    clock->OnTick();
    clock->OnTick();
    ASSERT_EQ(clock->gameTicks, 6u);
    clock->Start();
    EXPECT_EQ(clock->gameTicks, 6u);
    EXPECT_EQ(clock->totalTicks, 0u);
    EXPECT_EQ(clock->totalTicks2, 0u);
    for (auto* up : UpCounters(*clock)) EXPECT_EQ(*up, 0u);
    for (auto* down : DownCounters(*clock)) EXPECT_EQ(*down, 0u);
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 9u);
    EXPECT_EQ(clock->effectTicks, 3u);
}

TEST(TickClock, StoppedClockKeepsItsCounters) {
    auto clock = ManualClock(10);
    clock->OnTick();
    clock->Stop();
    EXPECT_FALSE(clock->IsActive());
    clock->OnTick();
    EXPECT_EQ(clock->gameTicks, 1u);
    EXPECT_EQ(clock->effectTicks, 1u);
}

TEST(TickClock, LockedSettersStoreTheirCounter) {
    auto clock = ManualClock(10);
    clock->OnTick();
    clock->SetMessageCountdown(7);
    clock->SetWaitCountdown(8);
    clock->ResetBgmTicks();
    clock->SetScriptTimerTicks(11);
    clock->SetRotateFgTicks(12);
    clock->SetRotateBgTicks(13);
    clock->SetFinderTicks(14);
    clock->SetPanelModeTicks(15);
    clock->SetEffectTicks(16);
    clock->SetTotalTicks(17);
    EXPECT_EQ(clock->messageCountdown, 7u);
    EXPECT_EQ(clock->waitCountdown, 8u);
    EXPECT_EQ(clock->bgmTicks, 0u);
    EXPECT_EQ(clock->scriptTimerTicks, 11u);
    EXPECT_EQ(clock->rotateFgTicks, 12u);
    EXPECT_EQ(clock->rotateBgTicks, 13u);
    EXPECT_EQ(clock->finderTicks, 14u);
    EXPECT_EQ(clock->panelModeTicks, 15u);
    EXPECT_EQ(clock->effectTicks, 16u);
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
    clock->waitCountdown = 1000000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) clock->OnTick();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(clock->gameTicks, 40000u);
    EXPECT_EQ(clock->transitionTicks, 40000u);
    EXPECT_EQ(clock->waitCountdown, 1000000u - 40000u);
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

TEST(TickClock, ProcessClockIsOne) {
    EXPECT_EQ(&GetTickClock(), &GetTickClock());
}

}  // namespace
}  // namespace vosk
