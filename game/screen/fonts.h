// The font module: bitmap fonts in the FGF format in 32 slots, a current
// font, letter spacing, justification, and escapes inside strings for the
// colour and underlining.
//
// FGF: byte A, byte B (a glyph cell is A x B bytes), the widths of the
// characters 32 to 127 (96 bytes), their heights (96 bytes), then the 96
// cells in character order. A glyph is height rows of ceil(width / 8)
// bytes, top row first, the most significant bit leftmost.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kFontSlots = 32;
constexpr int kFontGlyphs = 96;
constexpr int kFontFirstChar = 32;
constexpr size_t kFgfHeaderSize = 2;
constexpr size_t kFgfCellsOffset = 2 + 2 * kFontGlyphs;  // 194
constexpr int kFontEscape = 127;
constexpr int kFontStringMax = 256;

// The size of an FGF file with cells of A x B bytes.
inline size_t fgf_file_size(int a, int b) {
    return kFgfHeaderSize + static_cast<size_t>(kFontGlyphs) * (2 + static_cast<size_t>(a) * b);
}

// Registers an FGF image held in memory (the memory stays the caller's):
// takes the first free slot, makes it current, turns each glyph's rows
// bottom-up in place and finds the descent. Returns the slot number 1 to
// 32, or 0 when no slot is free or the image is not a font: shorter than
// its cells, or a glyph larger than its cell.
int font_register(uint8_t* data, size_t size);
// Reads an FGF file and registers it; the module owns that memory.
int font_load_file(const char* path);
// Frees the slot, keeping its memory; negative: every slot.
void font_unregister(int slot);
// Frees the slot and the memory of a font read by font_load_file;
// negative: every slot.
void font_free(int slot);
void font_select(int slot);
// The width of the space character of the current font.
void font_set_space_width(int pixels);

int font_text_width(const char* text, int length);
int font_text_height(const char* text, int length);
void font_set_spacing(int pixels);
void font_set_underline_offset(int pixels);
// -1 none, 0 centre, 1 the far side.
void font_set_justification(int horizontal, int vertical);
int font_get_current();
int font_get_descent();
int font_get_hjust();
int font_get_vjust();
void font_version(int* major, int* minor);

// Draws at the graphics position in the current colour; the position moves
// on along the line. Byte 127 with "_" switches underlining, with any other
// byte sets that palette index as the colour; bytes below 32 and above 126
// are skipped.
void font_draw(const char* text, int length);
void font_draw_unclipped(const char* text, int length);
