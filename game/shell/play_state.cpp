/*
 * Starting place of the program: no game mode, in the laboratory, no display layout, no apartment,
 * nothing set.
 */
#include "game/shell/play_state.h"

int32_t g_game_mode = 0;
int32_t g_mode_under_overlay = -1;
int16_t g_in_laboratory = 1;
int16_t g_display_mode = -1;
int16_t g_simulator_run = 0;
ApartmentRecord* g_current_apartment = nullptr;
int32_t g_current_room = 0;
float g_city_return_position[3] = {0.0f, 0.0f, 0.0f};
int16_t g_weapon_mode = 0;
int16_t g_leave_cycle = 0;
int16_t g_quit_program = 0;
int16_t g_cheat_mode = 0;
