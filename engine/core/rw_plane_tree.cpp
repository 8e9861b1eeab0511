/*
 * Builds a fixed drawing order for the polygons of a clump whose hint mode is 1. Each drawn
 * polygon gets a PlaneNode from the free list that the module open creates. place inserts the
 * nodes into a tree with before and after subtrees, plus chains of nodes that take neither side,
 * and marks nodes sorted where the plane tests conflict. An in-order walk then flattens the tree
 * into plane_order, and plane_runs records the lengths of consecutive equal sorted values, ending
 * with 0. The nodes then go back to the free list.
 */
#include "engine/core/rw_plane_tree.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// Null before the module opens and after it closes; no order can be prepared then.
FreeList* g_nodes = nullptr;

// Vertices within kRwPlaneTolerance of the plane count for neither side.
struct Sides {
    int32_t in_front = 0;
    int32_t behind = 0;
};

// Where the polygon's vertices lie against a node's plane.
Sides sides_of(const Polygon* polygon, const PlaneNode* plane) {
    Sides s;
    for (int i = 0; i < polygon->vertex_count; i++) {
        float d = RwDotProduct(&polygon->vertices[i]->position, &plane->normal) - plane->offset;
        if (d > kRwPlaneTolerance) s.in_front++;
        else if (d < -kRwPlaneTolerance) s.behind++;
    }
    return s;
}

// R against the chain that starts at node: -1 before it, 1 after it, 3
// into the chain.
int32_t place_against_chain(PlaneNode* node, PlaneNode* r) {
    float before_total = 0.0f;
    float after_total = 0.0f;
    bool any_before = false;
    bool any_after = false;
    for (PlaneNode* l = node; l; l = l->next) {
        // A result of 2, meaning each polygon straddles the other's plane, marks both nodes sorted
        // without voting. Results 0 and 3 do nothing.
        switch (RwComparePlaneNodes(l, r)) {
        case 1:
            any_after = true;
            after_total += l->weight;
            break;
        case -1:
            any_before = true;
            before_total += l->weight;
            break;
        case 2:
            l->sorted = 1;
            r->sorted = 1;
            break;
        default: break;
        }
    }
    if (!any_before && !any_after) return 3;
    // The lighter side cannot be honoured: its nodes and R are drawn sorted.
    int32_t result = before_total > after_total ? -1 : 1;
    int32_t losing = -result;
    if ((losing == 1 && any_after) || (losing == -1 && any_before)) {
        r->sorted = 1;
        for (PlaneNode* l = node; l; l = l->next)
            if (RwComparePlaneNodes(l, r) == losing) l->sorted = 1;
    }
    return result;
}

void place(PlaneNode* root, PlaneNode* r) {
    // At each level R is weighed against the whole chain. On 3 it joins the chain right after its
    // head; otherwise it descends to the chosen side, or is attached there if that side is empty.
    PlaneNode* node = root;
    for (;;) {
        int32_t result = place_against_chain(node, r);
        if (result == 3) {
            r->next = node->next;
            node->next = r;
            return;
        }
        PlaneNode** side = result == 1 ? &node->after : &node->before;
        if (!*side) {
            *side = r;
            return;
        }
        node = *side;
    }
}

// order and sorted point into caller arrays with room for every node. current starts at -1, so the
// first chain follows its own head.
struct Flattened {
    Polygon** order;
    int32_t* sorted;        // sorted value of each output polygon
    int32_t count = 0;
    int32_t current = -1;   // sorted value of the last output
};

void emit(Flattened& f, const PlaneNode* n) {
    f.order[f.count] = n->polygon;
    f.sorted[f.count++] = n->sorted;
    f.current = n->sorted;
}

// A chain: the nodes that continue the current run first, then the others.
void emit_chain(Flattened& f, const PlaneNode* head) {
    // Nodes that continue the current run come first, which keeps runs long. For example, after a
    // run of 0, a chain with sorted values 1, 0, 1 emits the 0 node and then both 1 nodes.
    int32_t run = f.current < 0 ? head->sorted : f.current;
    for (const PlaneNode* n = head; n; n = n->next)
        if (n->sorted == run) emit(f, n);
    for (const PlaneNode* n = head; n; n = n->next)
        if (n->sorted != run) emit(f, n);
}

// Null slots are skipped, so this also works after an allocation that stopped part-way.
void free_nodes(PlaneNode** nodes, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        if (nodes[i]) RwReturnToFreeList(g_nodes, nodes[i]);
}

}  // namespace

int32_t RwOpenPlaneTreeModule() {
    g_nodes = RwCreateFreeList("planelist", sizeof(PlaneNode));
    if (!g_nodes) {
        RwSetLastError(3, sizeof(PlaneNode));
        return 0;
    }
    return 1;
}

int32_t RwClosePlaneTreeModule() {
    RwDestroyFreeList(g_nodes);
    g_nodes = nullptr;
    return 1;
}

// r holds right's vertices against left's plane, and l holds left's against right's. The result is
// 0 for the same polygon, and 3 when both lie behind, or both in front of, each other's plane
// (coplanar included). It is -1 when right lies wholly behind left. It is 1 when right lies wholly
// in front, or when left has nothing in front of right. Otherwise it is 2 if both straddle and -1
// if not.
int32_t RwComparePlaneNodes(const PlaneNode* left, const PlaneNode* right) {
    if (left->polygon == right->polygon) return 0;
    Sides r = sides_of(right->polygon, left);
    Sides l = sides_of(left->polygon, right);
    if (r.in_front == 0 && l.in_front == 0) return 3;
    if (r.behind == 0 && l.behind == 0) return 3;
    if (r.in_front == 0) return -1;
    if (r.behind == 0 || l.in_front == 0) return 1;
    if (l.behind > 0) return 2;
    return -1;
}

// Freeing null does nothing, so this also works on a clump that never had an order.
void RwDiscardClumpPlaneOrder(Clump* clump) {
    std::free(clump->plane_runs);
    std::free(clump->plane_order);
    clump->plane_runs = nullptr;
    clump->plane_order = nullptr;
    clump->plane_first_run = 0;
}

void RwFreeClumpPlaneTree(Clump* clump) {
    if (clump && RwGetClumpHintMode(clump) == 1) RwDiscardClumpPlaneOrder(clump);
}

int32_t RwPrepareClumpPlaneTree(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        return 0;
    }
    // A locked clump, or one with another hint mode, keeps what it has and reports success.
    // Otherwise the old order is dropped first, so an empty clump ends up with none.
    if (clump->lock > 0 || RwGetClumpHintMode(clump) != 1) return 1;
    RwDiscardClumpPlaneOrder(clump);
    int32_t count = clump->drawn->count;
    if (count == 0) return 1;
    // calloc zeroes the slots so that a failure frees only the nodes already taken. runs has one
    // extra entry for the terminating 0.
    auto** nodes = static_cast<PlaneNode**>(std::calloc(static_cast<size_t>(count), sizeof(PlaneNode*)));
    auto** stack = static_cast<PlaneNode**>(std::malloc(static_cast<size_t>(count) * sizeof(PlaneNode*)));
    auto** order = static_cast<Polygon**>(std::malloc(static_cast<size_t>(count) * sizeof(Polygon*)));
    auto* runs = static_cast<int32_t*>(std::malloc(static_cast<size_t>(count + 1) * sizeof(int32_t)));
    bool ok = nodes && stack && order && runs;
    for (int32_t i = 0; ok && i < count; i++) {
        // With no open module there is no free list, which fails like an exhausted one, with error
        // 3.
        auto* n = static_cast<PlaneNode*>(g_nodes ? RwAllocFromFreeList(g_nodes) : nullptr);
        if (!n) {
            ok = false;
            break;
        }
        nodes[i] = n;
        *n = PlaneNode{};
        n->polygon = static_cast<Polygon*>(clump->drawn->items[i]);
        RwV3d centre;
        // place_against_chain sums this weight. offset puts the plane in the form dot(p, normal) =
        // offset that sides_of uses.
        n->weight = RwComputePolygonCentreAndNormal(n->polygon, &centre, &n->normal);
        n->offset = RwDotProduct(&centre, &n->normal);
    }
    if (!ok) {
        RwSetLastError(3);
        if (nodes) free_nodes(nodes, count);
        std::free(nodes);
        std::free(stack);
        std::free(order);
        std::free(runs);
        return 0;
    }
    // The first drawn polygon is the root and the rest are placed in drawn order, so the tree
    // depends on that order.
    for (int32_t i = 1; i < count; i++) place(nodes[0], nodes[i]);

    // In order: before subtree, the chain, after subtree. The runs array
    // holds the sorted values until the run lengths replace them.
    Flattened f{order, runs};
    // Each node is pushed once, so a stack of count entries is enough.
    int32_t depth = 0;
    PlaneNode* n = nodes[0];
    while (n || depth > 0) {
        while (n) {
            stack[depth++] = n;
            n = n->before;
        }
        n = stack[--depth];
        emit_chain(f, n);
        n = n->after;
    }
    // Read before the run lengths overwrite the sorted values.
    int32_t first_run = runs[0];
    int32_t run_count = 0;
    // run_count never passes i, so each in-place write lands on an entry already read. For
    // example, values 0, 0, 1, 1, 1, 0 become 2, 3, 1 and then 0, with first run 0.
    for (int32_t i = 0; i < count;) {
        int32_t k = i;
        while (k < count && runs[k] == runs[i]) k++;
        runs[run_count++] = k - i;
        i = k;
    }
    runs[run_count] = 0;
    // Only order and runs outlive the call; the clump keeps them until RwDiscardClumpPlaneOrder
    // frees them.
    free_nodes(nodes, count);
    std::free(nodes);
    std::free(stack);
    clump->plane_first_run = first_run;
    clump->plane_order = order;
    clump->plane_runs = runs;
    return 1;
}

// *f is the current draw function. If it is the by-kind dispatcher, g gets the sorted dispatcher;
// if it is common_kind's renderer, g gets that kind's sorted renderer. In any other case,
// including common_kind outside 0 to 63, both are set to the dispatcher pair.
void RwChoosePlaneOrderOperations(RwPlaneDrawFn* f, RwPlaneDrawFn* g, int32_t common_kind, RwPlaneDrawFn by_kind,
                                  RwPlaneDrawFn sorted_by_kind, RwPlaneDrawFn const* renderers,
                                  RwPlaneDrawFn const* sorted_renderers) {
    if (*f == by_kind) {
        *g = sorted_by_kind;
        return;
    }
    if (common_kind >= 0 && common_kind < 64 && *f == renderers[common_kind]) {
        *g = sorted_renderers[common_kind];
        return;
    }
    *f = by_kind;
    *g = sorted_by_kind;
}
