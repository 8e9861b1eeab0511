#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

int g_calls = 0;
void count_call() { ++g_calls; }

int g_nested_polls = 0;
void poll_inside() {
    ++g_nested_polls;
    platform_poll();  // must not run callbacks again
}

int g_switches = 0;
void other_callback() { ++g_switches; }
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

TEST_F(TimerTest, APollFromInsideTheCallbackRunsNothing) {
    timer_set_callback(poll_inside, 17045);
    run_for_ms(1000);
    EXPECT_EQ(g_nested_polls, 70);
}

TEST_F(TimerTest, ACallbackThatReplacesItselfHandsOverFromNow) {
    timer_set_callback(switch_callback, 17045);
    run_for_ms(1000);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_switches, 68);  // counted from the switch, 15 ms in
    run_for_ms(1000);
    EXPECT_EQ(g_switches, 138);
}

TEST_F(TimerTest, IdleAdvancesTheVirtualClockAMillisecond) {
    timer_set_callback(count_call, 17045);
    for (int i = 0; i < 1000; ++i) platform_idle();
    EXPECT_EQ(clock_now_us(), 1000000u);
    EXPECT_EQ(g_calls, 70);
}
