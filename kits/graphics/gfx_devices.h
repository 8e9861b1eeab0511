// The graphics kit's mouse start-up and joystick calls, over the pointer
// state of pointer.h.
#pragma once

#include <cstdint>

// The mouse driver's reset: the number of buttons (2), or -1 when no
// driver answers.
int GfxInitMouse();
void GfxShutdownMouse();

// Joystick n (1 here): 0 when present, -1 when not.
int GfxInitJoystick(int number);
// Bit 0 button 1, bit 1 button 2.
int GfxGetJoystickButtons();
// The stick's direction as the keypad key that points the same way
// (47h up-left, 48h up, 49h up-right, 4Bh left, 4Dh right, 4Fh down-left,
// 50h down, 51h down-right), or 0 when it is centred.
int GfxPollJoystickAsKeys();
