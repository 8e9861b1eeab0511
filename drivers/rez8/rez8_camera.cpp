// Cameras and their rasters: each camera draws into its own 8-bit raster
// (viewport coordinates placed at the viewport's corner); the update
// bracket sets up the drawing target; clearing, backdrop tiles and the
// rectangles of the sorted renderers; the show copies damaged rectangles to
// the screen (raster pixel (x, y) to screen pixel (x, y)) with the cursor
// lifted meanwhile, and presents the frame at its end.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "drivers/rez8/rez8_cursor.h"
#include "drivers/rez8/rez8_palette.h"
#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_raster.h"
#include "platform/vga_screen.h"

namespace {

// A rectangle whose right and bottom edges are excluded. It is empty when either side has no
// extent, which also covers the inverted boxes that intersect gives for rectangles that do not
// overlap.
struct Box {
    int32_t x0, y0, x1, y1;   // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The overlap of two boxes. This may come out inverted rather than zeroed, so callers test empty()
// on the result. For example, {0,0,10,10} with {20,0,30,10} gives {20,0,10,10}, which is empty.
Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A negative width or height counts as zero, and the far edge is summed in 64 bits and capped at
// INT32_MAX so that x + width cannot overflow. For example, x = 10 with width = -5 gives x0 = x1 =
// 10, an empty box.
Box box_of(const RwRect& r) {
    return {r.x, r.y, static_cast<int32_t>(std::min<int64_t>(int64_t{r.x} + std::max(r.width, 0), INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(int64_t{r.y} + std::max(r.height, 0), INT32_MAX))};
}

// Every read or write of raster rows checks this first: only 8-bit rasters with pixels, a positive
// size and a stride at least as wide as a row count.
bool has_pixels(const Raster* raster) {
    return raster != nullptr && raster->pixels != nullptr && raster->depth == 8 && raster->width > 0 &&
           raster->height > 0 && raster->stride >= raster->width;
}

// The camera's viewport in viewport coordinates, cut to its raster.
Box viewport_box(const Camera* camera) {
    // The visible viewport is the viewport cut to the raster, then shifted by minus its corner.
    // For example, viewport {x=-10, y=0, w=100, h=50} on a 64×64 raster gives {-10,0,90,50}, then
    // {0,0,64,50}, then {10,0,74,50}. A raster without usable pixels gives an empty box, so every
    // drawing call below skips it.
    const Raster* raster = camera->raster;
    if (!has_pixels(raster)) return {0, 0, 0, 0};
    const RwRect& v = camera->viewport;
    Box in_raster = intersect(box_of(v), {0, 0, raster->width, raster->height});
    return {in_raster.x0 - v.x, in_raster.y0 - v.y, in_raster.x1 - v.x, in_raster.y1 - v.y};
}

// The row index is widened before it is multiplied by the stride. There is no bounds check:
// callers only pass rows inside viewport_box.
uint8_t* raster_row(const Raster* raster, int32_t y) { return raster->pixels + static_cast<ptrdiff_t>(y) * raster->stride; }

int32_t create_camera(Camera* camera, int32_t width, int32_t height) {
    // Every device entry point starts with this call, before it touches rasters or the shared
    // g_rez8 state.
    rez8_finish_held();
    if (camera == nullptr || camera->raster == nullptr) return 0;
    Raster* raster = camera->raster;
    // When the caller already supplied pixels, nothing is allocated, and only an 8-bit raster is
    // accepted.
    if (raster->pixels != nullptr) return raster->depth == 8 ? 1 : 0;   // drawing into the caller's pixels
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Rows are padded to a multiple of four bytes, so a width of 13 gets a stride of 16.
    int32_t stride = (width + 3) & ~3;
    // With a zero width or height the sizes are still recorded but the pixels stay null, so
    // has_pixels rejects the raster and every draw skips it. If either allocation fails, both are
    // freed and the raster is left untouched.
    if (width > 0 && height > 0) {
        uint8_t* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride) * height, 1));
        uint8_t** rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * static_cast<size_t>(height)));
        if (pixels == nullptr || rows == nullptr) {
            std::free(pixels);
            std::free(rows);
            return 0;
        }
        for (int32_t y = 0; y < height; ++y) rows[y] = pixels + static_cast<ptrdiff_t>(y) * stride;
        raster->pixels = pixels;
        // This flag, together with owns_raster, is what lets destroy_camera free these pixels.
        raster->flags |= kRwRasterDevicePixels;
        camera->device_rows = rows;
    }
    raster->width = width;
    raster->height = height;
    raster->depth = 8;
    raster->stride = stride;
    return 1;
}

void destroy_camera(Camera* camera) {
    rez8_finish_held();
    if (camera == nullptr) return;
    // Clearing the current camera stops begin_rectangle and rez8_sorted_target from drawing
    // through a camera that is gone.
    if (g_rez8.camera == camera) g_rez8.camera = nullptr;
    std::free(camera->device_rows);
    camera->device_rows = nullptr;
    // A raster the camera made goes with it; one handed in keeps its pixels
    // until it is destroyed itself (destroyDeviceRaster).
    Raster* raster = camera->raster;
    if (camera->owns_raster && raster != nullptr && (raster->flags & kRwRasterDevicePixels)) {
        std::free(raster->pixels);
        raster->pixels = nullptr;
    }
}

void begin_update(Camera* camera, intptr_t) {
    rez8_finish_held();
    // This makes the camera current and closes any region. The target stays zeroed when there is
    // no camera or the viewport is empty, and the sorted-renderer calls then return without
    // drawing.
    g_rez8.camera = camera;
    g_rez8.region_open = false;
    g_rez8.region_drawn = false;
    rez8_palette_refresh();
    Rez8Target& t = g_rez8.target;
    t = {};
    if (camera == nullptr) return;
    Box clip = viewport_box(camera);
    if (clip.empty()) return;
    t.pixels = camera->raster->pixels;
    t.stride = camera->raster->stride;
    // The origin is the viewport's corner in the raster, while the clip is in viewport
    // coordinates.
    t.origin_x = camera->viewport.x;
    t.origin_y = camera->viewport.y;
    t.clip_x0 = clip.x0;
    t.clip_y0 = clip.y0;
    t.clip_x1 = clip.x1;
    t.clip_y1 = clip.y1;
}

void end_update(Camera* camera) {
    rez8_finish_held();
    // The target is cleared whichever camera is passed, but the current camera only when it
    // matches.
    if (camera == g_rez8.camera) g_rez8.camera = nullptr;
    g_rez8.target = {};
    g_rez8.region_open = false;
}

void fill_rectangle(Camera* camera, const RwRect* rect) {
    rez8_finish_held();
    if (camera == nullptr || rect == nullptr) return;
    // The rectangle is in viewport coordinates; rows and columns are then offset by the viewport's
    // corner to address the raster.
    Box area = intersect(box_of(*rect), viewport_box(camera));
    if (area.empty()) return;
    uint8_t colour = rez8_device_colour_index(camera->background_colour);
    for (int32_t y = area.y0; y < area.y1; ++y)
        std::memset(raster_row(camera->raster, camera->viewport.y + y) + camera->viewport.x + area.x0, colour,
                    static_cast<size_t>(area.x1 - area.x0));
}

void copy_backdrop_tile(Camera* camera, const RwRect* source, int32_t x, int32_t y) {
    rez8_finish_held();
    if (camera == nullptr || source == nullptr || !has_pixels(camera->backdrop)) return;
    const Raster* backdrop = camera->backdrop;
    // The tile cut to the backdrop, then its destination cut to the viewport.
    Box from = intersect(box_of(*source), {0, 0, backdrop->width, backdrop->height});
    if (from.empty()) return;
    // The destination moves by however much cutting to the backdrop trimmed the tile's left and
    // top. For example, source x = -4 with x = 100 gives from.x0 = 0 and dx = 104.
    int32_t dx = x + (from.x0 - source->x), dy = y + (from.y0 - source->y);
    Box to = intersect({dx, dy, dx + (from.x1 - from.x0), dy + (from.y1 - from.y0)}, viewport_box(camera));
    if (to.empty()) return;
    for (int32_t row = to.y0; row < to.y1; ++row) {
        // The source column also moves by however much the viewport trimmed the destination's left
        // edge.
        const uint8_t* in = raster_row(backdrop, from.y0 + row - dy) + from.x0 + (to.x0 - dx);
        uint8_t* out = raster_row(camera->raster, camera->viewport.y + row) + camera->viewport.x + to.x0;
        std::memcpy(out, in, static_cast<size_t>(to.x1 - to.x0));
    }
}

bool ensure_depth(const Raster* raster) {
    // The buffer only grows: each dimension becomes the larger of the old and the needed size. Old
    // depth contents are not carried over, and rez8_sorted_target clears the per-row bounds. On
    // failure the old buffers stay in place.
    if (g_rez8.depth != nullptr && g_rez8.depth_width >= raster->width && g_rez8.depth_height >= raster->height)
        return true;
    int32_t width = std::max(g_rez8.depth_width, raster->width);
    int32_t height = std::max(g_rez8.depth_height, raster->height);
    int32_t* depth = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(width) * height));
    int32_t* lo = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(height)));
    int32_t* hi = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(height)));
    if (depth == nullptr || lo == nullptr || hi == nullptr) {
        std::free(depth);
        std::free(lo);
        std::free(hi);
        return false;
    }
    std::free(g_rez8.depth);
    std::free(g_rez8.depth_lo);
    std::free(g_rez8.depth_hi);
    g_rez8.depth = depth;
    g_rez8.depth_lo = lo;
    g_rez8.depth_hi = hi;
    g_rez8.depth_width = width;
    g_rez8.depth_height = height;
    return true;
}

// A rectangle for the sorted renderers: rectangles given one after another
// before anything is drawn make one region, drawn into within their bounds;
// the first after drawing starts a new one. A clump's polygons reach one
// pixel beyond the right and bottom of its rectangle (whose size is the
// difference of whole pixel positions), so the bounds do too.
void begin_rectangle(const RwRect* rect) {
    rez8_finish_held();
    const Rez8Target& t = g_rez8.target;
    if (rect == nullptr || g_rez8.camera == nullptr || t.pixels == nullptr) return;
    Box area = box_of(*rect);
    // The far edges are extended by one for the clump's reach, then cut to the target's clip in
    // viewport coordinates.
    area = intersect({area.x0, area.y0, area.x1 + 1, area.y1 + 1}, {t.clip_x0, t.clip_y0, t.clip_x1, t.clip_y1});
    // A region is still growing while it is open and nothing has been drawn into it.
    bool adding = g_rez8.region_open && !g_rez8.region_drawn;
    if (area.empty()) {
        // An empty rectangle added to a growing region leaves that region as it is. Otherwise it
        // opens an empty region, for which rez8_sorted_target returns null.
        if (adding) return;
        area = {0, 0, 0, 0};
    } else if (adding && g_rez8.region_x0 < g_rez8.region_x1 && g_rez8.region_y0 < g_rez8.region_y1) {
        area.x0 = std::min(area.x0, g_rez8.region_x0);
        area.y0 = std::min(area.y0, g_rez8.region_y0);
        area.x1 = std::max(area.x1, g_rez8.region_x1);
        area.y1 = std::max(area.y1, g_rez8.region_y1);
    }
    g_rez8.region_open = true;
    g_rez8.region_drawn = false;
    g_rez8.region_x0 = area.x0;
    g_rez8.region_y0 = area.y0;
    g_rez8.region_x1 = area.x1;
    g_rez8.region_y1 = area.y1;
}

void show_rectangle(Camera* camera, const RwRect* rect, int32_t) {
    rez8_finish_held();
    if (rect == nullptr) return;
    // An all-zero rectangle ends the frame: a cursor lifted during the copies is drawn again, and
    // the page is presented.
    if (rect->x == 0 && rect->y == 0 && rect->width == 0 && rect->height == 0) {
        if (g_rez8.show_open) rez8_cursor_drop();
        g_rez8.show_open = false;
        vga_present();
        return;
    }
    if (camera == nullptr) return;
    uint8_t* screen = vga_page_pixels(vga_display_page());
    if (screen == nullptr) return;
    // The rectangle goes from viewport coordinates to raster coordinates, which are also screen
    // coordinates, and is then cut to the screen.
    Box area = intersect(box_of(*rect), viewport_box(camera));
    area = {area.x0 + camera->viewport.x, area.y0 + camera->viewport.y, area.x1 + camera->viewport.x,
            area.y1 + camera->viewport.y};
    area = intersect(area, {0, 0, vga_width(), vga_height()});
    if (area.empty()) return;
    // The cursor is lifted once per frame, before the first copy, so that its saved background is
    // taken from the new image when it is dropped again.
    if (!g_rez8.show_open) {
        rez8_cursor_lift();
        g_rez8.show_open = true;
    }
    int32_t width = vga_width();
    // Screen rows are taken to be vga_width() bytes apart.
    for (int32_t y = area.y0; y < area.y1; ++y)
        std::memcpy(screen + static_cast<ptrdiff_t>(y) * width + area.x0, raster_row(camera->raster, y) + area.x0,
                    static_cast<size_t>(area.x1 - area.x0));
    vga_mark_dirty(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
}

Raster* copy_camera_image(Camera* camera, Raster* raster) {
    rez8_finish_held();
    if (camera == nullptr || !has_pixels(raster)) return nullptr;
    // The visible viewport is copied to the same viewport-relative position in the given raster
    // and cut to that raster's size. If the camera's own raster is unusable, nothing is copied but
    // the raster is still returned.
    Box area = viewport_box(camera);
    area = intersect(area, {0, 0, raster->width, raster->height});
    for (int32_t y = area.y0; y < area.y1; ++y)
        std::memcpy(raster_row(raster, y) + area.x0,
                    raster_row(camera->raster, camera->viewport.y + y) + camera->viewport.x + area.x0,
                    static_cast<size_t>(area.x1 - area.x0));
    return raster;
}

}  // namespace

const Rez8Target* rez8_sorted_target() {
    // The returned pointer refers to this one static object, which each call overwrites.
    static Rez8Target sorted;
    const Rez8Target& t = g_rez8.target;
    if (g_rez8.camera == nullptr || t.pixels == nullptr) return nullptr;
    // With no region open, one covering the whole clip is opened.
    if (!g_rez8.region_open) {
        RwRect whole{t.clip_x0, t.clip_y0, t.clip_x1 - t.clip_x0, t.clip_y1 - t.clip_y0};
        begin_rectangle(&whole);
    }
    Box region{g_rez8.region_x0, g_rez8.region_y0, g_rez8.region_x1, g_rez8.region_y1};
    if (region.empty()) return nullptr;
    if (!g_rez8.region_drawn) {
        // The region's first polygon: its depths start empty, so that
        // everything the sorted renderers draw there lies in front.
        // Rows are cleared where polygons reach, when they reach there.
        if (!ensure_depth(g_rez8.camera->raster)) return nullptr;
        // The bounds are indexed by raster row, which is the target origin plus the region's
        // viewport row.
        std::fill(g_rez8.depth_lo + t.origin_y + region.y0, g_rez8.depth_lo + t.origin_y + region.y1, 0);
        std::fill(g_rez8.depth_hi + t.origin_y + region.y0, g_rez8.depth_hi + t.origin_y + region.y1, 0);
        g_rez8.region_drawn = true;
    }
    sorted = t;
    sorted.clip_x0 = region.x0;
    sorted.clip_y0 = region.y0;
    sorted.clip_x1 = region.x1;
    sorted.clip_y1 = region.y1;
    sorted.depth = g_rez8.depth;
    sorted.depth_stride = g_rez8.depth_width;
    sorted.depth_lo = g_rez8.depth_lo;
    sorted.depth_hi = g_rez8.depth_hi;
    return &sorted;
}

// After this, the next region reallocates the depth buffer from zero size, and it starts closed.
void rez8_release_depth() {
    std::free(g_rez8.depth);
    std::free(g_rez8.depth_lo);
    std::free(g_rez8.depth_hi);
    g_rez8.depth = g_rez8.depth_lo = g_rez8.depth_hi = nullptr;
    g_rez8.depth_width = g_rez8.depth_height = 0;
    g_rez8.region_open = false;
}

void rez8_install_camera(DeviceTable* table) {
    // These are the entry points the device table calls into this file.
    table->createCamera = create_camera;
    table->destroyCamera = destroy_camera;
    table->beginCameraUpdate = begin_update;
    table->endCameraUpdate = end_update;
    table->fillRectangle = fill_rectangle;
    table->copyBackdropTile = copy_backdrop_tile;
    table->beginRectangle = begin_rectangle;
    table->showRectangle = show_rectangle;
    table->copyCameraImage = copy_camera_image;
}
