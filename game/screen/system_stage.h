// The 2D system: the play cycle's stage that owns the screen outside the
// 3D view (delay calibration, video mode, palettes, keyboard handler,
// joystick and mouse cursor, fonts, off-screen buffers, the brain film).
#pragma once

#include <cstdint>

// 1 once the title has been shown: later cycles open on the waiting picture
// and keep the palettes they have.
extern int16_t g_title_shown;

// Mode -1 adopts the video mode the 3D device driver set. Raises the fatal
// errors of its steps; whatever it made by then is undone by stop_system.
void start_system(int mode);
// Undoes exactly what start_system made, in reverse; safe after a start
// that stopped part way and when called twice.
void stop_system();
