/*
 * Edits and queries a clump's vertices by index. Position setters make the clump editable, store
 * the new positions, re-cut each polygon touching a moved vertex into triangles, then recompute
 * normals and surfaces, grow the vertex table's box and reset the clump's lighting stamp and
 * transform record. Screen queries read the fixed-point positions left by the last transform,
 * project the camera-space position of a clipped clump, or run the driver's transform on one
 * vertex against a given camera and restore its cached fields. Failures set the last error and
 * return null or 0.
 */
#include "engine/core/rw_clump_vertex.h"

#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene_tree.h"
#include "engine/core/rw_split.h"
#include "engine/core/rw_vertex.h"

namespace {

// Masks tested against clump->clip_code by the screen query: any bit of the first drops the
// vertex, and the second turns on the near/far depth check.
constexpr int32_t kWhollyOutside = 0x3f00;
constexpr int32_t kNearOrFar = 0x30;
// Moved polygons are cut into triangles: a moved quad seldom stays flat.
constexpr int32_t kRecutVertexLimit = 3;

// A null sets error 1, so each entry point can chain these checks with || and return its own
// failure value.
bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

// -7 .. n when corners are allowed, else 1 .. n.
bool valid_index(const Clump* clump, int32_t index, bool corners) {
    // With 10 user vertices, -7 through 10 pass when corners are allowed, and 1 through 10
    // otherwise.
    if (index >= (corners ? -7 : 1) && index <= RwGetUserVertexCount(clump->vertices)) return true;
    RwSetLastError(25, index);
    return false;
}

Vertex* vertex_of(Clump* clump, int32_t index) { return RwGetVertexRecord(clump->vertices, index); }

bool make_editable(Clump* clump) {
    // The hint is added only when missing; a null from RwAddClumpHints counts as failure.
    return (clump->hints & kRwHintEditable) || RwAddClumpHints(clump, kRwHintEditable) != nullptr;
}

void moved(Clump* clump) {
    clump->light_stamp = 0;
    clump->transformed_for = nullptr;
    clump->camera_change_count = 0;
}

// Re-cuts every polygon once; their user data serve as visit marks and
// are put back afterwards.
bool recut(Polygon** polygons, intptr_t* saved, int32_t count) {
    // Saving comes first because the marks overwrite user_data. A polygon shared by several moved
    // vertices is listed once per vertex; the mark cuts it only once, so a quad shared by two
    // moved vertices has its second entry skipped.
    for (int32_t i = 0; i < count; i++) saved[i] = polygons[i]->user_data;
    for (int32_t i = 0; i < count; i++) polygons[i]->user_data = 0;
    DeviceTable& device = g_rw_engine->device;
    int32_t limit = device.maxPolygonVertices;
    // The device limit is lowered so the re-cut yields triangles. It is restored below even when a
    // re-cut fails, because the loop only stops early.
    device.maxPolygonVertices = kRecutVertexLimit;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; i++) {
        Polygon* p = polygons[i];
        if (p->user_data) continue;
        p->user_data = 1;
        ok = RwRecutMovedPolygon(p) != nullptr;
    }
    device.maxPolygonVertices = limit;
    // Every saved value was read before any was cleared, so duplicate entries all restore the
    // polygon's original user data.
    for (int32_t i = count - 1; i >= 0; i--) polygons[i]->user_data = saved[i];
    return ok;
}

}  // namespace

RwV3d* RwGetVertexPosition(Clump* clump, int32_t index, RwV3d* out) {
    if (!null_check(clump) || !null_check(out) || !valid_index(clump, index, true)) return nullptr;
    *out = vertex_of(clump, index)->position;
    return out;
}

// Validation fails with error 32 for a zero-length normal. Otherwise the unit vector is stored,
// the vertex is flagged as hand-set, and the lighting stamp is reset.
Clump* RwSetVertexNormal(Clump* clump, int32_t index, const RwV3d* normal) {
    if (!null_check(clump) || !null_check(normal) || !valid_index(clump, index, false)) return nullptr;
    RwV3d unit;
    if (RwNormaliseVector(&unit, normal) == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    Vertex* v = vertex_of(clump, index);
    v->normal = unit;
    v->flags |= kRwVertexNormalSet;
    clump->light_stamp = 0;
    return clump;
}

Clump* RwClearVertexNormal(Clump* clump, int32_t index) {
    if (!null_check(clump) || !valid_index(clump, index, false)) return nullptr;
    Vertex* v = vertex_of(clump, index);
    // The hand-set flag is dropped before RwRecomputeVertexNormal runs on the vertex.
    v->flags &= static_cast<uint8_t>(~kRwVertexNormalSet);
    RwRecomputeVertexNormal(v);
    clump->light_stamp = 0;
    return clump;
}

RwV3d* RwGetVertexNormal(Clump* clump, int32_t index, RwV3d* out) {
    if (!null_check(clump) || !null_check(out) || !valid_index(clump, index, false)) return nullptr;
    *out = vertex_of(clump, index)->normal;
    return out;
}

Clump* RwSetVertexPositions(Clump* clump, const int32_t* indices, const RwV3d* positions, int32_t count) {
    if (!null_check(clump) || !null_check(indices) || !null_check(positions)) return nullptr;
    // Every index is checked before anything is written, so one bad index leaves the clump
    // untouched.
    for (int32_t i = 0; i < count; i++)
        if (!valid_index(clump, indices[i], true)) return nullptr;
    int32_t total = 0;
    for (int32_t i = 0; i < count; i++) total += vertex_of(clump, indices[i])->polygon_count;
    // The room is at least 1, so count 0 or vertices without polygons never request a zero-size
    // block.
    size_t room = static_cast<size_t>(total > 0 ? total : 1);
    auto* polygons = static_cast<Polygon**>(std::malloc(room * sizeof(Polygon*)));
    auto* saved = static_cast<intptr_t*>(std::malloc(room * sizeof(intptr_t)));
    if (!polygons || !saved) {
        std::free(polygons);
        std::free(saved);
        RwSetLastError(3, room * sizeof(Polygon*));
        return nullptr;
    }
    bool ok = make_editable(clump);
    int32_t collected = 0;
    if (ok) {
        // Indices are walked in reverse, so when an index repeats the earliest entry is written
        // last and kept. With indices {4, 4} and positions {A, B}, vertex 4 ends at A. Its
        // polygons are then listed twice, which the total above already counted.
        for (int32_t i = count - 1; i >= 0; i--) {
            Vertex* v = vertex_of(clump, indices[i]);
            v->position = positions[i];
            for (uint16_t k = 0; k < v->polygon_count; k++) polygons[collected++] = v->polygons[k];
            v->flags |= kRwVertexMoved;
        }
        ok = recut(polygons, saved, collected);
    }
    if (ok) {
        VertexTable* table = clump->vertices;
        // The whole table is scanned for the moved flag set above, and the flag is cleared as each
        // vertex is recomputed.
        for (int32_t s = 0; s < table->used; s++) {
            Vertex* v = &table->vertices[s];
            if (!(v->flags & kRwVertexMoved)) continue;
            v->flags &= static_cast<uint8_t>(~kRwVertexMoved);
            RwRecomputeVertexNormal(v);
            RwRecomputeVertexSurface(v);
        }
        // The box only grows, taking each new position in turn.
        for (int32_t i = 0; i < count; i++) RwGrowVertexTableBox(table, &positions[i]);
        moved(clump);
    }
    std::free(polygons);
    std::free(saved);
    return ok ? clump : nullptr;
}

Clump* RwSetVertexPosition(Clump* clump, int32_t index, const RwV3d* position) {
    if (!null_check(clump) || !null_check(position) || !valid_index(clump, index, true)) return nullptr;
    if (!make_editable(clump)) return nullptr;
    Vertex* v = vertex_of(clump, index);
    // The position is written before allocation, so an allocation or re-cut failure returns null
    // with the vertex already moved.
    v->position = *position;
    size_t room = v->polygon_count > 0 ? v->polygon_count : 1;
    auto* polygons = static_cast<Polygon**>(std::malloc(room * sizeof(Polygon*)));
    auto* saved = static_cast<intptr_t*>(std::malloc(room * sizeof(intptr_t)));
    bool ok = polygons && saved;
    if (!ok) RwSetLastError(3, room * sizeof(Polygon*));
    int32_t collected = 0;
    if (ok) {
        for (uint16_t k = 0; k < v->polygon_count; k++) polygons[collected++] = v->polygons[k];
        ok = recut(polygons, saved, collected);
    }
    std::free(polygons);
    std::free(saved);
    if (!ok) return nullptr;
    RwRecomputeVertexNormal(v);
    RwRecomputeVertexSurface(v);
    RwGrowVertexTableBox(clump->vertices, position);
    moved(clump);
    return clump;
}

// Only positions are written: no editable hint, re-cut, normals, box growth or reset of the
// transform record.
Clump* RwSetVertexPositionsOnly(Clump* clump, const int32_t* indices, const RwV3d* positions, int32_t count) {
    if (!null_check(clump) || !null_check(indices) || !null_check(positions)) return nullptr;
    for (int32_t i = 0; i < count; i++)
        if (!valid_index(clump, indices[i], true)) return nullptr;
    for (int32_t i = 0; i < count; i++) vertex_of(clump, indices[i])->position = positions[i];
    return clump;
}

int32_t RwGetVertexScreenPosition(Clump* clump, int32_t index, int32_t* x, int32_t* y) {
    if (!null_check(clump) || !null_check(x) || !null_check(y) || !valid_index(clump, index, true)) return 0;
    const Vertex* v = vertex_of(clump, index);
    // Vertices of clumps marked wholly outside or culled by the walk report nothing.
    if ((clump->clip_code & kWhollyOutside) || RwWasClumpCulledByWalk(clump)) return 0;
    // An unclipped clump has 16.16 screen values from its transform; shifting keeps whole pixels,
    // so 0x00A48000 gives 164.
    if (clump->clip_code == 0) {
        *x = v->screen_x >> 16;
        *y = v->screen_y >> 16;
        return 1;
    }
    // A clipped clump is projected from its camera-space position, through the current camera or
    // else the camera it was last transformed for.
    const Camera* camera = g_rw_engine->current_camera ? g_rw_engine->current_camera : clump->transformed_for;
    if (!camera) return 0;
    float z = v->camera_position.z;
    if ((clump->clip_code & kNearOrFar) && !(z >= camera->near_clip && z < camera->far_clip)) return 0;
    // The zero-depth check keeps the division below defined.
    if (z == 0.0f) return 0;
    *x = static_cast<int32_t>(v->camera_position.x / z * camera->projection_scale[0]) >> 16;
    *y = static_cast<int32_t>(v->camera_position.y / z * camera->projection_scale[1]) >> 16;
    return 1;
}

int32_t RwGetVertexScreenPositionThroughCamera(Clump* clump, int32_t index, Camera* camera, int32_t* x, int32_t* y,
                                               int32_t* visible) {
    if (!null_check(clump) || !null_check(camera) || !null_check(x) || !null_check(y) || !null_check(visible) ||
        !valid_index(clump, index, true))
        return 0;
    DeviceTable& device = g_rw_engine->device;
    if (!device.transformVertices) {
        RwSetLastError(1);
        return 0;
    }
    RwSyncClumpWorldMatrix(clump);
    // The view matrix is rebuilt lazily: a fresh or moved camera has a stale one.
    RwUpdateCameraViewMatrix(camera);
    Matrix to_camera;
    RwMultiplyMatrix(&clump->world, &camera->view_matrix, &to_camera);
    Vertex* v = vertex_of(clump, index);
    // The driver transform overwrites these cached fields; they are restored afterwards so the
    // vertex keeps its state for its own camera.
    const RwV3d camera_position = v->camera_position;
    const int32_t screen_x = v->screen_x, screen_y = v->screen_y, depth = v->depth;
    const uint8_t flags = v->flags;
    device.transformVertices(v, 1, &to_camera, camera, 1);
    *x = v->screen_x >> 16;
    *y = v->screen_y >> 16;
    const RwRect& vp = camera->viewport;
    *visible = *x >= vp.x && *x < vp.x + vp.width && *y >= vp.y && *y < vp.y + vp.height && v->depth >= kRwDepthFar &&
               v->depth <= kRwDepthNear;
    v->camera_position = camera_position;
    v->screen_x = screen_x;
    v->screen_y = screen_y;
    v->depth = depth;
    v->flags = flags;
    return 1;
}

int32_t RwGetNearestPolygonVertex(const Polygon* polygon, int32_t x, int32_t y, int32_t* squared_distance) {
    if (!null_check(polygon) || !null_check(squared_distance) || !null_check(polygon->clump)) return 0;
    // Squared distance is computed in 64 bits and clamped to INT32_MAX.
    auto distance = [&](const Vertex* v) {
        int64_t dx = (v->screen_x >> 16) - x;
        int64_t dy = (v->screen_y >> 16) - y;
        int64_t d = dx * dx + dy * dy;
        return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
    };
    const Vertex* best = polygon->vertices[0];
    int32_t best_distance = distance(best);
    // Vertex 0 is the start and only a strictly smaller distance replaces it, so on a tie vertex 0
    // wins, then the highest index among the rest.
    for (int i = polygon->vertex_count - 1; i >= 1; i--) {
        int32_t d = distance(polygon->vertices[i]);
        if (d < best_distance) {
            best = polygon->vertices[i];
            best_distance = d;
        }
    }
    *squared_distance = best_distance;
    return RwGetVertexIndex(polygon->clump->vertices, best);
}
