// Lighting: once per clump and only when something changed, a shade for
// every drawn polygon (facet lighting) and every vertex (vertex lighting)
// from the lights that are on in the clump's scene, the material
// coefficients and an optional depth cue. Shades are 16.16 from 0 to 31.0;
// an 8-bit device gets one channel, deeper devices three.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Light;

// Called by the clump renderer before drawing: relights the clump when its
// interval, its scene's light stamp, its movement or the depth cue ask.
void RwLightClump(Clump* clump);
// The light list and stamp the next lighting applies.
void RwSetCurrentLights(Light* first, int32_t stamp);
Light* RwGetCurrentLights();
int32_t RwGetCurrentLightStamp();

// The specular table and the current stamp (part of the lights module).
int32_t RwOpenLightingTables();
void RwCloseLightingTables();

// The engine colour: three 16.16 fractions at the head of the engine
// instance. Channels are clamped to 0..1.
int32_t RwSetEngineColor(const RwV3d* colour);
RwV3d* RwGetEngineColor(RwV3d* out);
