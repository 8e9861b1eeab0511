// Lights: directional, point and spot lights with a colour, a falloff
// radius and, for spots, a cone. Every light lives in one scene, on its
// list of lights that are on or that are off; every change that can alter
// the lighting raises the scene's light stamp, and clumps lit under another
// stamp are lit again (rw_lighting.h).
//
// Errors: 1 null argument, 3 no record, 8 wrong light type, 32 zero
// direction, 46 bad state.
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vector.h"

struct Clump;
struct Scene;

enum : int32_t { kRwDirectionalLight = 1, kRwPointLight = 2, kRwSpotLight = 3 };
enum : int32_t { kRwOff = 1, kRwOn = 2 };

struct Light {
    Light* next;                  // in its scene's on or off list
    int32_t type;
    Matrix matrix;                // z axis the shining direction, position row the position
    RwV3d clump_position;         // scratch of the lighting: position in the lit clump's space
    RwV3d clump_direction;        // unit vector toward the light in the clump's space
    float radius;                 // not weakened by distance up to here
    float clump_radius;
    float clump_radius_squared;
    float cutoff_squared;         // 1024 x clump radius squared: no effect beyond 32 radii
    float cone;                   // cosine of the spot's cone angle
    float colour[3];              // 31 x channel + 0.5
    int32_t state;                // kRwOff, kRwOn
    intptr_t user_data;
    Scene* scene;
};

int32_t RwOpenLightModule();
int32_t RwCloseLightModule();

// Made off in the default scene, then switched on; radius 1.
Light* RwCreateLight(int32_t type, float x, float y, float z, float brightness);
Light* RwDuplicateLight(Light* light);
int32_t RwDestroyLight(Light* light);
int32_t RwGetLightType(Light* light);
Light* RwSetLightState(Light* light, int32_t state);
int32_t RwGetLightState(Light* light);
Light* RwSetLightDirection(Light* light, float x, float y, float z);
RwV3d* RwGetLightDirection(Light* light, RwV3d* out);
Light* RwSetLightPosition(Light* light, float x, float y, float z);
RwV3d* RwGetLightPosition(Light* light, RwV3d* out);
Light* RwTransformLight(Light* light, const Matrix* matrix, int32_t mode);
Matrix* RwGetLightMatrix(Light* light, Matrix* out);
Light* RwSetLightConeAngle(Light* light, float degrees);
float RwGetLightConeAngle(Light* light);
Light* RwSetLightColor(Light* light, float r, float g, float b);
Light* RwSetLightColorVector(Light* light, const RwV3d* colour);
RwV3d* RwGetLightColor(Light* light, RwV3d* out);
Light* RwSetLightBrightness(Light* light, float brightness);
float RwGetLightBrightness(Light* light);
Light* RwSetLightRadius(Light* light, float radius);
float RwGetLightRadius(Light* light);
Light* RwSetLightUserData(Light* light, intptr_t data);
intptr_t RwGetLightUserData(Light* light);
// The light's own matrix, not a copy.
Matrix* RwGetLightMatrixRef(Light* light);

// What lights need of scenes; the scene module installs it. Without it a
// light belongs to no scene and raises no stamp.
struct LightSceneOps {
    Scene* (*default_scene)();
    // Head of the scene's list of lights in that state (kRwOn or kRwOff).
    Light** (*light_list)(Scene* scene, int32_t state);
    int32_t* (*light_stamp)(Scene* scene);
    // For the lighting: the clump's scene (through its scene leaf) and the
    // scene's depth cue (1 off, 2 on) and its start.
    Scene* (*clump_scene)(const Clump* clump);
    int32_t (*depth_cue)(const Scene* scene);
    float (*depth_cue_start)(const Scene* scene);
};
void RwSetLightSceneOps(const LightSceneOps* ops);
const LightSceneOps* RwGetLightSceneOps();

// For the scene module: puts a light into a scene (out of its former one
// first), on the list its state names; an on light raises the stamp of
// both scenes. Unlinking takes it out of its scene.
void RwLinkLightToScene(Light* light, Scene* scene);
void RwUnlinkLightFromScene(Light* light);
// Raises the scene's light stamp (nothing for none).
void RwRaiseSceneLightStamp(Scene* scene);
