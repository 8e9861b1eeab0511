// The mouse cursor, drawn by the 3D device driver: ten shapes, a clip
// window, show and hide. Every routine that draws on the 2D screen brackets
// its drawing with hide_cursor_if_shown and show_cursor_again, because the
// device draws the cursor into the screen. Everything does nothing while
// the cursor is not set up.
#pragma once

#include <cstdint>

struct Raster;

constexpr int kCursorShapes = 10;
// The device counts cursor positions from 24 pixels up and left of the
// screen's corner.
constexpr int kCursorOffset = 24;

struct CursorState {
    int16_t set_up;
    int16_t shown;
    Raster* shapes[kCursorShapes];
    int32_t current;                // -1 none
    int32_t clip_x0, clip_x1, clip_y0, clip_y1;
    int32_t white, black;           // device colours
};
extern CursorState g_cursor;

// A step of the 2D system's start: device colours, the ten shapes from the
// rasters of "cur.rwb" in rwb.lib (fatal error 19 when the member cannot be
// read, 10 when it holds fewer than ten), shape 0, the whole screen as the
// clip window. The engine must be open at the display's depth.
void init_cursor();
void release_cursor();
// The shapes of a shapes member's bytes: its top-level rasters, one after
// another, into shapes in turn (at most ten). The number read, or -1 when
// the bytes cannot be read as a stream.
int read_cursor_shapes(const uint8_t* bytes, uint32_t size, Raster* shapes[kCursorShapes]);

void hide_cursor();
void show_cursor();
int is_cursor_shown();
// 1 when it hid the cursor.
int hide_cursor_if_shown();
void show_cursor_again(int was_shown);

void select_cursor(int shape);
int get_cursor_shape();
void set_cursor_clip(int x0, int x1, int y0, int y1);
void clip_cursor_to_view();
void clip_cursor_to_screen();
void move_cursor(int x, int y);

// The mouse as the device reads it, {x, y, buttons} in device coordinates
// (through the show control while the cursor is shown, else the read
// control); 0 when the cursor is not set up.
int read_cursor_device(int32_t mouse[3]);
