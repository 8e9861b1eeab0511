// The polygon renderers, one per render kind the materials produce, in both
// sets: points (0, 1), wire frames (4, 5), solid (8, 9 and 12, 13),
// see-through solid (14, 15), textured (20, 21), see-through textured (22,
// 23); odd kinds shade per vertex, even kinds per facet. The plain set draws
// in the order it is called; the sorted set draws only inside the current
// rectangles and only where nothing nearer was drawn by it; while the engine
// lets it, it holds its opaque polygons back and draws them last first
// (rez8_held.cpp).
//
// Textures: the lit mode shades the texels, the foreshorten mode makes them
// perspective-correct (under perspective projection), else they are mapped
// affinely: the game asks for foreshortening on the large surfaces of rooms
// and buildings, and affine mapping is the cheaper, faithful result for the
// rest.
#include <algorithm>

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"
#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"

namespace {

enum class Shape { kPoints, kOutline, kSolid };

constexpr Shape shape_of(int kind) { return kind < 4 ? Shape::kPoints : (kind < 8 ? Shape::kOutline : Shape::kSolid); }
constexpr bool textured(int kind) { return kind >= 20; }
constexpr bool translucent(int kind) { return kind == 14 || kind == 15 || kind == 22 || kind == 23; }

// The frame of a texture that can be drawn, or null.
const uint8_t* texture_frame(const Texture* texture, int32_t* stride) {
    if (texture == nullptr || texture->frame_pixels == nullptr || texture->raster == nullptr) return nullptr;
    const Raster* raster = texture->raster;
    if (raster->depth != 8 || raster->width < kRez8TextureSize || raster->height < kRez8TextureSize) return nullptr;
    *stride = raster->stride;
    return texture->frame_pixels;
}

template <int kKind, bool kSorted>
int32_t render(Polygon* polygon, int32_t) {
    const Rez8Target* target = kSorted ? rez8_sorted_target() : &g_rez8.target;
    if (target == nullptr || target->pixels == nullptr || polygon == nullptr || polygon->material == nullptr) return 0;
    const Material* material = polygon->material;
    const int count = polygon->vertex_count;

    Rez8Style style{};
    style.colour = rez8_device_colour_index(material->device_colour);
    style.gouraud = kKind & 1;
    style.flat_level = rez8_shade_level(polygon->facet_shade[0]);
    style.depth_test = kSorted;
    if constexpr (textured(kKind)) {
        style.texels = texture_frame(material->texture, &style.texel_stride);
        style.lit = material->mode_bits & kRwTextureLit;
        style.perspective = (material->mode_bits & kRwTextureForeshorten) && g_rez8.camera != nullptr &&
                            g_rez8.camera->projection == kRwPerspective;
    }
    if constexpr (translucent(kKind)) {
        if (material->opacity < 255) style.blend = rez8_blend_table(material->opacity);
    }

    Rez8Vertex vertices[255];
    for (int i = 0; i < count; ++i) {
        const Vertex* v = polygon->vertices[i];
        vertices[i] = {v->screen_x, v->screen_y, v->shade[0], v->u, v->v, v->camera_position.z, v->depth};
    }
    if constexpr (kSorted && shape_of(kKind) == Shape::kSolid) {
        if (rez8_hold_polygon(*target, vertices, count, style)) return 0;
    }
    rez8_finish_held();
    // Immediate-mode lines come to the renderer of their material's kind as
    // two-vertex polygons, whatever the kind.
    if constexpr (shape_of(kKind) == Shape::kPoints) rez8_draw_points(*target, vertices, count, style);
    else if (shape_of(kKind) == Shape::kOutline || count == 2) rez8_draw_outline(*target, vertices, count, style);
    else rez8_fill_polygon(*target, vertices, count, style);
    return 0;
}

template <int kKind>
void install(DeviceTable* table) {
    table->renderPolygon[kKind] = render<kKind, false>;
    table->renderPolygonSorted[kKind] = render<kKind, true>;
}

}  // namespace

void rez8_install_renderers(DeviceTable* table) {
    install<0>(table);
    install<1>(table);
    install<4>(table);
    install<5>(table);
    install<8>(table);
    install<9>(table);
    install<12>(table);
    install<13>(table);
    install<14>(table);
    install<15>(table);
    install<20>(table);
    install<21>(table);
    install<22>(table);
    install<23>(table);
}
