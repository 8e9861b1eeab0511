/*
 * Computes a shade for each drawn polygon and each vertex of a clump, using the current light
 * list, the material coefficients and an optional depth cue. RwLightClump decides whether a
 * relight is due and fetches the scene's lights and stamp through the scene ops. It then moves
 * every light into the clump's own space with the inverse world matrix and runs light_polygons
 * and/or light_vertices. Both of those pass each point through shade_point, which sums
 * light_factor over the list. The light list, its stamp and the specular table are module globals,
 * so RwOpenLightingTables must run before any lighting.
 */
#include "engine/core/rw_lighting.h"

#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// The stamp used when no scene lights apply. Open sets it, and so does a clump with no scene, so a
// clump lit under one scene's lights relights when it leaves that scene.
constexpr int32_t kNoStamp = 999999;
// Holds 256 entries for k/256 plus two more that repeat the 255/256 value. An index of 256 or 257
// from a light factor just above 1 still reads a valid power.
constexpr int kSpecularEntries = 258;
// Shades run from 0 to 31.0. The ambient term starts every channel at 31 times the ambient
// coefficient, and to_shade saturates at this value.
constexpr float kFullShade = 31.0f;
// Caps the point and spot light factor. With the cap, l * 256 stays at most 255.99 for those
// lights.
constexpr float kBrightest = 255.0f / 256.0f;
// Specular is added only for light factors above this value. For example, l = 0.8 gives index 204
// and adds (204/256)^16, about 0.027, times the specular coefficient.
constexpr float kSpecularThreshold = 0.7f;

Light* g_current_lights = nullptr;
int32_t g_current_stamp = kNoStamp;
// Null until RwOpenLightingTables runs, and freed again by RwCloseLightingTables.
float* g_specular = nullptr;   // (k / 256) to the 16th power

float dot(const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Computes x^16 by squaring four times. For example, 0.5 becomes 0.25, then 0.0625, then 0.0039,
// then about 1.5e-5, which makes the highlight very narrow.
float power16(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
    return x8 * x8;
}

// The depth cue of the clump's scene, read once per lighting.
struct DepthCue {
    // When on is false, start and far_clip are ignored.
    bool on;
    float start, far_clip;
};

// The factor of a point's light from one light, 0 when it gets none.
float light_factor(const Light& light, const RwV3d& point, const RwV3d& normal) {
    // A directional light has no falloff: the factor is only the cosine between the normal and the
    // light direction, clamped at 0.
    if (light.type == kRwDirectionalLight) {
        float d = dot(normal, light.clump_direction);
        return d > 0.0f ? d : 0.0f;
    }
    // v runs from the point to the light. d is the cosine scaled by the distance, so a negative or
    // NaN value means the surface faces away.
    RwV3d v = {light.clump_position.x - point.x, light.clump_position.y - point.y, light.clump_position.z - point.z};
    float d = dot(normal, v);
    if (!(d > 0.0f)) return 0.0f;
    float q = dot(v, v);
    // cutoff_squared is 1024 times the radius squared, so points farther than 32 radii get no
    // light at all.
    if (q >= light.cutoff_squared) return 0.0f;
    if (light.type == kRwSpotLight) {
        float k = dot(light.clump_direction, v);
        // Compares cone with the signed squared cosine k|k|/q. A point behind the light makes k
        // negative, so any positive cone rejects it.
        if (light.cone * q > k * (k < 0.0f ? -k : k)) return 0.0f;
    }
    // Inside the radius the factor is the plain cosine d/|v|. Beyond it, it becomes cosine times
    // radius/distance; both forms agree at the radius. For example, radius 2 with a point 4 away
    // facing the light gives 4/16*2 = 0.5.
    float l = q > light.clump_radius_squared ? d / q * light.clump_radius : d / RwTableSqrt(q);
    return l > kBrightest ? kBrightest : l;
}

// Converts to 16.16 fixed point. For example, 12.5 becomes 819200, and anything at or above 31
// becomes exactly 31.0 (0x1F0000).
int32_t to_shade(float acc) {
    if (acc >= kFullShade) return 0x1F0000;
    return static_cast<int32_t>(acc * 65536.0f);
}

// Shades one point in `channels` channels (1: through the lights' red).
void shade_point(const RwV3d& point, const RwV3d& normal, float ambient, float diffuse, float specular, float z,
                 const DepthCue& cue, int channels, int32_t* out) {
    // Channels past `channels` are never read, so starting all three at the ambient value costs
    // nothing.
    float acc[3] = {kFullShade * ambient, kFullShade * ambient, kFullShade * ambient};
    for (const Light* light = g_current_lights; light; light = light->next) {
        float l = light_factor(*light, point, normal);
        if (l <= 0.0f) continue;
        float m = l * diffuse;
        if (l > kSpecularThreshold) {
            // A normal a little longer than 1 would reach past the table.
            int index = static_cast<int>(l * 256.0f);
            if (index > kSpecularEntries - 1) index = kSpecularEntries - 1;
            m += g_specular[index] * specular;
        }
        // With one channel only each light's colour[0] is used, so an 8-bit device shades by the
        // lights' red.
        for (int c = 0; c < channels; c++) acc[c] += m * light->colour[c];
    }
    // Fades linearly from the cue start to the far clip. With start 10, far 110 and z 60, f is
    // 0.5; at or past the far clip every channel becomes 0.
    if (cue.on && z > cue.start) {
        float f = (cue.far_clip - z) / (cue.far_clip - cue.start);
        for (int c = 0; c < channels; c++) acc[c] = f <= 0.0f ? 0.0f : acc[c] * f;
    }
    for (int c = 0; c < channels; c++) out[c] = to_shade(acc[c]);
}

// Overwrites the clump_* fields of each shared Light. The results are therefore valid only for the
// clump just passed in, until the next call.
void lights_into_clump_space(const Matrix& inverse) {
    for (Light* light = g_current_lights; light; light = light->next) {
        if (light->type != kRwPointLight) {
            const float* z = light->matrix.m[2];
            // A light points along the negative z row of its matrix. Point lights skip this step
            // because they have no direction.
            RwV3d toward = {-z[0], -z[1], -z[2]};
            RwTransformDirection(&toward, &inverse);
            RwNormaliseVector(&light->clump_direction, &toward);
        }
        if (light->type != kRwDirectionalLight) {
            const float* p = light->matrix.m[3];
            light->clump_position = {p[0], p[1], p[2]};
            RwTransformPoint(&light->clump_position, &inverse);
            // Scales the radius by the length of the inverse's first row. A clump scaled up by 2
            // has an inverse scale of 0.5, so a radius of 10 becomes 5 in clump space.
            const float* x = inverse.m[0];
            float scale = RwTableSqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            light->clump_radius = scale * light->radius;
            light->clump_radius_squared = light->clump_radius * light->clump_radius;
            light->cutoff_squared = 1024.0f * light->clump_radius_squared;
        }
    }
}

// Facet lighting shades the polygon's centre with its normal, and stores the result in
// facet_shade.
void light_polygons(Clump* clump, int channels, const DepthCue& cue) {
    const PointerArray* drawn = clump->drawn;
    if (!drawn) return;
    for (int32_t i = 0; i < drawn->count; i++) {
        auto* polygon = static_cast<Polygon*>(drawn->items[i]);
        const Material* m = polygon->material;
        // Depth cueing uses the first vertex's camera z. A polygon with no vertices uses 0.
        float z = polygon->vertex_count > 0 ? polygon->vertices[0]->camera_position.z : 0.0f;
        shade_point(polygon->centre, polygon->normal, m->ambient, m->diffuse, m->specular, z, cue, channels,
                    polygon->facet_shade);
    }
}

void light_vertices(Clump* clump, int channels, const DepthCue& cue) {
    VertexTable* table = clump->vertices;
    if (!table) return;
    // Slots below kRwBoxCorners are not lit.
    for (int32_t slot = kRwBoxCorners; slot < table->used; slot++) {
        Vertex& v = table->vertices[slot];
        // The vertex's surface vector carries its ambient, diffuse and specular coefficients, in
        // that order.
        shade_point(v.position, v.normal, v.surface.x, v.surface.y, v.surface.z, v.camera_position.z, cue,
                    channels, v.shade);
    }
}

}  // namespace

// Frees any earlier table first, so opening twice does not leak. A failed allocation records the
// error and returns 0 with the table null.
int32_t RwOpenLightingTables() {
    std::free(g_specular);
    g_specular = static_cast<float*>(std::malloc(kSpecularEntries * sizeof(float)));
    if (!g_specular) {
        RwSetLastError(3);
        return 0;
    }
    for (int k = 0; k < 256; k++) g_specular[k] = power16(static_cast<float>(k) / 256.0f);
    // Pads both extra slots with the 255/256 power so clamped indices 256 and 257 read a defined
    // value.
    g_specular[256] = g_specular[257] = power16(255.0f / 256.0f);
    g_current_lights = nullptr;
    g_current_stamp = kNoStamp;
    return 1;
}

// Also forgets the light list, but not the stamp.
void RwCloseLightingTables() {
    std::free(g_specular);
    g_specular = nullptr;
    g_current_lights = nullptr;
}

// The list is walked through each light's next field until null, and the stamp is compared with
// each clump's light_stamp.
void RwSetCurrentLights(Light* first, int32_t stamp) {
    g_current_lights = first;
    g_current_stamp = stamp;
}

Light* RwGetCurrentLights() { return g_current_lights; }
int32_t RwGetCurrentLightStamp() { return g_current_stamp; }

// relight_counter is 8 bits and wraps. With relight_interval 2, calls 1 and 2 return early and
// call 3 goes on, unless force_relight is set.
void RwLightClump(Clump* clump) {
    clump->relight_counter = static_cast<uint8_t>(clump->relight_counter + 1);
    if (!clump->force_relight && clump->relight_counter <= clump->relight_interval) return;

    DepthCue cue = {false, 0.0f, 0.0f};
    const LightSceneOps* ops = RwGetLightSceneOps();
    // With no scene ops or no scene, the clump is lit by ambient only, under kNoStamp.
    Scene* scene = ops ? ops->clump_scene(clump) : nullptr;
    if (scene) {
        // light_list is asked for the lights whose state is kRwOn, and its first entry is
        // dereferenced.
        RwSetCurrentLights(*ops->light_list(scene, kRwOn), *ops->light_stamp(scene));
        const Camera* camera = g_rw_engine->current_camera;
        // Depth cueing needs a current camera for its far clip. Without one the cue stays off.
        cue.on = ops->depth_cue(scene) == kRwOn && camera;
        if (cue.on) {
            cue.start = ops->depth_cue_start(scene);
            cue.far_clip = camera->far_clip;
        }
    } else {
        RwSetCurrentLights(nullptr, kNoStamp);
    }

    // Shading is redone only when the depth cue is on (camera depth may have changed), the clump
    // moved, or the stamp differs. Otherwise the earlier shades stand.
    if (cue.on || clump->world.changed || g_current_stamp != clump->light_stamp) {
        if (clump->world.changed) {
            // The inverse is recomputed only after a move, and the changed flag is cleared so the
            // next call reuses it.
            RwInvertMatrix(&clump->world, &clump->inverse_world);
            clump->world.changed = 0;
        }
        lights_into_clump_space(clump->inverse_world);
        // An 8-bit device gets one channel and deeper devices get three.
        const int channels = g_rw_engine->device.depth == 8 ? 1 : 3;
        if (clump->light_samplings & kRwFacet) light_polygons(clump, channels, cue);
        if (clump->light_samplings & kRwVertexLit) light_vertices(clump, channels, cue);
        // Recording the stamp lets an unchanged scene skip the next relight.
        clump->light_stamp = g_current_stamp;
    }
    // Both counters reset even when no shading happened, so the interval counts again from here.
    clump->force_relight = 0;
    clump->relight_counter = 0;
}

// Each channel is clamped to 0..1 and stored as 16.16. For example, 0.5 becomes 32768, and 1.0 or
// more becomes 65536. The palette is then re-set through setPalette, but only when the device has
// setPalette and closeDisplay and no openDisplay.
int32_t RwSetEngineColor(const RwV3d* colour) {
    if (!colour) {
        RwSetLastError(1);
        return 0;
    }
    const float channels[3] = {colour->x, colour->y, colour->z};
    for (int i = 0; i < 3; i++) {
        float c = channels[i] > 1.0f ? 1.0f : (channels[i] > 0.0f ? channels[i] : 0.0f);
        g_rw_engine->colour[i] = static_cast<int32_t>(c * 65536.0f);
    }
    DeviceTable& device = g_rw_engine->device;
    if (device.setPalette && device.closeDisplay && !device.openDisplay) device.setPalette(0, 0, nullptr);
    return 1;
}

// Converts the stored 16.16 values back to floats, so 65536 reads back as 1.0.
RwV3d* RwGetEngineColor(RwV3d* out) {
    if (!out) {
        RwSetLastError(1);
        return nullptr;
    }
    constexpr float kUnit = 1.0f / 65536.0f;
    const int32_t* c = g_rw_engine->colour;
    *out = {static_cast<float>(c[0]) * kUnit, static_cast<float>(c[1]) * kUnit, static_cast<float>(c[2]) * kUnit};
    return out;
}
