// Sorted polygons held back while the engine draws a scene's sorted groups,
// then drawn last first. The scene walk hands a group over far first, so in
// order most of what lies behind is drawn only to be drawn over; drawn in
// reverse with ties drawing too (Rez8Style::depth_ties), a hidden pixel
// costs a depth compare, and every pixel and depth comes out as in order:
// at each pixel the first of the nearest polygons wins either way.
//
// That holds for opaque polygons whose depths fit the depth entries, so
// only those are held; see-through ones, outlines and points finish what
// is held and draw in order. Every other driver operation finishes what is
// held before it touches the raster, the depth buffer, the palette or a
// texture, and so does the engine whenever it stops holding (the end of a
// sorted group or scene, a render callback).
//
// Drawn last first, most held polygons of a city lie behind what came
// before: one whose nearest depth lies behind every depth where it may
// draw would draw nothing, and is passed over without walking its rows.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "drivers/rez8/rez8_rasterizer.h"
#include "drivers/rez8/rez8_state.h"

namespace {

struct HeldPolygon {
    Rez8Style style;
    int32_t first;   // in the vertex store
    int32_t count;
};

struct Held {
    bool on = false;           // the engine lets drawing be held
    Rez8Target target{};       // of every held polygon
    HeldPolygon* polygons = nullptr;
    int32_t polygon_count = 0, polygon_capacity = 0;
    Rez8Vertex* vertices = nullptr;
    int32_t vertex_count = 0, vertex_capacity = 0;
};

Held g_held;

// Coarse depths of the held target's clip rectangle, in tiles of kTile x
// kTile pixels from its top-left corner: each tile's farthest depth
// ("nothing drawn" where any of it holds none), worked out when a test
// needs it and forgotten where a polygon draws.
constexpr int32_t kTileShift = 4, kTile = 1 << kTileShift;

struct Tiles {
    int32_t columns = 0, rows = 0, capacity = 0;
    int32_t* farthest = nullptr;
    bool* known = nullptr;
};

Tiles g_tiles;

// Vertex depths up to here leave every span's depths inside the entries'
// range: a span's depths stay within its polygon's corner depths but for
// rounding of a few units, and the transforms give at most INT32_MAX - 255.
constexpr int32_t kHighestHeldDepth = INT32_MAX - 128;
constexpr int32_t kLowestHeldDepth = INT32_MIN / 2;

// Room for one more polygon of count vertices.
bool make_room(int32_t count) {
    if (g_held.polygon_count == g_held.polygon_capacity) {
        const int32_t capacity = g_held.polygon_capacity ? 2 * g_held.polygon_capacity : 256;
        auto* grown = static_cast<HeldPolygon*>(std::realloc(g_held.polygons, sizeof(HeldPolygon) * capacity));
        if (grown == nullptr) return false;
        g_held.polygons = grown;
        g_held.polygon_capacity = capacity;
    }
    if (g_held.vertex_count + count > g_held.vertex_capacity) {
        int32_t capacity = g_held.vertex_capacity ? 2 * g_held.vertex_capacity : 1024;
        while (capacity < g_held.vertex_count + count) capacity *= 2;
        auto* grown = static_cast<Rez8Vertex*>(std::realloc(g_held.vertices, sizeof(Rez8Vertex) * capacity));
        if (grown == nullptr) return false;
        g_held.vertices = grown;
        g_held.vertex_capacity = capacity;
    }
    return true;
}

bool same_target(const Rez8Target& a, const Rez8Target& b) {
    return a.pixels == b.pixels && a.stride == b.stride && a.origin_x == b.origin_x && a.origin_y == b.origin_y &&
           a.clip_x0 == b.clip_x0 && a.clip_y0 == b.clip_y0 && a.clip_x1 == b.clip_x1 && a.clip_y1 == b.clip_y1 &&
           a.depth == b.depth && a.depth_stride == b.depth_stride && a.depth_lo == b.depth_lo && a.depth_hi == b.depth_hi;
}

// Forgets every tile's depth, for the held target; false without room.
bool reset_tiles(const Rez8Target& t) {
    const int32_t columns = (t.clip_x1 - t.clip_x0 + kTile - 1) >> kTileShift;
    const int32_t rows = (t.clip_y1 - t.clip_y0 + kTile - 1) >> kTileShift;
    if (columns <= 0 || rows <= 0) return false;
    if (columns * rows > g_tiles.capacity) {
        auto* farthest = static_cast<int32_t*>(std::realloc(g_tiles.farthest, sizeof(int32_t) * columns * rows));
        if (farthest != nullptr) g_tiles.farthest = farthest;
        auto* known = static_cast<bool*>(std::realloc(g_tiles.known, sizeof(bool) * columns * rows));
        if (known != nullptr) g_tiles.known = known;
        if (farthest == nullptr || known == nullptr) return false;
        g_tiles.capacity = columns * rows;
    }
    g_tiles.columns = columns;
    g_tiles.rows = rows;
    std::fill(g_tiles.known, g_tiles.known + columns * rows, false);
    return true;
}

using Ints = int32_t __attribute__((vector_size(16)));

// The farthest depth of viewport pixels [x0, x1) x [y0, y1), four entries
// at a time.
int32_t farthest_depth(const Rez8Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t rx0 = t.origin_x + x0, rx1 = t.origin_x + x1;
    Ints lanes = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    int32_t farthest = INT32_MAX;
    for (int32_t y = y0; y < y1; ++y) {
        const ptrdiff_t ry = t.origin_y + y;
        if (t.depth_lo != nullptr && (t.depth_lo[ry] > rx0 || t.depth_hi[ry] < rx1)) return INT32_MIN;
        const int32_t* row = t.depth + ry * t.depth_stride;
        int32_t x = rx0;
        for (; x + 4 <= rx1; x += 4) {
            Ints four;
            std::memcpy(&four, row + x, sizeof four);
            lanes = four < lanes ? four : lanes;
        }
        for (; x < rx1; ++x) farthest = std::min(farthest, row[x]);
    }
    return std::min({farthest, lanes[0], lanes[1], lanes[2], lanes[3]});
}

// The tiles that viewport pixels [x0, x1) x [y0, y1) (inside the clip
// rectangle) touch.
struct TileSpan {
    int32_t tx0, ty0, tx1, ty1;
};

TileSpan tiles_of(const Rez8Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {(x0 - t.clip_x0) >> kTileShift, (y0 - t.clip_y0) >> kTileShift, ((x1 - 1 - t.clip_x0) >> kTileShift) + 1,
            ((y1 - 1 - t.clip_y0) >> kTileShift) + 1};
}

// A polygon's pixels with a margin, inside the clip rectangle; false when
// none are.
bool polygon_area(const Rez8Target& t, const Rez8Vertex* v, int count, int32_t* x0, int32_t* y0, int32_t* x1,
                  int32_t* y1) {
    int32_t min_x = v[0].x, max_x = v[0].x, min_y = v[0].y, max_y = v[0].y;
    for (int i = 1; i < count; ++i) {
        min_x = std::min(min_x, v[i].x);
        max_x = std::max(max_x, v[i].x);
        min_y = std::min(min_y, v[i].y);
        max_y = std::max(max_y, v[i].y);
    }
    *x0 = std::max((min_x >> 16) - 1, t.clip_x0);
    *y0 = std::max((min_y >> 16) - 1, t.clip_y0);
    *x1 = std::min((max_x >> 16) + 2, t.clip_x1);
    *y1 = std::min((max_y >> 16) + 2, t.clip_y1);
    return *x0 < *x1 && *y0 < *y1;
}

// True when the polygon would draw nothing: every depth it could give lies
// behind the farthest depth of each tile it may touch. Its pixels' depths
// lie within its corners' but for rounding: depths below zero are drawn as
// zero, and across a very narrow span the rounding of the edges' crossings
// can move a depth by a small part of the polygon's depth range. The
// margin covers both with room to spare.
bool behind(const Rez8Target& t, const Rez8Vertex* v, int count) {
    int32_t x0, y0, x1, y1;
    if (!polygon_area(t, v, count, &x0, &y0, &x1, &y1)) return false;
    int64_t nearest = v[0].depth, farthest = v[0].depth;
    for (int i = 1; i < count; ++i) {
        nearest = std::max<int64_t>(nearest, v[i].depth);
        farthest = std::min<int64_t>(farthest, v[i].depth);
    }
    const int64_t bound = std::max<int64_t>(nearest, 0) + (nearest - farthest) / 64 + (x1 - x0) + 8;
    const TileSpan span = tiles_of(t, x0, y0, x1, y1);
    for (int32_t ty = span.ty0; ty < span.ty1; ++ty) {
        for (int32_t tx = span.tx0; tx < span.tx1; ++tx) {
            const int32_t k = ty * g_tiles.columns + tx;
            if (!g_tiles.known[k]) {
                const int32_t px = t.clip_x0 + (tx << kTileShift), py = t.clip_y0 + (ty << kTileShift);
                g_tiles.farthest[k] =
                    farthest_depth(t, px, py, std::min(px + kTile, t.clip_x1), std::min(py + kTile, t.clip_y1));
                g_tiles.known[k] = true;
            }
            if (g_tiles.farthest[k] <= bound) return false;
        }
    }
    return true;
}

// Forgets the depths of the tiles a polygon may have drawn on.
void forget_tiles(const Rez8Target& t, const Rez8Vertex* v, int count) {
    int32_t x0, y0, x1, y1;
    if (!polygon_area(t, v, count, &x0, &y0, &x1, &y1)) return;
    const TileSpan span = tiles_of(t, x0, y0, x1, y1);
    for (int32_t ty = span.ty0; ty < span.ty1; ++ty)
        std::fill(g_tiles.known + ty * g_tiles.columns + span.tx0, g_tiles.known + ty * g_tiles.columns + span.tx1,
                  false);
}

}  // namespace

bool rez8_hold_polygon(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style) {
    if (!g_held.on || !style.depth_test || style.blend != nullptr || target.depth == nullptr || count < 3 ||
        count > 255)
        return false;
    for (int i = 0; i < count; ++i)
        if (vertices[i].depth < kLowestHeldDepth || vertices[i].depth > kHighestHeldDepth) return false;
    if (g_held.polygon_count > 0 && !same_target(target, g_held.target)) rez8_finish_held();
    if (!make_room(count)) return false;
    if (g_held.polygon_count == 0) g_held.target = target;
    HeldPolygon& held = g_held.polygons[g_held.polygon_count++];
    held.style = style;
    held.style.depth_ties = true;
    held.first = g_held.vertex_count;
    held.count = count;
    std::memcpy(g_held.vertices + g_held.vertex_count, vertices, sizeof(Rez8Vertex) * count);
    g_held.vertex_count += count;
    return true;
}

void rez8_finish_held() {
    const bool tiles = g_held.polygon_count > 1 && reset_tiles(g_held.target);
    // Counted down before drawing, so that nothing is drawn twice.
    while (g_held.polygon_count > 0) {
        const HeldPolygon& held = g_held.polygons[--g_held.polygon_count];
        const Rez8Vertex* vertices = g_held.vertices + held.first;
        if (tiles && behind(g_held.target, vertices, held.count)) continue;
        rez8_fill_polygon(g_held.target, vertices, held.count, held.style);
        if (tiles) forget_tiles(g_held.target, vertices, held.count);
    }
    g_held.vertex_count = 0;
}

void rez8_hold_drawing(int32_t on) {
    if (!on) rez8_finish_held();
    g_held.on = on != 0;
}

void rez8_release_held() {
    std::free(g_held.polygons);
    std::free(g_held.vertices);
    g_held = Held{};
    std::free(g_tiles.farthest);
    std::free(g_tiles.known);
    g_tiles = Tiles{};
}
