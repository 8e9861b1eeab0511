#include "game/shell/play_state.h"

int32_t g_game_mode = 0;
int16_t g_in_laboratory = 1;
int16_t g_display_mode = -1;
int16_t g_simulator_run = 0;
