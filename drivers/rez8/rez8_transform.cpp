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

void transform_vertices(Vertex* vertices, int32_t count, Matrix* matrix, Camera* camera, int32_t mode) {
    if (vertices == nullptr || matrix == nullptr || camera == nullptr) return;
    const float (*m)[4] = matrix->m;
    const bool parallel = camera->projection != kRwPerspective;
    const float sx = camera->projection_scale[0];
    const float sy = camera->projection_scale[1];
    for (int32_t i = 0; i < count; ++i) {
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
