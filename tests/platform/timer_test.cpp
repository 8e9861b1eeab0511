/*
 * Checks the emulated periodic timer, driven by platform_poll against the virtual clock. A divisor
 * of 17045 gives about 70 calls a second, and one poll runs every period passed, up to
 * kTimerMaxCatchUp. It also checks platform_idle_wait_us, which weighs the next period, times
 * asked through platform_wake_by and a changed screen.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/vga_screen.h"

namespace {

// These are the counters the callbacks below share; SetUp zeroes them for each test.
int g_calls = 0;
void count_call() { ++g_calls; }

int g_nested_polls = 0;
void poll_inside() {
    ++g_nested_polls;
    platform_poll();  // must not run callbacks again
}

int g_switches = 0;
void other_callback() { ++g_switches; }
// Replaces itself on its first call, so later periods go to other_callback.
void switch_callback() {
    ++g_calls;
    timer_set_callback(other_callback, 17045);
}

// Time passing with the pump polled every millisecond.
void run_for_ms(int ms) {
    for (int i = 0; i < ms; ++i) {
        clock_advance_us(1000);
        platform_poll();
    }
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);
        g_calls = 0;
        g_nested_polls = 0;
        g_switches = 0;
        timer_install();
    }
    void TearDown() override { timer_remove(); }
};

}  // namespace

// 1000 ms holds 70 whole periods of 14,285 us (999,950 us); the 71st would fall at 1,014,235 us.
TEST_F(TimerTest, SeventyHertzFromDivisor17045) {
    timer_set_callback(count_call, 17045);
    run_for_ms(1000);
    EXPECT_EQ(g_calls, 70);
}

TEST_F(TimerTest, OnePollRunsEveryElapsedPeriodUpToTheCatchUpBound) {
    timer_set_callback(count_call, 17045);
    clock_advance_us(100000);  // 7 periods
    platform_poll();
    EXPECT_EQ(g_calls, 7);
    clock_advance_us(10000000);  // a 10 s stall
    platform_poll();
    // Of the roughly 700 periods missed in the stall, only kTimerMaxCatchUp run in the poll that
    // follows.
    EXPECT_EQ(g_calls, 7 + kTimerMaxCatchUp);
    // The dropped periods are gone: time counts again from the stall's end.
    run_for_ms(1000);
    EXPECT_EQ(g_calls, 7 + kTimerMaxCatchUp + 70);
}

TEST_F(TimerTest, NoCallbackWithoutTheTimerOrAfterItsRemoval) {
    timer_remove();
    timer_set_callback(count_call, 17045);
    clock_advance_us(1000000);
    platform_poll();
    EXPECT_EQ(g_calls, 0);
}

// The nested platform_poll runs no callback, so the count stays at one per period.
TEST_F(TimerTest, APollFromInsideTheCallbackRunsNothing) {
    timer_set_callback(poll_inside, 17045);
    run_for_ms(1000);
    EXPECT_EQ(g_nested_polls, 70);
}

// The first period is seen at the 15 ms poll, and the new callback counts from there. 68 periods
// fit in the remaining 985 ms (971,380 us), while a 69th would need 985,665 us. After another
// second, 1985 ms hold 138 periods.
TEST_F(TimerTest, ACallbackThatReplacesItselfHandsOverFromNow) {
    timer_set_callback(switch_callback, 17045);
    run_for_ms(1000);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_switches, 68);  // counted from the switch, 15 ms in
    run_for_ms(1000);
    EXPECT_EQ(g_switches, 138);
}

// Each platform_idle moves the clock 1 ms and runs due periods, so 1000 calls make one second and
// 70 calls.
TEST_F(TimerTest, IdleAdvancesTheVirtualClockAMillisecond) {
    timer_set_callback(count_call, 17045);
    for (int i = 0; i < 1000; ++i) platform_idle();
    EXPECT_EQ(clock_now_us(), 1000000u);
    EXPECT_EQ(g_calls, 70);
}

// The idle wait on the host clock sleeps until the next thing is due; the
// virtual clock stands in for it here.
TEST_F(TimerTest, TheIdleWaitLastsUntilTheNextPeriodOrTheEarliestTimeAskedFor) {
    const uint64_t period = 17045ull * 1000000 / kTimerInputHz;  // 14,285 us
    struct Case {
        const char* what;
        bool callback;
        uint64_t into_us;   // time passed since the callback was set
        int64_t ask_in_us;  // a time asked for, from then; -1 none
        uint64_t wait_us;
    };
    const Case cases[] = {
        {"nothing due: the longest wait", false, 0, -1, kIdleLongestWaitUs},
        {"the first period", true, 0, -1, period},
        {"part of the first period gone", true, 5000, -1, period - 5000},
        {"an asked time before the period", true, 5000, 3000, 3000},
        {"an asked time after the period", true, 5000, 12000, period - 5000},
        {"an asked time past already", true, 5000, 0, 0},
        {"an asked time beyond the longest wait", false, 0, 30000, kIdleLongestWaitUs},
        {"a period overdue, not yet run", true, period + 10, -1, 0},
    };
    // Each case restarts the clock, and the poll clears any time asked in the previous case. The
    // wait is the smallest of the time left in the period, an asked time and kIdleLongestWaitUs,
    // and never below zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock_use_virtual(820454400);
        platform_poll();
        if (c.callback) timer_set_callback(count_call, 17045);
        else timer_clear_callback();
        clock_advance_us(c.into_us);
        if (c.ask_in_us >= 0) platform_wake_by(clock_now_us() + static_cast<uint64_t>(c.ask_in_us));
        EXPECT_EQ(platform_idle_wait_us(), c.wait_us);
    }
}

// After the 2 ms poll the asked time is gone, so the wait is the period less 2000: 12,285 us. At
// 22 ms the first period is overdue and the wait is 0 until a poll runs it. The next period then
// falls at 28,570 us, leaving 6,570 us.
TEST_F(TimerTest, APollForgetsTheTimesAskedAndRunsWhatWasDue) {
    timer_set_callback(count_call, 17045);
    platform_poll();
    platform_wake_by(2000);
    EXPECT_EQ(platform_idle_wait_us(), 2000u);
    clock_advance_us(2000);
    platform_poll();
    EXPECT_EQ(platform_idle_wait_us(), 17045ull * 1000000 / kTimerInputHz - 2000);
    clock_advance_us(20000);  // past the first period
    EXPECT_EQ(platform_idle_wait_us(), 0u);
    platform_poll();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(platform_idle_wait_us(), 2 * 17045ull * 1000000 / kTimerInputHz - 22000);
}

TEST_F(TimerTest, AScreenChangedSinceTheLastPollIsShownBeforeAnyWait) {
    timer_set_callback(count_call, 17045);
    vga_reset();
    vga_set_mode(VgaMode::k320x200);
    platform_poll();
    EXPECT_GT(platform_idle_wait_us(), 0u);
    // A screen region marked dirty makes the wait 0 until a poll shows it; after that the usual
    // wait returns.
    vga_mark_dirty(0, 0, 8, 8);
    EXPECT_EQ(platform_idle_wait_us(), 0u);
    platform_poll();
    EXPECT_GT(platform_idle_wait_us(), 0u);
    vga_reset();
}
