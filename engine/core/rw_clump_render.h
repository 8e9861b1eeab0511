// Clump rendering: one clump through the current camera, between the begin
// and the end of the camera's update. A cheap interval test of its box
// culls it or gives its screen rectangle and clip code; its vertices go
// through the driver only when the camera or the clump changed; then its
// damage, render kinds and lighting are brought up to date and its polygons
// drawn, clipped through the pipeline when the box crosses the view.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"

struct Camera;
struct Clump;
struct Matrix;

// Brings the world matrix up to date, then RwDrawClump. Returns the clump
// whether or not anything was drawn (none with error 1 for none).
Clump* RwRenderClump(Clump* clump);
// The render proper: 1 drawn, 0 not drawn.
int32_t RwDrawClump(Clump* clump);
// The box test: returns the clip code, writes the clump-to-camera matrix,
// the screen rectangle (pixels; {0, 0, 0, 0} when culled) and, when asked,
// the clump's z range.
int32_t RwGetClumpScreenExtent(Clump* clump, Matrix* matrix, Camera* camera, RwRect* rect, float z_range[2]);
// The scene walk keeps the extent of each clump it gathers into a sorted
// group; drawing the clump in the group takes it instead of working it out
// again, unless the camera, the clump's world matrix or its box changed
// meanwhile. Clumps turned toward the camera are not kept.
void RwKeepClumpScreenExtent(Clump* clump, Camera* camera, const Matrix* matrix, const RwRect* rect,
                             const float z_range[2], int32_t code);
// Frees the kept extents (module close).
void RwFreeKeptExtents();
Clump* RwGetClumpScreenRect(Clump* clump, Camera* camera, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
// For render callbacks: draws the current clump's polygons as the render
// would.
void RwDrawCurrentClumpPolygons();

// Axis-aligned clumps: turns the world matrix toward the camera for one
// render or pick (the true matrix is kept aside), and puts it back.
// Nothing for a clump without alignment.
void RwAlignClumpToCamera(Clump* clump, const Camera* camera);
void RwRestoreClumpAlignment(Clump* clump);

// Hooks of the user-draw attachments: queueing a drawn clump's user-draws
// on the camera (none: the clump has none to queue).
void RwSetClumpUserDrawHook(void (*queue)(Clump* clump, const RwRect* rect, Camera* camera));
