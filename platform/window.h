// The game's window (SDL2): shows the screen of vga_screen.h through its
// DAC, or the text screen in text mode, scaled to the window with the 4:3
// shape of a monitor (whole multiples of the picture when they fit), and
// feeds the keyboard (set-1 scan codes by key position), the mouse and the
// first joystick to keyboard.h and pointer.h. Alt+Enter switches between
// a window and the full screen; closing the window ends the program.
//
// The window opens with the first graphics mode after window_attach(), and
// works from the platform pump; a program without graphics never opens it.
// Test mode never has one (frame_capture.h instead).
#pragma once

#include "platform/platform.h"  // kExitNoDisplay

// Lets this program show a window (graphics programs call it once after
// platform_start). Does nothing in test mode. The joystick is read from
// here on. False when there is no display: SDL found none, or only a driver
// that shows nothing (off-screen, dummy); window_no_display_reason() says
// what is missing.
bool window_attach();
const char* window_no_display_reason();
// Opens the window now, in text mode too, so that a message on the text
// screen can be read and answered there. False without one.
bool window_show_text();
// Closes the window and stops reading devices (platform shutdown).
void window_close();
bool window_is_open();
