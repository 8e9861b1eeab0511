/*
 * Tests the tick handlers, which turn a steady call rate into work flags for the frame loop. Each
 * call of tick_city or tick_laboratory adds one to g_tick_count and, depending on g_game_mode,
 * g_clock_stopped and g_tick_guard, raises due flags, counts down the operation's time_left and
 * steps the proximity countdown. All of this state is global, so SetUp zeroes it before every
 * test. run calls a handler directly n times. The pump test instead puts the handler on the timer
 * and idles the virtual clock for one second.
 */
#include "game/screen/tick.h"

#include <gtest/gtest.h>

#include <string>

#include "game/career/patients.h"
#include "game/screen/panels_2d.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

// The flags tick_city raises, kept as pointers so that SetUp can zero them and a test can check
// them all in one loop.
int16_t* const kCityFlags[] = {&g_shot_step_due, &g_hit_step_due, &g_eeg_panel_due, &g_brain_frame_due,
                               &g_blink_due,     &g_proximity_panel_due, &g_compass_due, &g_spawn_roll_due};

class TickTest : public testing::Test {
protected:
    void SetUp() override {
        reset_platform();
        g_tick_count = 0;
        g_tick_guard = 0;
        for (int16_t* flag : kCityFlags) *flag = 0;
        for (int16_t& flag : g_agent_blink_due) flag = 0;
        g_door_open_step_due = g_door_close_step_due = g_texture_frame_due = 0;
        g_proximity_countdown = 0;
        g_clock_stopped = 0;
        // With a non-zero film frame count tick_city may raise g_brain_frame_due;
        // StoppedClockGuardAndBrainSwitch sets it to 0 to show that the flag then stays down.
        g_brain_film_frames = 1;
        g_game_mode = kGameModeCity;
        g_operation_config.time_left = 1000;
    }
    void run(void (*tick)(), int n) {
        for (int i = 0; i < n; ++i) tick();
    }
};

TEST_F(TickTest, CityFlagsRiseAtTheirPeriodsAndTheClockCountsSeconds) {
    g_proximity_countdown = 2;
    // At 70 ticks a second, 69 ticks is one short of the first second. The flags with shorter
    // periods have already risen, while the compass, the clock and the countdown have not.
    run(tick_city, 69);
    EXPECT_EQ(g_compass_due, 0);
    EXPECT_EQ(g_operation_config.time_left, 1000);
    EXPECT_EQ(g_shot_step_due, 1);
    EXPECT_EQ(g_eeg_panel_due, 1);
    EXPECT_EQ(g_blink_due, 1);
    EXPECT_EQ(g_agent_blink_due[9], 1);
    run(tick_city, 1);
    EXPECT_EQ(g_compass_due, 1);
    EXPECT_EQ(g_proximity_panel_due, 1);
    EXPECT_EQ(g_operation_config.time_left, 999);
    EXPECT_EQ(g_proximity_countdown, 1);
    // Ticks 71 to 210 complete seconds two and three. time_left reaches 997, and the countdown,
    // started at 2, reaches 0 and stays there.
    run(tick_city, 140);
    EXPECT_EQ(g_proximity_countdown, 0);  // stops at 0
    EXPECT_EQ(g_operation_config.time_left, 997);
    EXPECT_EQ(g_spawn_roll_due, 0);
    // The spawn roll first rises at tick 700, ten seconds in.
    run(tick_city, 490);
    EXPECT_EQ(g_spawn_roll_due, 1);
    EXPECT_EQ(g_tick_count, 700);
}

TEST_F(TickTest, APausedGameKeepsCountingButRaisesNothingAndTheClockStands) {
    g_game_mode = kGameModePaused;
    run(tick_city, 700);
    EXPECT_EQ(g_tick_count, 700);
    for (int16_t* flag : kCityFlags) EXPECT_EQ(*flag, 0);
    EXPECT_EQ(g_operation_config.time_left, 1000);

    // Leaving pause for the rooms, tick_laboratory raises its door and texture flags within 8
    // ticks.
    g_game_mode = kGameModeRooms;
    run(tick_laboratory, 8);
    EXPECT_EQ(g_door_open_step_due, 1);
    EXPECT_EQ(g_texture_frame_due, 1);
}

TEST_F(TickTest, StoppedClockGuardAndBrainSwitch) {
    g_clock_stopped = 1;
    g_brain_film_frames = 0;
    run(tick_city, 70);
    EXPECT_EQ(g_operation_config.time_left, 1000);
    EXPECT_EQ(g_eeg_panel_due, 1);
    EXPECT_EQ(g_brain_frame_due, 0);

    // A tick that finds the guard set only counts.
    for (int16_t* flag : kCityFlags) *flag = 0;
    g_clock_stopped = 0;
    g_tick_guard = 1;
    // With the guard set, the count still goes from 70 to 140, but neither a once-a-second flag
    // nor the clock moves.
    run(tick_city, 70);
    EXPECT_EQ(g_tick_count, 140);
    EXPECT_EQ(g_compass_due, 0);
    EXPECT_EQ(g_operation_config.time_left, 1000);
}

TEST_F(TickTest, APendingFlagIsNotQueuedAgain) {
    run(tick_city, 70);
    // A flag that is still non-zero when its period comes round is left as it is, not set back to
    // 1.
    g_compass_due = 5;  // work not yet done: whatever the consumer left stays
    run(tick_city, 70);
    EXPECT_EQ(g_compass_due, 5);
}

TEST_F(TickTest, ThePumpRunsSeventyTicksASecondAndIdleDoesNotCount) {
    timer_set_callback(tick_title, kTickDivisor);
    uint64_t end = clock_now_us() + 1000000;
    while (clock_now_us() < end) platform_idle();
    EXPECT_EQ(g_tick_count, 70);
    timer_set_callback(tick_idle, kTickDivisor);
    end = clock_now_us() + 1000000;
    while (clock_now_us() < end) platform_idle();
    EXPECT_EQ(g_tick_count, 70);
    timer_clear_callback();
}

}  // namespace

namespace {

std::string g_world_ticks;

// Two ticks in the city give "amam": agents before monsters each time. Every other mode, and
// tick_laboratory, adds nothing.
TEST_F(TickTest, TheWorldsTickPartsRunInTheCityOnlyAgentsFirst) {
    g_tick_idea_agents = [] { g_world_ticks += "a"; };
    g_tick_monsters = [] { g_world_ticks += "m"; };
    g_world_ticks.clear();
    run(tick_city, 2);
    for (int32_t mode : {kGameModeRooms, kGameModeIdeasScreen, kGameModeMapScreen, kGameModePaused}) {
        g_game_mode = mode;
        run(tick_city, 1);
    }
    g_game_mode = kGameModeCity;
    run(tick_laboratory, 1);
    EXPECT_EQ(g_world_ticks, "amam");
    // The hooks are global, so they are cleared to keep later tests from running these recording
    // lambdas.
    g_tick_idea_agents = nullptr;
    g_tick_monsters = nullptr;
}

}  // namespace
