// How often the first patient's operation meets a monster. Its operation
// file on the demo drive gives a chance of 0 a roll, yet a roll's draw of
// 0..100 lets a monster through at 0: one roll in 101. The city's tick
// raises a roll every 700 ticks, ten seconds of the clock, while the
// streets are in view. So within N minutes in the streets at least one
// monster comes with the chance 1 - (100/101)^(6N), and 6N/101 come on
// average. The figures are printed, and held against those the docs give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/career/patients.h"
#include "game/screen/tick.h"
#include "game/shell/operation_config.h"
#include "game/world/monsters/monsters.h"
#include "platform/run_time.h"
#include "tests/game/world/monster_city.h"

namespace {

class MonsterRollsTest : public MonsterCityTest {
protected:
    // The first patient's operation as its file on the demo drive gives it.
    static void load_first_patient() {
        load_operation_config(0);
        g_clock_stopped = 0;
        g_game_mode = kGameModeCity;
        g_spawn_roll_due = 0;
    }
};

}  // namespace

TEST_F(MonsterRollsTest, TheFirstPatientsClockHasARollEveryTenSecondsAndItsChanceIsZero) {
    load_first_patient();
    EXPECT_FLOAT_EQ(g_operation_config.monster_probability, 0.0f);
    EXPECT_EQ(g_operation_config.max_time, 1200);
    ASSERT_EQ(g_operation_config.time_left, 1200);
    // The whole clock run down in the streets, tick by tick; the tick count
    // is put back after, for the tests that follow in this program.
    const int32_t tick_count = g_tick_count;
    int rolls = 0, ticks = 0;
    while (g_operation_config.time_left > 0 && ticks < 100000) {
        tick_city();
        ++ticks;
        if (g_spawn_roll_due) {
            ++rolls;
            g_spawn_roll_due = 0;
        }
    }
    g_tick_count = tick_count;
    EXPECT_EQ(g_operation_config.time_left, 0);
    EXPECT_EQ(rolls, 120);
}

TEST_F(MonsterRollsTest, AFirstOperationMeetsAMonsterInOneRollOf101) {
    load_first_patient();
    // Operations seeded as the city is on each of 5,000 days; every
    // roll of the clock's 1200 s is made, and a monster that comes is taken
    // away again (it strikes or is shot long before the next one).
    constexpr int kOperations = 5000;
    constexpr int kRolls = 120;
    constexpr int kMinutes[3] = {5, 10, 20};
    int met[3] = {}, monsters[3] = {};
    for (int day = 0; day < kOperations; ++day) {
        rt_srand(static_cast<uint32_t>(820454400 + 86400 * day));
        bool first[3] = {true, true, true};
        for (int roll = 1; roll <= kRolls; ++roll) {
            g_spawn_roll_due = 1;
            roll_for_monster();
            ASSERT_EQ(g_spawn_roll_due, 0);
            if (g_monsters_alive == 0) continue;
            remove_monsters();
            for (int i = 0; i < 3; ++i) {
                if (roll * 10 > kMinutes[i] * 60) continue;
                ++monsters[i];
                if (first[i]) ++met[i];
                first[i] = false;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int rolls = kMinutes[i] * 6;
        const double want_share = 1.0 - std::pow(100.0 / 101.0, rolls), want_mean = rolls / 101.0;
        const double share = static_cast<double>(met[i]) / kOperations, mean = static_cast<double>(monsters[i]) / kOperations;
        std::printf("first %2d min in the streets (%3d rolls): at least one monster in %.1f %% of %d operations "
                    "(reckoned %.1f %%), %.2f an operation (reckoned %.2f)\n",
                    kMinutes[i], rolls, 100.0 * share, kOperations, 100.0 * want_share, mean, want_mean);
        // About three standard deviations of 5,000 operations.
        EXPECT_NEAR(share, want_share, 0.02) << kMinutes[i] << " min";
        EXPECT_NEAR(mean, want_mean, 0.05) << kMinutes[i] << " min";
    }
}
