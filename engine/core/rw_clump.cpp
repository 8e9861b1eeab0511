/*
 * Manages clumps, which are nodes of a parent/child hierarchy, each owning a vertex table and the
 * polygon arrays `drawn` and `split`. Every clump comes from a free list, which RwOpenClumpModule
 * must create first. Moves are handled lazily: transforms, reparenting and alignment changes enter
 * the clump in a moved list, and world matrices are recomputed from the topmost ancestor whose
 * modelling or joint matrix is flagged changed. Scenes and user-draw attachments plug in through
 * hook tables. Polygon walks and searches run over a malloc'd snapshot of the polygon list rather
 * than over the live arrays.
 */
#include "engine/core/rw_clump.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_split.h"
#include "engine/core/rw_vertex.h"

namespace {

// Capacity of the `drawn` array when RwCreateClump is given a polygon capacity of zero or less.
constexpr int32_t kFirstPolygonCapacity = 8;
// In RwSetClumpHints, a clump in mode 1 with more than this many drawn polygons gets the editable
// hint added, which puts it in mode 2.
constexpr int32_t kLargeHsClump = 1000;

// Null before RwOpenClumpModule and after RwCloseClumpModule; in that state RwCreateClump fails
// with error 3.
FreeList* g_clumps = nullptr;

// Clumps whose modelling or joint matrix changed (or their parent) and
// whose world matrix was not brought up to date since.
Clump** g_moved = nullptr;
// The array doubles when full, starting at 64 entries: 0, then 64, then 128.
int32_t g_moved_count = 0, g_moved_capacity = 0;
// Set once a realloc fails. After that no clump is recorded, and RwGetMovedClumps reports
// every_clump so readers treat all clumps as moved. Only RwCloseClumpModule clears it.
bool g_moved_overflow = false;

// moved_slot is a 1-based index into g_moved, with 0 meaning not listed, so a clump is listed at
// most once. Example: on an empty list the first note stores c at g_moved[0] and sets moved_slot
// to 1.
void note_moved(Clump* c) {
    if (c->moved_slot || g_moved_overflow) return;
    if (g_moved_count == g_moved_capacity) {
        const int32_t capacity = g_moved_capacity ? 2 * g_moved_capacity : 64;
        auto** grown = static_cast<Clump**>(std::realloc(g_moved, sizeof(Clump*) * capacity));
        // realloc leaves the old block valid on failure, so the entries already listed survive.
        if (!grown) {
            g_moved_overflow = true;
            return;
        }
        g_moved = grown;
        g_moved_capacity = capacity;
    }
    g_moved[g_moved_count++] = c;
    c->moved_slot = g_moved_count;
}

// Removes in constant time by moving the last entry into c's slot. Example: count 3 and
// c->moved_slot 1 gives g_moved[0] = g_moved[2], and that clump's slot becomes 1. If c is itself
// last, it is written back over itself before its slot is zeroed.
void forget_moved(Clump* c) {
    if (!c->moved_slot) return;
    Clump* last = g_moved[--g_moved_count];
    g_moved[c->moved_slot - 1] = last;
    last->moved_slot = c->moved_slot;
    c->moved_slot = 0;
}
// Applied to each new clump by RwCreateClump; changed only through RwSetDefaultClumpHints.
uint32_t g_default_hints = kRwHintHs;   // process-wide
// Hook tables installed by the scene and user-draw modules. Every wrapper below checks the table
// and the member for null before calling.
const ClumpSceneOps* g_scene = nullptr;
const ClumpUserDrawOps* g_user_draws = nullptr;

// Sets error 1 on a null pointer. The bool overload below does the same for the presence of a
// callback.
bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

bool null_check(bool present) {
    if (present) return true;
    RwSetLastError(1);
    return false;
}

// ---- the vertex table's owner ----

void for_each_owned_polygon(Clump* clump, void (*fn)(Polygon*, void*), void* data) {
    // Entered polygons: the unsplit ones among the drawn, and the split
    // ones; pieces are reached through them.
    if (clump->drawn)
        for (int32_t i = 0; i < clump->drawn->count; i++) {
            // fn is called once for each unsplit entered polygon; pieces in `drawn` are skipped
            // here and reached through their split polygon.
            auto* p = static_cast<Polygon*>(clump->drawn->items[i]);
            if (RwIsPolygonEntered(p)) fn(p, data);
        }
    if (clump->split)
        for (int32_t i = 0; i < clump->split->count; i++) fn(static_cast<Polygon*>(clump->split->items[i]), data);
}

// The vertex table module hands this the table to store in the clump; RwAppendVertex receives
// &clump->vertices because the table can be replaced.
void take_table(Clump* clump, VertexTable* table) { clump->vertices = table; }

// Clearing transformed_for and camera_change_count keeps the render cache from reusing state
// computed before the new vertices.
void vertices_added(Clump* clump) {
    clump->transformed_for = nullptr;
    clump->camera_change_count = 0;
}

// The member order must match VertexTableOwnerOps; RwOpenClumpModule installs this table.
const VertexTableOwnerOps kOwnerOps = {for_each_owned_polygon, take_table, vertices_added};

// ---- hooks into the scenes and the user-draw attachments ----

int32_t scene_add_default(Clump* c) { return g_scene && g_scene->add_to_default_scene ? g_scene->add_to_default_scene(c) : 1; }
// With no hook installed, adding counts as success (1), so clumps work without a scene module.
int32_t scene_add_to(Clump* hierarchy, Clump* other) {
    return g_scene && g_scene->add_to_scene_of ? g_scene->add_to_scene_of(hierarchy, other) : 1;
}
// This and the leaf hooks below fire only for clumps that have a scene_node.
void scene_destroy_leaf(Clump* c) {
    if (g_scene && g_scene->destroy_leaf && c->scene_node) g_scene->destroy_leaf(c);
}
void scene_leaf_changed(Clump* c) {
    if (g_scene && g_scene->leaf_changed && c->scene_node) g_scene->leaf_changed(c);
}
void scene_moved(Clump* c) {
    if (g_scene && g_scene->clump_moved && c->scene_node) g_scene->clump_moved(c);
}
void scene_container(Clump* c, bool container) {
    if (g_scene && g_scene->container_changed && c->scene_node) g_scene->container_changed(c, container);
}

// Editable wins over hs: both bits give mode 2, hs alone gives 1, neither gives 0. Entering mode 1
// is what builds a plane tree (RwSetClumpHints).
int32_t hint_mode(uint32_t hints) {
    if (hints & kRwHintEditable) return 2;
    if (hints & kRwHintHs) return 1;
    return 0;
}

// ---- world matrices ----

void compute_world(Clump* c) {
    // The world matrix composes joint, then modelling, then the parent's world, skipping identity
    // factors. The parent's world must already be current; RwUpdateClumpWorldMatrices ensures this
    // by computing a parent before recursing into its children.
    const Matrix& j = c->joint;
    const Matrix& m = c->modelling;
    if (Clump* parent = c->parent) {
        const Matrix& pw = parent->world;
        if (j.identity && m.identity) RwCopyMatrixFast(&pw, &c->world);
        else if (j.identity) RwMultiplyMatrix(&m, &pw, &c->world);
        else if (m.identity) RwMultiplyMatrix(&j, &pw, &c->world);
        else {
            Matrix jm;
            RwMultiplyMatrix(&j, &m, &jm);
            RwMultiplyMatrix(&jm, &pw, &c->world);
        }
        return;
    }
    if (j.identity && m.identity) {
        // For a root with both matrices identity, the world matrix is rewritten only when it is
        // not already identity.
        if (!c->world.identity) RwMakeIdentityMatrix(&c->world);
    } else if (j.identity) {
        RwCopyMatrixFast(&m, &c->world);
    } else if (m.identity) {
        RwCopyMatrixFast(&j, &c->world);
    } else {
        RwMultiplyMatrix(&j, &m, &c->world);
    }
}

// A clump needs its world matrix recomputed when either local matrix carries the changed flag.
bool is_changed(const Clump* c) { return c->modelling.changed || c->joint.changed; }

// Does nothing for a root. Otherwise it unlinks the clump from its siblings, and the changed flag
// and moved note make the next sync drop the former parent's world from its matrix.
void detach(Clump* c) {
    Clump* parent = c->parent;
    if (!parent) return;
    if (c->previous_sibling) c->previous_sibling->next_sibling = c->next_sibling;
    else parent->first_child = c->next_sibling;
    if (c->next_sibling) c->next_sibling->previous_sibling = c->previous_sibling;
    else parent->last_child = c->previous_sibling;
    c->parent = c->previous_sibling = c->next_sibling = nullptr;
    c->modelling.changed = 1;
    note_moved(c);
}

// Appends at the end of the child list without checking the child's current links, so callers
// detach first; callers also mark the child moved.
void append_child(Clump* parent, Clump* child) {
    child->parent = parent;
    child->previous_sibling = parent->last_child;
    child->next_sibling = nullptr;
    if (parent->last_child) parent->last_child->next_sibling = child;
    else parent->first_child = child;
    parent->last_child = child;
}

// ---- the for-each protocol ----

struct HeldError {
    // The error pending on entry is held aside, so RwPeekLastError during a walk sees only errors
    // the callbacks raise. put_back restores it only after a walk that succeeded; on failure the
    // callback's error stays.
    int32_t code = RwTakeLastError();
    int32_t raw = RwGetRawLastError();
    void put_back() const {
        if (code) RwRestoreLastError(raw);
    }
};

// Post-order: children before their parent. The next sibling is read before recursing, so a
// callback that removes the current child does not cut the walk short. The walk stops at the first
// error.
template <typename Call>
bool walk_hierarchy(Clump* c, Call& call) {
    for (Clump* child = c->first_child; child;) {
        Clump* next = child->next_sibling;
        if (!walk_hierarchy(child, call)) return false;
        child = next;
    }
    call(c);
    return RwPeekLastError() == 0;
}

template <typename Call>
Clump* for_all_in_hierarchy(Clump* clump, bool have_callback, Call call) {
    if (!null_check(clump) || !null_check(have_callback)) return nullptr;
    HeldError held;
    if (!walk_hierarchy(clump, call)) return nullptr;
    held.put_back();
    return clump;
}

template <typename Call>
Clump* for_all_polygons(Clump* clump, bool have_callback, Call call) {
    if (!null_check(clump) || !null_check(have_callback)) return nullptr;
    int32_t count = 0;
    Polygon** snapshot = RwSnapshotClumpPolygons(clump, &count);
    // With no snapshot, a count of 0 means the clump has no polygons (success); -1 means the
    // snapshot failed.
    if (!snapshot) return count == 0 ? clump : nullptr;
    HeldError held;
    for (int32_t i = 0; i < count; i++) {
        call(snapshot[i]);
        if (RwPeekLastError()) {
            std::free(snapshot);
            return nullptr;
        }
    }
    std::free(snapshot);
    held.put_back();
    return clump;
}

template <typename Predicate>
Clump* find_first(Clump* c, Predicate& predicate) {
    if (predicate(c)) return c;
    if (RwPeekLastError()) return nullptr;
    for (Clump* child = c->first_child; child; child = child->next_sibling) {
        if (Clump* found = find_first(child, predicate)) return found;
        if (RwPeekLastError()) return nullptr;
    }
    return nullptr;
}

template <typename Predicate>
Clump* find_in_hierarchy(Clump* clump, bool have_predicate, Predicate predicate) {
    if (!null_check(clump) || !null_check(have_predicate)) return nullptr;
    HeldError held;
    Clump* found = find_first(clump, predicate);
    if (RwPeekLastError()) return nullptr;
    held.put_back();
    return found;
}

// ---- copying geometry between clumps ----

// Appends the source's vertices, each position (and explicit normal) taken
// through matrix when one is given. The index the first one got, or 0.
int32_t copy_vertices(Clump* target, const Clump* source, const Matrix* matrix, bool whole_flags) {
    const VertexTable* from = source->vertices;
    int32_t first = 0;
    for (int32_t s = kRwBoxCorners; s < from->used; s++) {
        const Vertex& v = from->vertices[s];
        RwV3d p = v.position;
        if (matrix) RwTransformPoint(&p, matrix);
        int32_t index = RwAppendVertex(&target->vertices, p.x, p.y, p.z);
        // An append failure returns 0; vertices already appended stay in the target.
        if (index == 0) return 0;
        if (first == 0) first = index;
        Vertex* copy = RwGetVertexRecord(target->vertices, index);
        copy->u = v.u;
        copy->v = v.v;
        if (whole_flags) copy->flags = v.flags;
        else copy->flags = static_cast<uint8_t>(copy->flags | (v.flags & kRwVertexMoved));
        // An explicit normal is copied first, so if RwTransformNormal fails the untransformed
        // normal remains.
        if (v.flags & kRwVertexNormalSet) {
            copy->flags |= kRwVertexNormalSet;
            copy->normal = v.normal;
            if (matrix) {
                RwV3d n;
                if (RwTransformNormal(&n, &v.normal, matrix)) copy->normal = n;
            }
        }
    }
    // When the source has no user vertices, the result is the index the next vertex would get.
    // Example: a target with 5 user vertices gives 6, so copy_polygons still offsets correctly.
    return first == 0 ? RwGetUserVertexCount(target->vertices) + 1 : first;
}

// Re-creates the source's user polygons over the target's vertices, whose
// first copied vertex has index first; each shares its source's material.
bool copy_polygons(Clump* target, const Clump* source, int32_t first) {
    // RwSnapshotClumpPolygons returns null with count 0 for an empty source (success) and count -1
    // on failure.
    int32_t count = 0;
    Polygon** snapshot = RwSnapshotClumpPolygons(source, &count);
    if (!snapshot) return count == 0;
    // lock is raised around the adds and lowered again on success and on failure alike.
    target->lock++;
    bool ok = true;
    // One slot more than a polygon's largest vertex count.
    int32_t indices[kRwMaxPolygonVertices + 1];
    for (int32_t i = 0; i < count && ok; i++) {
        const Polygon* from = snapshot[i];
        int32_t n = RwGetPolygonVertexIndices(from, indices);
        // Box corners keep naming the box.
        for (int32_t k = 0; k < n; k++)
            if (indices[k] > 0) indices[k] += first - 1;
        // Source index i becomes i + first - 1. Example: first 6 maps index 1 to 6 and index 3 to
        // 8. The first failure stops the copy, and polygons already added stay in the target.
        Polygon* p = RwAddClumpPolygon(target, n, indices);
        if (!p) {
            ok = false;
            break;
        }
        RwSetPolygonMaterial(p, from->material);
        p->user_data = from->user_data;
        p->tag = from->tag;
    }
    target->lock--;
    std::free(snapshot);
    return ok;
}

// Sizes the copy from the source's counts, then copies matrices and settings, user draws,
// vertices, box, polygons and hints, and recurses into each child. Any failure destroys the
// partial copy; RwDestroyClump also takes along child copies already attached.
Clump* duplicate_tree(Clump* source) {
    Clump* copy = RwCreateClump(RwGetUserVertexCount(source->vertices), source->polygon_count);
    if (!copy) return nullptr;
    copy->tag = source->tag;
    RwCopyMatrixFast(&source->modelling, &copy->modelling);
    RwCopyMatrixFast(&source->joint, &copy->joint);
    RwCopyMatrixFast(&source->world, &copy->world);
    // Samplings as their setters store them on a clump without polygons.
    copy->light_samplings = source->light_samplings;
    copy->geometry_sampling = source->geometry_sampling;
    // light_stamp is zeroed on the copy rather than copied.
    copy->light_stamp = 0;
    copy->user_data = source->user_data;
    copy->kinds_changed = source->kinds_changed;
    copy->single_kind = source->single_kind;
    copy->common_render_kind = source->common_render_kind;
    copy->axis_alignment = source->axis_alignment;
    copy->state = source->state;
    copy->relight_interval = source->relight_interval;
    // User draws are duplicated only when the source has some.
    if (source->user_draws && g_user_draws && g_user_draws->duplicate_all && !g_user_draws->duplicate_all(source, copy)) {
        RwDestroyClump(copy);
        return nullptr;
    }
    int32_t first = copy_vertices(copy, source, nullptr, true);
    if (first == 0) {
        RwDestroyClump(copy);
        return nullptr;
    }
    // The copy's box is grown by each of the source's corners, but only when the source has
    // vertices; otherwise the new table's own box is kept.
    if (RwGetUserVertexCount(source->vertices) > 0)
        for (int i = 0; i < kRwBoxCorners; i++) RwGrowVertexTableBox(copy->vertices, &source->vertices->vertices[i].position);
    if (!copy_polygons(copy, source, first) || !RwCopyClumpHintMode(source, copy) ||
        !RwSetClumpHints(copy, source->hints)) {
        RwDestroyClump(copy);
        return nullptr;
    }
    for (Clump* child = source->first_child; child; child = child->next_sibling) {
        Clump* child_copy = duplicate_tree(child);
        if (!child_copy) {
            RwDestroyClump(copy);
            return nullptr;
        }
        append_child(copy, child_copy);
        // Each child copy is flagged and noted, so its world matrix is rebuilt under its new
        // parent.
        child_copy->modelling.changed = 1;
        note_moved(child_copy);
    }
    return copy;
}

// Every minimum at the largest float, every maximum at the smallest.
void empty_box(VertexTable* table) {
    // Every emptied box also advances this global counter.
    g_rw_vertex_box_changes++;
    // In corner i, bit 0 set makes x a maximum, while bits 1 and 2 set make y and z minima. So
    // corner 6 gets x, y and z all FLT_MAX (every minimum), and corner 1 gets all three at
    // -FLT_MAX (every maximum).
    for (int i = 0; i < kRwBoxCorners; i++) {
        RwV3d& c = table->vertices[i].position;
        c.x = (i & 1) ? -FLT_MAX : FLT_MAX;
        c.y = (i & 2) ? FLT_MAX : -FLT_MAX;
        c.z = (i & 4) ? FLT_MAX : -FLT_MAX;
    }
}

// True when root is c itself or one of c's ancestors.
bool is_in_subtree(const Clump* root, const Clump* c) {
    for (; c; c = c->parent)
        if (c == root) return true;
    return false;
}

}  // namespace

void RwSetClumpSceneOps(const ClumpSceneOps* ops) { g_scene = ops; }
void RwSetClumpUserDrawOps(const ClumpUserDrawOps* ops) { g_user_draws = ops; }

// The split scratch is freed before the free list is made. A free-list failure sets error 3 with
// the clump size and returns 0.
int32_t RwOpenClumpModule() {
    RwFreeSplitScratch();
    g_clumps = RwCreateFreeList("clumplist", sizeof(Clump));
    if (!g_clumps) {
        RwSetLastError(3, sizeof(Clump));
        return 0;
    }
    g_rw_engine->render = RwRenderState{};
    RwSetVertexTableOwnerOps(&kOwnerOps);
    return 1;
}

// Returns the live internal array; it stays valid only until the next clump is noted or forgotten.
Clump* const* RwGetMovedClumps(int32_t* count, bool* every_clump) {
    *count = g_moved_count;
    *every_clump = g_moved_overflow;
    return g_moved;
}

// Resets the moved list and its overflow flag along with freeing the scratch, kept extents and
// free list.
int32_t RwCloseClumpModule() {
    RwFreeSplitScratch();
    RwFreeKeptExtents();
    std::free(g_moved);
    g_moved = nullptr;
    g_moved_count = g_moved_capacity = 0;
    g_moved_overflow = false;
    RwDestroyFreeList(g_clumps);
    g_clumps = nullptr;
    return 1;
}

// memset zeroes every field (links, moved_slot, lock, counters), so only non-zero defaults are set
// below. Failures unwind in reverse order of allocation.
Clump* RwCreateClump(int32_t vertex_capacity, int32_t polygon_capacity) {
    VertexTable* table = RwCreateVertexTable(vertex_capacity);
    if (!table) return nullptr;
    auto* c = g_clumps ? static_cast<Clump*>(RwAllocFromFreeList(g_clumps)) : nullptr;
    if (!c) {
        RwSetLastError(3, sizeof(Clump));
        RwDestroyVertexTable(table);
        return nullptr;
    }
    std::memset(c, 0, sizeof *c);
    RwMakeIdentityMatrix(&c->world);
    RwMakeIdentityMatrix(&c->inverse_world);
    RwMakeIdentityMatrix(&c->modelling);
    RwMakeIdentityMatrix(&c->joint);
    c->vertices = table;
    c->light_samplings = kRwFacet;
    c->geometry_sampling = kRwSolid;
    c->drawn = RwCreatePointerArray(polygon_capacity > 0 ? polygon_capacity : kFirstPolygonCapacity);
    c->split = RwCreatePointerArray(0);
    c->kinds_changed = 1;
    c->single_kind = 1;
    c->axis_alignment = kRwAlignNone;
    c->state = kRwClumpOn;
    c->force_relight = 1;
    if (!c->drawn || !c->split) {
        RwDestroyPointerArray(c->drawn);
        RwDestroyPointerArray(c->split);
        RwDestroyVertexTable(table);
        RwReturnToFreeList(g_clumps, c);
        return nullptr;
    }
    table->owner = c;
    // The mode bits are stored before RwSetClumpHints so that call sees no mode change and builds
    // no plane tree. Example: defaults hs|container store hs; the setter then sees only the
    // container bit differ and notifies the scene.
    c->hints = g_default_hints & (kRwHintHs | kRwHintEditable);
    // From here, failure goes through RwDestroyClump, since the clump may already be in a scene.
    if (!scene_add_default(c) || !RwSetClumpHints(c, g_default_hints)) {
        RwDestroyClump(c);
        return nullptr;
    }
    return c;
}

// Null sets error 1 and returns 0. The clump is detached first; each child then detaches itself
// while being destroyed, which advances first_child until the loop ends.
int32_t RwDestroyClump(Clump* clump) {
    if (!null_check(clump)) return 0;
    detach(clump);
    while (clump->first_child) RwDestroyClump(clump->first_child);
    clump->destroying = 1;
    forget_moved(clump);
    scene_destroy_leaf(clump);
    if (clump->user_draws && g_user_draws && g_user_draws->destroy_all) g_user_draws->destroy_all(clump);
    RwDiscardClumpPlaneOrder(clump);
    // Polygons go without unlinking each from the arrays and vertices that
    // go with them; the split ones take their pieces along.
    for (int32_t i = 0; i < clump->drawn->count; i++) {
        auto* p = static_cast<Polygon*>(clump->drawn->items[i]);
        if (RwIsPolygonEntered(p)) RwDestroyPolygon(p);
    }
    for (int32_t i = 0; i < clump->split->count; i++) RwDestroyPolygon(static_cast<Polygon*>(clump->split->items[i]));
    RwDestroyPointerArray(clump->drawn);
    RwDestroyPointerArray(clump->split);
    // The owner link is cleared before the table is destroyed.
    clump->vertices->owner = nullptr;
    RwDestroyVertexTable(clump->vertices);
    RwReturnToFreeList(g_clumps, clump);
    return 1;
}

// The copy is a new root, not attached to the source's parent; the scene hook places it in the
// scene of the source.
Clump* RwDuplicateClump(Clump* clump) {
    if (!null_check(clump)) return nullptr;
    Clump* copy = duplicate_tree(clump);
    if (!copy) return nullptr;
    if (!scene_add_to(copy, clump)) {
        RwDestroyClump(copy);
        return nullptr;
    }
    return copy;
}

Clump* RwAddClumpChild(Clump* parent, Clump* child) {
    if (!null_check(parent) || !null_check(child)) return nullptr;
    // A clump under itself or its own descendant would close a cycle.
    if (is_in_subtree(child, parent)) {
        RwSetLastError(11);
        return nullptr;
    }
    detach(child);
    append_child(parent, child);
    child->modelling.changed = 1;
    note_moved(child);
    // If the scene hook fails, null is returned with the child already attached.
    if (!scene_add_to(child, parent)) return nullptr;
    return parent;
}

// A root is returned unchanged.
Clump* RwRemoveClumpFromParent(Clump* clump) {
    if (!null_check(clump)) return nullptr;
    detach(clump);
    return clump;
}

Clump* RwGetClumpParent(const Clump* clump) { return null_check(clump) ? clump->parent : nullptr; }
Clump* RwGetClumpFirstChild(const Clump* clump) { return null_check(clump) ? clump->first_child : nullptr; }
Clump* RwGetClumpNextSibling(const Clump* clump) { return null_check(clump) ? clump->next_sibling : nullptr; }

Clump* RwGetClumpRoot(Clump* clump) {
    if (!null_check(clump)) return nullptr;
    while (clump->parent) clump = clump->parent;
    return clump;
}

// Returns -1 for a null clump.
int32_t RwCountClumpChildren(const Clump* clump) {
    if (!null_check(clump)) return -1;
    int32_t n = 0;
    for (const Clump* c = clump->first_child; c; c = c->next_sibling) n++;
    return n;
}

// The clump is noted as moved before the combine, so it stays on the moved list even if
// RwCombineMatrix fails and null is returned.
Clump* RwTransformClump(Clump* clump, const Matrix* matrix, int32_t mode) {
    if (!null_check(clump) || !null_check(matrix)) return nullptr;
    note_moved(clump);
    return RwCombineMatrix(&clump->modelling, matrix, mode) ? clump : nullptr;
}

Clump* RwTransformClumpJoint(Clump* clump, const Matrix* matrix, int32_t mode) {
    if (!null_check(clump) || !null_check(matrix)) return nullptr;
    note_moved(clump);
    return RwCombineMatrix(&clump->joint, matrix, mode) ? clump : nullptr;
}

// Brings the world matrix up to date before copying it out.
Matrix* RwGetClumpWorldMatrix(Clump* clump, Matrix* out) {
    if (!null_check(clump) || !null_check(out)) return nullptr;
    RwSyncClumpWorldMatrix(clump);
    RwCopyMatrixFast(&clump->world, out);
    return out;
}

Matrix* RwGetClumpJointMatrix(const Clump* clump, Matrix* out) {
    if (!null_check(clump) || !null_check(out)) return nullptr;
    RwCopyMatrixFast(&clump->joint, out);
    return out;
}

Matrix* RwGetClumpModellingMatrix(const Clump* clump, Matrix* out) {
    if (!null_check(clump) || !null_check(out)) return nullptr;
    RwCopyMatrixFast(&clump->modelling, out);
    return out;
}

// The position is the translation row of the synced world matrix.
RwV3d* RwGetClumpPosition(Clump* clump, RwV3d* out) {
    if (!null_check(clump) || !null_check(out)) return nullptr;
    RwSyncClumpWorldMatrix(clump);
    *out = {clump->world.m[3][0], clump->world.m[3][1], clump->world.m[3][2]};
    return out;
}

// Returns 0 for null input; otherwise the Euclidean distance from the clump's world position.
float RwGetClumpDistanceToPoint(Clump* clump, const RwV3d* point) {
    if (!null_check(clump) || !null_check(point)) return 0.0f;
    RwV3d position, d;
    RwGetClumpPosition(clump, &position);
    RwSubtractVectors(&position, point, &d);
    return std::sqrt(RwDotProduct(&d, &d));
}

// The scene is told the leaf changed before the append. Returns the new 1-based index, or 0 on
// failure.
int32_t RwAddClumpVertex(Clump* clump, float x, float y, float z) {
    if (!null_check(clump)) return 0;
    scene_leaf_changed(clump);
    return RwAppendVertex(&clump->vertices, x, y, z);
}

// Switches the clump into the editable hint when needed; the new vertex then has kRwVertexBuilding
// cleared.
int32_t RwAddEditableClumpVertex(Clump* clump, float x, float y, float z) {
    if (!null_check(clump)) return 0;
    if (!(clump->hints & kRwHintEditable) && !RwAddClumpHints(clump, kRwHintEditable)) return 0;
    int32_t index = RwAddClumpVertex(clump, x, y, z);
    if (index) RwGetVertexRecord(clump->vertices, index)->flags &= static_cast<uint8_t>(~kRwVertexBuilding);
    return index;
}

// A polygon that cannot be linked to the clump is destroyed again, so failure leaves nothing
// behind.
Polygon* RwAddClumpPolygon(Clump* clump, int32_t count, int32_t* indices) {
    if (!null_check(clump)) return nullptr;
    Polygon* p = RwCreatePolygon(count, clump->vertices, indices);
    if (!p) return nullptr;
    if (!RwLinkPolygonToClump(clump, p)) {
        RwDestroyPolygon(p);
        return nullptr;
    }
    return p;
}

Polygon* RwAddEditableClumpPolygon(Clump* clump, int32_t count, int32_t* indices) {
    if (!null_check(clump)) return nullptr;
    if (!(clump->hints & kRwHintEditable) && !RwAddClumpHints(clump, kRwHintEditable)) return nullptr;
    return RwAddClumpPolygon(clump, count, indices);
}

int32_t RwGetClumpVertexCount(const Clump* clump) {
    return null_check(clump) ? RwGetUserVertexCount(clump->vertices) : -1;
}

int32_t RwGetClumpPolygonCount(const Clump* clump) { return null_check(clump) ? clump->polygon_count : -1; }

// A clump without user vertices reports zero for both corners.
Clump* RwGetClumpLocalBounds(const Clump* clump, RwV3d* min, RwV3d* max) {
    if (!null_check(clump) || !null_check(min) || !null_check(max)) return nullptr;
    if (RwGetUserVertexCount(clump->vertices) == 0) {
        *min = *max = {0, 0, 0};
        return const_cast<Clump*>(clump);
    }
    // Corner 6 holds every minimum, corner 1 every maximum.
    *min = clump->vertices->vertices[6].position;
    *max = clump->vertices->vertices[1].position;
    return const_cast<Clump*>(clump);
}

// The eight box corners are transformed by the synced world matrix and reduced per axis, giving
// the axis-aligned box of the transformed box. A clump without vertices reports its position for
// both corners.
Clump* RwGetClumpWorldBounds(Clump* clump, RwV3d* min, RwV3d* max) {
    if (!null_check(clump) || !null_check(min) || !null_check(max)) return nullptr;
    RwSyncClumpWorldMatrix(clump);
    if (RwGetUserVertexCount(clump->vertices) == 0) {
        RwGetClumpPosition(clump, min);
        *max = *min;
        return clump;
    }
    *min = {FLT_MAX, FLT_MAX, FLT_MAX};
    *max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < kRwBoxCorners; i++) {
        RwV3d p = clump->vertices->vertices[i].position;
        RwTransformPoint(&p, &clump->world);
        for (int k = 0; k < 3; k++) {
            (&min->x)[k] = std::fmin((&min->x)[k], (&p.x)[k]);
            (&max->x)[k] = std::fmax((&max->x)[k], (&p.x)[k]);
        }
    }
    return clump;
}

// Source vertices are taken through the source's world matrix and then stored as the target's
// local coordinates. On a failure after copy_vertices, the vertices and polygons already added
// stay in the target.
Clump* RwMergeClumpGeometry(Clump* target, Clump* source) {
    if (!null_check(target) || !null_check(source)) return nullptr;
    // The source's tables would be read while they grow.
    if (target == source) {
        RwSetLastError(11);
        return nullptr;
    }
    RwSyncClumpWorldMatrix(source);
    int32_t first = copy_vertices(target, source, &source->world, false);
    if (first == 0) return nullptr;
    if (!copy_polygons(target, source, first)) return nullptr;
    if (!RwPrepareClumpPlaneTree(target)) return nullptr;
    return target;
}

Clump* RwMergeEditableClumpGeometry(Clump* target, Clump* source) {
    if (!null_check(target) || !null_check(source)) return nullptr;
    if (!(target->hints & kRwHintEditable) && !RwAddClumpHints(target, kRwHintEditable)) return nullptr;
    return RwMergeClumpGeometry(target, source);
}

Clump* RwSetClumpTag(Clump* clump, int32_t tag) {
    if (!null_check(clump)) return nullptr;
    clump->tag = tag;
    return clump;
}

int32_t RwGetClumpTag(const Clump* clump) { return null_check(clump) ? clump->tag : -1; }

Clump* RwSetClumpUserData(Clump* clump, void* data) {
    if (!null_check(clump)) return nullptr;
    clump->user_data = data;
    return clump;
}

void* RwGetClumpUserData(const Clump* clump) { return null_check(clump) ? clump->user_data : nullptr; }

// The user value is a separate integer alongside user_data.
Clump* RwSetClumpUserValue(Clump* clump, int32_t value) {
    if (!null_check(clump)) return nullptr;
    clump->user_value = value;
    return clump;
}

int32_t RwGetClumpUserValue(const Clump* clump) { return null_check(clump) ? clump->user_value : 0; }

// Only on and off are accepted; anything else sets error 46.
Clump* RwSetClumpState(Clump* clump, int32_t state) {
    if (!null_check(clump)) return nullptr;
    if (state != kRwClumpOn && state != kRwClumpOff) {
        RwSetLastError(46);
        return nullptr;
    }
    if (clump->state != state) clump->state = state;
    return clump;
}

int32_t RwGetClumpState(const Clump* clump) { return null_check(clump) ? clump->state : 0; }

// A rate outside 0..1, or NaN, is ignored without an error. Otherwise the interval is int(1/rate)
// - 1. Examples: 0.25 gives 3, and the getter returns 1/(3+1) = 0.25; 1 gives 0; 0.3 gives 3 - 1 =
// 2, read back as 1/3.
Clump* RwSetClumpRelightRate(Clump* clump, float rate) {
    if (!null_check(clump)) return nullptr;
    if (!(rate >= 0.0f && rate <= 1.0f)) return clump;
    if (rate == 0.0f) {
        clump->relight_interval = kRwNeverRelight;
        return clump;
    }
    // A tiny rate would overflow the interval (or make it infinite): the
    // longest interval short of "never" stands in.
    float inverse = 1.0f / rate;
    clump->relight_interval = inverse >= static_cast<float>(kRwNeverRelight)
                                  ? static_cast<uint16_t>(kRwNeverRelight - 1)
                                  : static_cast<uint16_t>(static_cast<int32_t>(inverse) - 1);
    return clump;
}

float RwGetClumpRelightRate(const Clump* clump) {
    if (!null_check(clump)) return 0.0f;
    if (clump->relight_interval == kRwNeverRelight) return 0.0f;
    return 1.0f / static_cast<float>(clump->relight_interval + 1);
}

namespace {

// Skips the work only when the clump has a single kind and the value is unchanged. The stored
// value is updated even when the snapshot fails and null is returned.
template <typename SetPolygon>
Clump* set_sampling(Clump* clump, int32_t value, int32_t* stored, SetPolygon set_polygon) {
    if (clump->single_kind && *stored == value) return clump;
    clump->light_stamp = 0;
    clump->kinds_changed = 1;
    *stored = value;
    int32_t count = 0;
    Polygon** snapshot = RwSnapshotClumpPolygons(clump, &count);
    if (!snapshot) return count == 0 ? clump : nullptr;
    for (int32_t i = 0; i < count; i++) set_polygon(snapshot[i], value);
    std::free(snapshot);
    return clump;
}

}  // namespace

// Light sampling accepts only facet or vertex-lit (else error 29); geometry sampling below accepts
// 1..4 (else error 27).
Clump* RwSetClumpLightSampling(Clump* clump, int32_t sampling) {
    if (!null_check(clump)) return nullptr;
    if (sampling != kRwFacet && sampling != kRwVertexLit) {
        RwSetLastError(29);
        return nullptr;
    }
    return set_sampling(clump, sampling, &clump->light_samplings, RwSetPolygonLightSampling);
}

Clump* RwSetClumpGeometrySampling(Clump* clump, int32_t sampling) {
    if (!null_check(clump)) return nullptr;
    if (sampling < 1 || sampling > 4) {
        RwSetLastError(27);
        return nullptr;
    }
    return set_sampling(clump, sampling, &clump->geometry_sampling, RwSetPolygonGeometrySampling);
}

int32_t RwGetClumpLightSampling(const Clump* clump) { return null_check(clump) ? clump->light_samplings : 0; }
int32_t RwGetClumpGeometrySampling(const Clump* clump) { return null_check(clump) ? clump->geometry_sampling : 0; }

// Hints above kRwHintBits set error 48. On a mode change the plane tree is freed before the hints
// are stored, and it is rebuilt only when entering mode 1. Example: hs on a clump with 1500 drawn
// polygons becomes hs|editable, which is mode 2 with no tree.
Clump* RwSetClumpHints(Clump* clump, uint32_t hints) {
    if (!null_check(clump)) return nullptr;
    if (hints > kRwHintBits) {
        RwSetLastError(48);
        return nullptr;
    }
    if ((hints ^ clump->hints) & kRwHintContainer) scene_container(clump, (hints & kRwHintContainer) != 0);
    // Very large clumps are not worth a plane tree.
    if (hint_mode(hints) == 1 && clump->drawn->count > kLargeHsClump) hints |= kRwHintEditable;
    int32_t old_mode = hint_mode(clump->hints);
    int32_t new_mode = hint_mode(hints);
    if (old_mode != new_mode) RwFreeClumpPlaneTree(clump);
    clump->hints = hints;
    // If building the tree fails, the new hints are already stored when null is returned.
    if (old_mode != new_mode && new_mode == 1 && !RwPrepareClumpPlaneTree(clump)) return nullptr;
    return clump;
}

// Add and remove validate and then pass through RwSetClumpHints, so the large-clump rule and the
// container notification apply to them too.
Clump* RwAddClumpHints(Clump* clump, uint32_t hints) {
    if (!null_check(clump)) return nullptr;
    if ((clump->hints | hints) > kRwHintBits) {
        RwSetLastError(48);
        return nullptr;
    }
    return RwSetClumpHints(clump, clump->hints | hints);
}

Clump* RwRemoveClumpHints(Clump* clump, uint32_t hints) {
    if (!null_check(clump)) return nullptr;
    if (hints > kRwHintBits) {
        RwSetLastError(48);
        return nullptr;
    }
    return RwSetClumpHints(clump, clump->hints & ~hints);
}

uint32_t RwGetClumpHints(const Clump* clump) { return null_check(clump) ? clump->hints : 0; }
int32_t RwGetClumpHintMode(const Clump* clump) { return null_check(clump) ? hint_mode(clump->hints) : 0; }

int32_t RwSetDefaultClumpHints(uint32_t hints) {
    if (hints > kRwHintBits) {
        RwSetLastError(48);
        return 0;
    }
    g_default_hints = hints;
    return 1;
}

uint32_t RwGetDefaultClumpHints() { return g_default_hints; }

// Only the mode bits come from the source, and the target keeps its container bit. lock is copied,
// and the plane tree is prepared even when the modes already match.
Clump* RwCopyClumpHintMode(const Clump* source, Clump* target) {
    if (!null_check(source) || !null_check(target)) return nullptr;
    if (hint_mode(source->hints) != hint_mode(target->hints)) {
        RwFreeClumpPlaneTree(target);
        target->hints = (target->hints & kRwHintContainer) | (source->hints & (kRwHintHs | kRwHintEditable));
    }
    target->lock = source->lock;
    return RwPrepareClumpPlaneTree(target) ? target : nullptr;
}

// The clump is flagged and noted as moved even when the alignment is then rejected with error 50.
Clump* RwSetClumpAxisAlignment(Clump* clump, int32_t alignment) {
    if (!null_check(clump)) return nullptr;
    clump->modelling.changed = 1;
    note_moved(clump);
    if (alignment < kRwAlignNone || alignment > kRwAlignXyz) {
        RwSetLastError(50);
        return nullptr;
    }
    clump->axis_alignment = alignment;
    return clump;
}

int32_t RwGetClumpAxisAlignment(const Clump* clump) { return null_check(clump) ? clump->axis_alignment : 0; }

// An empty clump gives null with count 0. Failures give null with count -1. Unsplit entered
// polygons are taken directly; a split polygon is entered once, through its piece with no
// next_piece. A total that differs from polygon_count sets error 96. The caller frees the array
// with std::free.
Polygon** RwSnapshotClumpPolygons(const Clump* clump, int32_t* count) {
    *count = 0;
    if (!null_check(clump)) {
        *count = -1;
        return nullptr;
    }
    if (clump->polygon_count == 0 && clump->drawn->count == 0) return nullptr;
    auto* snapshot = static_cast<Polygon**>(std::malloc(static_cast<size_t>(clump->drawn->count + 1) * sizeof(Polygon*)));
    if (!snapshot) {
        RwSetLastError(3);
        *count = -1;
        return nullptr;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < clump->drawn->count; i++) {
        auto* p = static_cast<Polygon*>(clump->drawn->items[i]);
        if (RwIsPolygonEntered(p)) snapshot[n++] = p;
        else if (!p->next_piece && p->split_source) snapshot[n++] = p->split_source;
    }
    if (n != clump->polygon_count) {
        std::free(snapshot);
        RwSetLastError(96);
        *count = -1;
        return nullptr;
    }
    *count = n;
    return snapshot;
}

// The four variants differ only in the extra argument the callback receives.
Clump* RwForAllClumpPolygons(Clump* clump, RwPolygonCallback callback) {
    return for_all_polygons(clump, callback != nullptr, [&](Polygon* p) { callback(p); });
}
Clump* RwForAllClumpPolygonsWithInt(Clump* clump, RwPolygonCallbackInt callback, int32_t value) {
    return for_all_polygons(clump, callback != nullptr, [&](Polygon* p) { callback(p, value); });
}
Clump* RwForAllClumpPolygonsWithFloat(Clump* clump, RwPolygonCallbackFloat callback, float value) {
    return for_all_polygons(clump, callback != nullptr, [&](Polygon* p) { callback(p, value); });
}
Clump* RwForAllClumpPolygonsWithPointer(Clump* clump, RwPolygonCallbackPointer callback, void* value) {
    return for_all_polygons(clump, callback != nullptr, [&](Polygon* p) { callback(p, value); });
}

Clump* RwForAllClumpsInHierarchy(Clump* clump, RwClumpCallback callback) {
    return for_all_in_hierarchy(clump, callback != nullptr, [&](Clump* c) { callback(c); });
}
Clump* RwForAllClumpsInHierarchyWithInt(Clump* clump, RwClumpCallbackInt callback, int32_t value) {
    return for_all_in_hierarchy(clump, callback != nullptr, [&](Clump* c) { callback(c, value); });
}
Clump* RwForAllClumpsInHierarchyWithFloat(Clump* clump, RwClumpCallbackFloat callback, float value) {
    return for_all_in_hierarchy(clump, callback != nullptr, [&](Clump* c) { callback(c, value); });
}
Clump* RwForAllClumpsInHierarchyWithPointer(Clump* clump, RwClumpCallbackPointer callback, void* value) {
    return for_all_in_hierarchy(clump, callback != nullptr, [&](Clump* c) { callback(c, value); });
}

// Pre-order and exact match on the full tag; it does not go through the error-holding protocol.
Clump* RwFindClumpByTag(Clump* clump, int32_t tag) {
    if (!null_check(clump)) return nullptr;
    if (clump->tag == tag) return clump;
    for (Clump* child = clump->first_child; child; child = child->next_sibling)
        if (Clump* found = RwFindClumpByTag(child, tag)) return found;
    return nullptr;
}

// Only the low 16 bits are compared, and the last match in snapshot order is returned. A clump
// without polygons gives null without an error.
Polygon* RwFindClumpPolygonByTag(Clump* clump, int32_t tag) {
    if (!null_check(clump)) return nullptr;
    int32_t count = 0;
    Polygon** snapshot = RwSnapshotClumpPolygons(clump, &count);
    if (!snapshot) return nullptr;
    Polygon* found = nullptr;
    for (int32_t i = 0; i < count; i++)
        if ((snapshot[i]->tag & 0xFFFF) == (tag & 0xFFFF)) found = snapshot[i];
    std::free(snapshot);
    return found;
}

// Predicates return non-zero for a match.
Clump* RwFindClumpInHierarchy(Clump* clump, RwClumpPredicate predicate) {
    return find_in_hierarchy(clump, predicate != nullptr, [&](Clump* c) { return predicate(c) != 0; });
}
Clump* RwFindClumpInHierarchyWithInt(Clump* clump, RwClumpPredicateInt predicate, int32_t value) {
    return find_in_hierarchy(clump, predicate != nullptr, [&](Clump* c) { return predicate(c, value) != 0; });
}
Clump* RwFindClumpInHierarchyWithFloat(Clump* clump, RwClumpPredicateFloat predicate, float value) {
    return find_in_hierarchy(clump, predicate != nullptr, [&](Clump* c) { return predicate(c, value) != 0; });
}

// Remembers the highest changed clump on the path to the root. Example: root unchanged, parent
// changed, clump unchanged gives top = parent, so the parent's whole subtree is rebuilt. When
// nothing on the path changed, nothing is done.
void RwSyncClumpWorldMatrix(Clump* clump) {
    Clump* top = nullptr;
    for (Clump* c = clump; c; c = c->parent)
        if (is_changed(c)) top = c;
    if (top) RwUpdateClumpWorldMatrices(top);
}

// Unconditionally rebuilds this clump and its whole subtree, parent before children. Changed flags
// are cleared only after the children are rebuilt, and cached transforms and lighting stamps are
// dropped.
void RwUpdateClumpWorldMatrices(Clump* clump) {
    forget_moved(clump);
    compute_world(clump);
    scene_moved(clump);
    clump->transformed_for = nullptr;
    clump->light_stamp = 0;
    for (Clump* child = clump->first_child; child; child = child->next_sibling) RwUpdateClumpWorldMatrices(child);
    clump->modelling.changed = 0;
    clump->joint.changed = 0;
}

// Descends through unchanged clumps, and the first changed clump on each branch rebuilds its
// subtree. Ancestors of the starting clump are not checked.
void RwSyncClumpHierarchy(Clump* clump) {
    if (is_changed(clump)) {
        RwUpdateClumpWorldMatrices(clump);
        return;
    }
    for (Clump* child = clump->first_child; child; child = child->next_sibling) RwSyncClumpHierarchy(child);
}

// Vertex indices are 1-based over user vertices; out of range sets error 25 with the index.
Vertex* RwGetClumpVertex(Clump* clump, int32_t index) {
    if (!null_check(clump)) return nullptr;
    if (index < 1 || index > RwGetUserVertexCount(clump->vertices)) {
        RwSetLastError(25, index);
        return nullptr;
    }
    return RwGetVertexRecord(clump->vertices, index);
}

// Indices are 1-based into `drawn`. The call is refused with error 76 while any polygon is split,
// since `drawn` then also holds pieces.
Polygon* RwGetClumpPolygon(Clump* clump, int32_t index) {
    if (!null_check(clump)) return nullptr;
    if (clump->split->count > 0) {
        RwSetLastError(76);
        return nullptr;
    }
    if (index < 1 || index > clump->drawn->count) {
        RwSetLastError(75, index);
        return nullptr;
    }
    return static_cast<Polygon*>(clump->drawn->items[index - 1]);
}

Clump* RwSetClumpRenderCallback(Clump* clump, RwClumpRenderCallback callback) {
    if (!null_check(clump)) return nullptr;
    clump->render_callback = callback;
    return clump;
}

RwClumpRenderCallback RwGetClumpRenderCallback(const Clump* clump) {
    return null_check(clump) ? clump->render_callback : nullptr;
}

// The box is emptied and then grown by exactly the two given points; the vertices are not
// consulted.
Clump* RwSetClumpLocalBounds(Clump* clump, const RwV3d* min, const RwV3d* max) {
    if (!null_check(clump) || !null_check(min) || !null_check(max)) return nullptr;
    empty_box(clump->vertices);
    RwGrowVertexTableBox(clump->vertices, min);
    RwGrowVertexTableBox(clump->vertices, max);
    return clump;
}

// indices holds 0-based positions into `drawn`, one for each drawn polygon; duplicates are not
// checked. The caller owns the result until it passes it to RwSetClumpPolygonOrder or
// RwDestroyClumpPolygonOrder.
PointerArray* RwCreateClumpPolygonOrder(Clump* clump, const int32_t* indices) {
    if (!null_check(clump) || !null_check(indices)) return nullptr;
    int32_t count = clump->drawn->count;
    for (int32_t i = 0; i < count; i++)
        if (indices[i] < 0 || indices[i] >= count) {
            RwSetLastError(75, indices[i]);
            return nullptr;
        }
    PointerArray* order = RwCreatePointerArray(count);
    if (!order) return nullptr;
    for (int32_t i = 0; i < count; i++) order->items[i] = clump->drawn->items[indices[i]];
    order->count = count;
    return order;
}

// Swaps arrays and returns the former one, which the caller then owns. Only the count and the
// first item's clump are checked, and a mismatch returns null without an error.
PointerArray* RwSetClumpPolygonOrder(Clump* clump, PointerArray* array) {
    if (!null_check(clump) || !null_check(array)) return nullptr;
    if (array->count != clump->drawn->count) return nullptr;
    if (array->count > 0 && static_cast<Polygon*>(array->items[0])->clump != clump) return nullptr;
    PointerArray* former = clump->drawn;
    clump->drawn = array;
    return former;
}

void RwDestroyClumpPolygonOrder(PointerArray* array) { RwDestroyPointerArray(array); }

// modelling × joint is post-concatenated onto each child's modelling before the clump's matrices
// are reset. The vertices are then centred and scaled so the largest extent is 1. Example: bounds
// (0,0,0)..(4,2,2) translate by (-2,-1,-1) and scale by 0.25, giving
// (-0.5,-0.25,-0.25)..(0.5,0.25,0.25).
Clump* RwNormaliseClumpGeometry(Clump* clump) {
    if (!null_check(clump)) return nullptr;
    Matrix placement;
    RwMultiplyMatrix(&clump->modelling, &clump->joint, &placement);
    for (Clump* child = clump->first_child; child; child = child->next_sibling) {
        RwCombineMatrix(&child->modelling, &placement, kRwPostConcat);
        note_moved(child);
    }
    RwV3d min, max;
    RwGetClumpLocalBounds(clump, &min, &max);
    float largest = std::fmax(max.x - min.x, std::fmax(max.y - min.y, max.z - min.z));
    // An empty or flat clump has largest 0, so the scale stays 1.
    float scale = largest > 0.0f ? 1.0f / largest : 1.0f;
    Matrix fit;
    RwCombineTranslation(&fit, -(min.x + max.x) * 0.5f, -(min.y + max.y) * 0.5f, -(min.z + max.z) * 0.5f, kRwReplace);
    RwCombineScaling(&fit, scale, scale, scale, kRwPostConcat);
    RwTransformClumpVertices(clump, &fit);
    RwMakeIdentityMatrix(&clump->modelling);
    RwMakeIdentityMatrix(&clump->joint);
    note_moved(clump);
    return clump;
}

// The box is rebuilt from the transformed vertices; a table without user vertices keeps the
// emptied box.
Clump* RwTransformClumpVertices(Clump* clump, const Matrix* matrix) {
    if (!null_check(clump) || !null_check(matrix)) return nullptr;
    VertexTable* table = clump->vertices;
    empty_box(table);
    for (int32_t s = kRwBoxCorners; s < table->used; s++) {
        RwTransformPoint(&table->vertices[s].position, matrix);
        RwGrowVertexTableBox(table, &table->vertices[s].position);
    }
    clump->transformed_for = nullptr;
    return clump;
}

// Clears the transform cache and marks the render kinds for recomputation, so the next render
// starts afresh.
void RwResetClumpRenderCache(Clump* clump) {
    clump->transformed_for = nullptr;
    clump->camera_change_count = 0;
    clump->kinds_changed = 1;
}
