// The frame of vorn: start-up, the loop of play cycles, and the cycle's
// staged opening and closing.
#pragma once

#include <cstdint>

#include "game/shell/play_state.h"  // g_cheat_mode, g_quit_program

// One flag a stage, 1 while it is open, in opening order.
struct PlayCycleStages {
    int16_t archives;
    int16_t engine;
    int16_t register_;  // "register" is a keyword
    int16_t system;
    int16_t dictionary;
    int16_t monsters;
    int16_t agents;
    int16_t ideasScreen;
    int16_t roomTextures;
};

extern PlayCycleStages g_stages;

void scan_cheat_switch(int argc, char** argv);
void open_play_cycle();
void close_play_cycle();
void reset_play_cycle();
// Layout, motion and material defaults (a step of the register stage).
void set_cycle_defaults();
// The career's two calls into the world.
void install_world_calls();
// A fatal error from any layer closes this program's cycle, leaves graphics
// and waits on the game's input.
void install_fatal_error_steps();

// The program: start-up, play cycles, exit with code 0. Never returns.
[[noreturn]] void run_vorn(int argc, char** argv);
