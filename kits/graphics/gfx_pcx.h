// The graphics kit's PCX calls. Pictures go to the kit's target (the open
// virtual page, else the screen), clipped to it, with their top-left
// corner at the graphics position or at (0, 0).
#pragma once

#include <cstdint>

// Flags of the picture and film calls. Bit 2 (4) belongs to the archive
// reader and is ignored here.
constexpr int kGfxKeepPalette = 1;  // leave the DAC alone; else load the picture's palette
constexpr int kGfxAtPosition = 2;   // top-left corner at the graphics position; else at (0, 0)

// Results: 0, or one of these.
constexpr int kGfxReadError = -1;   // the file could not be read
constexpr int kGfxBadImage = -2;    // not a picture the kit reads, or truncated
constexpr int kGfxNoTarget = -3;    // nothing to draw on (text mode, no open page)

// A picture read from an open DOS file at its current position; it may
// take at most byte_budget bytes (the archive member's size), and its
// palette trailer is the last 769 of them.
int GfxImageShowPcx(int dos_handle, int flags, uint32_t byte_budget);
// The same into the open virtual page only.
int GfxImageLoadPcxToVirtualPage(int dos_handle, int flags, uint32_t byte_budget);
// A picture from a file named by a DOS path.
int GfxShowPcxFile(const char* path, int flags);
// The palette of a PCX file as 768 6-bit DAC values.
int GfxReadPcxPalette(const char* path, uint8_t* dac);
