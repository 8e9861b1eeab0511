/*
 * Summarises which render kinds a clump's drawn polygons use, and sends a single polygon to the
 * driver renderer for its material's kind.
 */
#include "engine/core/rw_render_dispatch.h"

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"

namespace {

int32_t light_sampling_of(uint32_t kind) { return (kind & 1) ? kRwVertexLit : kRwFacet; }

int32_t geometry_sampling_of(uint32_t kind) {
    // Kinds fall in bands of four: 0 to 3 give 1, 4 to 7 give 2, 8 to 11 give 3, anything higher
    // 4.
    if (kind < 4) return 1;
    if (kind < 8) return 2;
    if (kind < 12) return 3;
    return 4;
}

int32_t draw_with(RwRenderPolygonFn const* renderers, Polygon* polygon, int32_t facing) {
    uint32_t kind = polygon->material->render_kind;
    // Kinds beyond the table or without a renderer are skipped silently; the result is always 0.
    if (kind < kRwRendererKinds && renderers[kind]) renderers[kind](polygon, facing);
    return 0;
}

}  // namespace

void RwResetRenderState() { g_rw_engine->render = RwRenderState{}; }

int32_t RwOpenRenderDispatchModule() {
    RwResetRenderState();
    return RwOpenMetaRectModule();
}

int32_t RwCloseRenderDispatchModule() { return RwCloseMetaRectModule(); }

void RwUpdateClumpRenderKinds(Clump* clump) {
    clump->kinds_changed = 0;
    clump->single_kind = 1;
    const PointerArray* drawn = clump->drawn;
    // No drawn polygons: every summary field is 0 except single_kind, which stays 1.
    if (!drawn || drawn->count == 0) {
        clump->common_render_kind = 0;
        clump->light_samplings = 0;
        clump->geometry_sampling = 0;
        return;
    }
    const uint32_t first = static_cast<Polygon*>(drawn->items[0])->material->render_kind;
    int32_t samplings = light_sampling_of(first);
    // Every kind is compared with the first; light samplings collect the first kind's and each
    // differing one's, so kinds 2, 3, 2 clear single_kind and combine facet and vertex lighting.
    for (int32_t i = 1; i < drawn->count; i++) {
        uint32_t kind = static_cast<Polygon*>(drawn->items[i])->material->render_kind;
        if (kind != first) {
            clump->single_kind = 0;
            samplings |= light_sampling_of(kind);
        }
    }
    // Common kind and geometry sampling are written only when all polygons share the first kind;
    // kinds 5, 5 give 5 and 2.
    if (clump->single_kind) {
        clump->common_render_kind = static_cast<int32_t>(first);
        clump->geometry_sampling = geometry_sampling_of(first);
    }
    clump->light_samplings = samplings;
}

int32_t RwDrawPolygonByKind(Polygon* polygon, int32_t facing) {
    return draw_with(g_rw_engine->device.renderPolygon, polygon, facing);
}

int32_t RwDrawPolygonSortedByKind(Polygon* polygon, int32_t facing) {
    return draw_with(g_rw_engine->device.renderPolygonSorted, polygon, facing);
}
