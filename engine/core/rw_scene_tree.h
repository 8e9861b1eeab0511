// The spatial tree inside a scene: nodes, the separating-axis test, split
// classification, insertion, detaching and the lazy rebuild; and the walk
// that lists the leaves back to front. For the scene, render and pick code.
#pragma once

#include <cstdint>

#include "engine/core/rw_scene.h"

struct Camera;

int32_t RwOpenSceneNodes();
void RwCloseSceneNodes();

// A node of the scene's free list, cleared, of the given type; none with
// error 3.
SceneNode* RwNewSceneNode(Scene* scene, int32_t type);
void RwFreeSceneNode(SceneNode* node);

// Appends to the waiting array (whose room covers the leaf count); 0 with
// error 3 when it cannot grow.
int32_t RwPushSceneItem(Scene* scene, SceneNode* node);
// Room for at least the given number of entries; 0 with error 3.
int32_t RwReserveSceneItems(Scene* scene, int32_t count);

// Takes a leaf out of the tree, or out of the empty-leaves list, into the
// waiting list. Nothing for a leaf already waiting.
void RwDetachSceneLeaf(SceneNode* leaf);
// Every leaf of the tree back into the waiting list; the tree is empty.
void RwDissolveSceneTree(Scene* scene);

// Brings the world matrices up to date and inserts the waiting leaves,
// largest first. 0 with error 3 when memory ran out: the leaves not yet
// inserted stay waiting and the next rebuild starts from scratch.
int32_t RwRebuildScene(Scene* scene);

// Lists the tree's leaves far to near into the waiting array after the
// leaves still waiting, collecting sorted groups with their rectangles
// and depth ranges. Returns the index of the first listed item; the list
// ends at the waiting count.
int32_t RwWalkScene(Scene* scene, Camera* camera);
// Counts the walks; a clump's clip code is as fresh as the walk count it
// was set at.
uint32_t RwGetSceneWalkCount();
// Whether a walk after the clump's last box test passed it by, wholly
// outside the view with a subtree above it.
bool RwWasClumpCulledByWalk(const Clump* clump);
// Marks the leaves whose clump's box changed since they were inserted (and
// their subtrees) as never culled by their bounds.
void RwCheckSceneBoxes(Scene* scene);

// Whether the clump is turned toward the camera when drawn; values outside
// 1..4 count as none.
bool RwIsClumpAxisAligned(const Clump* clump);
// Puts back the world matrix of a clump the box test turned.
void RwUndoClumpTurn(Clump* clump);
