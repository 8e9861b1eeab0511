/*
 * Runs the periodic work from timer callbacks. Each working callback opens with begin_tick, which
 * counts the tick. Unless the guard shows another callback's work still running, it also sets the
 * guard, tracks key releases and polls the sound kit. The laboratory and city bodies raise due
 * flags on multiples of the tick count, and end_tick clears the guard.
 */
#include "game/screen/tick.h"

#include "game/screen/input.h"
#include "game/screen/panels_2d.h"
#include "game/shell/operation_config.h"
#include "kits/sound/sound_kit.h"

int32_t g_tick_count = 0;
int16_t g_tick_guard = 0;

int16_t g_door_open_step_due = 0;
int16_t g_door_close_step_due = 0;
int16_t g_texture_frame_due = 0;
int16_t g_shot_step_due = 0;
int16_t g_hit_step_due = 0;
int16_t g_eeg_panel_due = 0;
int16_t g_brain_frame_due = 0;
int16_t g_blink_due = 0;
int16_t g_agent_blink_due[kIdeaAgentSlots] = {};
int16_t g_proximity_panel_due = 0;
int16_t g_compass_due = 0;
int16_t g_spawn_roll_due = 0;

int16_t g_proximity_countdown = 0;
int16_t g_clock_stopped = 0;

namespace {

void raise(int16_t* flag) {
    if (*flag == 0) *flag = 1;
}

// The head that every working callback shares; false when the guard is set
// (the tick only counts).
bool begin_tick() {
    // The tick is counted before the guard check, so a tick that arrives during other work still
    // advances the count.
    ++g_tick_count;
    if (g_tick_guard) return false;
    g_tick_guard = 1;
    track_key_release();
    snd_poll();
    return true;
}

void end_tick() { g_tick_guard = 0; }

void laboratory_work(int32_t t) {
    if (t % 4 == 0) {
        raise(&g_door_open_step_due);
        raise(&g_door_close_step_due);
    }
    if (t % 8 == 0) raise(&g_texture_frame_due);
}

// The Ideas and monsters of the city step here in game mode 1 once their
// ticks exist; until then only the flags and counters run.
void city_work(int32_t t) {
    if (g_game_mode == kGameModeCity) {
        if (g_tick_idea_agents) g_tick_idea_agents();
        if (g_tick_monsters) g_tick_monsters();
    }
    if (t % 3 == 0) {
        raise(&g_shot_step_due);
        raise(&g_hit_step_due);
    }
    if (t % 7 == 0) {
        raise(&g_eeg_panel_due);
        if (g_brain_film_frames) raise(&g_brain_frame_due);
    }
    if (t % 35 == 0) {
        raise(&g_blink_due);
        for (int16_t& flag : g_agent_blink_due) raise(&flag);
    }
    // Every 70 ticks, one second: the proximity countdown drops by one, and the operation time
    // does too unless the clock is stopped.
    if (t % 70 == 0) {
        if (g_proximity_countdown != 0) --g_proximity_countdown;
        raise(&g_proximity_panel_due);
        raise(&g_compass_due);
        if (!g_clock_stopped) --g_operation_config.time_left;
    }
    if (t % 700 == 0) raise(&g_spawn_roll_due);
}

}  // namespace

void (*g_tick_idea_agents)() = nullptr;
void (*g_tick_monsters)() = nullptr;

void tick_idle() {}

void tick_title() {
    if (!begin_tick()) return;
    end_tick();
}

void tick_laboratory() {
    if (!begin_tick()) return;
    // While paused, ticks still count and the sound is still polled, but no due flags rise.
    if (g_game_mode != kGameModePaused) laboratory_work(g_tick_count);
    end_tick();
}

void tick_city() {
    if (!begin_tick()) return;
    if (g_game_mode != kGameModePaused) city_work(g_tick_count);
    end_tick();
}
