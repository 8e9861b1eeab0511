// The game's palettes: JASC-PAL palette members loaded into the device, the
// three palettes kept for the run, three palette slots, and the 25 standard
// colours that all 2D drawing names, resolved again after every palette
// change. Palette values in the DAC are 6-bit; JASC-PAL files hold 8-bit
// values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/shell/standard_colours.h"

constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = 768;      // 6-bit red, green, blue
constexpr int kJascEntryBytes = 4;      // red, green, blue, unused
constexpr int kPaletteSlotCount = 3;

// The red, green, blue (0 to 1) each standard colour is looked up by.
extern const float kStandardColourRgb[kStandardColourCount][3];

// Kept palettes, read in the first play cycle of a run.
extern uint8_t g_vorn_palette[kPaletteBytes];
extern uint8_t g_lab_palette[kPaletteBytes];
extern uint8_t g_dalv_palette[kPaletteBytes];
enum KeptPalette { kKeptVorn = 3, kKeptLaboratory = 4 };

// A JASC-PAL member of "sup.lib" to the device palette, from the device's
// first settable entry; then the standard colours.
void load_palette(const char* name);
// Parses a JASC-PAL member into 4-byte entries (the fourth byte untouched):
// the entry count, or 0 on any fault. Fatal error 6 when the member is
// missing.
int read_jasc_palette(const char* name, uint8_t* buffer, size_t size);
int read_jasc_palette_file(const char* path, uint8_t* buffer, size_t size);
// 1 ok, 0 error.
int write_jasc_palette_file(const char* path, const uint8_t* entries, int count);
// 2^a x 2^b x 2^c entries, red outermost: 1, or 0 when they do not fit.
int make_colour_cube_palette(uint8_t* buffer, int capacity, int a, int b, int c);

// The JASC-PAL reader over any source of lines (at most max - 3
// characters each); next_line returns false at the end.
using JascLineReader = bool (*)(void* source, char* line, int max);
int parse_jasc_palette(JascLineReader next_line, void* source, uint8_t* buffer, size_t size);

// 256 lines "%d %d %d" of 6-bit values; fatal error 6 when the file cannot
// be opened.
void read_text_palette(const char* path, uint8_t* palette);
void write_text_palette(const char* path, const uint8_t* palette);

// 256 DAC entries in, then the standard colours; and out.
void set_palette(const uint8_t* palette);
void get_palette(uint8_t* palette);

// Slots 0 to 2; a restore loads the slot and frees it, a free slot does
// nothing.
void save_palette_slot(int n);
void restore_palette_slot(int n);
void clear_palette_slots();

// kKeptVorn or kKeptLaboratory into the DAC, then the standard colours.
void set_kept_palette(int kind);
// The first play cycle: "vorn.pal", "lab.pal" and "dalv.pal" loaded in
// turn and kept as the DAC holds them.
void load_kept_palettes();

void resolve_standard_colours();
// The DAC entry nearest to a 6-bit colour (sum of absolute differences);
// ties go to entry 255, then to the lowest index.
int nearest_dac_colour(int r, int g, int b);
void resolve_standard_colours_from_dac();
