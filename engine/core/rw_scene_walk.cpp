// The far-first walk of a scene's tree into its draw list, and drawing the
// list. Separated clumps come out in painter's order; clumps that overlap
// are gathered behind a collector, which holds the group's screen
// rectangles and depth range for the driver's sorted renderers.
#include <algorithm>
#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_scene_tree.h"

namespace {

// An empty collected depth range: any clump's range replaces it.
constexpr float kEmptyRangeStart = 2147483648.0f;
constexpr float kEmptyRangeEnd = kRwSmallestClip;

struct Walk {
    Scene* scene;
    Camera* camera;
    int32_t first;               // first listed item in the scene's array
    SceneNode* collector;        // of the sorted group being gathered
    int32_t open_sorted_splits;  // sorted splits being walked
    int32_t negative_sides;      // negative children of sorted splits being walked
    int32_t inner_splits;        // splits with an inner subtree being walked
};

Walk g_walk;
uint32_t g_walk_count = 0;

struct Interval {
    float lo, hi;
};

// A linear function of the view matrix over a world box.
Interval over_box(const float c[3], float constant, const float box[6]) {
    Interval r = {constant, constant};
    for (int i = 0; i < 3; i++) {
        const float a = c[i] * box[2 * i], b = c[i] * box[2 * i + 1];
        r.lo += a < b ? a : b;
        r.hi += a < b ? b : a;
    }
    return r;
}

// The wholly-outside code of a world box seen through the walk's camera, 0
// when it may reach into the view. The box is taken a little larger first,
// so that only what the clumps' own box tests would cull is culled.
int32_t outside_view(const float bounds[6]) {
    const Camera* camera = g_walk.camera;
    const auto& m = camera->view_matrix.m;
    float box[6];
    for (int k = 0; k < 3; k++) {
        const float lo = bounds[2 * k], hi = bounds[2 * k + 1];
        const float margin = 1e-3f * (std::fabs(lo) + std::fabs(hi) + 1.0f);
        box[2 * k] = lo - margin;
        box[2 * k + 1] = hi + margin;
    }
    const bool parallel = camera->projection != kRwPerspective;
    float c[3];
    for (int i = 0; i < 3; i++) c[i] = m[i][2];
    const Interval z = over_box(c, m[3][2], box);
    if (z.hi < camera->near_clip) return 0x1000;
    if (z.lo > camera->far_clip) return 0x2000;
    for (int i = 0; i < 3; i++) c[i] = m[i][0];
    if (over_box(c, m[3][0], box).hi < 0.0f) return 0x100;
    for (int i = 0; i < 3; i++) c[i] = m[i][1];
    if (over_box(c, m[3][1], box).hi < 0.0f) return 0x400;
    for (int column = 0; column < 2; column++) {
        float constant;
        if (parallel) {
            for (int i = 0; i < 3; i++) c[i] = -m[i][column];
            constant = 1.0f - m[3][column];
        } else {
            for (int i = 0; i < 3; i++) c[i] = m[i][2] - m[i][column];
            constant = m[3][2] - m[3][column];
        }
        if (over_box(c, constant, box).hi < 0.0f) return column == 0 ? 0x200 : 0x800;
    }
    return 0;
}

// Whether a node may be passed by on its bounds: nothing below it is kept,
// and no inner subtree above waits for a leaf below it.
bool cullable(const SceneNode* node) { return !(node->flags & kRwNodeKeep) && g_walk.inner_splits == 0 && !node->inner; }

void list(SceneNode* leaf) { RwPushSceneItem(g_walk.scene, leaf); }

// The leaf's screen rectangle and depth range join the collector's; a leaf
// off the screen is rejected.
bool add_to_collector(SceneNode* leaf) {
    Clump* clump = leaf->clump;
    Matrix to_camera;
    RwRect rect;
    float z_range[2] = {0.0f, 0.0f};
    const int32_t code = RwGetClumpScreenExtent(clump, &to_camera, g_walk.camera, &rect, z_range);
    RwUndoClumpTurn(clump);
    if ((code & kRwClipOutside) || rect.width <= 0 || rect.height <= 0) return false;
    RwKeepClumpScreenExtent(clump, g_walk.camera, &to_camera, &rect, z_range, code);
    SceneNode* collector = g_walk.collector;
    leaf->flags |= kRwNodeGrouped;
    leaf->near_z = z_range[0];
    leaf->far_z = z_range[1];
    collector->depth_start = std::min(collector->depth_start, z_range[0]);
    collector->depth_end = std::max(collector->depth_end, z_range[1]);
    collector->rects = RwAddMetaRect(collector->rects, &rect);
    return true;
}

void close_group() {
    SceneNode* collector = g_walk.collector;
    Scene* scene = g_walk.scene;
    SceneNode* last = scene->waiting_count > g_walk.first ? scene->waiting[scene->waiting_count - 1] : nullptr;
    if (last == collector) {
        // Alone after all: drawn like any lone clump.
        collector->rects = RwFreeMetaRectList(collector->rects);
        collector->flags &= ~(kRwNodeGrouped | kRwNodeCollector);
    } else if (last) {
        last->flags |= kRwNodeGroupEnd;
        last->collector = collector;
    }
    g_walk.collector = nullptr;
}

void walk(SceneNode* node);

// The inner subtrees of the container splits this leaf ends, each walked
// once in a walk.
void walk_inner_subtrees_above(SceneNode* leaf) {
    if (g_walk.inner_splits == 0) return;
    for (SceneNode* p = leaf->parent; p && p->type == kRwSplitNode; p = p->parent) {
        if ((p->walk & 1) && p->inner && !(p->walk & 2)) {
            p->walk |= 2;
            walk(p->inner);
        }
    }
}

void walk_leaf(SceneNode* leaf) {
    leaf->flags &= ~(kRwNodeCollector | kRwNodeGroupEnd);
    if (g_walk.negative_sides > 0) leaf->flags |= kRwNodeGrouped;
    else leaf->flags &= ~kRwNodeGrouped;
    if (cullable(leaf)) {
        if (const int32_t code = outside_view(leaf->bounds)) {
            // As its box test would have found: a group's collector turns
            // it away, a lone clump is listed and not drawn.
            if (!g_walk.collector && (leaf->flags & (kRwNodeOverlaps | kRwNodeGrouped))) {
                leaf->flags &= ~kRwNodeGrouped;
            } else if (!g_walk.collector) {
                leaf->clump->clip_code = code;
                leaf->clump->clip_walk = g_walk_count;
            }
            return;
        }
    }
    bool listed = true;
    if (g_walk.collector) {
        listed = add_to_collector(leaf);
    } else if (leaf->flags & (kRwNodeOverlaps | kRwNodeGrouped)) {
        g_walk.collector = leaf;
        leaf->depth_start = kEmptyRangeStart;
        leaf->depth_end = kEmptyRangeEnd;
        leaf->rects = nullptr;
        leaf->flags |= kRwNodeCollector;
        if (!add_to_collector(leaf)) {
            leaf->flags &= ~(kRwNodeGrouped | kRwNodeCollector);
            g_walk.collector = nullptr;
            listed = false;
        }
    }
    if (leaf->flags & kRwNodeContainer) {
        if (listed) list(leaf);
        walk_inner_subtrees_above(leaf);
        if (leaf->inner) walk(leaf->inner);
    } else {
        walk_inner_subtrees_above(leaf);
        if (listed) list(leaf);
    }
}

void walk_group(SceneNode* group) {
    for (int32_t i = 0; i < group->member_count; i++) walk_leaf(group->members[i]);
    if (g_walk.open_sorted_splits == 0 && g_walk.collector) close_group();
}

// 3 when the camera lies on the split's positive side, else 1.
int32_t camera_side(const SceneNode* split) {
    const float* plane = split->plane;
    const auto& m = g_walk.camera->matrix.m;
    if (g_walk.camera->projection == kRwPerspective) {
        const float distance = plane[0] * m[3][0] + plane[1] * m[3][1] + plane[2] * m[3][2] + (plane[3] + plane[4]) * 0.5f;
        return distance < 0.0f ? 1 : 3;
    }
    const float toward = -(plane[0] * m[2][0] + plane[1] * m[2][1] + plane[2] * m[2][2]);
    return toward < 0.0f ? 1 : 3;
}

void walk_child(SceneNode* split, SceneNode* child, bool sorted) {
    const bool negative = sorted && child == split->negative;
    if (negative) g_walk.negative_sides++;
    walk(child);
    if (negative) g_walk.negative_sides--;
}

void walk_split(SceneNode* split) {
    split->walk = 0;
    const bool sorted = (split->flags & kRwNodeOverlaps) != 0;
    if (sorted) g_walk.open_sorted_splits++;
    const bool inner = split->inner != nullptr;
    if (inner) g_walk.inner_splits++;
    // The child away from the camera first.
    const bool negative_first = camera_side(split) == 3;
    walk_child(split, negative_first ? split->negative : split->positive, sorted);
    split->walk |= 1;
    walk_child(split, negative_first ? split->positive : split->negative, sorted);
    // Contents no leaf below reached through splits alone still get drawn.
    if (split->inner && !(split->walk & 2)) {
        split->walk |= 2;
        walk(split->inner);
    }
    if (inner) g_walk.inner_splits--;
    if (sorted && --g_walk.open_sorted_splits == 0 && g_walk.collector) close_group();
}

// A group or split wholly outside the view: what walking it would have
// left behind, without visiting its leaves.
bool pass_by(SceneNode* node) {
    if (!cullable(node) || !outside_view(node->box)) return false;
    node->culled_walk = g_walk_count;
    const bool closes = node->type == kRwGroupNode || (node->flags & kRwNodeOverlaps);
    if (closes && g_walk.open_sorted_splits == 0 && g_walk.collector) close_group();
    return true;
}

void walk(SceneNode* node) {
    if (node->type != kRwLeafNode && pass_by(node)) return;
    switch (node->type) {
    case kRwLeafNode:
        walk_leaf(node);
        break;
    case kRwGroupNode:
        walk_group(node);
        break;
    default:
        walk_split(node);
        break;
    }
}

// The members of the sorted group that starts at items[0], far first. The
// walk lists them as the tree's shape has them, and that shape depends on
// when moved clumps were reinserted (a pick rebuilds as well as a render):
// drawn in that order, see-through parts blend and equal depths resolve
// differently for the same scene. A group holding a container keeps the
// walk's order, which puts the contents after it.
void order_group(SceneNode** items, int32_t count) {
    int32_t end = 0;
    for (; end < count; end++) {
        const SceneNode* item = items[end];
        if (!item) continue;
        if (item->flags & kRwNodeGroupEnd) break;
        if (end > 0 && (!(item->flags & kRwNodeGrouped) || (item->flags & kRwNodeCollector))) return;
    }
    if (end == count) return;
    for (int32_t i = 0; i <= end; i++)
        if (items[i] && (items[i]->flags & kRwNodeContainer)) return;
    std::stable_sort(items, items + end + 1, [](const SceneNode* a, const SceneNode* b) {
        if (!a || !b) return a && !b;
        if (a->far_z != b->far_z) return a->far_z > b->far_z;
        return a->near_z > b->near_z;
    });
}

}  // namespace

uint32_t RwGetSceneWalkCount() { return g_walk_count; }

bool RwWasClumpCulledByWalk(const Clump* clump) {
    const SceneNode* leaf = clump->scene_node;
    if (!leaf || !(leaf->flags & kRwNodeInserted)) return false;
    for (const SceneNode* n = leaf->parent; n; n = n->parent)
        if (n->culled_walk > clump->clip_walk) return true;
    return false;
}

int32_t RwWalkScene(Scene* scene, Camera* camera) {
    g_walk_count++;
    RwCheckSceneBoxes(scene);
    g_walk = {scene, camera, scene->waiting_count, nullptr, 0, 0, 0};
    if (scene->root) walk(scene->root);
    if (g_walk.collector) close_group();
    return g_walk.first;
}

Scene* RwRenderScene(Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return nullptr;
    }
    if (scene->leaf_count == 0) return scene;
    Camera* camera = g_rw_engine->current_camera;
    if (!camera) {
        RwSetLastError(92);
        return nullptr;
    }
    RwUpdateCameraViewMatrix(camera);
    // After a failed rebuild what made it into the tree is still drawn.
    const bool rebuilt = RwRebuildScene(scene) != 0;
    const int32_t first = RwWalkScene(scene, camera);
    // Render callbacks may move, add or remove clumps, which changes the
    // tree and the waiting list: the list is drawn from a copy of its own.
    scene->drawing_count = scene->waiting_count - first;
    std::copy(scene->waiting + first, scene->waiting + scene->waiting_count, scene->drawing);
    scene->waiting_count = first;
    DeviceTable& device = g_rw_engine->device;
    SceneNode* collector = nullptr;   // of the group being drawn, till its own turn
    for (int32_t i = 0; i < scene->drawing_count; i++) {
        SceneNode* item = scene->drawing[i];
        if (!item) continue;
        if (item->flags & kRwNodeCollector) {
            for (MetaRect* r = item->rects; r; r = r->next)
                if (device.beginRectangle) device.beginRectangle(&r->rect);
            RwSetCameraDepthRange(camera, item->depth_start, item->depth_end);
            item->rects = RwFreeMetaRectList(item->rects);
            item->flags &= ~kRwNodeCollector;
            RwSetSceneWalk();
            collector = item;
            order_group(scene->drawing + i, scene->drawing_count - i);
            item = scene->drawing[i];
            if (!item) continue;
        }
        if (item->flags & kRwNodeGrouped) {
            if (item == collector) {
                item->flags &= ~kRwNodeGrouped;
                collector = nullptr;
            }
            item->flags &= ~kRwNodeGroupEnd;
        } else {
            RwClearSceneWalk();
        }
        RwDrawClump(item->clump);
    }
    scene->drawing_count = 0;
    RwClearSceneWalk();
    return rebuilt ? scene : nullptr;
}
