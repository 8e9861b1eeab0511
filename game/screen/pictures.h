// Full-screen and panel pictures from the archives, the palette fades
// around them, and the screen pages.
#pragma once

#include <cstdint>

// Palette modes of the picture calls: 0 draws without a fade; the others
// fade out, draw, and fade in to the palette they name.
enum PaletteMode {
    kPaletteNone = 0,
    kPaletteFromPcxFile = 1,  // the palette of the PCX file named by the palette-file argument
    kPaletteTextFile = 2,     // a text palette file
    kPaletteBuffer = 3,       // the caller's 768 bytes
    kPaletteVorn = 4,
    kPaletteLaboratory = 5,
    kPaletteDalv = 6,
};

// A picture member of an archive at (x, y). In mode 0 the flags go to the
// kit (1 keeps the current palette, 0 applies the picture's own). Fatal
// error 2 with the name when it cannot be shown.
void show_pcx_from_archive(const char* name, int archive, int x, int y, int palette_mode, int flags,
                           const char* palette_file, const uint8_t* palette_buffer);
// The same for a plain PCX file.
void show_pcx_file(const char* path, int x, int y, int palette_mode, int flags, const char* palette_file,
                   const uint8_t* palette_buffer);

// The steps of a fade over a palette: as many steps as its brightest
// component, a component moving on step i only when the interval is 0 or
// i mod interval is interval / 2. A black palette takes no steps.
struct FadePlan {
    int steps;
    int interval;
};
FadePlan plan_fade(const uint8_t* palette);
bool fade_step_moves(const FadePlan& plan, int step);

// Fades the DAC to black and clears the page; restore non-zero loads the
// palette that was shown again. The cursor is left hidden.
void fade_out(int restore);
// From black up to the palette (768 bytes). The cursor is left hidden.
void fade_in(const uint8_t* palette);
void set_black_palette();

// A test screen: the 256 palette entries, then the standard colours.
void show_palette_chart();

void set_displayed_page(int page);
void set_active_page(int page);
