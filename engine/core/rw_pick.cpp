/*
 * Finds the polygon a camera shows at one pixel, for one clump or for a scene walked nearest
 * first. Both entry points make the picking camera current for the call, because the pipeline
 * reads the engine's current camera. pick_one rejects the clump by viewport and screen extent,
 * retransforms its vertices when the cached transformation is stale, and sets the one-pixel window
 * in g_left through g_bottom. find_polygon swaps in window_clip as the draw operation, which
 * reports each polygon's hit and depth through globals. describe_hit then fills in the nearest
 * vertex and the world point.
 */
#include "engine/core/rw_pick.h"

#include <algorithm>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_fixed.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_scene_tree.h"
#include "engine/core/rw_vertex.h"

namespace {

// A polygon's screen vertex while it is clipped to the pick window.
struct WindowPoint {
    // A pixel spans 0x10000 here. The 64-bit fields leave room for the products in clip_edge's
    // interpolation.
    int64_t x, y, depth;   // 16.16 screen position, device depth
};

// Room for the largest polygon and one new vertex per window edge.
constexpr int kMaxWindowPoints = kRwMaxPolygonVertices + 8;

// The pick window: one pixel in 16.16, both edges included.
int64_t g_left, g_top, g_right, g_bottom;
// What the window clip found for the polygon last handed to it.
bool g_window_hit;
// This is the depth of the first vertex left after clipping, clamped to 32 bits. It is read only
// while g_window_hit is set.
int32_t g_window_depth;

// One edge of the window: keeps the side where coordinate axis (0 x, 1 y)
// is at least (or at most) the bound. A new vertex takes the bound, and the
// other coordinate and the depth are interpolated along the edge.
int clip_edge(const WindowPoint* in, int count, WindowPoint* out, int axis, int64_t bound, bool keep_above) {
    auto coordinate = [axis](const WindowPoint& p) { return axis ? p.y : p.x; };
    auto inside = [&](const WindowPoint& p) { return keep_above ? coordinate(p) >= bound : coordinate(p) <= bound; };
    auto crossing = [&](const WindowPoint& a, const WindowPoint& b) {
        const int64_t da = coordinate(a), db = coordinate(b);
        // This is called only for an edge whose ends lie on opposite sides, so db - da is never
        // zero. For example, clipping x at bound 0x10000 between (0, 0) and (0x20000, 0x40000)
        // gives y = 0x40000 * 0x10000 / 0x20000 = 0x20000.
        auto along = [&](int64_t va, int64_t vb) { return va + (vb - va) * (bound - da) / (db - da); };
        WindowPoint p;
        if (axis) p = {along(a.x, b.x), bound, along(a.depth, b.depth)};
        else p = {bound, along(a.y, b.y), along(a.depth, b.depth)};
        return p;
    };
    int n = 0;
    // Starting from the last vertex makes the first step handle the closing edge back to vertex 0,
    // so count must not be 0.
    const WindowPoint* p = &in[count - 1];
    bool p_inside = inside(*p);
    for (int i = 0; i < count; i++) {
        const WindowPoint* q = &in[i];
        const bool q_inside = inside(*q);
        // When an edge enters the kept side, the crossing is output before the vertex. When it
        // leaves, only the crossing is output.
        if (!p_inside && q_inside) out[n++] = crossing(*p, *q);
        if (q_inside) out[n++] = *q;
        else if (p_inside) out[n++] = crossing(*p, *q);
        p = q;
        p_inside = q_inside;
    }
    return n;
}

// The pipeline's draw operation while picking: does the projected polygon
// reach the pick window, and at what depth.
int32_t window_clip(Polygon* polygon, int32_t) {
    const int count = polygon->vertex_count;
    // The flag is cleared first so that every early return reads as a miss.
    g_window_hit = false;
    if (count == 0) return 0;
    WindowPoint a[kMaxWindowPoints], b[kMaxWindowPoints];
    bool all_left = true, all_right = true, all_above = true, all_below = true;
    for (int i = 0; i < count; i++) {
        const Vertex* v = polygon->vertices[i];
        a[i] = {v->screen_x, v->screen_y, v->depth};
        all_left = all_left && a[i].x < g_left;
        all_right = all_right && a[i].x > g_right;
        all_above = all_above && a[i].y < g_top;
        all_below = all_below && a[i].y > g_bottom;
    }
    // Quick rejection: every vertex lies beyond the same window edge.
    if (all_left || all_right || all_above || all_below) return 0;
    // Clips top, bottom, left, then right, passing the points back and forth so the final set ends
    // in a. A step that leaves nothing stops the rest.
    int n = clip_edge(a, count, b, 1, g_top, true);
    if (n) n = clip_edge(b, n, a, 1, g_bottom, false);
    if (n) n = clip_edge(a, n, b, 0, g_left, true);
    if (n) n = clip_edge(b, n, a, 0, g_right, false);
    if (!n) return 0;
    g_window_hit = true;
    g_window_depth = static_cast<int32_t>(std::clamp<int64_t>(a[0].depth, INT32_MIN, INT32_MAX));
    // Always returns 0, so the pipeline's result word is unaffected. The outcome travels only
    // through the two globals.
    return 0;
}

// Whether the drawn polygon, as drawing would show it, reaches the window.
bool polygon_hits(Polygon* polygon, int32_t code, RwPipelineOperation clip) {
    // A chain that rejects the polygon never reaches window_clip, so the flag has to start false.
    g_window_hit = false;
    // With a clip code the full chain runs, and its projector calls the draw operation that
    // find_polygon set to window_clip. Code 0 means the device already projected the vertices, so
    // the projector's facing rule is repeated here.
    if (code) {
        clip(polygon);
    } else if (polygon->vertex_count < 3 || RwPolygonFacesFront(polygon)) {
        window_clip(polygon, 0);
    } else if (polygon->material->mode_bits & kRwDoubleSided) {
        window_clip(polygon, kRwBackFacing);
    }
    return g_window_hit;
}

// The drawn polygon seen at the window. Hidden-surface and editable clumps
// and groups of a scene take the largest depth; other clumps the last
// drawn polygon.
Polygon* find_polygon(Clump* clump, Camera* camera, int32_t code) {
    // Both the override and the restore happen only when there is a clip code; for code 0,
    // polygon_hits calls window_clip directly.
    const RwRenderPolygonFn previous = RwGetPipelineDrawOperation();
    RwPipelineOperation clip = nullptr;
    if (code) {
        RwSetPipelineDrawOperation(window_clip);
        clip = RwGetClipOperation(RwGetProjector(camera), code);
    }
    auto** polygons = reinterpret_cast<Polygon**>(clump->drawn->items);
    const int32_t count = clump->drawn->count;
    Polygon* answer = nullptr;
    const bool walking = RwGetSceneWalk() != 0;
    // During a scene walk, or for a clump with a nonzero hint mode, every polygon is tested and
    // the deepest hit wins, with ties going to the later polygon. pick_depth is reset only outside
    // a walk, so inside a walk it carries the best depth across a group's clumps.
    if (walking || RwGetClumpHintMode(clump) != 0) {
        if (!walking) g_rw_engine->pick_depth = 0;
        for (int32_t i = 0; i < count; i++) {
            if (polygon_hits(polygons[i], code, clip) && g_window_depth >= g_rw_engine->pick_depth) {
                answer = polygons[i];
                g_rw_engine->pick_depth = g_window_depth;
            }
        }
    } else {
        for (int32_t i = count - 1; i >= 0 && !answer; i--)
            if (polygon_hits(polygons[i], code, clip)) answer = polygons[i];
    }
    if (code) RwSetPipelineDrawOperation(previous);
    return answer;
}

// The cache key is the four values pick_one stores after transforming; a change in any of them
// forces a new transformation.
bool vertex_transform_is_current(const Clump* clump, const Camera* camera) {
    return clump->transformed_for == camera && clump->camera_change_count == camera->change_counter &&
           clump->depth_range_start == camera->depth_range_start && clump->depth_range_end == camera->depth_range_end;
}

// Fills words 3 to 7: the polygon's vertex nearest the pixel on screen,
// and where the pick ray meets the polygon's plane.
void describe_hit(Clump* clump, Polygon* polygon, int32_t x, int32_t y, Camera* camera, PickRecord* record) {
    // The shift takes the whole pixel of each 16.16 position. The squared distance is kept in 64
    // bits.
    auto distance = [x, y](const Vertex* v) {
        const int64_t dx = static_cast<int64_t>(v->screen_x >> 16) - x;
        const int64_t dy = static_cast<int64_t>(v->screen_y >> 16) - y;
        return dx * dx + dy * dy;
    };
    const Vertex* nearest = polygon->vertices[0];
    int64_t best = distance(nearest);
    // The test is strict, so vertex 0 wins any tie. Among the other vertices, which are checked
    // from the end, a tie keeps the higher index.
    for (int i = polygon->vertex_count - 1; i >= 1; i--) {
        const int64_t d = distance(polygon->vertices[i]);
        if (d < best) {
            best = d;
            nearest = polygon->vertices[i];
        }
    }
    record->vertex = RwGetVertexIndex(clump->vertices, nearest);
    record->distance = static_cast<int32_t>(std::min<int64_t>(best, INT32_MAX));

    const Matrix& world = clump->world;
    RwV3d origin, ray;
    RwGetCameraPixelRay(camera, x, y, &origin, &ray);
    RwNormaliseVector(&ray, &ray);
    RwV3d normal = polygon->normal;
    RwV3d centre = polygon->centre;
    if (!world.identity) {
        // A normal that cannot be transformed becomes zero. That makes facing 0 and sends the hit
        // to the nearest-vertex branch.
        if (!RwTransformNormal(&normal, &polygon->normal, &world)) normal = {0.0f, 0.0f, 0.0f};
        RwTransformPoint(&centre, &world);
    }
    // A point p lies on the plane when dot(p, normal) + offset is 0, so height is the ray origin's
    // signed height above the plane.
    const float offset = -RwDotProduct(&centre, &normal);
    const float facing = RwDotProduct(&ray, &normal);
    const float height = RwDotProduct(&origin, &normal) + offset;
    // Only a ray that starts in front of the plane and heads toward it meets the plane ahead of
    // its origin. For example, origin (0, 0, 5), ray (0, 0, -1), normal (0, 0, 1) and centre (0,
    // 0, 0) give facing -1 and height 5, so the point is (0, 0, 0).
    if (facing < 0.0f && height > 0.0f) {
        RwAddScaledVector(&origin, &ray, -height / facing, &record->point);
    } else {
        // Edge-on or from behind: the nearest vertex stands for the point.
        record->point = nearest->position;
        RwTransformPoint(&record->point, &world);
    }
}

// One clump at pixel (x, y) of the camera, which is current. Word 0 tells
// whether something was found.
bool pick_one(Clump* clump, int32_t x, int32_t y, Camera* camera, PickRecord* record) {
    // found is cleared first so that every early return leaves a record that reads as a miss.
    record->found = 0;
    if (x < 0 || x >= camera->viewport.width || y < 0 || y >= camera->viewport.height) return false;
    if (clump->state == kRwClumpOff) return false;
    RwUpdateCameraViewMatrix(camera);
    Matrix to_camera;
    RwRect rect;
    float z_range[2] = {camera->near_clip, camera->far_clip};
    // Fills to_camera, the screen rectangle and z_range. The clip code is then stored on the clump
    // along with the walk count.
    const int32_t code = RwGetClumpScreenExtent(clump, &to_camera, camera, &rect, z_range);
    clump->clip_code = code;
    clump->clip_walk = RwGetSceneWalkCount();
    // The rectangle test includes the right and bottom edges, so x 10 with width 5 accepts pixels
    // 10 to 15. Every return after the extent call goes through RwUndoClumpTurn.
    if ((code & kRwClipOutside) || rect.width == 0 || rect.height == 0 || x < rect.x || x > rect.x + rect.width ||
        y < rect.y || y > rect.y + rect.height) {
        RwUndoClumpTurn(clump);
        return false;
    }
    if (!vertex_transform_is_current(clump, camera)) {
        // Inside a scene walk, RwPickInScene has already set the group's depth range, so the
        // clump's own range is applied only outside a walk.
        if (!RwGetSceneWalk()) RwSetCameraDepthRange(camera, z_range[0], z_range[1]);
        VertexTable* table = clump->vertices;
        // Only the user vertices after the kRwBoxCorners box corners are transformed. The last
        // argument is 1 when the clip code is 0 and 2 otherwise.
        g_rw_engine->device.transformVertices(table->vertices + kRwBoxCorners, RwGetUserVertexCount(table),
                                              &to_camera, camera, code == 0 ? 1 : 2);
        clump->transformed_for = camera;
        clump->camera_change_count = camera->change_counter;
        clump->depth_range_start = camera->depth_range_start;
        clump->depth_range_end = camera->depth_range_end;
        clump->depth_scale = camera->depth_scale;
    }
    // The window must be set before find_polygon, whose window_clip reads it. For example, pixel
    // (3, 2) spans x 0x30000 to 0x40000 and y 0x20000 to 0x30000.
    g_left = static_cast<int64_t>(x) << 16;
    g_top = static_cast<int64_t>(y) << 16;
    g_right = g_left + 0x10000;
    g_bottom = g_top + 0x10000;
    Polygon* drawn = find_polygon(clump, camera, code);
    if (!drawn) {
        RwUndoClumpTurn(clump);
        return false;
    }
    // describe_hit then works on the source polygon's vertices and normal rather than the piece's.
    Polygon* polygon = drawn->split_source ? drawn->split_source : drawn;
    record->found = 1;
    record->clump = clump;
    record->polygon = polygon;
    describe_hit(clump, polygon, x, y, camera, record);
    RwUndoClumpTurn(clump);
    return true;
}

}  // namespace

PickRecord* RwPickClump(Clump* clump, int32_t x, int32_t y, Camera* camera, PickRecord* record) {
    if (!clump || !camera || !record) {
        RwSetLastError(1);
        return nullptr;
    }
    RwSyncClumpWorldMatrix(clump);
    Camera* was_current = g_rw_engine->current_camera;
    // The pick camera is current only for this call, because RwGetClipOperation and the projector
    // read current_camera. The previous camera is restored afterwards.
    g_rw_engine->current_camera = camera;
    pick_one(clump, x, y, camera, record);
    g_rw_engine->current_camera = was_current;
    return record;
}

PickRecord* RwPickInScene(Scene* scene, int32_t x, int32_t y, Camera* camera, PickRecord* record) {
    if (!scene || !camera || !record) {
        RwSetLastError(1);
        return nullptr;
    }
    record->found = 0;
    // An empty scene returns the cleared record without a rebuild. A failed rebuild returns none
    // before the current camera changes.
    if (scene->leaf_count == 0) return record;
    if (!RwRebuildScene(scene)) return nullptr;
    Camera* was_current = g_rw_engine->current_camera;
    g_rw_engine->current_camera = camera;
    RwUpdateCameraViewMatrix(camera);
    // The walk's items sit in waiting from index first upward. They are read backwards, and the
    // list is cut back to first at the end.
    const int32_t first = RwWalkScene(scene, camera);
    DeviceTable& device = g_rw_engine->device;
    bool done = false, failed = false, found_in_group = false;
    int32_t open_groups = 0;
    // Nearest first: the painter's list backwards.
    for (int32_t i = scene->waiting_count - 1; i >= first; i--) {
        SceneNode* item = scene->waiting[i];
        // Met backwards, a group-end marker opens a group. Its rectangles go to the device, and
        // its depth range and the walk state are set so the group's clumps share pick_depth. The
        // collector is cleaned up even after a hit or a failure, which is why the loop always runs
        // to the end.
        if (item->flags & kRwNodeGroupEnd) {
            open_groups++;
            SceneNode* collector = item->collector;
            if (!done && !failed) {
                for (MetaRect* r = collector->rects; r; r = r->next)
                    if (device.beginRectangle) device.beginRectangle(&r->rect);
                RwSetCameraDepthRange(camera, collector->depth_start, collector->depth_end);
                RwSetSceneWalk();
            }
            collector->rects = RwFreeMetaRectList(collector->rects);
            collector->flags &= ~(kRwNodeGrouped | kRwNodeCollector);
            item->flags &= ~kRwNodeGroupEnd;
        } else if (!(item->flags & (kRwNodeOverlaps | kRwNodeGrouped))) {
            if (open_groups) {
                done = done || found_in_group;
                open_groups = 0;
            }
            RwClearSceneWalk();
        }
        if (done || failed) continue;
        // A non-leaf item stops picking with error 98. The loop still runs on to clean up the
        // remaining markers, and the result becomes none.
        if (item->type != kRwLeafNode) {
            RwSetLastError(98);
            failed = true;
            continue;
        }
        PickRecord hit;
        // Inside a group, a later hit replaces the record only when it is at least as deep as the
        // group's best so far. Outside a group, the first hit ends the search.
        if (pick_one(item->clump, x, y, camera, &hit)) {
            *record = hit;
            if (open_groups) found_in_group = true;
            else done = true;
        }
    }
    // Drops this walk's entries and clears the walk state, even on failure.
    scene->waiting_count = first;
    RwClearSceneWalk();
    g_rw_engine->current_camera = was_current;
    return failed ? nullptr : record;
}
