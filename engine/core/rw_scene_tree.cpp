#include "engine/core/rw_scene_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vertex.h"

namespace {

FreeList* g_nodes = nullptr;

// Root clumps gathered before their world matrices are brought up to date:
// bringing them up to date moves leaves, so the tree is not walked then.
Clump** g_roots = nullptr;
int32_t g_roots_capacity = 0;

constexpr RwV3d kWorldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
// Boxes that overlap by less than this along an axis still count as
// separated by it.
constexpr float kSlack = -0.01f;
// Cross products of nearly parallel axes give no usable axis.
constexpr float kSmallestCross = 1e-6f;

struct Interval {
    float lo, hi;
};

struct Separation {
    int32_t side;    // 1 the second node on the positive side, 3 the first
    float plane[5];
};

bool has_world(const SceneNode* n) { return n->type == kRwLeafNode && !n->clump->world.identity; }

bool is_container(const SceneNode* n) { return (n->flags & kRwNodeContainer) != 0; }

// The node's extent along a unit world axis. A turned or moved leaf takes
// the axis into its own space, where its box lies.
Interval project(const SceneNode* n, const RwV3d& axis) {
    float a[3] = {axis.x, axis.y, axis.z};
    float offset = 0.0f;
    if (has_world(n)) {
        const auto& m = n->clump->world.m;
        for (int i = 0; i < 3; i++) a[i] = m[i][0] * axis.x + m[i][1] * axis.y + m[i][2] * axis.z;
        offset = m[3][0] * axis.x + m[3][1] * axis.y + m[3][2] * axis.z;
    }
    Interval r = {offset, offset};
    for (int i = 0; i < 3; i++) {
        const float low = a[i] * n->box[2 * i];
        const float high = a[i] * n->box[2 * i + 1];
        r.lo += std::min(low, high);
        r.hi += std::max(low, high);
    }
    return r;
}

void finish_box(SceneNode* n) {
    float size = 0.0f;
    for (int i = 0; i < 3; i++) {
        n->extent[i] = n->box[2 * i + 1] - n->box[2 * i];
        size += n->extent[i] * n->extent[i];
    }
    n->size = size;
}

// World-space box of a group or split: the span of its parts on each axis.
void set_box(SceneNode* n, SceneNode* const* parts, int32_t count) {
    for (int k = 0; k < 3; k++) {
        Interval span = project(parts[0], kWorldAxes[k]);
        for (int32_t i = 1; i < count; i++) {
            const Interval p = project(parts[i], kWorldAxes[k]);
            span.lo = std::min(span.lo, p.lo);
            span.hi = std::max(span.hi, p.hi);
        }
        n->box[2 * k] = span.lo;
        n->box[2 * k + 1] = span.hi;
    }
    finish_box(n);
}

void grow_box(SceneNode* n, const SceneNode* part) {
    for (int k = 0; k < 3; k++) {
        const Interval p = project(part, kWorldAxes[k]);
        n->box[2 * k] = std::min(n->box[2 * k], p.lo);
        n->box[2 * k + 1] = std::max(n->box[2 * k + 1], p.hi);
    }
    finish_box(n);
}

// The leaf's clump-space box and its size after the world matrix.
void compute_leaf_box(SceneNode* leaf) {
    Clump* clump = leaf->clump;
    RwV3d min, max;
    RwGetClumpLocalBounds(clump, &min, &max);
    if (RwIsClumpAxisAligned(clump)) {
        // Whichever way it turns, it stays inside this cube.
        const RwV3d centre = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
        RwV3d diagonal;
        RwSubtractVectors(&max, &min, &diagonal);
        const float half = RwNormaliseVector(&diagonal, &diagonal) * 0.5f;
        min = {centre.x - half, centre.y - half, centre.z - half};
        max = {centre.x + half, centre.y + half, centre.z + half};
    }
    const float box[6] = {min.x, max.x, min.y, max.y, min.z, max.z};
    std::memcpy(leaf->box, box, sizeof box);
    finish_box(leaf);
    // Where the walk finds it: the world box, without the clump's vertices.
    for (int k = 0; k < 3; k++) {
        const Interval span = project(leaf, kWorldAxes[k]);
        leaf->bounds[2 * k] = span.lo;
        leaf->bounds[2 * k + 1] = span.hi;
    }
    if (!clump->world.identity) {
        const auto& m = clump->world.m;
        const float* e = leaf->extent;
        float size = 0.0f;
        for (int j = 0; j < 3; j++) {
            const float turned = e[0] * m[0][j] + e[1] * m[1][j] + e[2] * m[2][j];
            size += turned * turned;
        }
        leaf->size = size;
    }
}

RwV3d box_centre(const SceneNode* n) {
    return {(n->box[0] + n->box[1]) * 0.5f, (n->box[2] + n->box[3]) * 0.5f, (n->box[4] + n->box[5]) * 0.5f};
}

// Whether b's box centre lies inside a's box (max edges excluded).
bool centre_inside(const SceneNode* a, const Matrix* a_inverse, const SceneNode* b) {
    RwV3d c = box_centre(b);
    if (has_world(b)) RwTransformPoint(&c, &b->clump->world);
    if (has_world(a)) RwTransformPoint(&c, a_inverse);
    return c.x >= a->box[0] && c.x < a->box[1] && c.y >= a->box[2] && c.y < a->box[3] && c.z >= a->box[4] &&
           c.z < a->box[5];
}

// A node's face normals in world space: the columns of its inverse world
// matrix, or the world axes.
int axes_of(const SceneNode* n, const Matrix* inverse, RwV3d out[3]) {
    if (!has_world(n)) {
        for (int i = 0; i < 3; i++) out[i] = kWorldAxes[i];
        return 3;
    }
    int count = 0;
    for (int i = 0; i < 3; i++) {
        RwV3d axis = {inverse->m[0][i], inverse->m[1][i], inverse->m[2][i]};
        if (RwNormaliseVector(&axis, &axis) > 0.0f) out[count++] = axis;
    }
    return count;
}

bool separated_along(const SceneNode* a, const SceneNode* b, const RwV3d& axis, Separation* s) {
    const Interval ia = project(a, axis);
    const Interval ib = project(b, axis);
    if (ia.lo - ib.hi > kSlack) {
        *s = {3, {axis.x, axis.y, axis.z, -ia.lo, -ib.hi}};
        return true;
    }
    if (ib.lo - ia.hi > kSlack) {
        *s = {1, {axis.x, axis.y, axis.z, -ib.lo, -ia.hi}};
        return true;
    }
    return false;
}

// 1 or 3 with the separating plane, or 2 when no axis separates a and b.
int32_t separate(const SceneNode* a, const SceneNode* b, Separation* s) {
    Matrix a_inverse, b_inverse;
    if (has_world(a)) RwInvertMatrix(&a->clump->world, &a_inverse);
    if (has_world(b)) RwInvertMatrix(&b->clump->world, &b_inverse);
    if (centre_inside(a, &a_inverse, b) || centre_inside(b, &b_inverse, a)) return 2;
    RwV3d a_axes[3], b_axes[3];
    const int na = axes_of(a, &a_inverse, a_axes);
    for (int i = 0; i < na; i++)
        if (separated_along(a, b, a_axes[i], s)) return s->side;
    if (!has_world(a) && !has_world(b)) return 2;   // b's axes and the crosses are the same ones again
    const int nb = axes_of(b, &b_inverse, b_axes);
    for (int j = 0; j < nb; j++)
        if (separated_along(a, b, b_axes[j], s)) return s->side;
    for (int i = 0; i < na; i++) {
        for (int j = 0; j < nb; j++) {
            RwV3d cross;
            RwComputeCrossProduct(&a_axes[i], &b_axes[j], &cross);
            if (RwNormaliseVector(&cross, &cross) < kSmallestCross) continue;
            if (separated_along(a, b, cross, s)) return s->side;
        }
    }
    return 2;
}

// 1 negative side, 3 positive side, 2 straddling. A node reaching into the
// gap between the children by less than its width moves the gap's edge.
int32_t classify(SceneNode* split, const SceneNode* n) {
    const RwV3d axis = {split->plane[0], split->plane[1], split->plane[2]};
    const Interval i = project(n, axis);
    const float positive_min = -split->plane[3];
    const float negative_max = -split->plane[4];
    const float p = i.hi - negative_max;
    const float q = i.lo - positive_min;
    if (p < 0.0f) return 1;
    if (q > 0.0f) return 3;
    const float gap = positive_min - negative_max;
    if (p + q < 0.0f) {
        if (p < gap) {
            split->plane[4] = -(negative_max + p);
            return 1;
        }
    } else if (-q < gap) {
        split->plane[3] = -(positive_min + q);
        return 3;
    }
    return 2;
}

// Replaces old by replacement in old's place (none: the place empties).
void replace_node(Scene* scene, SceneNode* old, SceneNode* replacement) {
    SceneNode* parent = old->parent;
    if (replacement) replacement->parent = parent;
    if (!parent) {
        scene->root = replacement;
    } else if (parent->inner == old) {
        parent->inner = replacement;
    } else if (parent->type == kRwSplitNode) {
        if (parent->positive == old) parent->positive = replacement;
        else parent->negative = replacement;
    }
    old->parent = nullptr;
}

void dissolve(Scene* scene, SceneNode* n);

// A split that loses one child gives its place to the other; what lay
// inside it goes back to waiting rather than being lost with it.
void remove_split(Scene* scene, SceneNode* split, SceneNode* gone) {
    SceneNode* other = split->positive == gone ? split->negative : split->positive;
    if (split->inner) {
        SceneNode* inner = split->inner;
        split->inner = nullptr;
        dissolve(scene, inner);
    }
    replace_node(scene, split, other);
    RwFreeSceneNode(split);
}

// Takes a subtree out of its place; a split above it is replaced by its
// other child.
void unhook(Scene* scene, SceneNode* n) {
    SceneNode* parent = n->parent;
    if (parent && parent->type == kRwSplitNode && parent->inner != n) remove_split(scene, parent, n);
    else replace_node(scene, n, nullptr);
}

void back_to_waiting(Scene* scene, SceneNode* leaf) {
    leaf->flags &= ~kRwNodeInserted;
    leaf->parent = nullptr;
    RwPushSceneItem(scene, leaf);
}

void dissolve(Scene* scene, SceneNode* n) {
    if (!n) return;
    if (n->inner) {
        SceneNode* inner = n->inner;
        n->inner = nullptr;
        dissolve(scene, inner);
    }
    switch (n->type) {
    case kRwLeafNode:
        back_to_waiting(scene, n);
        break;
    case kRwGroupNode:
        for (int32_t i = 0; i < n->member_count; i++) back_to_waiting(scene, n->members[i]);
        RwFreeSceneNode(n);
        break;
    default:
        dissolve(scene, n->positive);
        dissolve(scene, n->negative);
        RwFreeSceneNode(n);
        break;
    }
}

SceneNode* insert(Scene* scene, SceneNode* n, SceneNode* t);

// n into the container's inner subtree (becoming it when empty).
bool insert_inner(Scene* scene, SceneNode* container, SceneNode* n) {
    SceneNode* root = n;
    if (container->inner) {
        root = insert(scene, n, container->inner);
        if (!root) return false;
    } else {
        n->flags |= kRwNodeInserted;
    }
    container->inner = root;
    root->parent = container;
    return true;
}

SceneNode* make_split(Scene* scene, SceneNode* t, SceneNode* n, const Separation& s) {
    SceneNode* split = RwNewSceneNode(scene, kRwSplitNode);
    if (!split) return nullptr;
    std::memcpy(split->plane, s.plane, sizeof s.plane);
    split->positive = s.side == 3 ? t : n;
    split->negative = s.side == 3 ? n : t;
    if (is_container(t) && is_container(n)) split->flags |= kRwNodeContainer;
    split->flags |= (t->flags | n->flags) & kRwNodeKeep;
    split->parent = t->parent;
    t->parent = split;
    n->parent = split;
    n->flags |= kRwNodeInserted;
    SceneNode* const parts[2] = {t, n};
    set_box(split, parts, 2);
    return split;
}

SceneNode* join_group(Scene* scene, SceneNode* t, SceneNode* n) {
    if (t->type == kRwLeafNode) {
        SceneNode* group = RwNewSceneNode(scene, kRwGroupNode);
        if (!group) return nullptr;
        auto** members = static_cast<SceneNode**>(std::malloc(2 * sizeof(SceneNode*)));
        if (!members) {
            RwFreeSceneNode(group);
            RwSetLastError(3, 2 * sizeof(SceneNode*));
            return nullptr;
        }
        members[0] = t;
        members[1] = n;
        group->members = members;
        group->member_count = 2;
        group->flags |= t->flags & kRwNodeKeep;
        group->parent = t->parent;
        t->parent = group;
        t = group;
    } else {
        const size_t bytes = static_cast<size_t>(t->member_count + 1) * sizeof(SceneNode*);
        auto** members = static_cast<SceneNode**>(std::realloc(t->members, bytes));
        if (!members) {
            RwSetLastError(3, bytes);
            return nullptr;
        }
        members[t->member_count++] = n;
        t->members = members;
    }
    n->parent = t;
    n->flags |= kRwNodeInserted | kRwNodeOverlaps;
    for (int32_t i = 0; i < t->member_count; i++) t->members[i]->flags |= kRwNodeOverlaps;
    t->flags |= kRwNodeOverlaps;
    set_box(t, t->members, t->member_count);
    return t;
}

// Into one child of a split; the split's box grows to hold n.
bool insert_child(Scene* scene, SceneNode* split, SceneNode* n, bool positive) {
    SceneNode*& child = positive ? split->positive : split->negative;
    SceneNode* root = insert(scene, n, child);
    if (!root) return false;
    child = root;
    root->parent = split;
    grow_box(split, n);
    return true;
}

// Inserts n into the subtree t and returns the subtree's new root; none
// when memory ran out (the subtree is then as it was). n stays out, with
// the scene flagged for a rebuild, when it straddles a split outside a
// rebuild.
SceneNode* insert(Scene* scene, SceneNode* n, SceneNode* t) {
    Separation s;
    if (t->type != kRwSplitNode) {
        const int32_t side = separate(t, n, &s);
        if (side != 2) return make_split(scene, t, n, s);
        if (is_container(t)) return insert_inner(scene, t, n) ? t : nullptr;
        if (is_container(n)) {
            n->parent = t->parent;
            n->inner = t;
            t->parent = n;
            n->flags |= kRwNodeInserted;
            return n;
        }
        return join_group(scene, t, n);
    }
    const int32_t side = classify(t, n);
    if (side != 2) return insert_child(scene, t, n, side == 3) ? t : nullptr;
    if (is_container(t)) return insert_inner(scene, t, n) ? t : nullptr;
    if (!(scene->flags & kRwSceneRebuilding)) {
        scene->flags |= kRwSceneRebuild;
        return t;
    }
    if (separate(t, n, &s) != 2) return make_split(scene, t, n, s);
    for (SceneNode* child : {t->positive, t->negative}) {
        Separation unused;
        if (is_container(child) && separate(child, n, &unused) == 2) return insert_inner(scene, child, n) ? t : nullptr;
    }
    const uint32_t n_flags = n->flags;
    const uint32_t t_flags = t->flags;
    n->flags |= kRwNodeOverlaps;
    t->flags |= kRwNodeOverlaps;
    if (!insert_child(scene, t, n, true)) {
        n->flags = n_flags;
        t->flags = t_flags;
        return nullptr;
    }
    scene->flags |= kRwSceneForcedOverlap;
    return t;
}

// The leaf and everything above it are walked whatever their bounds.
void keep(SceneNode* leaf) {
    for (SceneNode* n = leaf; n && !(n->flags & kRwNodeKeep); n = n->parent) n->flags |= kRwNodeKeep;
}

// A container holds what may lie beyond its bounds; a clump turned toward
// the camera may reach beyond its box.
void keep_unless_visible(SceneNode* leaf) {
    if (is_container(leaf) || RwIsClumpAxisAligned(leaf->clump)) keep(leaf);
}

// Leaves whose clump's box changed since they went into the tree keep
// their old bounds: they and what lies above them are no longer culled.
void keep_changed_boxes(SceneNode* n) {
    if (!n) return;
    if (n->type == kRwLeafNode) {
        if (!(n->flags & kRwNodeKeep)) {
            RwV3d min, max;
            RwGetClumpLocalBounds(n->clump, &min, &max);
            const float box[6] = {min.x, max.x, min.y, max.y, min.z, max.z};
            if (std::memcmp(box, n->box, sizeof box) != 0) keep(n);
        }
    } else if (n->type == kRwGroupNode) {
        for (int32_t i = 0; i < n->member_count; i++) keep_changed_boxes(n->members[i]);
    } else {
        keep_changed_boxes(n->positive);
        keep_changed_boxes(n->negative);
    }
    keep_changed_boxes(n->inner);
}

// A waiting leaf into the tree (or the empty-leaves list). 0 when memory
// ran out.
int32_t insert_leaf(Scene* scene, SceneNode* leaf) {
    if (leaf->flags & kRwNodeEmpty) {
        leaf->inner = scene->empty_leaves;
        scene->empty_leaves = leaf;
        leaf->flags |= kRwNodeInEmptyList;
        return 1;
    }
    leaf->flags &= 0x0F;
    leaf->inner = nullptr;
    if (!scene->root) {
        scene->root = leaf;
        leaf->parent = nullptr;
        leaf->flags |= kRwNodeInserted;
        keep_unless_visible(leaf);
        return 1;
    }
    SceneNode* root = insert(scene, leaf, scene->root);
    if (!root) return 0;
    scene->root = root;
    root->parent = nullptr;
    if (leaf->flags & kRwNodeInserted) keep_unless_visible(leaf);
    return 1;
}

void remove_from_empty_list(Scene* scene, SceneNode* leaf) {
    for (SceneNode** link = &scene->empty_leaves; *link; link = &(*link)->inner) {
        if (*link == leaf) {
            *link = leaf->inner;
            break;
        }
    }
    leaf->inner = nullptr;
    leaf->flags &= ~kRwNodeInEmptyList;
}

void gather_roots(SceneNode* n, int32_t* count) {
    if (!n) return;
    if (n->type == kRwLeafNode) {
        if (!n->clump->parent && *count < g_roots_capacity) g_roots[(*count)++] = n->clump;
    } else if (n->type == kRwGroupNode) {
        for (int32_t i = 0; i < n->member_count; i++) gather_roots(n->members[i], count);
    } else {
        gather_roots(n->positive, count);
        gather_roots(n->negative, count);
    }
    if (n->inner) gather_roots(n->inner, count);
}

// Brings every root clump's hierarchy up to date; clumps that moved put
// their leaves into the waiting list.
bool sync_world_matrices(Scene* scene) {
    // A moved clump may be waiting as well: room for both.
    const int32_t room = 2 * scene->leaf_count;
    if (g_roots_capacity < room) {
        auto** roots = static_cast<Clump**>(std::realloc(g_roots, sizeof(Clump*) * room));
        if (!roots) {
            RwSetLastError(3, sizeof(Clump*) * room);
            return false;
        }
        g_roots = roots;
        g_roots_capacity = room;
    }
    int32_t count = 0;
    int32_t moved_count = 0;
    bool every_clump = false;
    Clump* const* moved = RwGetMovedClumps(&moved_count, &every_clump);
    if (every_clump) {
        gather_roots(scene->root, &count);
        for (SceneNode* e = scene->empty_leaves; e && count < g_roots_capacity; e = e->inner)
            if (!e->clump->parent) g_roots[count++] = e->clump;
    } else {
        // Only what moved; the rest of the tree stands as it was.
        for (int32_t i = 0; i < moved_count && count < g_roots_capacity; i++) {
            const SceneNode* leaf = moved[i]->scene_node;
            if (leaf && leaf->scene == scene) g_roots[count++] = moved[i];
        }
    }
    for (int32_t i = 0; i < scene->waiting_count && count < g_roots_capacity; i++)
        if (!scene->waiting[i]->clump->parent) g_roots[count++] = scene->waiting[i]->clump;
    for (int32_t i = 0; i < count; i++) {
        if (g_roots[i]->parent) RwSyncClumpWorldMatrix(g_roots[i]);
        else RwSyncClumpHierarchy(g_roots[i]);
    }
    return true;
}

void sort_waiting(Scene* scene) {
    std::sort(scene->waiting, scene->waiting + scene->waiting_count,
              [](const SceneNode* a, const SceneNode* b) { return a->size < b->size; });
}

}  // namespace

int32_t RwOpenSceneNodes() {
    g_nodes = RwCreateFreeList("scenenodelist", sizeof(SceneNode));
    if (!g_nodes) {
        RwSetLastError(3, sizeof(SceneNode));
        return 0;
    }
    return 1;
}

void RwCloseSceneNodes() {
    RwDestroyFreeList(g_nodes);
    g_nodes = nullptr;
    std::free(g_roots);
    g_roots = nullptr;
    g_roots_capacity = 0;
}

SceneNode* RwNewSceneNode(Scene* scene, int32_t type) {
    auto* node = static_cast<SceneNode*>(RwAllocFromFreeList(g_nodes));
    if (!node) return nullptr;
    std::memset(node, 0, sizeof *node);
    node->scene = scene;
    node->type = type;
    return node;
}

void RwFreeSceneNode(SceneNode* node) {
    if (node->type == kRwGroupNode) std::free(node->members);
    node->members = nullptr;
    RwReturnToFreeList(g_nodes, node);
}

int32_t RwReserveSceneItems(Scene* scene, int32_t count) {
    if (count <= scene->waiting_capacity) return 1;
    int32_t capacity = std::max(count, scene->waiting_capacity + scene->waiting_capacity / 2);
    const size_t bytes = sizeof(SceneNode*) * capacity;
    // The draw list can take all that is listed; it grows first, so that
    // the capacity holds for both.
    auto** drawing = static_cast<SceneNode**>(std::realloc(scene->drawing, bytes));
    if (drawing) scene->drawing = drawing;
    auto** items = drawing ? static_cast<SceneNode**>(std::realloc(scene->waiting, bytes)) : nullptr;
    if (!items) {
        RwSetLastError(3, bytes);
        return 0;
    }
    scene->waiting = items;
    scene->waiting_capacity = capacity;
    return 1;
}

int32_t RwPushSceneItem(Scene* scene, SceneNode* node) {
    if (!RwReserveSceneItems(scene, scene->waiting_count + 1)) return 0;
    scene->waiting[scene->waiting_count++] = node;
    return 1;
}

void RwDetachSceneLeaf(SceneNode* leaf) {
    Scene* scene = leaf->scene;
    if (leaf->flags & kRwNodeInEmptyList) {
        remove_from_empty_list(scene, leaf);
        RwPushSceneItem(scene, leaf);
        return;
    }
    if (!(leaf->flags & kRwNodeInserted)) return;
    if (leaf->inner) {
        SceneNode* inner = leaf->inner;
        leaf->inner = nullptr;
        dissolve(scene, inner);
    }
    SceneNode* parent = leaf->parent;
    if (parent && parent->type == kRwGroupNode && parent->inner != leaf) {
        // The whole group goes; its other members wait for reinsertion.
        for (int32_t i = 0; i < parent->member_count; i++)
            if (parent->members[i] != leaf) back_to_waiting(scene, parent->members[i]);
        unhook(scene, parent);
        RwFreeSceneNode(parent);
    } else {
        unhook(scene, leaf);
    }
    back_to_waiting(scene, leaf);
}

void RwCheckSceneBoxes(Scene* scene) {
    if (scene->boxes_checked == g_rw_vertex_box_changes) return;
    keep_changed_boxes(scene->root);
    scene->boxes_checked = g_rw_vertex_box_changes;
}

void RwDissolveSceneTree(Scene* scene) {
    SceneNode* root = scene->root;
    scene->root = nullptr;
    dissolve(scene, root);
}

int32_t RwRebuildScene(Scene* scene) {
    if (scene->leaf_count == 0) return 1;
    if (!sync_world_matrices(scene)) return 0;
    if (scene->waiting_count == 0 && !(scene->flags & kRwSceneRebuild)) return 1;
    if (scene->flags & kRwSceneRebuild) {
        RwDissolveSceneTree(scene);
        scene->flags &= ~(kRwSceneRebuild | kRwSceneForcedOverlap);
        scene->flags |= kRwSceneRebuilding;
    } else if (!scene->root) {
        scene->flags |= kRwSceneRebuilding;
    } else if (scene->flags & kRwSceneForcedOverlap) {
        RwDissolveSceneTree(scene);
        scene->flags &= ~kRwSceneForcedOverlap;
        scene->flags |= kRwSceneRebuilding;
    }
    for (int32_t i = 0; i < scene->waiting_count; i++) {
        SceneNode* leaf = scene->waiting[i];
        if (leaf->flags & kRwNodeReexamine) {
            if (RwGetUserVertexCount(leaf->clump->vertices) > 0) leaf->flags &= ~kRwNodeEmpty;
            else leaf->flags |= kRwNodeEmpty;
            leaf->flags &= ~kRwNodeReexamine;
        }
        if (leaf->flags & kRwNodeEmpty) leaf->size = -1.0f;
        else compute_leaf_box(leaf);
    }
    sort_waiting(scene);
    while (scene->waiting_count > 0) {
        SceneNode* leaf = scene->waiting[scene->waiting_count - 1];
        if (!insert_leaf(scene, leaf)) {
            // Out of memory: what is not inserted keeps waiting, and the
            // next rebuild starts from scratch.
            scene->flags |= kRwSceneRebuild;
            scene->flags &= ~kRwSceneRebuilding;
            return 0;
        }
        if (!(leaf->flags & (kRwNodeInserted | kRwNodeInEmptyList))) {
            // It straddles a split: start again from scratch.
            RwDissolveSceneTree(scene);
            scene->flags &= ~kRwSceneRebuild;
            scene->flags |= kRwSceneRebuilding;
            sort_waiting(scene);
            continue;
        }
        scene->waiting_count--;
    }
    scene->flags &= ~(kRwSceneRebuild | kRwSceneRebuilding);
    return 1;
}

bool RwIsClumpAxisAligned(const Clump* clump) {
    return clump->axis_alignment > kRwAlignNone && clump->axis_alignment <= kRwAlignXyz;
}

void RwUndoClumpTurn(Clump* clump) {
    if (RwIsClumpAxisAligned(clump)) RwRestoreClumpAlignment(clump);
}
