/*
 * Links polygons into a clump's lists and their vertices, and cuts any polygon the device cannot
 * draw into triangles by ear clipping. analyse copies the polygon's vertices into a ring of
 * SplitNodes held in one scratch array shared by every call. node_data gives each node its
 * convexity, its ear quality and two edge planes, and best_ear uses these to pick where
 * RwSplitPolygon clips next. link puts a cut polygon on the clump's split list and its triangles
 * on the drawn list, or puts an uncut polygon straight on drawn; RwUnlinkClumpPolygon undoes
 * either. Because the scratch ring is reused, nodes from one analyse stay valid only until the
 * next.
 */
#include "engine/core/rw_split.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// Grows but never shrinks between splits, so a large polygon keeps its capacity for later cuts
// until RwFreeSplitScratch.
SplitNode* g_scratch = nullptr;
int32_t g_scratch_size = 0;

bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

// Keeps the old block when realloc fails, so the previous ring and its size stay usable and only
// error 3, with the byte count, is set.
bool scratch(int32_t n) {
    if (n <= g_scratch_size) return true;
    auto* grown = static_cast<SplitNode*>(std::realloc(g_scratch, static_cast<size_t>(n) * sizeof(SplitNode)));
    if (!grown) {
        RwSetLastError(3, static_cast<size_t>(n) * sizeof(SplitNode));
        return false;
    }
    g_scratch = grown;
    g_scratch_size = n;
    return true;
}

// The outline being cut: a ring of nodes and what is known of its plane.
struct Outline {
    // Any node still in the ring; drop moves it forward when the start node itself is removed.
    SplitNode* start;
    int32_t count;
    RwV3d normal;
    // False once any vertex lies farther than kRwPlanarTolerance from the plane through the
    // centre; edges are then flattened onto that plane.
    bool planar;
};

float length_of(const RwV3d& v) { return std::sqrt(RwDotProduct(&v, &v)); }

// a - b, kept in the polygon's plane when the polygon is not planar.
RwV3d edge(const Outline& o, const SplitNode* a, const SplitNode* b) {
    RwV3d e;
    RwSubtractVectors(&a->vertex->position, &b->vertex->position, &e);
    // Subtracts the edge's component along the normal, so the sines computed later measure turns
    // within the plane and not out of it.
    if (!o.planar) RwAddScaledVector(&e, &o.normal, -RwDotProduct(&e, &o.normal), &e);
    return e;
}

// Unlinks the node from its neighbours but leaves the node's own pointers as they were; the
// scratch slot is simply no longer reached.
void drop(Outline& o, SplitNode* n) {
    n->previous->next = n->next;
    n->next->previous = n->previous;
    if (o.start == n) o.start = n->next;
    o.count--;
}

// e = a - (a's next); coincident next vertices leave the ring.
RwV3d edge_to_next(Outline& o, SplitNode* a) {
    RwV3d e = edge(o, a, a->next);
    // Stops at a ring of one node so that a polygon whose vertices all coincide cannot empty the
    // ring.
    while (length_of(e) == 0.0f && a->next != a && o.count > 1) {
        drop(o, a->next);
        e = edge(o, a, a->next);
    }
    RwNormaliseVectorInPlace(&e);
    return e;
}

float plane_value(const RwV3d& normal, float offset, const RwV3d& p) { return RwDotProduct(&normal, &p) + offset; }

// With b = a->next and d = b->next, the first plane runs through b and d and reads 1 at a; the
// second plane runs through a and b and reads 1 at d. The rescaling is applied only when the value
// at the far vertex is positive.
void node_data(Outline& o, SplitNode* a) {
    RwV3d e1 = edge_to_next(o, a);
    SplitNode* b = a->next;
    RwV3d e2 = edge_to_next(o, b);
    SplitNode* d = b->next;
    RwV3d e3 = edge(o, d, a);
    RwNormaliseVectorInPlace(&e3);
    const RwV3d& pa = a->vertex->position;
    const RwV3d& pb = b->vertex->position;
    const RwV3d& pd = d->vertex->position;

    RwComputeCrossProduct(&e2, &o.normal, &a->first_normal);
    a->first_offset = -RwDotProduct(&a->first_normal, &pb);
    // e1 and e2 are unit edges that lie in the plane, so this dot product is the sine of the turn
    // at b. It is positive for a convex corner and negative for a reflex one.
    a->convexity = RwDotProduct(&e1, &a->first_normal);
    if (float at_a = plane_value(a->first_normal, a->first_offset, pa); at_a > 0.0f) {
        RwScaleVector(&a->first_normal, 1.0f / at_a, &a->first_normal);
        a->first_offset /= at_a;
    }

    RwComputeCrossProduct(&e1, &o.normal, &a->second_normal);
    a->second_offset = -RwDotProduct(&a->second_normal, &pb);
    // The sine of the ear's angle at a. third below is the sine at d, and quality keeps the
    // smallest of the three angles, so a thin ear scores low.
    float u = RwDotProduct(&e3, &a->second_normal);
    if (float at_d = plane_value(a->second_normal, a->second_offset, pd); at_d > 0.0f) {
        RwScaleVector(&a->second_normal, 1.0f / at_d, &a->second_normal);
        a->second_offset /= at_d;
    }

    RwV3d cross;
    RwComputeCrossProduct(&e2, &e3, &cross);
    float third = RwDotProduct(&cross, &o.normal);
    a->quality = std::fmin(a->convexity, std::fmin(u, third));
}

// Reads the two plane values as coordinates in the ear triangle. At the triangle's centroid both
// are 1/3 and their sum is 2/3, so the point counts as inside. Points on an edge count as inside
// too.
bool inside(const SplitNode* ear, const RwV3d& p) {
    float a = plane_value(ear->first_normal, ear->first_offset, p);
    float b = plane_value(ear->second_normal, ear->second_offset, p);
    return a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f && a + b >= 0.0f && a + b <= 1.0f;
}

// The best-shaped ear whose triangle holds no other vertex of the ring.
SplitNode* best_ear(SplitNode* from) {
    SplitNode* best = nullptr;
    float best_quality = -FLT_MAX;
    SplitNode* p = from;
    do {
        // A negative convexity means the corner at p->next is reflex, so clipping it would cut
        // outside the outline.
        if (p->convexity >= 0.0f && p->quality > best_quality) {
            bool empty = true;
            // Walks from d to the node two before p and tests the vertex after q. q->convexity is
            // the turn at that vertex, so only reflex or flat vertices are tested. A convex vertex
            // cannot lie inside a convex ear.
            for (SplitNode* q = p->next->next; q->next != p && empty; q = q->next)
                if (q->convexity <= kRwPlanarTolerance && inside(p, q->next->vertex->position)) empty = false;
            if (empty) {
                best = p;
                best_quality = p->quality;
            }
        }
        p = p->next;
    } while (p != from);
    return best;
}

struct Shape {
    bool planar;
    bool convex;
};

// Builds the ring over the polygon's vertices and computes every node's
// data once.
bool analyse(const Polygon* polygon, Outline& o, Shape& shape) {
    // Each call rebuilds the ring in the shared scratch array, so nodes left over from an earlier
    // call are overwritten.
    int32_t n = polygon->vertex_count;
    if (!scratch(n)) return false;
    for (int32_t i = 0; i < n; i++) {
        g_scratch[i].vertex = polygon->vertices[i];
        g_scratch[i].next = &g_scratch[(i + 1) % n];
        g_scratch[i].previous = &g_scratch[(i + n - 1) % n];
    }
    o = Outline{g_scratch, n, polygon->normal, true};
    for (int32_t i = 0; i < n; i++) {
        RwV3d d;
        RwSubtractVectors(&polygon->vertices[i]->position, &polygon->centre, &d);
        if (std::fabs(RwDotProduct(&d, &polygon->normal)) > kRwPlanarTolerance) o.planar = false;
    }
    shape.planar = o.planar;
    shape.convex = true;
    SplitNode* a = o.start;
    int32_t visited = 0;
    // node_data can drop coincident neighbours and shrink o.count while this loop runs. The
    // counter stops it after every remaining node has been visited, and the start check covers a
    // ring that shrank past its start.
    do {
        node_data(o, a);
        if (a->convexity < kRwConvexTolerance) shape.convex = false;
        a = a->next;
    } while (++visited < o.count && a != o.start);
    return true;
}

bool needs_split(const Polygon* polygon, const Shape& shape) {
    // A polygon is left whole only if it fits the device's vertex limit and is both planar and
    // convex.
    return !(polygon->vertex_count <= g_rw_engine->device.maxPolygonVertices && shape.planar && shape.convex);
}

void free_pieces(Polygon* polygon) {
    Polygon* piece = polygon->next_piece;
    polygon->next_piece = nullptr;
    while (piece) {
        Polygon* next = piece->next_piece;
        RwFreePolygon(piece);
        piece = next;
    }
}

// When one vertex refuses the polygon, the vertices already linked are unlinked again, so the
// polygon never ends up half linked.
bool link_vertices(Polygon* polygon) {
    for (int i = 0; i < polygon->vertex_count; i++) {
        if (RwAddVertexPolygon(polygon->vertices[i], polygon)) continue;
        for (int k = 0; k < i; k++) RwRemoveVertexPolygon(polygon->vertices[k], polygon);
        return false;
    }
    return true;
}

bool linked_to_vertices(const Polygon* polygon) {
    // Checks only the first vertex's list; link_vertices adds the polygon to all its vertices or
    // to none.
    const Vertex* v = polygon->vertices[0];
    for (uint16_t i = 0; i < v->polygon_count; i++)
        if (v->polygons[i] == polygon) return true;
    return false;
}

bool append(PointerArray** array, void* item) {
    // Keeps the old array pointer when the append fails.
    PointerArray* grown = RwAppendToPointerArray(*array, item);
    if (!grown) return false;
    *array = grown;
    return true;
}

// Steps 2 to 6 of linking, with the polygon's clump already set.
bool link(Clump* clump, Polygon* polygon) {
    // While the clump is being built, polygons are neither linked to their vertices nor cut;
    // RwFinishClumpPolygons does both later.
    bool building = g_rw_engine->building != 0;
    if (!building && !link_vertices(polygon)) {
        polygon->clump = nullptr;
        return false;
    }
    clump->polygon_count++;
    // A newcomer may bring another render kind and wants light.
    if (polygon->material && polygon->material->render_kind != static_cast<uint32_t>(clump->common_render_kind))
        clump->kinds_changed = 1;
    clump->light_stamp = 0;
    bool ok = building || RwSplitPolygon(polygon) != nullptr;
    // A cut polygon goes on the split list and only its pieces are drawn. Each piece takes a
    // reference to the polygon's material and releases its own, so the triangles render like their
    // polygon.
    if (ok && polygon->next_piece) {
        ok = append(&clump->split, polygon);
        for (Polygon* piece = polygon->next_piece; ok && piece; piece = piece->next_piece) {
            if (piece->material != polygon->material) {
                RwAddMaterialReference(polygon->material);
                if (piece->material) RwReleaseMaterial(piece->material);
                piece->material = polygon->material;
            }
            piece->clump = clump;
            ok = append(&clump->drawn, piece);
        }
    } else if (ok) {
        ok = append(&clump->drawn, polygon);
    }
    // Undoes the partial link, including the count and any list entries already made.
    if (!ok) RwUnlinkClumpPolygon(polygon);
    return ok;
}

}  // namespace

void RwFreeSplitScratch() {
    std::free(g_scratch);
    g_scratch = nullptr;
    g_scratch_size = 0;
}

int32_t RwLinkPolygonToClump(Clump* clump, Polygon* polygon) {
    if (!null_check(clump) || !null_check(polygon)) return 0;
    // Marks the polygon as its own source; pieces instead point at the polygon they were cut from.
    polygon->split_source = polygon;
    polygon->clump = clump;
    return link(clump, polygon) ? 1 : 0;
}

void RwUnlinkClumpPolygon(Polygon* polygon) {
    Clump* clump = polygon ? polygon->clump : nullptr;
    if (!clump) return;
    // While the clump is being destroyed, its lists and vertex links are left alone and only the
    // pieces are released.
    bool keep_lists = !clump->destroying;
    if (keep_lists) {
        // Only a polygon that was cut sits on the split list, which is why the next_piece check
        // decides the removal.
        if (RwIsPolygonEntered(polygon) && polygon->next_piece) RwRemoveFromPointerArrayInOrder(clump->split, polygon);
        RwRemoveFromPointerArrayInOrder(clump->drawn, polygon);
    }
    if (RwIsPolygonEntered(polygon)) {
        for (Polygon* piece = polygon->next_piece; piece; piece = piece->next_piece) {
            if (keep_lists) RwRemoveFromPointerArrayInOrder(clump->drawn, piece);
            piece->clump = nullptr;
        }
        free_pieces(polygon);
        if (keep_lists)
            for (int i = 0; i < polygon->vertex_count; i++) RwRemoveVertexPolygon(polygon->vertices[i], polygon);
        clump->polygon_count--;
    } else if (Polygon* source = polygon->split_source) {
        // A piece taken out on its own leaves its polygon's chain.
        for (Polygon** link = &source->next_piece; *link; link = &(*link)->next_piece)
            if (*link == polygon) {
                *link = polygon->next_piece;
                break;
            }
        polygon->next_piece = nullptr;
    }
    polygon->clump = nullptr;
}

Polygon* RwRelinkClumpPolygon(Polygon* polygon) {
    // Needs the clump pointer already set, since that is the clump it links back into.
    if (!null_check(polygon) || !null_check(polygon->clump)) return nullptr;
    polygon->split_source = polygon;
    return link(polygon->clump, polygon) ? polygon : nullptr;
}

Clump* RwFinishClumpPolygons(Clump* clump) {
    if (!null_check(clump)) return nullptr;
    // Rebuilds the drawn list in the old order. link appends polygons that are newly linked at the
    // position they held before.
    PointerArray* old = clump->drawn;
    PointerArray* fresh = RwCreatePointerArray(old->capacity);
    if (!fresh) return nullptr;
    clump->drawn = fresh;
    bool ok = true;
    for (int32_t i = 0; i < old->count; i++) {
        auto* p = static_cast<Polygon*>(old->items[i]);
        // Pieces and polygons linked before building stay as they are.
        if (!RwIsPolygonEntered(p) || linked_to_vertices(p)) {
            if (!append(&clump->drawn, p)) ok = false;
            continue;
        }
        // link counts the polygon again, so it is taken off the count here first.
        clump->polygon_count--;
        if (!link(clump, p)) {
            // Unlinked by the failure: it goes with nothing else holding it.
            RwRemoveMaterialPolygon(p->material, p);
            RwFreePolygon(p);
            ok = false;
        }
    }
    RwDestroyPointerArray(old);
    VertexTable* table = clump->vertices;
    // Walks the used slots from the top down to kRwBoxCorners; the first kRwBoxCorners slots are
    // left untouched.
    for (int32_t s = table->used - 1; s >= kRwBoxCorners; s--) {
        Vertex* v = &table->vertices[s];
        v->flags &= static_cast<uint8_t>(~kRwVertexBuilding);
        RwRecomputeVertexNormal(v);
        RwRecomputeVertexSurface(v);
    }
    return ok ? clump : nullptr;
}

Polygon* RwSplitPolygon(Polygon* polygon) {
    if (!null_check(polygon)) return nullptr;
    // A triangle, or any polygon with fewer vertices, is always drawable as it is.
    if (polygon->vertex_count <= 3) return polygon;
    Outline o;
    Shape shape;
    if (!analyse(polygon, o, shape)) return nullptr;
    if (!needs_split(polygon, shape)) return polygon;
    // The triangles share the polygon's normal only when the polygon is planar.
    const RwV3d* normal = o.planar ? &polygon->normal : nullptr;
    while (o.count >= 3) {
        SplitNode* ear = best_ear(o.start);
        // With no clean ear left, the cut stops and keeps the triangles made so far.
        if (!ear) break;
        SplitNode* b = ear->next;
        Polygon* piece = RwCreateTriangle(ear->vertex, b->vertex, b->next->vertex, normal);
        // A failed triangle discards every piece cut so far, so the polygon is never left partly
        // cut.
        if (!piece) {
            free_pieces(polygon);
            return nullptr;
        }
        piece->split_source = polygon;
        // Each new piece goes to the front of the chain, so the pieces appear in reverse order of
        // cutting.
        piece->next_piece = polygon->next_piece;
        polygon->next_piece = piece;
        drop(o, b);
        // Two nodes left means the ring is exhausted. A quad gives two triangles: 4 nodes, then 3,
        // then 2.
        if (ear->previous == ear->next) break;
        // Only the ear node and the node before it have edges touching the clipped vertex, so only
        // their data needs recomputing.
        node_data(o, ear);
        node_data(o, ear->previous);
    }
    return polygon;
}

Polygon* RwCreateSplitTriangle(const SplitNode* node, const RwV3d* normal) {
    if (!null_check(node)) return nullptr;
    return RwCreateTriangle(node->vertex, node->next->vertex, node->next->next->vertex, normal);
}

Polygon* RwRecutMovedPolygon(Polygon* polygon) {
    if (!null_check(polygon)) return nullptr;
    RwComputePolygonCentreAndNormal(polygon, &polygon->centre, &polygon->normal);
    for (Polygon* piece = polygon->next_piece; piece; piece = piece->next_piece)
        RwComputePolygonCentreAndNormal(piece, &piece->centre, &piece->normal);
    // A polygon that already has pieces is always cut again, because its old triangles no longer
    // match the moved vertices.
    bool holds = polygon->next_piece == nullptr;
    if (holds && polygon->vertex_count > 3) {
        Outline o;
        Shape shape;
        if (!analyse(polygon, o, shape)) return nullptr;
        holds = !needs_split(polygon, shape);
    }
    if (holds) return polygon;
    Clump* clump = polygon->clump;
    RwUnlinkClumpPolygon(polygon);
    // Unlinking clears the clump pointer, which the relink needs; it is restored in between.
    polygon->clump = clump;
    return RwRelinkClumpPolygon(polygon);
}
