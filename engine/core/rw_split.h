// Linking polygons into their clump and vertices, and cutting the ones a
// driver cannot draw (over its vertex limit, non-planar or non-convex)
// into triangles by ear clipping, best-shaped ear first. The pieces are
// drawn; the application keeps seeing the polygon it made.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Polygon;
struct Vertex;

// Limits of the cut: a vertex farther than this from the polygon's plane
// makes it non-planar; a corner whose turn's sine is below the other
// makes it non-convex.
constexpr float kRwPlanarTolerance = 0.001f;
constexpr float kRwConvexTolerance = 0.01f;

// A node of the outline being cut.
struct SplitNode {
    SplitNode* next;
    SplitNode* previous;
    Vertex* vertex;
    float convexity;          // sine of the turn at the next node's vertex
    float quality;            // smallest sine of the ear's three angles
    RwV3d first_normal;       // plane through next and next-but-one, 1 at this vertex
    float first_offset;
    RwV3d second_normal;      // plane through this and next, 1 at next-but-one
    float second_offset;
};

// Links the polygon into the clump (and, unless building, into its
// vertices), splitting it when needed. 1, or 0 with the polygon unlinked.
int32_t RwLinkPolygonToClump(Clump* clump, Polygon* polygon);
// Takes a polygon out of its clump and vertices; its pieces are destroyed.
void RwUnlinkClumpPolygon(Polygon* polygon);
// Links a polygon whose clump is already set again (after building, or
// after its vertices moved).
Polygon* RwRelinkClumpPolygon(Polygon* polygon);
// The end of building (call it with the building flag clear): relinks,
// and so splits, every polygon in order and brings every vertex's normal
// and surface up to date.
Clump* RwFinishClumpPolygons(Clump* clump);
// Splits when needed; the pieces hang on the polygon's next-piece chain.
Polygon* RwSplitPolygon(Polygon* polygon);
// A triangle of a node's vertex and the next two.
Polygon* RwCreateSplitTriangle(const SplitNode* node, const RwV3d* normal);
// After the polygon's vertices moved: its normal and centre (and its
// pieces') are recomputed; when it has pieces or now needs cutting, it is
// taken back and linked (and so cut) again. None when that fails.
Polygon* RwRecutMovedPolygon(Polygon* polygon);

// The scratch ring, kept between splits; freed when the clump module opens
// and closes.
void RwFreeSplitScratch();
