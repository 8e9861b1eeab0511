// Start and end of the platform layer for every program.
#pragma once

// Reads the environment (drives, test mode, input script), starts the
// clock and the pump. Idempotent. Ends the process with a message on a bad
// input script.
void platform_start();
// Writes the text snapshot (test mode), restores the terminal, closes the
// window and audio. rt_exit calls it after the exit handlers.
void platform_shutdown();

// The graphics kit's first call in the game: its protected-mode service
// tables. Here: platform_start().
void GfxInitExtenderServices();
