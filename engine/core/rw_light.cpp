/*
 * Creates, copies and edits lights kept in free-list records, with each light on its scene's on or
 * off list. Scenes are reached only through the LightSceneOps table the scene module installs;
 * with none installed, a light belongs to no scene and no stamp is raised. Setters of state,
 * direction, position, transform and cone raise the scene's light stamp; colour, brightness,
 * radius and scene moves raise it only for an on light. Colours are stored as 31 x channel + 0.5
 * after clamping to 0..1, and spot cones as the cosine of their angle.
 */
#include "engine/core/rw_light.h"

#include <cmath>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_lighting.h"
#include "engine/core/rw_math_tables.h"

namespace {

// Made when the module opens and used by every create and destroy; null while the module is
// closed.
FreeList* g_lights = nullptr;
const LightSceneOps* g_scene_ops = nullptr;

Light* null_light() {
    RwSetLastError(1);
    return nullptr;
}

// Null when no scene ops are installed or the light has no scene, and callers then skip the list
// step.
Light** list_of(Light* light) {
    if (!g_scene_ops || !light->scene) return nullptr;
    return g_scene_ops->light_list(light->scene, light->state);
}

void list_remove(Light** head, Light* light) {
    // Walking link pointers lets the head be removed with no special case. A light not on the list
    // leaves it unchanged, and next is cleared either way.
    for (Light** link = head; *link; link = &(*link)->next) {
        if (*link == light) {
            *link = light->next;
            break;
        }
    }
    light->next = nullptr;
}

void list_push(Light** head, Light* light) {
    light->next = *head;
    *head = light;
}

// An off light lights nothing, so its changes need no relighting.
void raise_stamp_when_on(Light* light) {
    if (light->state == kRwOn) RwRaiseSceneLightStamp(light->scene);
}

float clamp_unit(float c) {
    // The negated test also sends NaN to 0.
    if (!(c > 0.0f)) return 0.0f;
    return c > 1.0f ? 1.0f : c;
}

}  // namespace

void RwSetLightSceneOps(const LightSceneOps* ops) { g_scene_ops = ops; }
const LightSceneOps* RwGetLightSceneOps() { return g_scene_ops; }

void RwRaiseSceneLightStamp(Scene* scene) {
    if (g_scene_ops && scene) ++*g_scene_ops->light_stamp(scene);
}

void RwLinkLightToScene(Light* light, Scene* scene) {
    // Unlinking first raises the old scene's stamp for an on light; the new scene's stamp is
    // raised after the push.
    RwUnlinkLightFromScene(light);
    light->scene = scene;
    if (Light** head = list_of(light)) list_push(head, light);
    raise_stamp_when_on(light);
}

void RwUnlinkLightFromScene(Light* light) {
    if (!light->scene) return;
    if (Light** head = list_of(light)) list_remove(head, light);
    raise_stamp_when_on(light);
    // Cleared last so list_of and the stamp could still reach the old scene.
    light->scene = nullptr;
}

int32_t RwOpenLightModule() {
    if (!RwOpenLightingTables()) return 0;
    g_lights = RwCreateFreeList("lightlist", sizeof(Light));
    if (!g_lights) {
        RwSetLastError(3);
        return 0;
    }
    return 1;
}

int32_t RwCloseLightModule() {
    RwCloseLightingTables();
    RwDestroyFreeList(g_lights);
    g_lights = nullptr;
    return 1;
}

Light* RwCreateLight(int32_t type, float x, float y, float z, float brightness) {
    auto* light = static_cast<Light*>(RwAllocFromFreeList(g_lights));
    if (!light) return nullptr;
    // Zeroing leaves scene and next null, so the first link has nothing to unlink.
    std::memset(light, 0, sizeof *light);
    // Starting off, the link and the brightness raise no stamp; the switch-on below moves the
    // light to the on list and raises it.
    light->state = kRwOff;
    light->type = type;
    RwMakeIdentityMatrix(&light->matrix);
    if (g_scene_ops) RwLinkLightToScene(light, g_scene_ops->default_scene());
    RwSetLightBrightness(light, brightness);
    // x, y and z are a direction for a directional light and a position for point and spot lights;
    // a spot starts pointing along -y with a 30-degree cone. An unknown type is error 8, and its
    // record goes back to the free list.
    switch (type) {
    case kRwDirectionalLight:
        RwSetLightDirection(light, x, y, z);
        break;
    case kRwPointLight:
        RwSetLightPosition(light, x, y, z);
        break;
    case kRwSpotLight:
        RwSetLightPosition(light, x, y, z);
        RwSetLightDirection(light, 0.0f, -1.0f, 0.0f);
        RwSetLightConeAngle(light, 30.0f);
        break;
    default:
        RwSetLastError(8);
        RwDestroyLight(light);
        return nullptr;
    }
    RwSetLightState(light, kRwOn);
    // Assigned directly after the switch-on, so these raise no stamp.
    light->radius = 1.0f;
    light->user_data = 0;
    return light;
}

Light* RwDuplicateLight(Light* light) {
    if (!light) return null_light();
    if (light->type < kRwDirectionalLight || light->type > kRwSpotLight) {
        RwSetLastError(8);
        return nullptr;
    }
    // A directional light is re-made from its z-axis row and the others from their position row.
    const float* at = light->type == kRwDirectionalLight ? light->matrix.m[2] : light->matrix.m[3];
    // The brightness given here is replaced by the source's colour just below.
    Light* copy = RwCreateLight(light->type, at[0], at[1], at[2], 1.0f);
    if (!copy) return nullptr;
    RwV3d colour;
    RwGetLightColor(light, &colour);
    RwSetLightColorVector(copy, &colour);
    RwSetLightState(copy, light->state);
    RwSetLightRadius(copy, light->radius);
    copy->user_data = light->user_data;
    // For spots the cone and direction are copied too.
    if (light->type == kRwSpotLight) {
        RwSetLightConeAngle(copy, RwGetLightConeAngle(light));
        const float* z = light->matrix.m[2];
        RwSetLightDirection(copy, z[0], z[1], z[2]);
    }
    // RwCreateLight put the copy in the default scene; it moves only when the source is elsewhere.
    if (copy->scene != light->scene) RwLinkLightToScene(copy, light->scene);
    return copy;
}

int32_t RwDestroyLight(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0;
    }
    // Switching off raises the stamp if the light was on; the unlink then takes it off the off
    // list.
    RwSetLightState(light, kRwOff);
    RwUnlinkLightFromScene(light);
    RwReturnToFreeList(g_lights, light);
    return 1;
}

int32_t RwGetLightType(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0;
    }
    return light->type;
}

Light* RwSetLightState(Light* light, int32_t state) {
    if (!light) return null_light();
    if (state != kRwOff && state != kRwOn) {
        RwSetLastError(46);
        return nullptr;
    }
    // The same state returns at once and raises nothing.
    if (state == light->state) return light;
    // Taken off the old state's list and pushed on the new one, because list_of picks the list by
    // state.
    if (Light** head = list_of(light)) list_remove(head, light);
    light->state = state;
    if (Light** head = list_of(light)) list_push(head, light);
    RwRaiseSceneLightStamp(light->scene);
    return light;
}

int32_t RwGetLightState(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0;
    }
    return light->state;
}

Light* RwSetLightDirection(Light* light, float x, float y, float z) {
    if (!light) return null_light();
    // A zero vector is error 32, tested before the type.
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    if (light->type == kRwPointLight) {
        RwSetLastError(8);
        return nullptr;
    }
    // A failed axis change returns null and raises nothing.
    if (!RwPointMatrixZAxis(&light->matrix, x, y, z)) return nullptr;
    RwRaiseSceneLightStamp(light->scene);
    return light;
}

RwV3d* RwGetLightDirection(Light* light, RwV3d* out) {
    if (!light || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    if (light->type == kRwPointLight) {
        RwSetLastError(8);
        return nullptr;
    }
    return RwGetMatrixZAxis(&light->matrix, out);
}

Light* RwSetLightPosition(Light* light, float x, float y, float z) {
    if (!light) return null_light();
    if (light->type == kRwDirectionalLight) {
        RwSetLastError(8);
        return nullptr;
    }
    RwSetMatrixPosition(&light->matrix, x, y, z);
    RwRaiseSceneLightStamp(light->scene);
    return light;
}

RwV3d* RwGetLightPosition(Light* light, RwV3d* out) {
    if (!light || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    if (light->type == kRwDirectionalLight) {
        RwSetLastError(8);
        return nullptr;
    }
    return RwGetMatrixPosition(&light->matrix, out);
}

Light* RwTransformLight(Light* light, const Matrix* matrix, int32_t mode) {
    if (!light || !matrix) return null_light();
    if (!RwCombineMatrix(&light->matrix, matrix, mode)) return nullptr;
    RwRaiseSceneLightStamp(light->scene);
    return light;
}

Matrix* RwGetLightMatrix(Light* light, Matrix* out) {
    if (!light || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwCopyMatrix(&light->matrix, out);
}

Matrix* RwGetLightMatrixRef(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return nullptr;
    }
    return &light->matrix;
}

Light* RwSetLightConeAngle(Light* light, float degrees) {
    if (!light) return null_light();
    // A non-spot light returns null without recording an error.
    if (light->type != kRwSpotLight) return nullptr;
    // 30 degrees is stored as about 0.866. The getter clamps to -1..1 and turns the arc cosine
    // back into degrees; it reports 180 for point lights and 0 for directional ones.
    light->cone = RwCosDegrees(degrees);
    RwRaiseSceneLightStamp(light->scene);
    return light;
}

float RwGetLightConeAngle(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0.0f;
    }
    switch (light->type) {
    case kRwSpotLight: {
        float cone = light->cone > 1.0f ? 1.0f : (light->cone < -1.0f ? -1.0f : light->cone);
        return static_cast<float>(std::acos(static_cast<double>(cone)) * 180.0 / 3.14159265358979323846);
    }
    case kRwPointLight: return 180.0f;
    default: return 0.0f;
    }
}

Light* RwSetLightColor(Light* light, float r, float g, float b) {
    if (!light) return null_light();
    const float channels[3] = {r, g, b};
    // 0.5 gives 0.5 x 31 + 0.5 = 16.0; 2.0 clamps to 1 and gives 31.5; a negative channel gives
    // 0.5.
    for (int i = 0; i < 3; i++) light->colour[i] = clamp_unit(channels[i]) * 31.0f + 0.5f;
    raise_stamp_when_on(light);
    return light;
}

Light* RwSetLightColorVector(Light* light, const RwV3d* colour) {
    // Only the vector is checked here; RwSetLightColor catches a null light.
    if (!colour) return null_light();
    return RwSetLightColor(light, colour->x, colour->y, colour->z);
}

RwV3d* RwGetLightColor(Light* light, RwV3d* out) {
    if (!light || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    constexpr float kUnit = 1.0f / 31.0f;
    *out = {light->colour[0] * kUnit, light->colour[1] * kUnit, light->colour[2] * kUnit};
    return out;
}

Light* RwSetLightBrightness(Light* light, float brightness) {
    if (!RwSetLightColor(light, brightness, brightness, brightness)) return nullptr;
    raise_stamp_when_on(light);
    return light;
}

float RwGetLightBrightness(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0.0f;
    }
    // 93 is 3 x 31. A brightness of 0.5 stores 16.0 per channel, so the sum is 48 and the result
    // is about 0.516.
    float sum = light->colour[0] + light->colour[1] + light->colour[2];
    return std::trunc(sum) / 93.0f;
}

Light* RwSetLightRadius(Light* light, float radius) {
    if (!light) return null_light();
    // Any value is kept, zero and negative included.
    light->radius = radius;
    raise_stamp_when_on(light);
    return light;
}

float RwGetLightRadius(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0.0f;
    }
    return light->radius;
}

Light* RwSetLightUserData(Light* light, intptr_t data) {
    if (!light) return null_light();
    light->user_data = data;
    return light;
}

intptr_t RwGetLightUserData(Light* light) {
    if (!light) {
        RwSetLastError(1);
        return 0;
    }
    return light->user_data;
}
