// What the engine hands the device driver while it draws, and the clump
// renderer's working state that render callbacks read.
//
// A frame: beginCameraUpdate(camera) with the camera already current
// (g_rw_engine->current_camera), fillRectangle / copyBackdropTile for the
// damaged cells, then for every clump transformVertices and the renderers,
// endCameraUpdate, and showRectangle for each damaged rectangle followed by
// the all-zero rectangle.
//
// transformVertices(vertices, count, matrix, camera, mode): matrix takes a
// clump-space position (row vector, p x M) into the camera's normalised
// space: the visible volume is 0 <= x' <= z', 0 <= y' <= z' under
// perspective projection (camera->projection 1) and the unit square under
// parallel projection (2), between camera->near_clip and camera->far_clip.
// For each vertex the driver writes camera_position = (x', y', z'), and
//   screen_x = trunc(x' / z' x projection_scale[0])  (parallel: x' x scale),
//   screen_y = trunc(y' / z' x projection_scale[1])  (parallel: y' x scale),
//   depth    = RwCameraDepthValue(camera, z'),
// 16.16 screen positions relative to the viewport's top-left corner, y
// growing downward. Mode 1: the run lies inside the view; the clip bits of
// flags (0x3F) are cleared. Mode 2: the clip bits are set as RwVertexClipCode
// says, and vertices outside the view need no screen position or depth.
// The upper two flag bits are kept in both modes.
//
// renderPolygon[k](polygon, facing) and renderPolygonSorted[k]: k is the
// material's render kind. Every vertex of polygon->vertices carries
// screen_x, screen_y and depth inside the viewport; shade[0..2] (vertex-lit
// kinds, k odd) and polygon->facet_shade (facet-lit kinds, k even) are
// 16.16 from 0 to 31.0, only the first channel on an 8-bit device; u and v
// (16.16) when the material has a texture. facing is 0 for a front face and
// kRwBackFacing for the back face of a double-sided material. A polygon
// made by clipping lives only for the call: keep no pointer to it or to its
// vertices. The result is not read.
#pragma once

#include <cstdint>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_device.h"

struct Clump;
struct Matrix;
struct Polygon;
struct Vertex;

// Clip codes: the low six bits say which planes of the view volume a
// vertex lies beyond (or, for a vertex clipping created, lies on); a clump
// or polygon code uses the same bits for "crosses the plane" and the same
// shifted left by 8 for "lies wholly beyond it".
enum : int32_t {
    kRwClipLeft = 0x01,      // x' < 0
    kRwClipRight = 0x02,     // x' > z' (perspective) or x' > 1 (parallel)
    kRwClipTop = 0x04,       // y' < 0
    kRwClipBottom = 0x08,    // y' > z' or y' > 1
    kRwClipNear = 0x10,      // z' < near
    kRwClipFar = 0x20,       // z' > far
    kRwClipPartial = 0x3F,
    kRwClipOutside = 0x3F00,
    kRwBackFacing = 0x10000,
};

// Renderer sets: 0 the plain renderers (renderPolygon), 1 the sorted ones
// (renderPolygonSorted), drawn inside the rectangles given by beginRectangle.
enum : int32_t { kRwRendererSetPlain = 0, kRwRendererSetSorted = 1 };

// A stage of the polygon pipeline (clip stage, projector, or the operation
// a caller puts at the end of the chain): takes a polygon, returns the
// chain's result word (clip bits, wholly-outside bits, kRwBackFacing).
using RwPipelineOperation = int32_t (*)(Polygon* polygon);

// The clump renderer's working state (g_rw_engine->render), set before a
// clump's polygons are drawn and read by render callbacks.
struct RwRenderState {
    int32_t clip_code;                    // of the clump being drawn; 0 wholly inside
    RwPipelineOperation clip_operation;   // first pipeline stage for that code
    Clump* clump;
    Matrix* matrix;                       // clump space to camera space
    RwRect rect;                          // the clump's screen rectangle, pixels
    int32_t renderer_set;                 // kRwRendererSetPlain or kRwRendererSetSorted
};

// Back to the state of a freshly opened engine: nothing being drawn.
void RwResetRenderState();

// Device depth of a camera-space z under the camera's current depth range:
// 0x7FFFFF00 at the range start, 0x1000000 at its end, larger is nearer.
// Saturates instead of overflowing for z nearer than the range start.
// Inline so that a driver outside the engine library can use it.
inline int32_t RwCameraDepthValue(const Camera* camera, float z) {
    float value = camera->projection == kRwPerspective
                      ? (camera->depth_range_end - z) / z * camera->depth_scale
                      : (camera->depth_range_end - z) * camera->depth_scale;
    constexpr float kHighest = 2130706176.0f;   // 0x7EFFFF00: the range start
    constexpr float kLowest = -16777216.0f;     // keeps the sum at 0 or above
    if (!(value < kHighest)) value = value > 0.0f ? kHighest : kLowest;   // NaN too
    if (value < kLowest) value = kLowest;
    return static_cast<int32_t>(value) + 0x1000000;
}

// The clip bits of a camera-space position for the camera's projection.
inline uint8_t RwVertexClipCode(const Camera* camera, float x, float y, float z) {
    float limit = camera->projection == kRwPerspective ? z : 1.0f;
    uint8_t code = 0;
    if (x < 0.0f) code |= kRwClipLeft;
    else if (x > limit) code |= kRwClipRight;
    if (y < 0.0f) code |= kRwClipTop;
    else if (y > limit) code |= kRwClipBottom;
    if (z < camera->near_clip) code |= kRwClipNear;
    else if (z > camera->far_clip) code |= kRwClipFar;
    return code;
}
