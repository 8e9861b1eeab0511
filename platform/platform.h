// Start and end of the platform layer for every program.
#pragma once

// A program with nowhere to show its screens (no display for vorn's window,
// no terminal for the text-mode tools) ends with this code before it waits
// for anything, rather than wait for keys nobody can see to press. Test
// mode's exit codes: 2 a bad setting or input script, 3 the idle limit, 5
// an output not written whole (test_output.h).
constexpr int kExitNoDisplay = 4;

// Reads the environment (drives, test mode, input script), starts the
// clock and the pump. Idempotent. Ends the process with a message on a bad
// input script.
void platform_start();
// Writes the text snapshot (test mode), restores the terminal, closes the
// window and audio. rt_exit calls it after the exit handlers.
void platform_shutdown();

// Whether a key can come for a wait on the text screen, which is then shown
// where it can be read: the terminal (taken over now if the screen changed),
// else the program's window (opened now, in text mode too); a test-mode
// script types too. False when nobody could see the screen or answer it.
bool platform_keys_can_come();

// The graphics kit's first call in the game: its protected-mode service
// tables. Here: platform_start().
void GfxInitExtenderServices();
