/*
 * Keeps a fixed table of caller-owned pixel buffers as virtual pages, one of which may be open as
 * the drawing target, and copies rectangles between pages and the active screen page. A handle is
 * its slot index + 1, and 0 means none. Buffers are only remembered here, never allocated or
 * freed. Every copy goes through gfx_copy_rect, which clips the source to its surface and the
 * destination to its own, then reports the rectangle written.
 */
#include "kits/graphics/gfx_pages.h"

#include <algorithm>
#include <cstring>

#include "kits/graphics/gfx_modes.h"

namespace {

// One byte per pixel in rows of width bytes. Null pixels marks a free slot.
struct VirtualPage {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

constexpr int kMaxPages = 64;
VirtualPage g_pages[kMaxPages];
int g_open = 0;  // handle of the open page, 0 none

// Null for a handle outside 1..64 or for a free slot.
VirtualPage* page_of(int handle) {
    if (handle < 1 || handle > kMaxPages || g_pages[handle - 1].pixels == nullptr) return nullptr;
    return &g_pages[handle - 1];
}

}  // namespace

int GfxDefineVirtualPage(void* buffer, size_t buffer_bytes, int width, int height) {
    if (buffer == nullptr || width <= 0 || height <= 0) return 0;
    // The 64-bit product cannot wrap. The buffer must hold width * height bytes, so 320 x 200
    // needs 64000.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > buffer_bytes) return 0;
    // The first free slot is taken; 0 when all 64 are in use.
    for (int i = 0; i < kMaxPages; ++i) {
        if (g_pages[i].pixels != nullptr) continue;
        g_pages[i] = {static_cast<uint8_t*>(buffer), width, height};
        return i + 1;
    }
    return 0;
}

int GfxOpenVirtualPage(int handle) {
    if (page_of(handle) == nullptr) return -1;
    g_open = handle;
    return 0;
}

void GfxCloseVirtualPage() { g_open = 0; }

int GfxReleaseVirtualPage(int handle) {
    VirtualPage* page = page_of(handle);
    if (page == nullptr) return -1;
    *page = VirtualPage{};
    if (g_open == handle) g_open = 0;
    return 0;
}

int GfxGetOpenVirtualPage() { return g_open; }

GfxSurface gfx_page_surface(int handle) {
    GfxSurface s;
    VirtualPage* page = page_of(handle);
    // An invalid handle gives a default surface, and callers here test its pixels for null.
    if (page == nullptr) return s;
    s.pixels = page->pixels;
    s.width = page->width;
    s.height = page->height;
    return s;
}

GfxSurface gfx_open_page_surface() { return gfx_page_surface(g_open); }

// Copies the source rectangle so that its left column lands at dest_x and its bottom row at
// dest_bottom_y.
void gfx_copy_rect(const GfxSurface& from, const GfxSurface& to, int x0, int y0, int x1, int y1, int dest_x,
                   int dest_bottom_y) {
    if (from.pixels == nullptr || to.pixels == nullptr) return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Work in 64 bits: the corners come from callers and may be far out.
    int64_t sx0 = x0, sy0 = y0, sx1 = x1, sy1 = y1;
    // This is the destination's top row. For example, source rows 0..4 sent to bottom 10 start at
    // row 6.
    int64_t dx0 = dest_x, dy0 = int64_t{dest_bottom_y} - (sy1 - sy0);
    // Clip the source to its page, moving the destination with it.
    if (sx0 < 0) { dx0 -= sx0; sx0 = 0; }
    if (sy0 < 0) { dy0 -= sy0; sy0 = 0; }
    sx1 = std::min<int64_t>(sx1, from.width - 1);
    sy1 = std::min<int64_t>(sy1, from.height - 1);
    // Then the destination to its page.
    if (dx0 < 0) { sx0 -= dx0; dx0 = 0; }
    if (dy0 < 0) { sy0 -= dy0; dy0 = 0; }
    // This caps the width so the copy ends at the destination's last column.
    sx1 = std::min<int64_t>(sx1, sx0 + (to.width - 1 - dx0));
    sy1 = std::min<int64_t>(sy1, sy0 + (to.height - 1 - dy0));
    // If nothing is left after clipping, nothing is written or reported.
    if (sx0 > sx1 || sy0 > sy1) return;
    size_t run = static_cast<size_t>(sx1 - sx0 + 1);
    int64_t rows = sy1 - sy0 + 1;
    // Same buffer and moving down: copy from the bottom so no row is read
    // after it was overwritten.
    bool backwards = from.pixels == to.pixels && dy0 > sy0;
    for (int64_t i = 0; i < rows; ++i) {
        int64_t r = backwards ? rows - 1 - i : i;
        const uint8_t* src = from.pixels + (sy0 + r) * from.width + sx0;
        uint8_t* dst = to.pixels + (dy0 + r) * to.width + dx0;
        // memmove is used because, when both surfaces share a buffer, source and destination may
        // overlap within a row.
        std::memmove(dst, src, run);
    }
    // Reports only the clipped rectangle that was written.
    gfx_surface_written(to, {static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx0 + run - 1),
                             static_cast<int>(dy0 + rows - 1)});
}

// -1 when no virtual page is open or the active screen page has no pixels.
int GfxCopyToVirtualPage(int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y) {
    GfxSurface page = gfx_open_page_surface();
    GfxSurface screen = gfx_screen_surface(GfxGetActivePage());
    if (page.pixels == nullptr || screen.pixels == nullptr) return -1;
    gfx_copy_rect(screen, page, x0, y0, x1, y1, dest_x, dest_bottom_y);
    return 0;
}

int GfxCopyFromVirtualPage(int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y) {
    GfxSurface page = gfx_open_page_surface();
    GfxSurface screen = gfx_screen_surface(GfxGetActivePage());
    if (page.pixels == nullptr || screen.pixels == nullptr) return -1;
    gfx_copy_rect(page, screen, x0, y0, x1, y1, dest_x, dest_bottom_y);
    return 0;
}

// from and to may be the same handle; gfx_copy_rect orders the rows for that case.
int GfxCopyBetweenVirtualPages(int from, int to, int x0, int y0, int x1, int y1, int dest_x, int dest_bottom_y) {
    GfxSurface a = gfx_page_surface(from), b = gfx_page_surface(to);
    if (a.pixels == nullptr || b.pixels == nullptr) return -1;
    gfx_copy_rect(a, b, x0, y0, x1, y1, dest_x, dest_bottom_y);
    return 0;
}
