// The graphics kit's adapter calls: detection, video modes, screen pages
// and the DAC.
#pragma once

#include <cstdint>

// The kit's video mode numbers.
constexpr int kGfxModeAdopt = -1;     // take the mode the screen is in now
constexpr int kGfxModeText = 3;       // 80 x 25 colour text
constexpr int kGfxModeMonoText = 7;   // monochrome text; shown as mode 3 here
constexpr int kGfxMode320x200 = 19;   // 320 x 200 x 256 (BIOS 13h)
constexpr int kGfxMode320x240 = 22;   // 320 x 240 x 256, the films' mode
constexpr int kGfxMode640x480 = 25;   // 640 x 480 x 256 (VESA 101h)

// Looks for an SVGA adapter, VESA first when asked; 1 a VESA adapter, 0
// none usable. The host always has one.
int GfxDetectSvga(int vesa_first);
// 1 when the mode exists with the given number of pages beyond the first
// (0 or 1 here), else 0.
int GfxIsModeAvailable(int mode, int extra_pages);
// Sets a mode: the screen cleared, display and active page 0, the
// graphics position (0, 0), the clip region the whole screen, any open
// virtual page closed. kGfxModeAdopt takes the screen's current mode as the
// kit's without touching the screen (after the 3D driver or the BIOS set
// it). Returns the mode number now in effect, or -1 for an unknown mode
// (nothing changes).
int GfxSetVideoMode(int mode);
// The kit's current mode number.
int GfxGetVideoMode();
// Largest x and y of the current mode (text mode: 79 and 24).
int GfxGetMaxX();
int GfxGetMaxY();

// Screen pages: 0 on success, -1 for a page the mode does not have.
int GfxSetDisplayedPage(int page);
int GfxSetActivePage(int page);  // the page that drawing goes to
int GfxGetActivePage();

// DAC entries first .. first + count - 1 as 6-bit red, green, blue
// triples; entries outside 0..255 are skipped.
void GfxSetDacRegisters(int first, int count, const uint8_t* rgb);
void GfxGetDacRegisters(int first, int count, uint8_t* rgb);
