/*
 * Owns the play cycle's off-screen pages. make_offscreen_page frees any earlier page, allocates a
 * zeroed width x height byte buffer and has the graphics kit define a virtual page over it.
 * free_offscreen_page releases the kit's page, then the buffer. The made flag guards freeing, so
 * freeing twice, or freeing a page never made, does nothing. The wrappers fix each page's size and
 * the text of its fatal error.
 */
#include "game/screen/offscreen_pages.h"

#include <new>

#include "game/screen/tick.h"
#include "game/shell/fatal_error.h"
#include "kits/graphics/gfx_pages.h"

OffscreenPage g_time_panel_page;
OffscreenPage g_info_page;
OffscreenPage g_panel_page;
OffscreenPage g_prompt_page;
OffscreenPage g_map_page;

void make_offscreen_page(OffscreenPage* page, int width, int height, const char* buffer_detail,
                         const char* handle_detail) {
    // Remaking a page releases the old handle and buffer before the new allocation.
    free_offscreen_page(page);
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    // nothrow turns a failed allocation into a null checked below. The () zeroes every byte.
    page->pixels.reset(new (std::nothrow) uint8_t[bytes]());
    if (!page->pixels) fatal_error(kErrorVirtualPages, buffer_detail);
    page->width = width;
    page->height = height;
    // made is set before the kit is asked, so free_offscreen_page still releases the buffer when
    // no handle was given.
    page->made = 1;
    page->handle = GfxDefineVirtualPage(page->pixels.get(), bytes, width, height);
    if (page->handle == 0) fatal_error(kErrorVirtualPages, handle_detail);
}

void free_offscreen_page(OffscreenPage* page) {
    if (!page->made) return;
    page->made = 0;
    // A handle of 0 means the kit gave no page, so there is nothing to release.
    if (page->handle != 0) GfxReleaseVirtualPage(page->handle);
    page->handle = 0;
    page->pixels.reset();
}

void make_proximity_buffer() {
    make_offscreen_page(&g_panel_page, 160, 40, "proxies buffer", "proxies buffer");
    // Resets g_proximity_panel_due together with the new page.
    g_proximity_panel_due = 0;
}

void free_proximity_buffer() { free_offscreen_page(&g_panel_page); }

// The caller chooses the size; the header's map constants give 400 x 300.
void open_map_buffer(int width, int height) {
    make_offscreen_page(&g_map_page, width, height, "map buffer", "map buffer");
}

void free_map_buffer() { free_offscreen_page(&g_map_page); }
