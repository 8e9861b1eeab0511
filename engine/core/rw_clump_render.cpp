/*
 * Draws clumps through the current camera. RwGetClumpScreenExtent finds a clip code and a screen
 * rectangle from the bounding box in vertex slots 0 to 7, using interval tests and, when the box
 * crosses the view, clipping of its faces; a scene walk may keep that result for RwDrawClump to
 * reuse. RwDrawClump retransforms the user vertices only when the cache no longer fits the camera,
 * lights the clump, publishes the render state and hands drawing to the render callback or the
 * device operations. An axis-aligned clump is turned toward the camera for the extent and must be
 * turned back afterwards, because a single saved matrix holds its true world matrix.
 */
#include "engine/core/rw_clump_render.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_fixed.h"
#include "engine/core/rw_lighting.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_render_dispatch.h"
#include "engine/core/rw_scene_tree.h"
#include "engine/core/rw_vertex.h"

namespace {

// Installed by RwSetClumpUserDrawHook; while it is null, RwDrawClump queues no user draws even for
// a clump that has some.
void (*g_queue_user_draws)(Clump* clump, const RwRect* rect, Camera* camera) = nullptr;

// The clump-to-camera matrix of the clump being drawn; render callbacks
// read it through the render state.
Matrix g_clump_to_camera;

// The true world matrix of the one clump turned toward the camera.
Matrix g_saved_world;

// Extents of the clipped box faces: x, y, z minimum and maximum.
float g_extent_min[3], g_extent_max[3];

// The faces of the box as corner slots.
constexpr int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {0, 4, 6, 2}, {2, 6, 7, 3}, {1, 3, 7, 5}};

DeviceTable& device() { return g_rw_engine->device; }

// An extent kept by the scene walk, with what it was worked out from.
struct KeptExtent {
    // Each field besides rect, z_range, code and to_camera is one input of the extent;
    // take_kept_extent reuses the entry only while every one of them still equals the current
    // value.
    const Clump* clump;
    const Camera* camera;
    int32_t camera_change_count;
    // Compared with g_rw_vertex_box_changes, so any change to a box after keeping invalidates
    // every kept entry at once.
    uint32_t box_changes;
    const VertexTable* vertices;
    // A raw copy of the world matrix's 4x4 floats, compared bytewise with memcmp, so the matrix's
    // other members play no part.
    float world[4][4];
    Matrix to_camera;
    RwRect rect;
    float z_range[2];
    int32_t code;
};

// The extents kept in walk g_kept_walk, in the order the walk found them
// (the order they are drawn in).
KeptExtent* g_kept = nullptr;
// g_kept_count entries are valid out of g_kept_capacity allocated; clump->kept_extent holds slot +
// 1 into this array.
int32_t g_kept_count = 0, g_kept_capacity = 0;
// The list is emptied lazily: RwKeepClumpScreenExtent resets the count when it sees a new walk
// count, and take_kept_extent refuses entries from another walk.
uint32_t g_kept_walk = 0;

// The kept extent of a clump drawn in a sorted group, when nothing it was
// worked out from changed since: true with the extent and the
// clump-to-camera matrix filled in.
bool take_kept_extent(const Clump* clump, const Camera* camera, RwRect* rect, float z_range[2], int32_t* code) {
    // kept_extent 0 gives slot -1, which the range check below rejects.
    const int32_t slot = clump->kept_extent - 1;
    // Kept extents are only trusted inside a scene walk and only for the walk that kept them;
    // after RwFreeKeptExtents the count is 0, so any stale slot fails here.
    if (!RwGetSceneWalk() || slot < 0 || slot >= g_kept_count || g_kept_walk != RwGetSceneWalkCount()) return false;
    const KeptExtent& k = g_kept[slot];
    // An aligned clump's world matrix is turned per camera, so alignment alone refuses reuse; a
    // bytewise mismatch (even 0.0 against -0.0) only costs a recomputation.
    if (k.clump != clump || k.camera != camera || k.camera_change_count != camera->change_counter ||
        k.box_changes != g_rw_vertex_box_changes || k.vertices != clump->vertices ||
        clump->axis_alignment != kRwAlignNone || std::memcmp(k.world, clump->world.m, sizeof k.world) != 0)
        return false;
    // The caller then draws with this matrix exactly as if RwGetClumpScreenExtent had produced it.
    g_clump_to_camera = k.to_camera;
    *rect = k.rect;
    z_range[0] = k.z_range[0];
    z_range[1] = k.z_range[1];
    *code = k.code;
    return true;
}

struct Interval {
    float lo, hi;
};

// The interval of a linear function over the box: constant plus the sum
// over the axes of the smaller and the larger of coefficient x min and
// coefficient x max.
Interval box_interval(const float coefficient[3], float constant, const RwV3d& min, const RwV3d& max) {
    const float lows[3] = {min.x, min.y, min.z};
    const float highs[3] = {max.x, max.y, max.z};
    // Example: coefficients (2, -1, 0), constant 5, box (0,0,0) to (1,3,1): x adds 0 and 2, y adds
    // -3 and 0, giving the interval 2 to 7.
    Interval r = {constant, constant};
    for (int i = 0; i < 3; i++) {
        float a = coefficient[i] * lows[i];
        float b = coefficient[i] * highs[i];
        r.lo += a < b ? a : b;
        r.hi += a < b ? b : a;
    }
    return r;
}

// With row vectors a point's camera coordinate in this column is x*m[0][c] + y*m[1][c] + z*m[2][c]
// + m[3][c], so this is that coordinate's range over the box.
Interval column_interval(const Matrix& m, int column, const RwV3d& min, const RwV3d& max) {
    const float c[3] = {m.m[0][column], m.m[1][column], m.m[2][column]};
    return box_interval(c, m.m[3][column], min, max);
}

// z - (x or y) under perspective, 1 - (x or y) under parallel projection.
Interval side_interval(const Matrix& m, int column, bool parallel, const RwV3d& min, const RwV3d& max) {
    float c[3];
    float constant;
    // Under parallel projection the right and bottom planes sit at 1; under perspective at x = z,
    // so a negative value means past that side.
    if (parallel) {
        for (int i = 0; i < 3; i++) c[i] = -m.m[i][column];
        constant = 1.0f - m.m[3][column];
    } else {
        for (int i = 0; i < 3; i++) c[i] = m.m[i][2] - m.m[i][column];
        constant = m.m[3][2] - m.m[3][column];
    }
    return box_interval(c, constant, min, max);
}

// The end of the box-face clipping: grows the extents by the part and
// returns the part's code.
int32_t accumulate_face(Polygon* part) {
    // The clip pipeline calls this with each clipped part of a face; it reads the camera that
    // RwGetClumpScreenExtent made current.
    const Camera* camera = g_rw_engine->current_camera;
    const bool perspective = camera->projection == kRwPerspective;
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < part->vertex_count; i++) {
        const RwV3d& c = part->vertices[i]->camera_position;
        float p[3] = {c.x, c.y, c.z};
        // Perspective parts are divided by depth so x and y become view fractions, 0 to 1 across
        // the viewport, matching the tests below.
        if (perspective) {
            p[0] = c.x / c.z;
            p[1] = c.y / c.z;
        }
        for (int k = 0; k < 3; k++) {
            if (p[k] < lo[k]) lo[k] = p[k];
            if (p[k] > hi[k]) hi[k] = p[k];
        }
    }
    for (int k = 0; k < 3; k++) {
        if (lo[k] < g_extent_min[k]) g_extent_min[k] = lo[k];
        if (hi[k] > g_extent_max[k]) g_extent_max[k] = hi[k];
    }
    // For each side, a part wholly beyond it gets the high bit and a part straddling it gets the
    // partial bit.
    int32_t code = 0;
    if (hi[0] < 0.0f) code |= 0x100;
    else if (lo[0] < 0.0f) code |= kRwClipLeft;
    if (lo[0] > 1.0f) code |= 0x200;
    else if (hi[0] > 1.0f) code |= kRwClipRight;
    if (hi[1] < 0.0f) code |= 0x400;
    else if (lo[1] < 0.0f) code |= kRwClipTop;
    if (lo[1] > 1.0f) code |= 0x800;
    else if (hi[1] > 1.0f) code |= kRwClipBottom;
    if (camera->near_clip > hi[2]) code |= 0x1000;
    if (camera->near_clip > lo[2]) code |= kRwClipNear;
    if (camera->far_clip < lo[2]) code |= 0x2000;
    else if (camera->far_clip < hi[2]) code |= kRwClipFar;
    return code;
}

// The clipped faces of a box that crosses the view: their codes and the
// screen extents of what is left of them.
int32_t clip_box_faces(VertexTable* table, int32_t code) {
    for (int k = 0; k < 3; k++) {
        g_extent_min[k] = FLT_MAX;
        g_extent_max[k] = -FLT_MAX;
    }
    // Zeroed stack storage for a polygon followed by four vertex pointers, reused for all six
    // faces.
    alignas(Polygon) unsigned char bytes[sizeof(Polygon) + 4 * sizeof(Vertex*)] = {};
    auto* face = reinterpret_cast<Polygon*>(bytes);
    face->vertex_count = 4;
    // Getting the clip operation replaces the pipeline's end operation with accumulate_face, so
    // the previous one is saved and put back afterwards.
    RwPipelineOperation previous = RwGetPipelineEndOperation();
    RwPipelineOperation clip = RwGetClipOperation(accumulate_face, code);
    int32_t codes = 0;
    // Only true when every face has some outside bit, possibly each for a different plane, which
    // is why the caller tests further.
    bool all_outside = true;
    for (const auto& corners : kBoxFaces) {
        for (int i = 0; i < 4; i++) face->vertices[i] = &table->vertices[corners[i]];
        int32_t face_code = clip(face);
        codes |= face_code;
        if (!(face_code & kRwClipOutside)) all_outside = false;
    }
    RwSetPipelineEndOperation(previous);
    return all_outside ? -1 : codes;
}

// The integer part of a 16.16 value made from a float, saturating.
int32_t integer_part(float value) {
    // The negated test also sends NaN to the lower limit; the limits are the integer parts of
    // INT32_MIN and INT32_MAX, -32768 and 32767.
    if (!(value > -2147483648.0f)) return INT32_MIN >> 16;
    if (value >= 2147483648.0f) return INT32_MAX >> 16;
    // Example: 3.5 * 65536 = 229376 gives 3.
    return static_cast<int32_t>(value) >> 16;
}

void draw_polygon_unclipped(Polygon* polygon, RwRenderPolygonFn draw) {
    // Parts with fewer than three vertices have no facing and are always drawn; back faces only
    // when the material is double-sided, flagged kRwBackFacing.
    if (polygon->vertex_count < 3 || RwPolygonFacesFront(polygon)) {
        draw(polygon, 0);
    } else if (polygon->material->mode_bits & kRwDoubleSided) {
        draw(polygon, kRwBackFacing);
    }
}

void draw_run(Polygon* const* polygons, int32_t count, RwRenderPolygonFn draw, int32_t code) {
    // A nonzero code means some plane is crossed, so each polygon goes through the clip pipeline
    // with draw as its end; otherwise it is drawn directly.
    if (code) {
        RwSetPipelineDrawOperation(draw);
        RwPipelineOperation clip = RwGetClipOperation(RwGetProjector(g_rw_engine->current_camera), code);
        for (int32_t i = 0; i < count; i++) clip(polygons[i]);
    } else {
        for (int32_t i = 0; i < count; i++) draw_polygon_unclipped(polygons[i], draw);
    }
}

RwRenderPolygonFn drawing_operation(const Clump* clump, int32_t set) {
    DeviceTable& d = device();
    // A clump whose polygons share one valid render kind gets the device function for that kind;
    // otherwise the by-kind functions choose per polygon. The result may be null when the device
    // lacks that entry.
    if (clump->single_kind) {
        int32_t k = clump->common_render_kind;
        if (k >= 0 && k < kRwRendererKinds) return set ? d.renderPolygonSorted[k] : d.renderPolygon[k];
    }
    return set ? RwDrawPolygonSortedByKind : RwDrawPolygonByKind;
}

// Runs of the hidden-surface order, alternating between the plain and the
// sorted operation of the same kind.
void draw_plane_order(Clump* clump, RwRenderPolygonFn f, int32_t code, const RwRect& rect) {
    RwRenderPolygonFn g = nullptr;
    RwChoosePlaneOrderOperations(&f, &g, clump->common_render_kind, RwDrawPolygonByKind, RwDrawPolygonSortedByKind,
                                 device().renderPolygon, device().renderPolygonSorted);
    const int32_t* runs = clump->plane_runs;
    bool sorted = clump->plane_first_run != 0;
    // A sorted run exists when the first run is sorted or there are at least two runs; runs[1] is
    // read only when runs[0] is not the terminating 0.
    if ((sorted || (runs[0] && runs[1])) && device().beginRectangle) device().beginRectangle(&rect);
    Polygon* const* polygons = clump->plane_order;
    // Example: runs {3, 5, 0} with plane_first_run 0 draw polygons 0 to 2 with f and 3 to 7 with
    // g.
    for (; *runs; runs++) {
        draw_run(polygons, *runs, sorted ? g : f, code);
        polygons += *runs;
        sorted = !sorted;
    }
}

void draw_polygons(Clump* clump, int32_t code, int32_t set, const RwRect& rect) {
    RwRenderPolygonFn draw = drawing_operation(clump, set);
    if (!draw) return;
    // The hidden-surface order is used only outside a scene walk, for hint mode 1, and only when
    // an order has been built.
    const bool plane_order = !RwGetSceneWalk() && RwGetClumpHintMode(clump) == 1;
    if (plane_order && clump->plane_runs && clump->plane_order) {
        draw_plane_order(clump, draw, code, rect);
        return;
    }
    const PointerArray* drawn = clump->drawn;
    // Otherwise polygons go in order of adding, unsplit ones and split pieces alike.
    if (drawn) draw_run(reinterpret_cast<Polygon* const*>(drawn->items), drawn->count, draw, code);
}

bool cache_matches(const Clump* clump, const Camera* camera) {
    // Transformed vertices carry depths for one depth range, so a range change forces a new
    // transformation as well.
    return clump->transformed_for == camera && clump->camera_change_count == camera->change_counter &&
           clump->depth_range_start == camera->depth_range_start && clump->depth_range_end == camera->depth_range_end;
}

}  // namespace

// Passing null stops user draws from being queued.
void RwSetClumpUserDrawHook(void (*queue)(Clump* clump, const RwRect* rect, Camera* camera)) {
    g_queue_user_draws = queue;
}

void RwAlignClumpToCamera(Clump* clump, const Camera* camera) {
    // A value outside 1 to 4 sets error 50 and leaves the matrix unturned, which
    // RwRestoreClumpAlignment mirrors by restoring nothing.
    if (clump->axis_alignment == kRwAlignNone) return;
    if (clump->axis_alignment < kRwAlignNone || clump->axis_alignment > kRwAlignXyz) {
        RwSetLastError(50);
        return;
    }
    // Only one saved matrix exists, so each turn must be undone before another clump is turned.
    RwCopyMatrixFast(&clump->world, &g_saved_world);
    g_saved_world.changed = clump->world.changed;
    float (*w)[4] = clump->world.m;
    const float (*c)[4] = camera->matrix.m;
    // World rows 0 to 2 are the clump's axes and camera rows its view axes; the turned z axis
    // points back along the camera's z.
    RwV3d x = {w[0][0], w[0][1], w[0][2]};
    RwV3d y = {w[1][0], w[1][1], w[1][2]};
    RwV3d z = {-c[2][0], -c[2][1], -c[2][2]};
    const RwV3d camera_x = {c[0][0], c[0][1], c[0][2]};
    const RwV3d camera_y = {c[1][0], c[1][1], c[1][2]};
    // The lengths of the original x and y rows are kept so the clump's scale survives the turn.
    const float sx = RwNormaliseVector(&x, &x);
    const float sy = RwNormaliseVector(&y, &y);
    switch (clump->axis_alignment) {
    // Keeps x's direction, builds y across z and x, and falls back to the camera's y when x lies
    // along z and the product vanishes; x is then rebuilt to be square to both.
    case kRwAlignZOrientX:
        RwComputeCrossProduct(&z, &x, &y);
        if (RwNormaliseVector(&y, &y) == 0.0f) y = camera_y;
        RwComputeCrossProduct(&y, &z, &x);
        RwNormaliseVector(&x, &x);
        break;
    case kRwAlignZOrientY:
        RwComputeCrossProduct(&y, &z, &x);
        if (RwNormaliseVector(&x, &x) == 0.0f) x = camera_x;
        RwComputeCrossProduct(&z, &x, &y);
        RwNormaliseVector(&y, &y);
        break;
    // Full facing: x is negated because z was negated, so two flips keep the axes' handedness the
    // same as the camera's.
    default:
        x = camera_x;
        y = camera_y;
        RwScaleVector(&x, -1.0f, &x);
        break;
    }
    RwScaleVector(&x, sx, &x);
    RwScaleVector(&y, sy, &y);
    const RwV3d rows[3] = {x, y, z};
    // Row 3, the position, is left alone, so the clump turns in place.
    for (int r = 0; r < 3; r++) {
        w[r][0] = rows[r].x;
        w[r][1] = rows[r].y;
        w[r][2] = rows[r].z;
    }
    clump->world.identity = 0;
    clump->world.changed = 1;
}

void RwRestoreClumpAlignment(Clump* clump) {
    // Only a turn that was made is undone; a value outside 2 to 4 made none.
    if (clump->axis_alignment < kRwAlignZOrientX || clump->axis_alignment > kRwAlignXyz) return;
    // The changed byte is copied separately, so the matrix gets back exactly the byte it had
    // before the turn.
    RwCopyMatrixFast(&g_saved_world, &clump->world);
    clump->world.changed = g_saved_world.changed;
}

int32_t RwGetClumpScreenExtent(Clump* clump, Matrix* matrix, Camera* camera, RwRect* rect, float z_range[2]) {
    // The pipeline clips through the current camera.
    Camera* was_current = g_rw_engine->current_camera;
    // accumulate_face reads the current camera, so the given camera stands in until the end.
    g_rw_engine->current_camera = camera;
    const float saved_start = camera->depth_range_start;
    const float saved_end = camera->depth_range_end;
    const float saved_scale = camera->depth_scale;
    // Outside a scene walk the corners are transformed under a fixed full depth range; the
    // camera's own range and scale are restored at the end.
    if (!RwGetSceneWalk()) RwSetCameraDepthRange(camera, kRwSmallestClip, kRwDefaultFarClip);
    // The caller must call RwRestoreClumpAlignment afterwards.
    RwAlignClumpToCamera(clump, camera);
    RwMultiplyMatrix(&clump->world, &camera->view_matrix, matrix);

    VertexTable* table = clump->vertices;
    *rect = {0, 0, 0, 0};
    int32_t code = 0;
    if (RwGetUserVertexCount(table) <= 0) {
        // A table without user vertices is treated as beyond the far plane, with an empty
        // rectangle and z_range untouched.
        code = 0x2000;   // nothing to draw
    } else {
        const Vertex* corner = table->vertices;
        // The corner layout gives least x at slot 0, greatest x at 1, least y at 2, least z at 4,
        // and greatest y and z at 0.
        const RwV3d min = {corner[0].position.x, corner[2].position.y, corner[4].position.z};
        const RwV3d max = {corner[1].position.x, corner[0].position.y, corner[0].position.z};
        const bool parallel = camera->projection != kRwPerspective;
        const Interval x = column_interval(*matrix, 0, min, max);
        const Interval y = column_interval(*matrix, 1, min, max);
        Interval z = column_interval(*matrix, 2, min, max);
        const Interval zx = side_interval(*matrix, 0, parallel, min, max);
        const Interval zy = side_interval(*matrix, 1, parallel, min, max);
        const float near_clip = camera->near_clip, far_clip = camera->far_clip;
        // Whole-box rejections come first, each marking the one plane the entire box lies beyond;
        // the partial bits are only worked out for a box no plane rejects.
        if (z.hi < near_clip) code = 0x1000;
        else if (z.lo > far_clip) code = 0x2000;
        else if (x.hi < 0.0f) code = 0x100;
        else if (y.hi < 0.0f) code = 0x400;
        else if (zx.hi < 0.0f) code = 0x200;
        else if (zy.hi < 0.0f) code = 0x800;
        else {
            if (z.lo < near_clip) code |= kRwClipNear;
            if (far_clip < z.hi) code |= kRwClipFar;
            if (x.lo < 0.0f) code |= kRwClipLeft;
            if (y.lo < 0.0f) code |= kRwClipTop;
            if (zx.lo < 0.0f) code |= kRwClipRight;
            if (zy.lo < 0.0f) code |= kRwClipBottom;
        }
        Vertex* corners = table->vertices;
        if (code == 0) {
            // Wholly inside: all eight corners project, and their 16.16 screen positions bound the
            // rectangle. Example: x from 10.5 to 20.75 gives x 10, width 10.
            device().transformVertices(corners, kRwBoxCorners, matrix, camera, 1);
            int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
            for (int i = 0; i < kRwBoxCorners; i++) {
                x0 = std::min(x0, corners[i].screen_x);
                x1 = std::max(x1, corners[i].screen_x);
                y0 = std::min(y0, corners[i].screen_y);
                y1 = std::max(y1, corners[i].screen_y);
            }
            *rect = {x0 >> 16, y0 >> 16, (x1 >> 16) - (x0 >> 16), (y1 >> 16) - (y0 >> 16)};
        } else if (!(code & kRwClipOutside)) {
            if (code & (kRwClipNear | kRwClipFar)) {
                // The depth span is clamped to what the view can show, so a later depth range
                // covers only the visible part.
                if (z.lo < near_clip) z.lo = near_clip;
                if (z.hi > far_clip) z.hi = far_clip;
            }
            device().transformVertices(corners, kRwBoxCorners, matrix, camera, 2);
            int32_t faces = clip_box_faces(table, code);
            if (faces < 0) {
                // Every face beyond some plane: the box misses the view
                // volume, unless it surrounds it.
                int32_t missing = 0;
                // A box surrounding the view reaches past every plane, so none of these hold and
                // it stays partial; any plane it stays inside adds an outside bit and it is
                // culled.
                if (x.lo > 0.0f) missing |= 0x200;
                if (zx.lo > 0.0f) missing |= 0x100;
                if (y.lo > 0.0f) missing |= 0x800;
                if (zy.lo > 0.0f) missing |= 0x400;
                if (z.lo > near_clip) missing |= 0x2000;
                if (z.hi < far_clip) missing |= 0x1000;
                code |= missing;
            } else {
                // Faces wholly beyond a plane still mean the box crosses it, so their high bits
                // moved down eight places join the partial bits.
                code = (faces & kRwClipPartial) | ((faces >> 8) & kRwClipPartial);
            }
            if (!(code & kRwClipOutside)) {
                // A side the box crosses spans the viewport to its edge; a
                // box that surrounds the view leaves no extent at all.
                auto edge = [](bool crossed, float extent, float fallback) { return crossed ? fallback : extent; };
                // The extents start at FLT_MAX and -FLT_MAX, so min above max means no clipped
                // part reached them.
                const bool empty_x = g_extent_min[0] > g_extent_max[0];
                const bool empty_y = g_extent_min[1] > g_extent_max[1];
                float left = edge((code & kRwClipLeft) || empty_x, g_extent_min[0], 0.0f);
                float right = edge((code & kRwClipRight) || empty_x, g_extent_max[0], 1.0f);
                float top = edge((code & kRwClipTop) || empty_y, g_extent_min[1], 0.0f);
                float bottom = edge((code & kRwClipBottom) || empty_y, g_extent_max[1], 1.0f);
                const float sx = camera->projection_scale[0], sy = camera->projection_scale[1];
                // Example: left 0.25 times a scale of 20971520 is 5242880 in 16.16, giving pixel
                // 80.
                int32_t x0 = integer_part(left * sx), x1 = integer_part(right * sx);
                int32_t y0 = integer_part(top * sy), y1 = integer_part(bottom * sy);
                *rect = {x0, y0, x1 - x0, y1 - y0};
            }
        }
        // When the box is outside, or no range was asked for, the caller's values stay unchanged.
        if (!(code & kRwClipOutside) && z_range) {
            z_range[0] = z.lo;
            z_range[1] = z.hi;
        }
    }

    camera->depth_range_start = saved_start;
    camera->depth_range_end = saved_end;
    camera->depth_scale = saved_scale;
    g_rw_engine->current_camera = was_current;
    return code;
}

void RwKeepClumpScreenExtent(Clump* clump, Camera* camera, const Matrix* matrix, const RwRect* rect,
                             const float z_range[2], int32_t code) {
    // Cleared first, so any early return leaves the clump without a kept extent.
    clump->kept_extent = 0;
    if (g_kept_walk != RwGetSceneWalkCount()) {
        g_kept_walk = RwGetSceneWalkCount();
        g_kept_count = 0;
    }
    // Aligned clumps are never kept, since their turned matrix depends on the camera.
    if (clump->axis_alignment != kRwAlignNone) return;
    if (g_kept_count == g_kept_capacity) {
        // Capacity starts at 256 and doubles; when realloc fails, the old block and entries stay
        // and this clump just goes unkept.
        const int32_t capacity = g_kept_capacity ? 2 * g_kept_capacity : 256;
        auto* grown = static_cast<KeptExtent*>(std::realloc(g_kept, sizeof(KeptExtent) * capacity));
        if (!grown) return;
        g_kept = grown;
        g_kept_capacity = capacity;
    }
    KeptExtent& k = g_kept[g_kept_count++];
    k.clump = clump;
    k.camera = camera;
    k.camera_change_count = camera->change_counter;
    k.box_changes = g_rw_vertex_box_changes;
    k.vertices = clump->vertices;
    std::memcpy(k.world, clump->world.m, sizeof k.world);
    k.to_camera = *matrix;
    k.rect = *rect;
    k.z_range[0] = z_range[0];
    k.z_range[1] = z_range[1];
    k.code = code;
    // Stored as slot + 1, so 0 keeps meaning none.
    clump->kept_extent = g_kept_count;
}

void RwFreeKeptExtents() {
    // Clumps keep their old kept_extent values, but with the count at 0, take_kept_extent rejects
    // them.
    std::free(g_kept);
    g_kept = nullptr;
    g_kept_count = g_kept_capacity = 0;
}

int32_t RwDrawClump(Clump* clump) {
    // Returns 1 only when something was drawn; 0 when off, without a camera, culled or empty on
    // screen.
    if (clump->state == kRwClumpOff) return 0;
    Camera* camera = g_rw_engine->current_camera;
    if (!camera) return 0;
    // The screen extent reads the camera's view matrix, so it is brought up to date first.
    RwUpdateCameraViewMatrix(camera);
    RwRect rect;
    float z_range[2] = {camera->near_clip, camera->far_clip};
    int32_t code;
    if (!take_kept_extent(clump, camera, &rect, z_range, &code))
        code = RwGetClumpScreenExtent(clump, &g_clump_to_camera, camera, &rect, z_range);
    // The clip code and walk count are recorded even for a culled clump.
    clump->clip_code = code;
    clump->clip_walk = RwGetSceneWalkCount();
    if ((code & kRwClipOutside) || rect.width == 0 || rect.height == 0) {
        // Needed even here, because the extent computation may have turned the clump.
        RwRestoreClumpAlignment(clump);
        return 0;
    }

    if (!cache_matches(clump, camera)) {
        // Outside a scene walk the depth range is narrowed to the clump's visible z span before
        // its vertices get depths.
        if (!RwGetSceneWalk()) RwSetCameraDepthRange(camera, z_range[0], z_range[1]);
        VertexTable* table = clump->vertices;
        // User vertices start after the eight box corners; mode 1 when nothing is crossed, 2 when
        // clipping will follow.
        device().transformVertices(table->vertices + kRwBoxCorners, RwGetUserVertexCount(table), &g_clump_to_camera,
                                   camera, code == 0 ? 1 : 2);
        clump->transformed_for = camera;
        clump->camera_change_count = camera->change_counter;
        clump->depth_range_start = camera->depth_range_start;
        clump->depth_range_end = camera->depth_range_end;
        clump->depth_scale = camera->depth_scale;
    }

    // The rectangle's width and height are differences of the outer pixels, so one more covers
    // both edges.
    RwDamageCameraRect(camera, rect.x, rect.y, rect.width + 1, rect.height + 1);
    if (clump->kinds_changed) RwUpdateClumpRenderKinds(clump);
    RwLightClump(clump);
    if (device().beforeClumpRender) device().beforeClumpRender(clump);

    int32_t set = kRwRendererSetPlain;
    // A scene walk always draws sorted; outside one, hint mode 2 draws sorted within the clump's
    // rectangle.
    if (RwGetSceneWalk()) {
        set = kRwRendererSetSorted;
    } else if (RwGetClumpHintMode(clump) == 2) {
        set = kRwRendererSetSorted;
        if (device().beginRectangle) device().beginRectangle(&rect);
    }
    // Published for render callbacks and for RwDrawCurrentClumpPolygons, which draws with exactly
    // these settings.
    RwRenderState& state = g_rw_engine->render;
    state.renderer_set = set;
    state.clump = clump;
    state.matrix = &g_clump_to_camera;
    state.rect = rect;
    state.clip_code = code;
    state.clip_operation = nullptr;

    if (clump->render_callback) {
        // With a crossed plane the callback is given the clip operation, and the pipeline's draw
        // end is cleared.
        if (code) {
            RwSetPipelineDrawOperation(nullptr);
            state.clip_operation = RwGetClipOperation(RwGetProjector(camera), code);
        }
        // The callback may look at or draw into the raster itself: what the
        // device held back is drawn first, and nothing is held meanwhile.
        const bool held = RwGetSceneWalk() && device().holdDrawing;
        if (held) device().holdDrawing(0);
        clump->render_callback(clump);
        // Holding is turned back on only if a scene walk is still running after the callback.
        if (held && RwGetSceneWalk()) device().holdDrawing(1);
    } else {
        draw_polygons(clump, code, set, rect);
    }

    // User draws are queued after the polygons, with the same rectangle and camera.
    if (clump->user_draws && g_queue_user_draws) g_queue_user_draws(clump, &rect, camera);
    RwRestoreClumpAlignment(clump);
    return 1;
}

Clump* RwRenderClump(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    // RwDrawClump reads the world matrix directly, so it is brought up to date first; the clump is
    // returned whether or not it was drawn.
    RwSyncClumpWorldMatrix(clump);
    RwDrawClump(clump);
    return clump;
}

Clump* RwGetClumpScreenRect(Clump* clump, Camera* camera, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    if (!clump || !camera || !x || !y || !w || !h) {
        RwSetLastError(1);
        return nullptr;
    }
    RwUpdateCameraViewMatrix(camera);
    RwSyncClumpWorldMatrix(clump);
    Matrix to_camera;
    RwRect rect;
    // An empty table or a clump outside the view leaves all four values 0; no z range is asked
    // for.
    RwGetClumpScreenExtent(clump, &to_camera, camera, &rect, nullptr);
    RwRestoreClumpAlignment(clump);
    *x = rect.x;
    *y = rect.y;
    *w = rect.width;
    *h = rect.height;
    return clump;
}

// Meant for a render callback: draws the clump being rendered with its clip code, renderer set and
// rectangle from the render state; does nothing without a clump or current camera.
void RwDrawCurrentClumpPolygons() {
    RwRenderState& state = g_rw_engine->render;
    Clump* clump = state.clump;
    if (!clump || !g_rw_engine->current_camera) return;
    if (clump->kinds_changed) RwUpdateClumpRenderKinds(clump);
    draw_polygons(clump, state.clip_code, state.renderer_set, state.rect);
}
