// The graphics kit's other picture calls, for archive members: GIF
// pictures (gif_image.h) and pixel-run images (pixel_runs.h), read from an
// open DOS file at its current position and drawn like PCX pictures (the
// flags and results of gfx_pcx.h): on the kit's target, clipped, with the
// top-left corner at the graphics position or at (0, 0).
#pragma once

#include <cstdint>

// A GIF picture of at most byte_budget bytes; its colours go to the DAC
// unless kGfxKeepPalette (a file without colours leaves the DAC alone).
int GfxImageShowGif(int dos_handle, int flags, uint32_t byte_budget);
// Pixel runs and packed pixel runs of the given width (the archive entry's
// width); they carry no colours and are drawn in the palette there is.
int GfxImageShowPixelRuns(int dos_handle, int flags, uint32_t byte_budget, int width);
int GfxImageShowPackedPixelRuns(int dos_handle, int flags, uint32_t byte_budget, int width);
