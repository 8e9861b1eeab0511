#include "game/shell/utility.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/run_time.h"

TEST(Utility, RandomIntRanges) {
    rt_srand(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int r = random_int(6, 9);
        ASSERT_GE(r, 6);
        ASSERT_LE(r, 9);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(random_int(5, 5), 5);

    // Reversed bounds give b and draw nothing.
    rt_srand(1);
    EXPECT_EQ(random_int(9, 6), 6);
    EXPECT_EQ(rt_rand(), 16838);

    rt_srand(1);
    EXPECT_EQ(random_int(0, 99), 16838 % 100);
}

TEST(Utility, RangeTestsIncludeBothBounds) {
    EXPECT_EQ(is_in_range(1.0, 1.0, 2.0), 1);
    EXPECT_EQ(is_in_range(2.0, 1.0, 2.0), 1);
    EXPECT_EQ(is_in_range(2.0000001, 1.0, 2.0), 0);
    EXPECT_EQ(is_point_in_rect(0, 5, 0, 10, 5, 6), 1);
    EXPECT_EQ(is_point_in_rect(11, 5, 0, 10, 5, 6), 0);
    EXPECT_EQ(is_point_in_rect(5, 4.9, 0, 10, 5, 6), 0);
}

TEST(Utility, RoundingGoesUpAtHalves) {
    EXPECT_EQ(round_to_decimals(2.5, 0), 3.0);
    EXPECT_EQ(round_to_decimals(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(round_to_decimals(0.1256, 3), 0.126);
    EXPECT_EQ(round_to_decimals(7.6, -2), 8.0);
}

TEST(Utility, AnglesUseTheGamesFullTurn) {
    EXPECT_EQ(atan2_deg(1, 0), 0.0);
    EXPECT_NEAR(atan2_deg(0, 1), 90.0000000026, 1e-10);
    EXPECT_NE(atan2_deg(0, 1), 90.0);
    EXPECT_NEAR(atan2_deg(-1, 0), 180.000000005, 1e-9);
    EXPECT_NEAR(cos_deg(90), 4.5e-11, 1e-11);
    EXPECT_NEAR(sin_deg(30), 0.5, 1e-9);
}

TEST(Utility, MinAndMax) {
    EXPECT_EQ(min_int(3, -4), -4);
    EXPECT_EQ(max_int(3, -4), 3);
    EXPECT_EQ(min3_int(3, 1, 2), 1);
    EXPECT_EQ(max3_int(3, 9, 2), 9);
}
