// Render dispatch: the per-clump summary of the render kinds its polygons
// use, and the per-polygon choice of the driver's renderer for clumps of
// mixed kinds.
#pragma once

#include <cstdint>

struct Clump;
struct Polygon;

// Rebuilds the summary (single kind, common kind, light samplings, common
// geometry sampling) and clears the clump's kinds-changed flag.
void RwUpdateClumpRenderKinds(Clump* clump);
// The driver's renderPolygon (or renderPolygonSorted) of the polygon
// material's render kind, with the facing passed through. Return 0.
int32_t RwDrawPolygonByKind(Polygon* polygon, int32_t facing);
int32_t RwDrawPolygonSortedByKind(Polygon* polygon, int32_t facing);

// Module open and close: the MetaRect free list and the render state.
int32_t RwOpenRenderDispatchModule();
int32_t RwCloseRenderDispatchModule();
