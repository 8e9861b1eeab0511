// The clump vertex API: reading and moving a clump's vertices while its
// normals, polygons, split pieces and box stay consistent, and the screen
// positions left by the last rendering. Indices: 1 .. n the clump's
// vertices, -7 .. 0 the box corners where allowed.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Camera;
struct Clump;
struct Polygon;

RwV3d* RwGetVertexPosition(Clump* clump, int32_t index, RwV3d* out);
Clump* RwSetVertexNormal(Clump* clump, int32_t index, const RwV3d* normal);
Clump* RwClearVertexNormal(Clump* clump, int32_t index);
RwV3d* RwGetVertexNormal(Clump* clump, int32_t index, RwV3d* out);
Clump* RwSetVertexPositions(Clump* clump, const int32_t* indices, const RwV3d* positions, int32_t count);
Clump* RwSetVertexPosition(Clump* clump, int32_t index, const RwV3d* position);
// Writes the positions only.
Clump* RwSetVertexPositionsOnly(Clump* clump, const int32_t* indices, const RwV3d* positions, int32_t count);
// Integer screen position from the last rendering; 0 when not on screen.
int32_t RwGetVertexScreenPosition(Clump* clump, int32_t index, int32_t* x, int32_t* y);
// Transforms the one vertex through the driver for the camera, then puts
// its transformed values back.
int32_t RwGetVertexScreenPositionThroughCamera(Clump* clump, int32_t index, Camera* camera,
                                               int32_t* x, int32_t* y, int32_t* visible);
// User index of the polygon's vertex nearest the screen point.
int32_t RwGetNearestPolygonVertex(const Polygon* polygon, int32_t x, int32_t y, int32_t* squared_distance);
