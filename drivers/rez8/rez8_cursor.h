// The mouse cursor the driver draws over the screen, as a DOS mouse driver
// did at interrupt time: it follows the pointer from the platform pump
// while shown, keeps the pixels beneath it and puts them back when it moves,
// hides, or the driver itself is about to write the screen.
//
// Positions are those of the shape's top-left corner; the pointer's hot
// spot lies kRez8CursorHotSpot pixels right of and below it. A clip window
// confines the position. Shape pixels of value 0 are see-through. Until a
// shape is given, and for a null shape, the driver shows its own arrow in
// the palette's black and white, its tip at the hot spot.
#pragma once

#include <cstdint>

struct Raster;

// Back to the driver's arrow, hidden, clip window over the whole screen
// (display open and close). Starts or stops following the pointer from the
// pump.
void rez8_cursor_start();
void rez8_cursor_stop();

// The shape (an 8-bit raster, copied; null: the driver's arrow). False for
// another depth or a shape larger than 256 x 256, which leaves the old one.
bool rez8_cursor_set_shape(const Raster* shape);
void rez8_cursor_set_clip(int32_t x, int32_t y, int32_t width, int32_t height);
void rez8_cursor_move(int32_t x, int32_t y);
// Reads the pointer: position (clamped to the clip window) and buttons
// (2 left, 8 right, 32 middle, as kRez8FirstButton...); a shown cursor
// follows it. Without buttons only the position is looked at, so a short
// press stays for the next read of the buttons.
void rez8_cursor_read(int32_t* x, int32_t* y, int32_t* buttons);
void rez8_cursor_hide();
void rez8_cursor_show();
bool rez8_cursor_shown();

// Around the driver's own writes to the screen: lift takes a drawn cursor
// off (true when it did), drop draws a shown one again.
bool rez8_cursor_lift();
void rez8_cursor_drop();
// The screen was set anew (a mode change): what lay beneath the cursor is
// gone, so lifting must not put it back.
void rez8_cursor_forget_screen();
