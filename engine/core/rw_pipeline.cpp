/*
 * Holds the state the clip chain shares: one clip table per projection and the draw operation the
 * projector hands finished polygons to. Entry 0 of a table carries the end operation, and entries
 * 1 to 15 are chosen by a code's x/y bits. RwGetClipOperation must run first: it selects g_table
 * from the current camera, stores the end operation and returns the first stage.
 * RwGetClipTableEntry reads g_table unchecked. The projector fills in screen positions and depths
 * for the vertices clipping flagged, then tests facing before drawing.
 */
#include "engine/core/rw_pipeline.h"

#include "engine/core/rw_engine.h"
#include "engine/core/rw_fixed.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// Entry 0 is the end operation; entries 1..15 are indexed by the x/y bits.
RwPipelineOperation g_parallel_table[16] = {
    nullptr,
    RwClipPolygonLeft,
    RwClipPolygonRightParallel,
    RwClipPolygonLeftRightParallel,
    RwClipPolygonTop, RwClipPolygonTop, RwClipPolygonTop, RwClipPolygonTop,
    RwClipPolygonBottomParallel, RwClipPolygonBottomParallel, RwClipPolygonBottomParallel, RwClipPolygonBottomParallel,
    RwClipPolygonTopBottomParallel, RwClipPolygonTopBottomParallel, RwClipPolygonTopBottomParallel,
    RwClipPolygonTopBottomParallel,
};

// Differs from the parallel table only in its right and bottom stages.
RwPipelineOperation g_perspective_table[16] = {
    nullptr,
    RwClipPolygonLeft,
    RwClipPolygonRightPerspective,
    RwClipPolygonLeftRightPerspective,
    RwClipPolygonTop, RwClipPolygonTop, RwClipPolygonTop, RwClipPolygonTop,
    RwClipPolygonBottomPerspective, RwClipPolygonBottomPerspective, RwClipPolygonBottomPerspective,
    RwClipPolygonBottomPerspective,
    RwClipPolygonTopBottomPerspective, RwClipPolygonTopBottomPerspective, RwClipPolygonTopBottomPerspective,
    RwClipPolygonTopBottomPerspective,
};

// Entry 0 is written in place, so the end operation stays with the selected table until a later
// call replaces it.
RwPipelineOperation* g_table = nullptr;
RwRenderPolygonFn g_draw = nullptr;

// Truncation toward zero that saturates instead of overflowing.
int32_t to_fixed(float value) {
    // NaN fails every comparison, so the negated test sends it to INT32_MIN along with large
    // negatives. For example, 3.7 gives 3, -3.7 gives -3 and 3e9 gives INT32_MAX.
    if (!(value > -2147483648.0f)) return INT32_MIN;   // NaN too
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

template <bool kParallel>
int32_t project(Polygon* polygon) {
    const Camera* camera = g_rw_engine->current_camera;
    const float sx = camera->projection_scale[0];
    const float sy = camera->projection_scale[1];
    const int count = polygon->vertex_count;
    for (int i = 0; i < count; i++) {
        Vertex* v = polygon->vertices[i];
        const uint8_t flags = v->flags & kRwClipPartial;
        if (flags == 0) continue;   // projected by the driver
        const float x = v->camera_position.x;
        const float y = v->camera_position.y;
        const float z = v->camera_position.z;
        // A vertex cut on the left or right plane is pinned to 0 or to the x scale instead of
        // being divided, and top and bottom use the y scale the same way. For example, a
        // perspective vertex with x 1, z 2 and x scale 640 gets 320.
        if ((flags & 3) == kRwClipLeft) v->screen_x = 0;
        else if ((flags & 3) == kRwClipRight) v->screen_x = to_fixed(sx);
        else v->screen_x = to_fixed(kParallel ? x * sx : x / z * sx);
        if ((flags & 0x0F) == kRwClipTop) v->screen_y = 0;
        else if ((flags & 0x0F) == kRwClipBottom) v->screen_y = to_fixed(sy);
        else v->screen_y = to_fixed(kParallel ? y * sy : y / z * sy);
        // The fixed near or far depth is used only when that is the vertex's one partial bit; any
        // other combination computes the depth from z.
        if (flags == kRwClipNear) v->depth = kRwDepthNear;
        else if (flags == kRwClipFar) v->depth = kRwDepthFar;
        else v->depth = RwCameraDepthValue(camera, z);
    }
    // Fewer than three vertices count as front facing. A single-sided back face returns
    // kRwBackFacing without being drawn, and with no draw operation set only the facing is
    // returned.
    int32_t facing = count < 3 || RwPolygonFacesFront(polygon) ? 0 : kRwBackFacing;
    if (facing && !(polygon->material->mode_bits & kRwDoubleSided)) return facing;
    if (g_draw) g_draw(polygon, facing);
    return facing;
}

}  // namespace

void RwSetPipelineDrawOperation(RwRenderPolygonFn operation) { g_draw = operation; }
RwRenderPolygonFn RwGetPipelineDrawOperation() { return g_draw; }

RwPipelineOperation RwGetClipOperation(RwPipelineOperation end_operation, int32_t clip_code) {
    const Camera* camera = g_rw_engine->current_camera;
    // Without a current camera the previous table's kind is kept. Before any selection g_table is
    // null, which is not the parallel table, so perspective is chosen.
    bool perspective = camera ? camera->projection == kRwPerspective : g_table != g_parallel_table;
    g_table = perspective ? g_perspective_table : g_parallel_table;
    g_table[0] = end_operation;
    // Near and far stages come first in the chain. A code with no x/y bits maps to entry 0, the
    // end operation itself.
    switch (clip_code & (kRwClipNear | kRwClipFar)) {
    case kRwClipNear: return RwClipPolygonNear;
    case kRwClipFar: return RwClipPolygonFar;
    case kRwClipNear | kRwClipFar: return RwClipPolygonNearFar;
    default: return g_table[clip_code & 0x0F];
    }
}

void RwSetPipelineEndOperation(RwPipelineOperation operation) {
    if (g_table) g_table[0] = operation;
}

RwPipelineOperation RwGetPipelineEndOperation() { return g_table ? g_table[0] : nullptr; }

RwPipelineOperation RwGetClipTableEntry(int32_t xy_bits) { return g_table[xy_bits & 0x0F]; }
bool RwIsParallelClipTable() { return g_table == g_parallel_table; }

int32_t RwProjectPerspectivePolygon(Polygon* polygon) { return project<false>(polygon); }
int32_t RwProjectParallelPolygon(Polygon* polygon) { return project<true>(polygon); }

RwPipelineOperation RwGetProjector(const Camera* camera) {
    return camera->projection == kRwPerspective ? RwProjectPerspectivePolygon : RwProjectParallelPolygon;
}
