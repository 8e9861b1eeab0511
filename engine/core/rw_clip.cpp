// The clip stages of the polygon pipeline. Each cuts the polygon against
// one plane, or the two planes of a slab in one walk, keeps the vertices it
// makes in its own store for the duration of the call, and hands what is
// left of the polygon to the next stage.
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

enum class Plane { Left, RightParallel, RightPerspective, Top, BottomParallel, BottomPerspective, Near, Far };

constexpr uint8_t bit_of(Plane plane) {
    switch (plane) {
    case Plane::Left: return kRwClipLeft;
    case Plane::RightParallel:
    case Plane::RightPerspective: return kRwClipRight;
    case Plane::Top: return kRwClipTop;
    case Plane::BottomParallel:
    case Plane::BottomPerspective: return kRwClipBottom;
    case Plane::Near: return kRwClipNear;
    case Plane::Far: return kRwClipFar;
    }
    return 0;
}

// What picks the stage after this one.
enum class Next { EndOperation, ByXBits, ByXYBits };

constexpr Next next_of(Plane plane) {
    switch (plane) {
    case Plane::Left:
    case Plane::RightParallel:
    case Plane::RightPerspective: return Next::EndOperation;
    case Plane::Top:
    case Plane::BottomParallel:
    case Plane::BottomPerspective: return Next::ByXBits;
    default: return Next::ByXYBits;
    }
}

struct ZLimits {
    float near_clip, far_clip;
};

// Signed distance to the plane, positive inside.
template <Plane P>
float distance(const RwV3d& c, const ZLimits& z) {
    switch (P) {
    case Plane::Left: return c.x;
    case Plane::RightParallel: return 1.0f - c.x;
    case Plane::RightPerspective: return c.z - c.x;
    case Plane::Top: return c.y;
    case Plane::BottomParallel: return 1.0f - c.y;
    case Plane::BottomPerspective: return c.z - c.y;
    case Plane::Near: return c.z - z.near_clip;
    case Plane::Far: return z.far_clip - c.z;
    }
    return 0.0f;
}

// Puts a new vertex exactly on the plane.
template <Plane P>
void place(RwV3d& c, const ZLimits& z) {
    switch (P) {
    case Plane::Left: c.x = 0.0f; break;
    case Plane::RightParallel: c.x = 1.0f; break;
    case Plane::RightPerspective: c.x = c.z; break;
    case Plane::Top: c.y = 0.0f; break;
    case Plane::BottomParallel: c.y = 1.0f; break;
    case Plane::BottomPerspective: c.y = c.z; break;
    case Plane::Near: c.z = z.near_clip; break;
    case Plane::Far: c.z = z.far_clip; break;
    }
}

uint8_t x_bits(const RwV3d& c, float limit) {
    if (c.x < 0.0f) return kRwClipLeft;
    return c.x > limit ? kRwClipRight : 0;
}

uint8_t y_bits(const RwV3d& c, float limit) {
    if (c.y < 0.0f) return kRwClipTop;
    return c.y > limit ? kRwClipBottom : 0;
}

// Flags of a new vertex from those of the outside endpoint: the planes
// already passed keep their bits, the crossed plane's bit marks the vertex
// as lying on it, the planes still to come are tested again.
template <Plane P>
uint8_t new_flags(uint8_t outside, const RwV3d& c, bool parallel) {
    const float limit = parallel ? 1.0f : c.z;
    switch (next_of(P)) {
    case Next::EndOperation: return static_cast<uint8_t>((outside & ~3) | bit_of(P));
    case Next::ByXBits: return static_cast<uint8_t>((outside & 0xF0) | bit_of(P) | x_bits(c, limit));
    default: return static_cast<uint8_t>((outside & 0xC0) | bit_of(P) | y_bits(c, limit) | x_bits(c, limit));
    }
}

int32_t lerp_fixed(int32_t a, int32_t b, int32_t t16) {
    return a + static_cast<int32_t>((static_cast<int64_t>(b) - a) * t16 >> 16);
}

// The vertex where the edge from the inside endpoint a to the outside
// endpoint b crosses the plane.
template <Plane P>
void cross_edge(const Vertex& a, const Vertex& b, float da, float db, bool textured, bool parallel,
                const ZLimits& z, Vertex& out) {
    float denominator = da - db;
    float t = denominator != 0.0f ? da / denominator : 0.0f;
    if (!(t >= 0.0f)) t = 0.0f;   // NaN too
    if (t > 1.0f) t = 1.0f;
    out = a;
    out.camera_position.x = a.camera_position.x + t * (b.camera_position.x - a.camera_position.x);
    out.camera_position.y = a.camera_position.y + t * (b.camera_position.y - a.camera_position.y);
    out.camera_position.z = a.camera_position.z + t * (b.camera_position.z - a.camera_position.z);
    place<P>(out.camera_position, z);
    const int32_t t16 = static_cast<int32_t>(t * 65536.0f);
    for (int i = 0; i < 3; i++) out.shade[i] = lerp_fixed(a.shade[i], b.shade[i], t16);
    if (textured) {
        out.u = lerp_fixed(a.u, b.u, t16);
        out.v = lerp_fixed(a.v, b.v, t16);
    }
    out.flags = new_flags<P>(b.flags, out.camera_position, parallel);
}

// Room for the common case on the stack; larger polygons take the heap.
constexpr int kInlineVertices = 48;

struct StageStore {
    Vertex inline_vertices[kInlineVertices];
    alignas(Polygon) unsigned char inline_polygon[sizeof(Polygon) + kInlineVertices * sizeof(Vertex*)];
    std::unique_ptr<Vertex[]> heap_vertices;
    std::unique_ptr<unsigned char[]> heap_polygon;
    Vertex* vertices = inline_vertices;
    Polygon* polygon = reinterpret_cast<Polygon*>(inline_polygon);

    // A single edge emits at most two vertices.
    bool reserve(int most) {
        if (most <= kInlineVertices) return true;
        heap_vertices.reset(new (std::nothrow) Vertex[static_cast<size_t>(most)]);
        size_t bytes = sizeof(Polygon) + static_cast<size_t>(most) * sizeof(Vertex*);
        heap_polygon.reset(new (std::nothrow) unsigned char[bytes]);
        if (!heap_vertices || !heap_polygon) return false;
        vertices = heap_vertices.get();
        polygon = reinterpret_cast<Polygon*>(heap_polygon.get());
        return true;
    }
};

// The stage against plane A, or the slab between A and B in one walk.
template <Plane A, Plane B = A>
int32_t clip(Polygon* polygon) {
    constexpr uint8_t kBits = bit_of(A) | bit_of(B);
    const int count = polygon->vertex_count;
    uint8_t any = 0, all = kRwClipPartial;
    for (int i = 0; i < count; i++) {
        uint8_t f = polygon->vertices[i]->flags & kRwClipPartial;
        any |= f;
        all &= f;
    }
    int32_t result = (all << 8) | (any & kBits);
    if (all) return result;   // wholly beyond one plane: not drawn

    auto next_for = [](uint8_t bits) -> RwPipelineOperation {
        switch (next_of(A)) {
        case Next::EndOperation: return RwGetClipTableEntry(0);
        case Next::ByXBits: return RwGetClipTableEntry(bits & 3);
        default: return RwGetClipTableEntry(bits & 0x0F);
        }
    };
    if (!(any & kBits)) {
        RwPipelineOperation next = next_for(any);
        return next ? result | next(polygon) : result;
    }

    const Camera* camera = g_rw_engine->current_camera;
    const ZLimits z = {camera->near_clip, camera->far_clip};
    const bool parallel = RwIsParallelClipTable();
    const bool textured = polygon->material && polygon->material->texture;
    StageStore store;
    if (!store.reserve(2 * count)) {
        RwSetLastError(3);
        return result;
    }
    Vertex** out = store.polygon->vertices;
    int emitted = 0, made = 0;
    uint8_t emitted_bits = 0;
    auto emit = [&](Vertex* v) {
        out[emitted++] = v;
        emitted_bits |= v->flags & kRwClipPartial;
    };
    // The plane an outside endpoint lies beyond; its own bit says which.
    auto cross = [&](const Vertex& inside, const Vertex& outside) {
        Vertex* v = &store.vertices[made++];
        const RwV3d& a = inside.camera_position;
        const RwV3d& b = outside.camera_position;
        if ((outside.flags & bit_of(A)) || A == B)
            cross_edge<A>(inside, outside, distance<A>(a, z), distance<A>(b, z), textured, parallel, z, *v);
        else
            cross_edge<B>(inside, outside, distance<B>(a, z), distance<B>(b, z), textured, parallel, z, *v);
        emit(v);
    };

    Vertex* p = polygon->vertices[count - 1];
    for (int i = 0; i < count; i++) {
        Vertex* q = polygon->vertices[i];
        const uint8_t p_out = p->flags & kBits;
        const uint8_t q_out = q->flags & kBits;
        if (!(p_out & q_out)) {
            if (p_out) cross(*q, *p);   // where the edge enters
            if (q_out) cross(*p, *q);   // where it leaves
            else emit(q);
        }
        p = q;
    }
    // A polygon's vertex count is one byte.
    if (emitted > kRwMaxPolygonVertices) return result;

    Polygon* part = store.polygon;
    std::memcpy(static_cast<void*>(part), polygon, offsetof(Polygon, vertex_count));
    part->next_piece = nullptr;
    part->vertex_count = static_cast<uint8_t>(emitted);
    // The near and far planes choose what follows from the vertices they
    // emit: a vertex made there can lie beyond a side plane that none of
    // the input vertices was reported beyond.
    RwPipelineOperation next = next_for(next_of(A) == Next::ByXYBits ? emitted_bits : any);
    return next ? result | next(part) : result;
}

}  // namespace

int32_t RwClipPolygonLeft(Polygon* polygon) { return clip<Plane::Left>(polygon); }
int32_t RwClipPolygonRightParallel(Polygon* polygon) { return clip<Plane::RightParallel>(polygon); }
int32_t RwClipPolygonRightPerspective(Polygon* polygon) { return clip<Plane::RightPerspective>(polygon); }
int32_t RwClipPolygonLeftRightParallel(Polygon* polygon) { return clip<Plane::Left, Plane::RightParallel>(polygon); }
int32_t RwClipPolygonLeftRightPerspective(Polygon* polygon) {
    return clip<Plane::Left, Plane::RightPerspective>(polygon);
}
int32_t RwClipPolygonTop(Polygon* polygon) { return clip<Plane::Top>(polygon); }
int32_t RwClipPolygonBottomParallel(Polygon* polygon) { return clip<Plane::BottomParallel>(polygon); }
int32_t RwClipPolygonBottomPerspective(Polygon* polygon) { return clip<Plane::BottomPerspective>(polygon); }
int32_t RwClipPolygonTopBottomParallel(Polygon* polygon) { return clip<Plane::Top, Plane::BottomParallel>(polygon); }
int32_t RwClipPolygonTopBottomPerspective(Polygon* polygon) {
    return clip<Plane::Top, Plane::BottomPerspective>(polygon);
}
int32_t RwClipPolygonNear(Polygon* polygon) { return clip<Plane::Near>(polygon); }
int32_t RwClipPolygonFar(Polygon* polygon) { return clip<Plane::Far>(polygon); }
int32_t RwClipPolygonNearFar(Polygon* polygon) { return clip<Plane::Near, Plane::Far>(polygon); }
