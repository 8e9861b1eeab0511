// The 8 x 16 code page 437 font of the text screen, drawn for this
// program: rows top first, the most significant bit the leftmost pixel.
#pragma once

#include <cstdint>

constexpr int kVgaFontWidth = 8;
constexpr int kVgaFontHeight = 16;

// The 16 rows of a character's glyph.
const uint8_t* vga_font_glyph(uint8_t character);
