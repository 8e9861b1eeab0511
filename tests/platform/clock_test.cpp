/*
 * Tests the virtual clock. It starts at a given Unix time, counts microseconds from zero and moves
 * only through clock_advance_us. BIOS ticks, rt_time and the DOS date and time are all derived
 * from it.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/run_time.h"

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
    clock_use_virtual(820454400);  // 1996-01-01 00:00:00 UTC
    EXPECT_EQ(clock_now_us(), 0u);
    EXPECT_EQ(clock_now_us(), 0u);
    clock_advance_us(2500000);
    EXPECT_EQ(clock_now_us(), 2500000u);
    // 2.5 s after the start is cut down to 2 whole seconds.
    EXPECT_EQ(clock_epoch_seconds(), 820454402);
    EXPECT_EQ(rt_time(), 820454402);
}

TEST(Clock, BiosTicksRunAt18Point2HzFromMidnight) {
    clock_use_virtual(820454400);
    // The start time is exactly midnight UTC, so no ticks have passed yet.
    EXPECT_EQ(GfxGetBiosTicks(), 0u);
    clock_advance_us(1000000);
    EXPECT_EQ(GfxGetBiosTicks(), 18u);  // 18.2065 ticks a second
    clock_advance_us(3599 * 1000000ull);
    // 3600 s at 18.2065 ticks a second is 65543.4, which is cut down to 65543.
    EXPECT_EQ(GfxGetBiosTicks(), 65543u);  // one hour
}

TEST(Clock, DateAndTimeOfTheVirtualClock) {
    clock_use_virtual(820454400 + 13 * 3600 + 5 * 60 + 9);
    clock_advance_us(250000);
    DosDateTime now = dos_get_date_time();
    EXPECT_EQ(now.year, 1996);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.hour, 13);
    EXPECT_EQ(now.minute, 5);
    EXPECT_EQ(now.second, 9);
    // The 250000 µs added give 25 hundredths.
    EXPECT_EQ(now.hundredths, 25);
}
