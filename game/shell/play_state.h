// Where the player is: read by the tick callbacks, the panels and the
// dialogs, set by the world as the player moves between its places.
#pragma once

#include <cstdint>

struct ApartmentRecord;

// Which world the player is in; 6 while a dialog is up during play, which
// pauses the timed game logic and the operation clock.
enum GameMode : int32_t {
    kGameModeCity = 1,
    kGameModeRooms = 2,
    kGameModeIdeasScreen = 4,
    kGameModeMapScreen = 5,
    kGameModePaused = 6,
};
extern int32_t g_game_mode;
// The game mode in force under the Ideas or map screen while one runs, -1
// otherwise.
extern int32_t g_mode_under_overlay;

// 1 in the laboratory (where every play cycle starts), 0 in the city.
extern int16_t g_in_laboratory;

// 0 control-panel layout at 640 x 480, 1 full view at 640 x 480, 2 full
// view at 320 x 200; -1 at the start of a play cycle and while a dialog
// has the keyboard, so that the panels do not redraw under it.
extern int16_t g_display_mode;

// 1 while the laboratory's practice operation runs: its end records
// nothing in the career.
extern int16_t g_simulator_run;

// The apartment and room the player is in (none and 0 in the streets).
extern ApartmentRecord* g_current_apartment;
extern int32_t g_current_room;
// Where the player stepped into the current apartment from the street
// (x, y, z): the player's place in the city while inside.
extern float g_city_return_position[3];

// 1 while the amulet is ready to fire (city only): the crosshair shows and
// the action button shoots.
extern int16_t g_weapon_mode;

// Set when the play cycle's loop is to end; every loop inside it stops.
extern int16_t g_leave_cycle;
// Set by the quit commands of the laboratory: the program ends after this
// play cycle. Cleared at the start of every cycle.
extern int16_t g_quit_program;

// 1 when the cheat switch was given on the command line; never cleared.
extern int16_t g_cheat_mode;
