// The terminal as the text screen's display and keyboard in interactive
// runs: the 80 x 25 cells drawn with ncurses (code page 437 as Unicode,
// the 16 text colours from their DAC values), and the terminal's keys
// turned into DOS keys. platform_start() starts it when stdin and stdout
// are terminals and test mode is off.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_screen.h"

// Registers the terminal's pump hook. The terminal is taken over (ncurses
// started, fatal signals caught so it is given back) the first time the
// program changes the text screen, so that a program that never shows text
// leaves the terminal alone.
void terminal_start();
// Whether ncurses can take this terminal: stdin and stdout are terminals
// and TERM names a terminal it knows. Otherwise *why says what is missing.
bool terminal_usable(std::string* why);
// Gives the terminal back as it was. Safe to call more than once.
void terminal_stop();
// True while ncurses owns the terminal.
bool terminal_active();

// A key read from ncurses as the DOS key it stands for: a character (not
// a function key) or an ncurses KEY_ code (function key). False when it has
// no DOS key.
bool terminal_translate_key(int code, bool function_key, uint8_t* scan, uint8_t* character);

// The text rows a terminal of `rows` lines shows, top to bottom, into
// shown[] (at most kTextRows); returns their count. A terminal shorter than
// the screen (80 x 24 is the usual default) first leaves out rows that
// repeat the row above them, so nothing is lost; only when that is not
// enough does the view scroll, keeping the cursor's row (cursor_row, -1 when
// hidden) and the last row with something on it. *cut tells whether a row
// with something on it is left out.
int terminal_map_rows(const TextCell* cells, int rows, int cursor_row, int* shown, bool* cut);

// The nearest of the standard terminal colours (ncurses numbering: bit 0
// red, bit 1 green, bit 2 blue, 8 and up bright) to a DAC colour, among the
// first 8 or 16.
int terminal_nearest_colour(DacColour colour, int palette_size);
