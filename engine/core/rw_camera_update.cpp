/*
 * The per-frame side of a camera: rebuilding its view matrix, setting the depth range, bracketing
 * an update, clearing damaged cells and showing them. RwBeginCameraUpdate makes the camera the
 * engine's current one. RwEndCameraUpdate runs the queued user draws through the hook and the
 * driver's end call, then clears the current camera. RwClearCameraViewport walks the clear map,
 * either filling each damaged rectangle with the background or tiling the backdrop through
 * RwClearRectWithBackdrop and RwTileBackdrop. RwShowCameraRaster then hands the damage to the
 * driver. A driver entry that is null in the device table is skipped.
 */
#include "engine/core/rw_camera_update.h"

#include <utility>

#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_raster.h"

namespace {

// Set by RwSetCameraUserDrawHook; while it is null, RwEndCameraUpdate draws no queued user draws.
void (*g_draw_user_draws)(Camera* camera) = nullptr;

DeviceTable& device() { return g_rw_engine->device; }

// Records error 1 (null argument) and supplies the null that the public calls return.
Camera* null_camera() {
    RwSetLastError(1);
    return nullptr;
}

float dot(const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

RwV3d combine(const RwV3d& a, float s, const RwV3d& b, float t) {
    return {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t};
}

// Stores one column of the view matrix: coefficients of p and the
// constant part.
void set_column(Matrix& m, int column, const RwV3d& coefficients, float constant) {
    m.m[0][column] = coefficients.x;
    m.m[1][column] = coefficients.y;
    m.m[2][column] = coefficients.z;
    m.m[3][column] = constant;
}

void rebuild_view_matrix(Camera* camera) {
    const Matrix& c = camera->matrix;
    // Row 0 holds the screen's left, so negating it gives screen right.
    RwV3d right = {-c.m[0][0], -c.m[0][1], -c.m[0][2]};
    RwV3d up = {c.m[1][0], c.m[1][1], c.m[1][2]};
    RwV3d at = {c.m[2][0], c.m[2][1], c.m[2][2]};
    RwV3d position = {c.m[3][0], c.m[3][1], c.m[3][2]};
    // 0.5 / view-window size: the window is the half-size of the visible
    // area at distance 1.
    float sx = 0.5f * camera->inverse_view_window[0];
    float sy = 0.5f * camera->inverse_view_window[1];
    float ox = camera->view_offset.x;
    float oy = camera->view_offset.y;

    RwV3d column0, column1;
    float base0, base1;
    // Parallel output is already in screen units. Perspective output is divided by column 2
    // (depth) to give 0..1 with 0.5 at the centre and y growing downward. Example: window 1, no
    // offset, a point 1 to the right at depth 2 gives x = 0.5 + 1.0 = 1.5, and 1.5 / 2 = 0.75.
    if (camera->projection == kRwParallel) {
        column0 = combine(right, sx, at, sx * ox);
        column1 = combine(up, -sy, at, -sy * oy);
        base0 = 0.5f - sx * ox;
        base1 = 0.5f + sy * oy;
    } else {
        column0 = combine(right, sx, at, 0.5f + sx * ox);
        column1 = combine(up, -sy, at, 0.5f - sy * oy);
        base0 = -sx * ox;
        base1 = sy * oy;
    }
    Matrix& v = camera->view_matrix;
    set_column(v, 0, column0, base0 - dot(position, column0));
    set_column(v, 1, column1, base1 - dot(position, column1));
    set_column(v, 2, at, -dot(position, at));
    // The last column is 0, 0, 0, 1, so the matrix stays affine.
    v.m[0][3] = v.m[1][3] = v.m[2][3] = 0.0f;
    v.m[3][3] = 1.0f;
    v.identity = 0;
}

void fill_rect(Camera* camera, const RwRect* rect, void*) {
    if (device().fillRectangle) device().fillRectangle(camera, rect);
}

void clear_rect(Camera* camera, const RwRect* rect, void*) { RwClearRectWithBackdrop(camera, rect); }

struct ShowArgs {
    int32_t device_argument;
};

void show_rect(Camera* camera, const RwRect* rect, void* data) {
    if (device().showRectangle) device().showRectangle(camera, rect, static_cast<ShowArgs*>(data)->device_argument);
}

// A backdrop without pixels would divide by zero and tile forever.
bool has_backdrop(const Camera* camera) {
    const Raster* b = camera->backdrop;
    return b && b->width > 0 && b->height > 0;
}

// Where tiling starts for a scroll offset: a negative one counts back from
// the backdrop's far edge.
int32_t tiling_origin(int32_t offset, int32_t size) {
    if (offset >= 0) return offset;
    // Widening to 64 bits keeps the negation of INT32_MIN from overflowing. Example, size 10:
    // offset -3 gives 7, and offset -13 also gives 7. Offset -10 gives 10, which RwTileBackdrop's
    // modulo wraps to 0.
    return size - static_cast<int32_t>((-static_cast<int64_t>(offset)) % size);
}

}  // namespace

void RwSetCameraUserDrawHook(void (*draw_queue)(Camera* camera)) { g_draw_user_draws = draw_queue; }

// The rebuild is lazy. It happens only while the rebuild flag is set, advancing the change counter
// and clearing the flag afterwards.
Camera* RwUpdateCameraViewMatrix(Camera* camera) {
    if (camera->view_matrix.changed) {
        camera->change_counter++;
        rebuild_view_matrix(camera);
        camera->view_matrix.changed = 0;
    }
    return camera;
}

// Example: perspective, start 0.5, end 100.5. The span is 100, so the scale is 2130706176 / 100 ×
// 0.5 = 10653530.88. Parallel projection skips the multiply by start.
void RwSetCameraDepthRange(Camera* camera, float start, float end) {
    camera->depth_range_start = start;
    camera->depth_range_end = end;
    float span = end - start;
    // A tiny, zero or negative span (end not past start) is replaced by 1 so the division stays
    // finite.
    if (span <= 6.103515625e-05f) span = 1.0f;
    float scale = 2130706176.0f / span;
    if (camera->projection == kRwPerspective) scale *= start;
    camera->depth_scale = scale;
    g_rw_engine->pick_depth = 0;
}

// Returns to the full near..far range and keeps its scale as near_far_depth_scale.
void RwRestoreCameraDepthRange(Camera* camera) {
    RwSetCameraDepthRange(camera, camera->near_clip, camera->far_clip);
    camera->near_far_depth_scale = camera->depth_scale;
}

// Sets the current camera before calling the driver's begin. It does not check whether another
// camera is already current.
Camera* RwBeginCameraUpdate(Camera* camera, intptr_t device_argument) {
    if (!camera) return null_camera();
    g_rw_engine->current_camera = camera;
    if (device().beginCameraUpdate) device().beginCameraUpdate(camera, device_argument);
    return camera;
}

Camera* RwEndCameraUpdate(Camera* camera) {
    if (!camera) return null_camera();
    // User draws and the driver's end run only for the current camera. The current camera is
    // cleared in every case, even when another one was current.
    if (g_rw_engine->current_camera == camera) {
        if (g_draw_user_draws) g_draw_user_draws(camera);
        if (device().endCameraUpdate) device().endCameraUpdate(camera);
    }
    g_rw_engine->current_camera = nullptr;
    return camera;
}

Camera* RwClearCameraViewport(Camera* camera) {
    if (!camera) return null_camera();
    // The backdrop choice is made once per clear. With no usable backdrop, each damaged rectangle
    // is filled by the driver.
    RwForEachDamageRect(camera, camera->clear_map, has_backdrop(camera) ? clear_rect : fill_rect, nullptr);
    // On one-frame devices, cleared cells must also be shown this frame, so they are merged into
    // the show map. Two-frame devices swap the maps in RwShowCameraRaster instead.
    if (!(camera->flags & kRwCameraTwoFrames)) {
        for (int row = 0; row < kRwDamageRows; row++) camera->show_map[row] |= camera->clear_map[row];
    }
    for (uint32_t& word : camera->clear_map) word = 0;
    return camera;
}

Camera* RwShowCameraRaster(Camera* camera, int32_t device_argument) {
    if (!camera) return null_camera();
    // For a raster holding caller pixels, nothing is shown and null is returned without setting an
    // error.
    if (camera->raster && (camera->raster->flags & kRwRasterCallerPixels)) return nullptr;
    // Nothing is shown while the camera is mid-update, but the two-frame swap below still runs.
    if (g_rw_engine->current_camera != camera) {
        // On two-frame devices this stays empty, so the driver receives only the closing
        // rectangle.
        uint32_t shown[kRwDamageRows] = {};
        if (!(camera->flags & kRwCameraTwoFrames)) {
            for (int row = 0; row < kRwDamageRows; row++) {
                shown[row] = camera->clear_map[row] | camera->show_map[row];
                camera->show_map[row] = 0;
            }
        }
        ShowArgs args = {device_argument};
        RwForEachDamageRect(camera, shown, show_rect, &args);
        // A zero-size rectangle follows the damage rectangles.
        const RwRect end = {0, 0, 0, 0};
        show_rect(camera, &end, &args);
    }
    if (camera->flags & kRwCameraTwoFrames) {
        for (int row = 0; row < kRwDamageRows; row++) std::swap(camera->clear_map[row], camera->show_map[row]);
    }
    return camera;
}

void RwClearRectWithBackdrop(Camera* camera, const RwRect* rect) {
    if (!has_backdrop(camera)) {
        fill_rect(camera, rect, nullptr);
        return;
    }
    const RwRect& b = camera->backdrop_viewport;
    int32_t ox = tiling_origin(camera->backdrop_offset[0], camera->backdrop->width);
    int32_t oy = tiling_origin(camera->backdrop_offset[1], camera->backdrop->height);
    RwRect parts[4];
    // Disjoint rectangles are filled outright. Otherwise the pieces cut away from the backdrop
    // viewport are filled, and the part inside it is tiled.
    switch (RwCompareRects(&b, rect)) {
    case kRwRectsDisjoint:
        fill_rect(camera, rect, nullptr);
        break;
    case kRwRectInside: {
        // The source is the rectangle's place within the backdrop viewport, shifted by the tiling
        // origin. Example: b.x 100, rect x 130, ox 7 gives source x 37.
        RwRect source = {ox + rect->x - b.x, oy + rect->y - b.y, rect->width, rect->height};
        RwTileBackdrop(camera, &source, rect->x, rect->y);
        break;
    }
    case kRwRectContains: {
        int32_t n = RwCutRect(&b, rect, parts);
        for (int32_t i = 0; i < n; i++) fill_rect(camera, &parts[i], nullptr);
        RwRect source = {ox, oy, b.width, b.height};
        RwTileBackdrop(camera, &source, b.x, b.y);
        break;
    }
    default: {
        int32_t n = RwCutRect(&b, rect, parts);
        for (int32_t i = 0; i < n; i++) fill_rect(camera, &parts[i], nullptr);
        // The intersection of the two rectangles. Example: rect x 50..150 and backdrop viewport x
        // 100..300 give x0 100 and x1 150.
        int32_t x0 = rect->x > b.x ? rect->x : b.x;
        int32_t y0 = rect->y > b.y ? rect->y : b.y;
        int32_t x1 = rect->x + rect->width < b.x + b.width ? rect->x + rect->width : b.x + b.width;
        int32_t y1 = rect->y + rect->height < b.y + b.height ? rect->y + rect->height : b.y + b.height;
        RwRect source = {ox + x0 - b.x, oy + y0 - b.y, x1 - x0, y1 - y0};
        RwTileBackdrop(camera, &source, x0, y0);
        break;
    }
    }
}

// Splits the source into tiles that stop at the backdrop's right and bottom edges, wrapping
// coordinates by modulo. Example: backdrop width 64, source x 50 and width 40 give column 50,
// width 14 at dx 0, then column 0, width 26 at dx 14.
void RwTileBackdrop(Camera* camera, const RwRect* source, int32_t x, int32_t y) {
    if (!has_backdrop(camera)) return;
    const int32_t bw = camera->backdrop->width;
    const int32_t bh = camera->backdrop->height;
    for (int32_t dy = 0; dy < source->height;) {
        int32_t row = source->y + dy;
        if (row >= bh) row %= bh;
        int32_t th = bh - row;
        if (th > source->height - dy) th = source->height - dy;
        for (int32_t dx = 0; dx < source->width;) {
            int32_t column = source->x + dx;
            if (column >= bw) column %= bw;
            int32_t tw = bw - column;
            if (tw > source->width - dx) tw = source->width - dx;
            RwRect tile = {column, row, tw, th};
            if (device().copyBackdropTile) device().copyBackdropTile(camera, &tile, x + dx, y + dy);
            dx += tw;
        }
        dy += th;
    }
}
