// The 80 x 25 colour text screen (the buffer at B800h on DOS): cells of a
// code page 437 character and an attribute (background << 4 | foreground),
// the hardware cursor, the 16 text colours and their DAC values, and the
// graphics kit's text-mode output. A terminal shows it in interactive runs;
// tests read it through text_screen_snapshot().
#pragma once

#include <cstdint>
#include <string>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TextCell {
    uint8_t character;
    uint8_t attribute;
};

// The cells, row by row: cell (x, y) is cells[y * 80 + x]. Programs that
// wrote the screen memory directly write here.
TextCell* text_screen_cells();

// Text mode 3: every cell blank in attribute 07h, cursor at the top left and
// shown, the default DAC.
void text_screen_reset();
// Whether the text screen is what the display shows (false while a
// graphics mode is set).
bool text_screen_active();
void text_screen_set_active(bool active);

// The DAC values (6-bit red, green, blue) of the 16 text colours.
struct DacColour {
    uint8_t red, green, blue;
};
void text_screen_set_dac(int index, DacColour colour);
DacColour text_screen_dac(int index);

// The hardware cursor.
void text_screen_cursor(int* row, int* column, bool* shown);

// Graphics kit text output.
void GfxSetTextCursor(int row, int column);
void GfxShowTextCursor(int show);
// Characters at the text cursor in the current text attribute; the cursor
// moves on, wrapping at the end of a row and scrolling at the bottom.
void GfxWriteText(const char* text, int length);
void GfxSetTextAttribute(int foreground, int background);
// Clears the page: in text mode every cell blank in the current attribute;
// while a graphics mode is set, the video layer's clear below.
void GfxClearPage();
void text_screen_set_graphics_page_clearer(void (*clear)());

// The screen as UTF-8 text, 25 lines of 80 characters (code page 437 drawn
// as the matching Unicode characters), trailing blanks kept.
std::string text_screen_snapshot();
// The attributes as 25 lines of 80 two-digit hex values separated by
// nothing, for tests that check colours.
std::string text_screen_attribute_snapshot();

// The Unicode code point of a code page 437 character.
uint32_t cp437_to_unicode(uint8_t character);

// Counts every change, so a renderer knows when to redraw; direct writes
// into the cells count from the first call that sees them.
uint32_t text_screen_generation();
