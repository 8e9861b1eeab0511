// The hidden-surface order of an hs clump: a tree of polygon planes,
// flattened into alternating runs of fixed order and sorted drawing, valid
// from every viewpoint when back faces are skipped.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Polygon;

struct PlaneNode {
    PlaneNode* before;        // drawn before this node's chain
    PlaneNode* after;         // drawn after it
    PlaneNode* next;          // chain with no order among its nodes
    RwV3d normal;             // unit Newell normal
    float offset;             // centre . normal
    float weight;             // length of the Newell vector
    Polygon* polygon;
    int32_t sorted;           // 1: drawn with the sorted renderers
};

// Distance from a plane counted as on it.
constexpr float kRwPlaneTolerance = 0.001f;

int32_t RwOpenPlaneTreeModule();
int32_t RwClosePlaneTreeModule();

// Nothing (1) when locked or not in hint mode hs; else builds the order,
// replacing any earlier one. 0 with error 3 and no order.
int32_t RwPrepareClumpPlaneTree(Clump* clump);
// Frees the order when the hint mode is hs.
void RwFreeClumpPlaneTree(Clump* clump);
// Frees the order whatever the mode.
void RwDiscardClumpPlaneOrder(Clump* clump);

// R (being placed) against L: 0 the same polygon, 3 no constraint, -1 R
// before L, 1 R after L, 2 a conflict (each straddles the other's plane).
int32_t RwComparePlaneNodes(const PlaneNode* left, const PlaneNode* right);

// The pair of drawing operations for plane-order runs: f draws fixed runs,
// g sorted ones. by_kind and sorted_by_kind are the per-polygon
// dispatchers; renderers and sorted_renderers the driver's two sets.
using RwPlaneDrawFn = int32_t (*)(Polygon* polygon, int32_t facing);
void RwChoosePlaneOrderOperations(RwPlaneDrawFn* f, RwPlaneDrawFn* g, int32_t common_kind,
                                  RwPlaneDrawFn by_kind, RwPlaneDrawFn sorted_by_kind,
                                  RwPlaneDrawFn const* renderers, RwPlaneDrawFn const* sorted_renderers);
