// Virtual pages: off-screen 256-colour pages over buffers that their
// owner allocates and frees. While a page is open, every drawing call of
// the kit goes to it instead of the screen.
//
// Copies take an inclusive source rectangle and place it with its
// lower-left corner at the destination point, as the kit's bitmaps are
// placed; both ends are clipped, so a copy never reads or writes outside a
// page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kits/graphics/gfx_surface.h"

// A page of width x height pixels over the first width x height bytes of
// the buffer. Returns its handle (above 0), or 0 when the sizes are not
// positive, the buffer is too small or every handle is in use.
int GfxDefineVirtualPage(void* buffer, size_t buffer_bytes, int width, int height);
// Sends drawing to the page (closing any other); 0, or -1 for a bad handle.
int GfxOpenVirtualPage(int handle);
// Drawing goes back to the screen's active page.
void GfxCloseVirtualPage();
// Forgets the page (closing it when open); the buffer stays its owner's.
// 0, or -1 for a bad handle.
int GfxReleaseVirtualPage(int handle);
// The open page, or 0.
int GfxGetOpenVirtualPage();

// Screen (active page) rectangle into the open page; 0, or -1 when no
// page is open or the screen is in text mode.
int GfxCopyToVirtualPage(int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y);
// Open page rectangle onto the screen (active page); 0 or -1 likewise.
int GfxCopyFromVirtualPage(int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y);
// Between two pages (the same page too: overlapping rows are copied as
// if through a buffer); 0, or -1 for a bad handle.
int GfxCopyBetweenVirtualPages(int from, int to, int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y);

// The open page as a surface (empty when none).
GfxSurface gfx_open_page_surface();
// A page by handle (empty when the handle is bad).
GfxSurface gfx_page_surface(int handle);
// Copies a rectangle between surfaces, clipped at both ends, placed with
// its lower-left corner at (dest_x, dest_bottom_y).
void gfx_copy_rect(const GfxSurface& from, const GfxSurface& to, int x0, int y0, int x1, int y1, int dest_x,
                   int dest_bottom_y);
