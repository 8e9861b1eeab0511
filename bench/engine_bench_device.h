// The device the engine benchmarks run on: the null device with a
// transform that really computes (camera space, clip codes, screen position,
// depth) and renderers that draw nothing, so the figures are the engine's.
#pragma once

#include "engine/core/rw_camera.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_vertex.h"

namespace bench_device {

inline int32_t draw_nothing(Polygon*, int32_t) { return 0; }

inline void transform(Vertex* vertices, int32_t count, Matrix* matrix, Camera* camera, int32_t mode) {
    const auto& m = matrix->m;
    for (int32_t i = 0; i < count; i++) {
        Vertex& v = vertices[i];
        const RwV3d p = v.position;
        const RwV3d c = {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                         p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                         p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
        v.camera_position = c;
        const uint8_t code = mode == 2 ? RwVertexClipCode(camera, c.x, c.y, c.z) : 0;
        v.flags = static_cast<uint8_t>((v.flags & 0xC0) | code);
        if (code) continue;
        v.screen_x = static_cast<int32_t>(c.x / c.z * camera->projection_scale[0]);
        v.screen_y = static_cast<int32_t>(c.y / c.z * camera->projection_scale[1]);
        v.depth = RwCameraDepthValue(camera, c.z);
    }
}

// Opens the engine on the null device and puts the two in place.
inline void open_engine() {
    int32_t status = 0;
    RwOpenEngine("NullDevice", &status, 0, nullptr);
    DeviceTable& d = g_rw_engine->device;
    d.transformVertices = transform;
    for (int k = 0; k < kRwRendererKinds; k++) d.renderPolygon[k] = d.renderPolygonSorted[k] = draw_nothing;
}

}  // namespace bench_device
