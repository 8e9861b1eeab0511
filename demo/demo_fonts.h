// FGF fonts for the demo drive: the writer of the format and the game's
// five fonts, drawn from the program's own 8 x 16 text-screen font, cut to
// each character's ink and scaled to each font's size.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demo_drive.h"

struct FgfGlyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rows;  // height rows of (width + 7) / 8 bytes, top row first
};

// An FGF file of the 96 glyphs of the characters 32 to 127; the cell size
// is the smallest that holds every glyph. Empty when a glyph is wider or
// taller than 255 or its rows do not match its size.
std::vector<uint8_t> fgf_encode(const std::vector<FgfGlyph>& glyphs);

// The glyphs of a game font (0 to 4) and its FGF file.
std::vector<FgfGlyph> demo_font_glyphs(int font);
std::vector<uint8_t> demo_font(int font);

void add_demo_fonts(DemoDrive& drive);
