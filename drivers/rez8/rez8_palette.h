// The driver's view of the palette: the DAC read back as 8-bit colours,
// nearest-colour matching, and the tables drawn through, which follow the
// DAC: shade tables (a palette colour darkened to each shade level, matched
// back to the palette), blend tables for see-through surfaces, and the
// matching of device colours (0x00RRGGBB) to palette indexes.
//
// Every table is rebuilt lazily after the DAC changed, whoever changed it
// (setPalette, or the graphics kit's fades and palette loads).
#pragma once

#include <cstdint>

// Re-reads the DAC; true when it differed from the copy the tables were
// made from (they are then made again on their next use).
bool rez8_palette_refresh();
// Drops every table (display close, tests).
void rez8_palette_release();

// Palette entry i as 8-bit red, green, blue.
const uint8_t* rez8_palette_rgb(int index);

// The palette index nearest to an 8-bit colour (squared distance, lowest
// index on a tie).
int rez8_nearest_index(int red, int green, int blue);

// Device colours: three 0..65535 channels packed as 0x00RRGGBB and back
// (a channel byte b reads back as b x 257).
uint32_t rez8_pack_colour(const int32_t* rgb);
void rez8_unpack_colour(uint32_t value, int32_t* rgb);
// The palette index of a device colour, cached until the palette changes.
uint8_t rez8_device_colour_index(uint32_t device_colour);

// The shade table of a level 0 .. kRez8ShadeLevels - 1: entry c is the
// palette index nearest to colour c scaled by level / 31.
const uint8_t* rez8_shade_table(int level);
// Level of a 16.16 shade (0 .. 31.0), clamped.
inline int rez8_shade_level(int32_t shade) {
    int32_t level = shade >> 16;
    return level < 0 ? 0 : (level > 31 ? 31 : level);
}

// The blend table of an opacity byte (0 .. 254; 255 is opaque and has
// none): entry (source << 8) | behind is the palette index nearest to
// source x opacity / 256 + behind x (1 - opacity / 256). Null when its
// memory cannot be had.
const uint8_t* rez8_blend_table(int opacity);

// Changes since the driver started, for tests: how many times the shade
// tables were made.
uint32_t rez8_shade_table_builds();
