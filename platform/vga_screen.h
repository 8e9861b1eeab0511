// The video adapter: an 8-bit indexed frame buffer of one or two pages, its
// 256-entry DAC of 6-bit red, green and blue, and the video modes. The
// graphics kit (gfx_*.h) and the 3D display driver both draw into it; the
// window (window.h) and the frame capture (frame_capture.h) show what it
// displays.
//
// Text mode is the 80 x 25 text screen of text_screen.h: while it is the
// display, the pages here keep their bytes but are not shown.
#pragma once

#include <cstdint>

enum class VgaMode {
    kText,      // 80 x 25 colour text (BIOS mode 3)
    k320x200,   // 256 colours, BIOS mode 13h
    k320x240,   // 256 colours, the films' mode
    k640x480,   // 256 colours, VESA mode 101h
};

// Pixel size of a graphics mode (the text mode answers 0 x 0).
void vga_mode_size(VgaMode mode, int* width, int* height);

// Graphics modes keep this many pages (display page and drawing page).
constexpr int kVgaPageCount = 2;

// Sets a mode as the BIOS would: every page cleared to 0, display and
// active page 0. The DAC keeps its entries (the game reloads palettes
// itself; a driver that switches mode under it must not lose them).
// Setting kText also resets the text screen and makes it the display.
void vga_set_mode(VgaMode mode);
// The mode on display. A program that set text mode through the BIOS
// (text_screen_set_active) is seen here as kText.
VgaMode vga_mode();
bool vga_is_graphics();
// Size of the current graphics mode; 0 x 0 in text mode.
int vga_width();
int vga_height();

// Pages: rows of vga_width() bytes, top row first. Null in text mode or
// for a page out of range.
uint8_t* vga_page_pixels(int page);
int vga_display_page();
void vga_set_display_page(int page);  // ignored out of range

// The DAC: entry i is rgb[3 i .. 3 i + 2], values 0 to 63.
const uint8_t* vga_dac();
void vga_set_dac(int first, int count, const uint8_t* rgb);  // bounded to 0..255; values masked to 6 bits

// Whoever writes into the displayed page reports the changed rectangle, so
// that the window redraws it and the generation moves on.
void vga_mark_dirty(int x, int y, int width, int height);
// Anything visible changed: pixels of the displayed page, the DAC, the
// mode, the display page. Counts changes of the text screen too.
uint32_t vga_generation();
// The area of the displayed page changed since the last take, as a
// rectangle (false when nothing); the whole page after a DAC or mode change.
bool vga_take_dirty(int* x, int* y, int* width, int* height);

// Asks the display to show the changes now (the 3D driver does this after
// a show; the window otherwise picks changes up on its pump hook).
using VgaPresenter = void (*)();
void vga_set_presenter(VgaPresenter presenter);
void vga_present();

// Text mode ends up shown from the text screen; this is how the screen
// looks as RGB pixels (0xRRGGBB): graphics through the DAC, text drawn
// with the 8 x 16 font (640 x 400). Returns false when there is nothing.
bool vga_render_rgb(uint32_t* out, int capacity, int* width, int* height);
// Largest image vga_render_rgb() makes.
constexpr int kVgaMaxRenderPixels = 640 * 480;

// 6-bit DAC value to 8 bits (63 gives 255).
inline uint8_t vga_dac_to_8bit(uint8_t value) {
    value &= 63;
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}

// Tests only: text mode, default DAC, no presenter.
void vga_reset();
