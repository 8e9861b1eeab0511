/*
 * Keeps the camera's clear and show damage maps, one 32-bit word per row of cells with bit n for
 * cell column n, where a cell is 32 << damage_shift pixels square. Damaging marks every cell that
 * a clipped rectangle touches, undamaging unmarks only the cells it wholly covers, and
 * invalidating restarts the maps from the whole viewport. RwForEachDamageRect reads a map back as
 * pixel rectangles for a callback. With kRwCameraTwoFrames, damage also goes to the show map and
 * undamage leaves that map alone; without it, the reverse holds.
 */
#include "engine/core/rw_damage.h"

#include <cstring>

#include "engine/core/rw_error.h"

namespace {

// Clips a span to 0 .. limit; false when nothing is left.
bool clip_span(int64_t& start, int64_t& length, int64_t limit) {
    // A negative start shortens the span by the part left of 0: start -10 with length 30 becomes
    // start 0, length 20.
    if (start < 0) {
        length += start;
        start = 0;
    }
    // A span that starts at or past limit ends up with length 0 or less and is rejected.
    if (start + length > limit) length = limit - start;
    return length > 0;
}

// Bits first .. last (inclusive), last at most 31.
uint32_t cell_mask(int32_t first, int32_t last) {
    uint32_t upto = last >= 31 ? 0xFFFFFFFFu : (2u << last) - 1u;
    // The low mask sets bits 0 .. last, and this removes bits below first: first 2, last 4 gives
    // 0x1F & ~0x3 = 0x1C.
    return upto & ~((1u << first) - 1u);
}

}  // namespace

Camera* RwDamageCameraRect(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    // Cells from the pixel span's two ends, both shifted by the same amount:
    // scaling x and width apart would drop the cell the span's end reaches.
    int64_t x0 = x, w = width, y0 = y, h = height;
    if (!clip_span(x0, w, camera->viewport.width) || !clip_span(y0, h, camera->viewport.height)) return camera;
    // cell is the log2 of the cell side. With shift 0, x 30 and width 4 cover pixels 30 .. 33, so
    // cells 0 and 1 are marked.
    int cell = 5 + camera->damage_shift;
    uint32_t columns = cell_mask(static_cast<int32_t>(x0 >> cell), static_cast<int32_t>((x0 + w - 1) >> cell));
    int32_t first_row = static_cast<int32_t>(y0 >> cell);
    int32_t last_row = static_cast<int32_t>((y0 + h - 1) >> cell);
    for (int32_t row = first_row; row <= last_row && row < kRwDamageRows; row++) {
        camera->clear_map[row] |= columns;
        if (camera->flags & kRwCameraTwoFrames) camera->show_map[row] |= columns;
    }
    return camera;
}

Camera* RwUndamageCameraRect(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    int64_t x0 = x, w = width, y0 = y, h = height;
    if (!clip_span(x0, w, camera->viewport.width) || !clip_span(y0, h, camera->viewport.height)) return camera;
    int64_t size = int64_t{32} << camera->damage_shift;
    // Only the cells the rectangle covers wholly; a rectangle reaching the
    // viewport's right or bottom edge also covers the partial last cell.
    auto covered = [size](int64_t start, int64_t length, int64_t limit, int32_t& first, int32_t& end) {
        // first rounds start up to a cell boundary and end rounds the span's end down. With size
        // 32, start 10 and length 60, only cell 1 is unmarked, because cells 0 and 2 are partly
        // outside the span.
        first = static_cast<int32_t>((start + size - 1) / size);
        end = start + length >= limit ? static_cast<int32_t>((limit + size - 1) / size)
                                      : static_cast<int32_t>((start + length) / size);
        if (end > kRwDamageRows) end = kRwDamageRows;
        return end > first;
    };
    int32_t first_column, end_column, first_row, end_row;
    if (!covered(x0, w, camera->viewport.width, first_column, end_column)) return camera;
    if (!covered(y0, h, camera->viewport.height, first_row, end_row)) return camera;
    uint32_t columns = cell_mask(first_column, end_column - 1);
    for (int32_t row = first_row; row < end_row; row++) {
        camera->clear_map[row] &= ~columns;
        // In two-frame mode the show map keeps its bits here.
        if (!(camera->flags & kRwCameraTwoFrames)) camera->show_map[row] &= ~columns;
    }
    return camera;
}

Camera* RwInvalidateCamera(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    // Both maps are emptied first, the show map only in two-frame mode. The whole viewport is then
    // damaged back in, which marks the show map again in that mode.
    std::memset(camera->clear_map, 0, sizeof camera->clear_map);
    if (camera->flags & kRwCameraTwoFrames) std::memset(camera->show_map, 0, sizeof camera->show_map);
    return RwDamageCameraRect(camera, 0, 0, camera->viewport.width, camera->viewport.height);
}

void RwForEachDamageRect(const Camera* camera, const uint32_t map[kRwDamageRows],
                         void (*fn)(Camera* camera, const RwRect* rect, void* data), void* data) {
    const int32_t shift = camera->damage_shift;
    const int32_t viewport_width = camera->viewport.width;
    const int32_t viewport_height = camera->viewport.height;
    int32_t row = 0;
    bool last_row = false;
    // last_row is set once a rectangle is cut at the viewport's bottom, and the walk stops after
    // that row.
    while (row < kRwDamageRows && !last_row) {
        uint32_t word = map[row];
        int32_t rows = 1;
        bool first_run = true;
        int32_t column = 0;
        while (word != 0 && column < 32) {
            while (column < 32 && !(word & (1u << column))) column++;
            if (column >= 32) break;
            int32_t run_start = column;
            while (column < 32 && (word & (1u << column))) column++;
            // only_run means no set bit lies above this run. A row is merged with the identical
            // rows below it only when its first run is also its only run.
            bool only_run = column >= 32 || (word >> column) == 0;
            if (first_run && only_run) {
                while (row + rows < kRwDamageRows && map[row + rows] == word) rows++;
            }
            first_run = false;
            RwRect rect = {(run_start * 32) << shift, (row * 32) << shift, ((column - run_start) * 32) << shift,
                           (rows * 32) << shift};
            if (rect.x + rect.width > viewport_width) rect.width = viewport_width - rect.x;
            if (rect.y + rect.height > viewport_height) {
                rect.height = viewport_height - rect.y;
                last_row = true;
            }
            // An empty rectangle would read as the end of a show.
            if (rect.width > 0 && rect.height > 0) fn(const_cast<Camera*>(camera), &rect, data);
        }
        // This skips the rows merged into the tall rectangle; a zero word advances one row.
        row += rows;
    }
}
