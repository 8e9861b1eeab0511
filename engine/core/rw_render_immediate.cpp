/*
 * Draws one triangle or line at a time through the current camera. RwBeginImmediateDrawing
 * prepares the camera and the shared render state (matrix, clip code, renderer set); each draw
 * then gathers the vertices, transforming positions with the driver, culls when all lie beyond one
 * plane, and either runs the clip pipeline with the chosen renderer as its last stage or calls the
 * renderer directly.
 */
#include "engine/core/rw_render_immediate.h"

#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_fixed.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"

namespace {

constexpr int32_t kAllPlanes = kRwClipPartial;

// A polygon over up to three vertex pointers, for one call.
struct ImmediatePolygon {
    // Room for a Polygon followed by three vertex pointers, aligned as a Polygon, so a primitive
    // is built on the stack.
    alignas(Polygon) unsigned char bytes[sizeof(Polygon) + 3 * sizeof(Vertex*)];
    Polygon* get() { return reinterpret_cast<Polygon*>(bytes); }
};

Camera* current_camera() {
    Camera* camera = g_rw_engine->current_camera;
    if (!camera) RwSetLastError(92);
    return camera;
}

int32_t to_fixed(float value) {
    // Saturates at the int32 limits; NaN fails the first test and gives INT32_MIN.
    if (!(value > -2147483648.0f)) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// The record's vertices, positions transformed through the context's
// matrix (the camera's view matrix after RwBeginImmediateDrawing).
bool gather(RwImmediatePrimitive* primitive, Camera* camera, Vertex** out) {
    const RwRenderState& state = g_rw_engine->render;
    Matrix* matrix = state.matrix ? state.matrix : &camera->view_matrix;
    for (int32_t i = 0; i < primitive->vertex_count; i++) {
        RwImmediateVertex& v = primitive->vertices[i];
        switch (v.kind) {
        case kRwImmediatePosition:
            // Transformed in place in the record, with clip codes (mode 2) whenever the state has
            // a clip code, as after RwBeginImmediateDrawing.
            g_rw_engine->device.transformVertices(&v.vertex, 1, matrix, camera, state.clip_code ? 2 : 1);
            out[i] = &v.vertex;
            break;
        case kRwImmediateTransformed:
            out[i] = &v.vertex;
            break;
        case kRwImmediateClumpVertex: {
            const Clump* clump = state.clump;
            // Clump vertices are numbered from 1 to the clump's user vertex count; any other
            // index, or no clump being drawn, is error 25.
            if (!clump || v.index < 1 || v.index > RwGetUserVertexCount(clump->vertices)) {
                RwSetLastError(25);
                return false;
            }
            out[i] = RwGetVertexRecord(clump->vertices, v.index);
            break;
        }
        default:
            RwSetLastError(11);
            return false;
        }
    }
    return true;
}

int32_t draw(RwImmediatePrimitive* primitive, Material* material, RwRenderPolygonFn renderer) {
    Camera* camera = current_camera();
    if (!camera || !renderer) return 0;
    ImmediatePolygon storage;
    Polygon* polygon = storage.get();
    // Zeroed so every Polygon field the renderer might read, beyond material, clump and vertices,
    // starts at 0.
    std::memset(static_cast<void*>(polygon), 0, sizeof storage.bytes);
    polygon->material = material;
    polygon->clump = g_rw_engine->render.clump;
    polygon->vertex_count = static_cast<uint8_t>(primitive->vertex_count);
    if (!gather(primitive, camera, polygon->vertices)) return 0;

    // all keeps the planes every vertex lies beyond, any those some vertex does: flags Left,
    // Left|Top, Left give all Left and the primitive is culled; Left, 0, Top give all 0 and any
    // Left|Top, so it is clipped.
    uint8_t any = 0, all = kRwClipPartial;
    for (int32_t i = 0; i < primitive->vertex_count; i++) {
        uint8_t flags = polygon->vertices[i]->flags & kRwClipPartial;
        any |= flags;
        all &= flags;
    }
    if (all) return 0;
    if (any) {
        // The renderer becomes the pipeline's last stage only for this call and the previous one
        // is restored afterwards.
        RwRenderPolygonFn previous = RwGetPipelineDrawOperation();
        RwSetPipelineDrawOperation(renderer);
        RwGetClipOperation(RwGetProjector(camera), any)(polygon);
        RwSetPipelineDrawOperation(previous);
        return 1;
    }
    // A line (fewer than three vertices) counts as front facing; a back-facing triangle is drawn
    // only for a double-sided material, with kRwBackFacing.
    if (polygon->vertex_count < 3 || RwPolygonFacesFront(polygon)) renderer(polygon, 0);
    else if (material->mode_bits & kRwDoubleSided) renderer(polygon, kRwBackFacing);
    return 1;
}

Material* material_of(const RwImmediatePrimitive* primitive) {
    return primitive->material ? primitive->material : RwGetCurrentMaterial();
}

bool sorted_set() { return g_rw_engine->render.renderer_set == kRwRendererSetSorted; }

}  // namespace

// Zeroes the record: material null means the current material, and each vertex kind is 0, which
// gather rejects until it is set.
RwImmediatePrimitive* RwInitImmediateTriangle(RwImmediatePrimitive* record) {
    if (!record) return nullptr;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->vertex_count = 3;
    return record;
}

RwImmediatePrimitive* RwInitImmediateLine(RwImmediatePrimitive* record) {
    if (!record) return nullptr;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->vertex_count = 2;
    return record;
}

RwRenderState* RwInitImmediateContext(RwRenderState* context) {
    if (context) *context = RwRenderState{};
    return context;
}

int32_t RwBeginImmediateDrawing(const RwRect* rect) {
    Camera* camera = current_camera();
    if (!camera) return 0;
    RwUpdateCameraViewMatrix(camera);
    RwSetCameraDepthRange(camera, camera->near_clip, camera->far_clip);
    RwRenderState& state = g_rw_engine->render;
    state.renderer_set = kRwRendererSetPlain;
    if (rect) {
        // Clamped to the camera raster in 64 bits so x + width cannot overflow: {-10, 5, 50, 20}
        // on a 32 x 16 raster gives {0, 5, 32, 11}.
        int32_t x0 = rect->x < 0 ? 0 : rect->x;
        int32_t y0 = rect->y < 0 ? 0 : rect->y;
        int64_t x1 = static_cast<int64_t>(rect->x) + rect->width;
        int64_t y1 = static_cast<int64_t>(rect->y) + rect->height;
        if (x1 > camera->raster->width) x1 = camera->raster->width;
        if (y1 > camera->raster->height) y1 = camera->raster->height;
        if (x1 > x0 && y1 > y0) {
            RwRect clamped = {x0, y0, static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
            state.renderer_set = kRwRendererSetSorted;
            if (g_rw_engine->device.beginRectangle) g_rw_engine->device.beginRectangle(&clamped);
        }
    }
    // Every plane is tested from here on, so positions are transformed with clip codes and the
    // clip stage for all planes is ready.
    state.clip_code = kAllPlanes;
    state.clip_operation = RwGetClipOperation(RwGetProjector(camera), kAllPlanes);
    state.matrix = &camera->view_matrix;
    return 1;
}

void RwSetImmediateDepthRange(float start, float end) {
    if (Camera* camera = current_camera()) RwSetCameraDepthRange(camera, start, end);
}

int32_t RwDrawImmediateTriangle(RwImmediatePrimitive* triangle) {
    if (!triangle) {
        RwSetLastError(1);
        return 0;
    }
    Material* material = material_of(triangle);
    uint32_t kind = material->render_kind;
    // A kind past the driver's tables draws nothing and sets no error.
    if (kind >= kRwRendererKinds) return 0;
    const DeviceTable& d = g_rw_engine->device;
    return draw(triangle, material, sorted_set() ? d.renderPolygonSorted[kind] : d.renderPolygon[kind]);
}

int32_t RwDrawImmediateLine(RwImmediatePrimitive* line) {
    if (!line) {
        RwSetLastError(1);
        return 0;
    }
    Material* material = material_of(line);
    uint32_t kind = material->render_kind;
    // Lines use entry 0 or 8 by band and keep the lighting bit: kind 2 maps to 0, kind 5 to 9.
    uint32_t entry = (kind < 4 ? 0 : 8) + (kind & 1);
    const DeviceTable& d = g_rw_engine->device;
    // A line has no back: drawn whichever way it runs.
    uint8_t modes = material->mode_bits;
    material->mode_bits |= kRwDoubleSided;
    int32_t drawn = draw(line, material, sorted_set() ? d.renderPolygonSorted[entry] : d.renderPolygon[entry]);
    material->mode_bits = modes;
    return drawn;
}

Vertex* RwProjectImmediateVertex(Vertex* vertex) {
    const Camera* camera = g_rw_engine->current_camera;
    const uint8_t flags = vertex->flags & kRwClipPartial;
    const float z = vertex->camera_position.z;
    // Vertices without clip bits, and any with z of 0, are returned unchanged.
    if (!camera || flags == 0 || z == 0.0f) return vertex;
    const bool parallel = camera->projection != kRwPerspective;
    const float sx = camera->projection_scale[0], sy = camera->projection_scale[1];
    const float x = vertex->camera_position.x, y = vertex->camera_position.y;
    // A vertex beyond only the left or right plane is pinned to that edge, 0 or the x scale; y is
    // pinned likewise only when top or bottom is the sole side bit, so Left|Top pins x but
    // projects y.
    if ((flags & 3) == kRwClipLeft) vertex->screen_x = 0;
    else if ((flags & 3) == kRwClipRight) vertex->screen_x = to_fixed(sx);
    else vertex->screen_x = to_fixed(parallel ? x * sx : x / z * sx);
    if ((flags & 0x0F) == kRwClipTop) vertex->screen_y = 0;
    else if ((flags & 0x0F) == kRwClipBottom) vertex->screen_y = to_fixed(sy);
    else vertex->screen_y = to_fixed(parallel ? y * sy : y / z * sy);
    constexpr int32_t kOffset = 0x400000;
    // Only the near bit or only the far bit gives a fixed extreme; otherwise the camera depth
    // value is rebased from kRwDepthFar onto 0x400000.
    if (flags == kRwClipNear) vertex->depth = kRwDepthNear;
    else if (flags == kRwClipFar) vertex->depth = kOffset;
    else vertex->depth = RwCameraDepthValue(camera, z) - kRwDepthFar + kOffset;
    return vertex;
}

int32_t RwGetCameraDepthValue(const Camera* camera, float z) { return RwCameraDepthValue(camera, z); }
