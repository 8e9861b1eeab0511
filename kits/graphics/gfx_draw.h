// Drawing in the current colour on the kit's target (the open virtual page
// or the screen's active page; gfx_surface.h). Nothing is ever written
// outside the target. Calls that follow the clip region clip to it as well;
// the "unclipped" ones (GfxFillRect, GfxDrawMonoBitmap) skip only the clip
// region and are still bounded by the page. Corners are inclusive and may
// come in either order.
#pragma once

#include <cstdint>

// The current colour: a palette index. In text mode it also sets the text
// attribute (GfxWriteText, GfxClearPage) to that foreground on black.
void GfxSetColor(int colour);
int GfxGetColor();

// The graphics position.
void GfxMoveTo(int x, int y);
int GfxGetX();
int GfxGetY();

// The clip region, in target coordinates; the whole target by default
// and after a mode change.
void GfxSetClipRegion(int x0, int y0, int x1, int y1);
void GfxResetClipRegion();
void GfxGetClipRegion(int* x0, int* y0, int* x1, int* y1);

void GfxPutPixel(int x, int y);   // clipped
int GfxGetPixel(int x, int y);    // -1 outside the target

// A line from the graphics position to (x, y), which becomes the position.
void GfxLineTo(int x, int y);

void GfxFillRect(int x0, int y0, int x1, int y1);         // page only
void GfxFillRectClipped(int x0, int y0, int x1, int y1);  // clip region
// A frame just inside the rectangle, its sides as wide as the border
// widths (1 and 1 by default).
void GfxDrawBox(int x0, int y0, int x1, int y1);
void GfxSetBoxBorderWidths(int side_width, int top_bottom_height);

// Circles of the given radius around (x, y); radius 0 is one pixel, a
// negative radius or one above 32767 draws nothing.
void GfxDrawCircle(int x, int y, int radius);
void GfxFillCircle(int x, int y, int radius);

// A convex polygon of count points (x, y pairs), edges included. Fewer
// than one point draws nothing.
void GfxFillPolygon(const int* xy, int count);
// Its outline (closed).
void GfxDrawPolygon(const int* xy, int count);

// A monochrome bitmap: height rows of (width + 7) / 8 bytes, the first row
// the bottom one, the most significant bit the leftmost pixel; set bits
// drawn in the current colour with the lower-left corner at the graphics
// position, clear bits left alone. The position does not move.
void GfxDrawMonoBitmap(const uint8_t* bits, int width, int height);         // page only
void GfxDrawMonoBitmapClipped(const uint8_t* bits, int width, int height);  // clip region

// GfxClearPage (text_screen.h) in a graphics mode: the target filled with
// colour 0.
void gfx_clear_graphics_page();
