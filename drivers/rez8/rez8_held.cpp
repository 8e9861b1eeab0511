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
#include <climits>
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
    // Counted down before drawing, so that nothing is drawn twice.
    while (g_held.polygon_count > 0) {
        const HeldPolygon& held = g_held.polygons[--g_held.polygon_count];
        rez8_fill_polygon(g_held.target, g_held.vertices + held.first, held.count, held.style);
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
}
