// Immediate-mode drawing through the current camera: single triangles and
// lines given as positions to transform, as vertices already transformed,
// or as vertices of the clump being drawn. Part of the engine's interface;
// the game does not use it.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_vertex.h"

struct Camera;
struct Material;

enum : int32_t {
    kRwImmediatePosition = 1,      // vertex.position, transformed when drawn
    kRwImmediateTransformed = 2,   // vertex as the driver left it
    kRwImmediateClumpVertex = 3,   // user vertex index of the current clump
};

struct RwImmediateVertex {
    int32_t kind;
    int32_t index;
    Vertex vertex;
};

struct RwImmediatePrimitive {
    int32_t vertex_count;          // 3 triangle, 2 line
    Material* material;            // none: the current material
    RwImmediateVertex vertices[3];
};

RwImmediatePrimitive* RwInitImmediateTriangle(RwImmediatePrimitive* record);
RwImmediatePrimitive* RwInitImmediateLine(RwImmediatePrimitive* record);
RwRenderState* RwInitImmediateContext(RwRenderState* context);

// Makes the current camera ready: view matrix, depth range near .. far,
// the rectangle (clamped to the raster) handed to beginRectangle when not
// empty, which selects the sorted renderers. 1, or 0 with error 92 when no
// camera is current.
int32_t RwBeginImmediateDrawing(const RwRect* rect);
void RwSetImmediateDepthRange(float start, float end);
// 1 drawn, 0 culled or nothing to draw with.
int32_t RwDrawImmediateTriangle(RwImmediatePrimitive* triangle);
int32_t RwDrawImmediateLine(RwImmediatePrimitive* line);
// Screen position and depth of a transformed vertex that carries clip
// bits, as the projector would give them but with depth offset 0x400000.
Vertex* RwProjectImmediateVertex(Vertex* vertex);
// The device depth of a camera-space z under the camera's depth range.
int32_t RwGetCameraDepthValue(const Camera* camera, float z);
