// The 80 x 25 colour text screen as setup and install draw it: cells of a
// character and an attribute written straight into the screen, frames in
// code page 437 line characters, and the two reprogrammed DAC colours.
#pragma once

#include <cstdint>

// Attributes (background << 4 | foreground).
enum : uint8_t {
    kAttrBackground = 0x37,  // background fill and shadows
    kAttrHeader = 0x3B,      // header rows, row 24 and text fields
    kAttrFrame = 0x1B,       // frames and message-box text
    kAttrBar = 0x71,         // menu title and selection bar
    kAttrItem = 0x1F,        // unselected menu items
};

// Code page 437 characters.
enum : uint8_t {
    kCharTopLeft = 218, kCharTopRight = 191, kCharBottomLeft = 192, kCharBottomRight = 217,
    kCharHorizontal = 196, kCharVertical = 179, kCharLeftTee = 195, kCharRightTee = 180,
    kCharBlank = 32, kCharBackground = 177, kCharShadow = 176,
};

// Video mode 3: a cleared 80 x 25 colour text screen, which the display
// shows from now on; then the program's own step, if it set one.
void set_text_mode();
// The step every reset to text mode ends with (install lets the graphics
// kit adopt the mode there); none by default.
void tui_set_after_text_mode(void (*step)());
// One of the 16 text colours' DAC values (6-bit components).
void set_dac_color(int index, int red, int green, int blue);
// Waits for the next display refresh; here it lets the display catch up.
void wait_retrace();
void hide_hardware_cursor();

// Every drawing call clips to the screen.
void fill_cells(int x, int y, int w, int h, uint8_t character, uint8_t attribute);
// A single-line frame w + 2 cells wide and h + 2 rows high with its top-left
// corner at (x, y), blank inside.
void draw_frame(int x, int y, int w, int h, uint8_t attribute);
// As draw_frame but h + 4 rows: top border, title row, separator, h body
// rows, bottom border.
void draw_titled_frame(int x, int y, int w, int h, uint8_t attribute);
void put_text(int x, int y, const char* text, uint8_t attribute);
// At x = floor((80 - length) / 2).
void put_text_centered(int y, const char* text, uint8_t attribute);

// What each program shows on its banner rows.
struct TuiProgram {
    const char* banner;     // row 0
    const char* subtitle;   // row 1
    const char* label_ok;   // two labels that widen every menu (not drawn)
    const char* label_exit;
};
void tui_set_program(const TuiProgram& program);
const TuiProgram& tui_program();

// The start of every screen: DAC entries 1 and 3, the background on rows
// 2 to 23, the given header rows blank in the header attribute and the
// banner lines on rows 0 and 1.
void set_screen_colours();
void draw_background();
void draw_header(int rows);
// Text mode, hidden cursor, colours, background and a two-row header.
void fresh_screen();
