// Mouse and joystick state as the window, the terminal or the test-mode
// input script report them.
#pragma once

#include <cstdint>

// A mouse driver answers (INT 33h reset) in interactive runs and not in
// test mode; DALVEK_MOUSE=0 or 1 decides instead when set.
bool mouse_driver_present();
void mouse_set_present(bool present);

// Position in screen pixels and buttons (bit 0 left, bit 1 right,
// bit 2 middle). mouse_button_event takes the bit number (0 left, 1 right,
// 2 middle). The reads poll the platform first. A button pressed and let
// go before a read of the buttons still reads as down at the next one
// (short_press.h); a read without buttons only looks at the position.
void mouse_move_event(int x, int y);
void mouse_button_event(int button, bool down);
void mouse_read(int* x, int* y, uint32_t* buttons);

// Joystick 1: axes from -1.0 to 1.0 and buttons (bit 0 button 1, bit 1
// button 2); present only when the host has one or the script moves it.
// Axes outside -1 to 1 are clamped.
bool joystick_present();
void joystick_set_present(bool present);
void joystick_event(float x, float y, uint32_t buttons);
void joystick_read(float* x, float* y, uint32_t* buttons);

// Tests only.
void pointer_reset();
