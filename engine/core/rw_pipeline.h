// The polygon pipeline: a chain of clip stages picked by a clip code, each
// cutting the polygon against one or two planes of the view volume, then an
// end operation (the projector, unless a caller put another there). The
// projector gives the vertices clipping made their screen position and
// depth, tests the facing and calls the current draw operation.
//
// Chain order: near/far stage, then a y stage, then an x stage, then the
// end operation. Each operation returns the chain's result word: for every
// stage (AND << 8) | (crossed stage bits) of its polygon's clip bits, ORed
// with the end operation's result; 0x3F00 set means the polygon lay wholly
// beyond a plane and nothing was drawn, kRwBackFacing a back face.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"
#include "engine/core/rw_render_context.h"

struct Polygon;

// The renderer the projector calls (a driver renderer, a dispatcher, or a
// caller's operation); none draws nothing.
void RwSetPipelineDrawOperation(RwRenderPolygonFn operation);
RwRenderPolygonFn RwGetPipelineDrawOperation();

// Selects the clip table of the current camera's projection, puts the end
// operation into its entry 0 and returns the first stage for the code.
RwPipelineOperation RwGetClipOperation(RwPipelineOperation end_operation, int32_t clip_code);
// Entry 0 of the current table (nothing, none, before the first selection).
void RwSetPipelineEndOperation(RwPipelineOperation operation);
RwPipelineOperation RwGetPipelineEndOperation();

// Projectors: return the facing word (0 or kRwBackFacing).
int32_t RwProjectPerspectivePolygon(Polygon* polygon);
int32_t RwProjectParallelPolygon(Polygon* polygon);
// The projector of the camera's projection.
RwPipelineOperation RwGetProjector(const Camera* camera);

// For the stages: the current table's entry for the x/y bits of a code,
// and whether the current table is the parallel one.
RwPipelineOperation RwGetClipTableEntry(int32_t xy_bits);
bool RwIsParallelClipTable();

// The thirteen stages.
int32_t RwClipPolygonLeft(Polygon* polygon);
int32_t RwClipPolygonRightParallel(Polygon* polygon);
int32_t RwClipPolygonRightPerspective(Polygon* polygon);
int32_t RwClipPolygonLeftRightParallel(Polygon* polygon);
int32_t RwClipPolygonLeftRightPerspective(Polygon* polygon);
int32_t RwClipPolygonTop(Polygon* polygon);
int32_t RwClipPolygonBottomParallel(Polygon* polygon);
int32_t RwClipPolygonBottomPerspective(Polygon* polygon);
int32_t RwClipPolygonTopBottomParallel(Polygon* polygon);
int32_t RwClipPolygonTopBottomPerspective(Polygon* polygon);
int32_t RwClipPolygonNear(Polygon* polygon);
int32_t RwClipPolygonFar(Polygon* polygon);
int32_t RwClipPolygonNearFar(Polygon* polygon);
