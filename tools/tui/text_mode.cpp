/*
 * Draws the text screen by writing character and attribute pairs into the platform's cell array,
 * row by row at y * 80 + x. put_cell drops anything off screen, so every caller clips without
 * checking. Fills, frames and text are all built on put_cell. The program's banner texts and an
 * optional after-text-mode step live in file-level state that the program sets. fresh_screen and
 * the menu screen use the same order: mode reset, cursor off, DAC colours, background, header.
 */
#include "tools/tui/text_mode.h"

#include <cstring>

#include "platform/text_screen.h"
#include "platform/timer.h"

namespace {

// The texts stay empty until tui_set_program runs, so the banner rows draw nothing before then.
TuiProgram g_program = {"", "", "", ""};
void (*g_after_text_mode)() = nullptr;

void put_cell(int x, int y, uint8_t character, uint8_t attribute) {
    if (x < 0 || x >= kTextColumns || y < 0 || y >= kTextRows) return;
    TextCell& cell = text_screen_cells()[y * kTextColumns + x];
    cell.character = character;
    cell.attribute = attribute;
}

}  // namespace

void set_text_mode() {
    text_screen_reset();
    text_screen_set_active(true);
    if (g_after_text_mode != nullptr) g_after_text_mode();
}

void tui_set_after_text_mode(void (*step)()) { g_after_text_mode = step; }

void set_dac_color(int index, int red, int green, int blue) {
    // Each component is masked to its low 6 bits, so 70 becomes 6.
    text_screen_set_dac(index, DacColour{static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                                         static_cast<uint8_t>(blue & 63)});
}

void wait_retrace() { platform_poll(); }

void hide_hardware_cursor() { GfxShowTextCursor(0); }

void fill_cells(int x, int y, int w, int h, uint8_t character, uint8_t attribute) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) put_cell(column, row, character, attribute);
}

void draw_frame(int x, int y, int w, int h, uint8_t attribute) {
    // The blank fill clears the interior first; the borders and corners then overwrite the edge.
    fill_cells(x, y, w + 2, h + 2, kCharBlank, attribute);
    fill_cells(x + 1, y, w, 1, kCharHorizontal, attribute);
    fill_cells(x + 1, y + h + 1, w, 1, kCharHorizontal, attribute);
    fill_cells(x, y + 1, 1, h, kCharVertical, attribute);
    fill_cells(x + w + 1, y + 1, 1, h, kCharVertical, attribute);
    put_cell(x, y, kCharTopLeft, attribute);
    put_cell(x + w + 1, y, kCharTopRight, attribute);
    put_cell(x, y + h + 1, kCharBottomLeft, attribute);
    put_cell(x + w + 1, y + h + 1, kCharBottomRight, attribute);
}

void draw_titled_frame(int x, int y, int w, int h, uint8_t attribute) {
    // The body grows by two rows, one for the title and one for the separator, and the separator
    // on row y + 2 gets tee ends that join the sides.
    draw_frame(x, y, w, h + 2, attribute);
    fill_cells(x + 1, y + 2, w, 1, kCharHorizontal, attribute);
    put_cell(x, y + 2, kCharLeftTee, attribute);
    put_cell(x + w + 1, y + 2, kCharRightTee, attribute);
}

void put_text(int x, int y, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) put_cell(x + i, y, static_cast<uint8_t>(text[i]), attribute);
}

void put_text_centered(int y, const char* text, uint8_t attribute) {
    int length = static_cast<int>(std::strlen(text));
    // A text longer than 80 gives a negative x, and its left part is clipped.
    put_text((kTextColumns - length) / 2, y, text, attribute);
}

void tui_set_program(const TuiProgram& program) { g_program = program; }

const TuiProgram& tui_program() { return g_program; }

void set_screen_colours() {
    set_dac_color(1, 1, 4, 16);
    set_dac_color(3, 4, 6, 26);
}

void draw_background() { fill_cells(0, 2, kTextColumns, 22, kCharBackground, kAttrBackground); }

void draw_header(int rows) {
    // Rows after 1 are only filled blank: the menus pass 4 and fresh_screen passes 2.
    fill_cells(0, 0, kTextColumns, rows, kCharBlank, kAttrHeader);
    put_text_centered(0, g_program.banner, kAttrHeader);
    put_text_centered(1, g_program.subtitle, kAttrHeader);
}

void fresh_screen() {
    set_text_mode();
    hide_hardware_cursor();
    set_screen_colours();
    draw_background();
    draw_header(2);
}
