/*
 * Builds the surfaces the kit draws on, from the open virtual page or else the VGA screen. Tells
 * the window which parts of the displayed page changed.
 */
#include "kits/graphics/gfx_surface.h"

#include <algorithm>

#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/vga_screen.h"

GfxSurface gfx_screen_surface(int page) {
    GfxSurface s;
    uint8_t* pixels = vga_page_pixels(page);
    if (pixels == nullptr) return s;
    s.pixels = pixels;
    s.width = vga_width();
    s.height = vga_height();
    s.screen_page = page;
    return s;
}

GfxSurface gfx_target() {
    GfxSurface page = gfx_open_page_surface();
    if (page.pixels != nullptr) return page;
    return gfx_screen_surface(GfxGetActivePage());
}

GfxRect gfx_intersect(const GfxRect& a, const GfxRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void gfx_surface_written(const GfxSurface& s, const GfxRect& r) {
    // Virtual pages and screen pages that are not on display need no redraw. The inclusive span
    // 10..19 becomes a width of 10.
    if (s.screen_page < 0 || s.screen_page != vga_display_page() || r.empty()) return;
    vga_mark_dirty(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
}
