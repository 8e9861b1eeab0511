// transformVertices: clump space through the clump-to-camera matrix into the
// camera's normalised space, then the screen position, device depth and
// clip code by the same formulas the engine's projector uses for the
// vertices clipping makes, so that both agree to the bit.
#include <cstdint>

#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_vertex.h"

namespace {

constexpr uint8_t kKeptFlags = 0xC0;

// Truncation toward zero that saturates instead of overflowing.
int32_t to_fixed(float value) {
    if (!(value > -2147483648.0f)) return INT32_MIN;   // NaN too
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));

// to_fixed on four lanes.
Ints to_fixed(Floats value) {
    const Ints inside = value > -2147483648.0f && value < 2147483648.0f;   // NaN: no
    const Ints whole = __builtin_convertvector(inside ? value : Floats{}, Ints);
    const Ints high = value >= 2147483648.0f;
    const Ints most = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, least = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    return inside ? whole : (high ? most : least);
}

// RwCameraDepthValue on four lanes.
Ints depth_values(const Camera* camera, Floats z) {
    const float end = camera->depth_range_end, scale = camera->depth_scale;
    Floats value = camera->projection == kRwPerspective ? (end - z) / z * scale : (end - z) * scale;
    constexpr float kHighest = 2130706176.0f, kLowest = -16777216.0f;   // as RwCameraDepthValue
    const Floats highest = Floats{} + kHighest, lowest = Floats{} + kLowest;
    value = value < kHighest ? value : (value > 0.0f ? highest : lowest);
    value = value < kLowest ? lowest : value;
    return __builtin_convertvector(value, Ints) + 0x1000000;
}

void transform_vertices(Vertex* vertices, int32_t count, Matrix* matrix, Camera* camera, int32_t mode) {
    if (vertices == nullptr || matrix == nullptr || camera == nullptr) return;
    const float (*m)[4] = matrix->m;
    const bool parallel = camera->projection != kRwPerspective;
    const float sx = camera->projection_scale[0];
    const float sy = camera->projection_scale[1];
    int32_t i = 0;
    // Four vertices at a time, each through the very operations it would
    // take alone: the results are the same to the bit.
    for (; i + 4 <= count; i += 4) {
        Vertex* v = vertices + i;
        const Floats px = {v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x};
        const Floats py = {v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y};
        const Floats pz = {v[0].position.z, v[1].position.z, v[2].position.z, v[3].position.z};
        const Floats x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
        const Floats y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
        const Floats z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
        const Ints screen_x = to_fixed(parallel ? x * sx : x / z * sx);
        const Ints screen_y = to_fixed(parallel ? y * sy : y / z * sy);
        const Ints depth = depth_values(camera, z);
        for (int k = 0; k < 4; ++k) {
            v[k].camera_position = {x[k], y[k], z[k]};
            const uint8_t code = mode == 2 ? RwVertexClipCode(camera, x[k], y[k], z[k]) : 0;
            v[k].flags = static_cast<uint8_t>((v[k].flags & kKeptFlags) | code);
            v[k].screen_x = screen_x[k];
            v[k].screen_y = screen_y[k];
            v[k].depth = depth[k];
        }
    }
    for (; i < count; ++i) {
        Vertex& v = vertices[i];
        const RwV3d& p = v.position;
        float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        v.camera_position = {x, y, z};
        uint8_t code = mode == 2 ? RwVertexClipCode(camera, x, y, z) : 0;
        v.flags = static_cast<uint8_t>((v.flags & kKeptFlags) | code);
        v.screen_x = to_fixed(parallel ? x * sx : x / z * sx);
        v.screen_y = to_fixed(parallel ? y * sy : y / z * sy);
        v.depth = RwCameraDepthValue(camera, z);
    }
}

}  // namespace

void rez8_install_transform(DeviceTable* table) { table->transformVertices = transform_vertices; }
