// The 70 Hz tick: four callbacks, one per situation, that count ticks, track
// key releases, let the sound kit mix and raise the due flags that the main
// loop consumes. The platform's timer pump runs them on the main thread.
#pragma once

#include <cstdint>

#include "game/shell/play_state.h"

// 1193182 Hz / 17045 = 70.0 ticks a second.
constexpr uint32_t kTickDivisor = 17045;
constexpr int kTicksPerSecond = 70;
constexpr int kIdeaAgentSlots = 10;

// Counted by every callback but the idle one; cleared with each play cycle.
extern int32_t g_tick_count;
// 1 while a callback's work runs; a tick that finds it set only counts.
extern int16_t g_tick_guard;

// Due flags: raised (set to 1 when 0) by the callbacks, cleared by the code
// that does the work, so work that is not consumed never piles up.
extern int16_t g_door_open_step_due;    // laboratory, every 4 ticks
extern int16_t g_door_close_step_due;   // laboratory, every 4 ticks
extern int16_t g_texture_frame_due;     // laboratory, every 8 ticks
extern int16_t g_shot_step_due;         // city, every 3 ticks
extern int16_t g_hit_step_due;          // city, every 3 ticks
extern int16_t g_eeg_panel_due;         // city, every 7 ticks
extern int16_t g_brain_frame_due;       // city, every 7 ticks while the brain film plays
extern int16_t g_blink_due;             // city, every 35 ticks
extern int16_t g_agent_blink_due[kIdeaAgentSlots];  // city, every 35 ticks
extern int16_t g_proximity_panel_due;   // city, every 70 ticks
extern int16_t g_compass_due;           // city, every 70 ticks
extern int16_t g_spawn_roll_due;        // city, every 700 ticks

// Seconds of the scan's proximity display left; counted down once a second
// in the city.
extern int16_t g_proximity_countdown;
// Set while apartment rooms are built: the operation clock stands still.
extern int16_t g_clock_stopped;

// The wandering Ideas' and the monsters' tick parts: they belong to the
// world, which hands them in; the city's tick runs them first, in that
// order, while the player walks the city (game mode 1).
extern void (*g_tick_idea_agents)();
extern void (*g_tick_monsters)();

// Does nothing: the callback from start-up until a screen sets its own.
void tick_idle();
// Counts, tracks key releases and polls the sound kit.
void tick_title();
// As tick_title, then the laboratory's door and texture flags.
void tick_laboratory();
// As tick_title, then the city's flags, the proximity countdown and the
// operation clock.
void tick_city();
