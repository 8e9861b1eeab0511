// The graphics kit's film calls: FLI and FLC files read frame by frame
// from a DOS file, each frame placed on the kit's target (the open virtual
// page, else the screen) and clipped to it, so a film plays at any size in
// any graphics mode.
#pragma once

#include <cstdint>

#include "kits/graphics/flic_film.h"

// A film being played: opaque to callers.
struct GfxFlic;

// The header of a film file; 0, or kGfxReadError / kGfxBadImage (gfx_pcx.h).
int GfxReadFlicHeader(const char* path, FlicHeader* header);
// Opens a film positioned before its first frame; null when the file
// cannot be read or is not a film.
GfxFlic* GfxOpenFlic(const char* path);
// A film stored inside a larger file (an archive member), the handle left
// open at the close. byte_budget is the file offset just past the film's
// 128-byte header (the member's offset + 128, as the archive reader hands
// it over); the film reads nothing beyond member_size bytes from its header.
GfxFlic* GfxOpenFlicMember(int dos_handle, uint32_t byte_budget, uint32_t member_size);
void GfxGetFlicSize(const GfxFlic* film, int* width, int* height);
// -1 returns to the first frame; n >= 0 decodes n frames without showing
// them. 0, or a negative result when the film is broken (kGfxBadImage) or
// unreadable (kGfxReadError).
int GfxSkipFlicFrames(GfxFlic* film, int count);
// Shows the next count frames with their top-left corner at the graphics
// position (kGfxAtPosition) or at (0, 0), loading their colours into the
// DAC unless kGfxKeepPalette. More than one frame is paced by the film's
// speed on the platform clock. Returns the frames shown, 0 at the end of
// the film, or a negative result for a broken or unreadable frame.
int GfxPlayFlicFrames(GfxFlic* film, int count, int flags);
// Closes the file and frees the film; null is ignored.
void GfxCloseFlic(GfxFlic* film);

// The colours the film has set so far (6-bit DAC values), for callers that
// keep the DAC themselves.
const uint8_t* GfxGetFlicPalette(const GfxFlic* film);
