// The periodic refresh: the one routine that every screen loop of an
// operation (the frame loop, the puzzle screen, the map) runs each pass. It
// does the drawing and world work that the 70 Hz tick has flagged as due:
// the head-up panels, the shot, the monsters and the wandering Ideas, the
// laboratory's door and textures, and the end-of-operation test.
#pragma once

#include <cstdint>

// 1 while the head-up panels run (in an operation); monsters, agents and
// the shot stand still while it is 0, but the end test still runs.
extern int16_t g_hud_shown;

// Skipped while it runs already (an ending opens screens of its own).
void refresh_due_work();

// The player's heading in degrees 0..359 for the compass and the map: in
// the city (or when forced) from the camera's look-at, the player standing
// at the camera; elsewhere the last heading, the player's place in the city
// being where they entered the apartment. x and z, when given, receive
// that place.
int get_player_heading(int force, float* x = nullptr, float* z = nullptr);
