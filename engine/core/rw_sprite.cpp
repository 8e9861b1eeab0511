#include "engine/core/rw_sprite.h"

#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture_coords.h"

Clump* RwCreateSpriteClump(Texture* texture) {
    if (!texture) {
        RwSetLastError(1);
        return nullptr;
    }
    Clump* clump = RwCreateClump(4, 1);
    if (!clump) return nullptr;
    // Counter-clockwise seen from +z, the side that faces the camera.
    const float corners[4][2] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    bool ok = true;
    for (const auto& c : corners) ok = ok && RwAddEditableClumpVertex(clump, c[0], c[1], 0.0f) != 0;
    int32_t indices[4] = {1, 2, 3, 4};
    Polygon* quad = ok ? RwAddEditableClumpPolygon(clump, 4, indices) : nullptr;
    // v grows downward in the texture: its top row at the top corners.
    const RwUV uvs[4] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    ok = quad && RwSetPolygonUV(quad, uvs) && RwSetPolygonTexture(quad, texture) && RwSetPolygonTextureModes(quad, 0) &&
         RwSetClumpAxisAlignment(clump, kRwAlignXyz);
    if (!ok) {
        RwDestroyClump(clump);
        return nullptr;
    }
    return clump;
}
