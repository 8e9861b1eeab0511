// Where the graphics kit draws: the open virtual page, or else the active
// page of the screen. Shared by the kit's drawing, copying and decoding.
#pragma once

#include <cstdint>

struct GfxSurface {
    uint8_t* pixels = nullptr;  // rows of width bytes, top row first; null: nothing to draw on
    int width = 0;
    int height = 0;
    int screen_page = -1;  // the screen page it is, or -1 for a virtual page
};

// An inclusive rectangle.
struct GfxRect {
    int x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// The current drawing target.
GfxSurface gfx_target();
// A page of the screen as a surface (empty in text mode or out of range).
GfxSurface gfx_screen_surface(int page);
// The whole surface as a rectangle.
inline GfxRect gfx_bounds(const GfxSurface& s) { return {0, 0, s.width - 1, s.height - 1}; }
GfxRect gfx_intersect(const GfxRect& a, const GfxRect& b);
// Reports pixels written to a surface: when it is the displayed screen
// page the window is told.
void gfx_surface_written(const GfxSurface& s, const GfxRect& r);
