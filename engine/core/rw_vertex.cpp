/*
 * Manages vertex tables: one heap block with eight bounding-box corner slots followed by user
 * vertices, each vertex holding a heap array of the polygons that use it. Appending to a full
 * table replaces it with a larger one, moves the polygon arrays across, repoints the owning
 * clump's polygons through the installed owner hooks and hands the new table to the owner. Adding
 * or removing a polygon recomputes the vertex normal and its averaged material surface; both are
 * skipped while the vertex is marked as being built.
 */
#include "engine/core/rw_vertex.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"

namespace {

// The owner hooks installed by RwSetVertexTableOwnerOps; an owned table cannot grow while this is
// null.
const VertexTableOwnerOps* g_owner_ops = nullptr;

size_t table_bytes(int32_t slots) { return sizeof(VertexTable) + static_cast<size_t>(slots) * sizeof(Vertex); }

struct Repoint {
    const VertexTable* from;
    VertexTable* to;
};

void repoint_one(Polygon* polygon, void* data) {
    auto* r = static_cast<Repoint*>(data);
    RwRepointPolygon(polygon, r->from, r->to);
}

bool grow(VertexTable** cell) {
    VertexTable* old = *cell;
    Clump* owner = old->owner;
    if (owner && !g_owner_ops) {
        RwSetLastError(97);
        return false;
    }
    // used counts the corner slots too. Example: used 24 asks for 36 user slots, so the new table
    // has 44 slots.
    VertexTable* table = RwCreateVertexTable(old->used + old->used / 2);
    if (!table) return false;
    for (int32_t s = 0; s < old->used; s++) {
        table->vertices[s] = old->vertices[s];
        // The old records give up their polygon arrays, so destroying the old table cannot free
        // arrays the new table now holds.
        old->vertices[s].polygons = nullptr;
        old->vertices[s].polygon_count = 0;
        old->vertices[s].polygon_capacity = 0;
    }
    table->used = old->used;
    if (owner) {
        // Repointing runs while the old table still exists, because each polygon's vertex pointers
        // are turned into slot offsets against it.
        Repoint r{old, table};
        g_owner_ops->for_each_polygon(owner, repoint_one, &r);
    }
    // RwDestroyVertexTable refuses owned tables, so the owner is cleared first.
    old->owner = nullptr;
    RwDestroyVertexTable(old);
    table->owner = owner;
    if (owner) g_owner_ops->take_table(owner, table);
    *cell = table;
    return true;
}

}  // namespace

void RwSetVertexTableOwnerOps(const VertexTableOwnerOps* ops) { g_owner_ops = ops; }

VertexTable* RwCreateVertexTable(int32_t n) {
    if (n < 1) n = 16;
    // The eight corner slots come on top of the n user slots asked for.
    int32_t slots = n + kRwBoxCorners;
    size_t bytes = table_bytes(slots);
    auto* table = static_cast<VertexTable*>(std::calloc(1, bytes));
    if (!table) {
        RwSetLastError(3, bytes);
        return nullptr;
    }
    table->owner = nullptr;
    table->capacity = slots;
    table->used = kRwBoxCorners;
    for (int i = 0; i < kRwBoxCorners; i++) {
        RwV3d& p = table->vertices[i].position;
        // Each corner starts at the opposite extreme of the side it tracks, so the first point
        // added sets every corner.
        p.x = (i & 1) ? -FLT_MAX : FLT_MAX;
        p.y = (i & 2) ? FLT_MAX : -FLT_MAX;
        p.z = (i & 4) ? FLT_MAX : -FLT_MAX;
    }
    for (int32_t s = kRwBoxCorners; s < slots; s++)
        table->vertices[s].u = table->vertices[s].v = kRwNewVertexCoordinate;
    return table;
}

void RwDestroyVertexTable(VertexTable* table) {
    // An owned table is left alone, so tables handed to a clump are not freed from here.
    if (!table || table->owner) return;
    // Polygons may be built over the box corners too: every slot's list goes.
    for (int32_t s = 0; s < table->used; s++)
        if (table->vertices[s].polygon_capacity > 0) std::free(table->vertices[s].polygons);
    std::free(table);
}

int32_t RwGetVertexIndex(const VertexTable* table, const Vertex* vertex) {
    // No bounds check: the pointer must lie inside this table's vertices, corners giving -7..0.
    return static_cast<int32_t>(vertex - table->vertices) - 7;
}

Vertex* RwGetVertexRecord(VertexTable* table, int32_t index) { return &table->vertices[index + 7]; }

uint32_t g_rw_vertex_box_changes = 0;

void RwGrowVertexTableBox(VertexTable* table, const RwV3d* point) {
    // Every call counts as a box change, whether or not the point lies outside the box.
    g_rw_vertex_box_changes++;
    for (int i = 0; i < kRwBoxCorners; i++) {
        RwV3d& c = table->vertices[i].position;
        c.x = (i & 1) ? std::max(c.x, point->x) : std::min(c.x, point->x);
        c.y = (i & 2) ? std::min(c.y, point->y) : std::max(c.y, point->y);
        c.z = (i & 4) ? std::min(c.z, point->z) : std::max(c.z, point->z);
    }
}

int32_t RwAppendVertex(VertexTable** cell, float x, float y, float z) {
    // grow may replace *cell, so the table is read from it again afterwards; the second check
    // catches a failed or too small grow.
    if ((*cell)->used >= (*cell)->capacity && !grow(cell)) return 0;
    VertexTable* table = *cell;
    if (table->used >= table->capacity) return 0;
    Vertex* v = &table->vertices[table->used++];
    // A vertex marked as building has its normal and surface recomputations skipped.
    v->flags = g_rw_engine->building ? kRwVertexBuilding : 0;
    v->position = {x, y, z};
    RwGrowVertexTableBox(table, &v->position);
    if (table->owner && g_owner_ops) g_owner_ops->vertices_added(table->owner);
    return table->used - 1 - 7;
}

int32_t RwAddVertexPolygon(Vertex* vertex, Polygon* polygon) {
    if (vertex->polygon_count >= vertex->polygon_capacity) {
        // A zero capacity with an array present marks an array this vertex does not own, which
        // realloc must not touch.
        if (vertex->polygon_capacity == 0 && vertex->polygons) {
            RwSetLastError(97);
            return 0;
        }
        // Growth is 6 first, then by half again rounded up: 6, 9, 14, 21, and so on.
        uint32_t capacity = vertex->polygon_capacity == 0 ? 6 : vertex->polygon_capacity + (vertex->polygon_capacity + 1) / 2;
        // polygon_capacity is 16 bits, so growth stops at 65535; once the count has reached that,
        // adding fails with error 3.
        if (capacity > UINT16_MAX) capacity = UINT16_MAX;
        if (capacity <= vertex->polygon_count) {
            RwSetLastError(3, capacity * sizeof(Polygon*));
            return 0;
        }
        auto* grown = static_cast<Polygon**>(std::realloc(vertex->polygons, capacity * sizeof(Polygon*)));
        if (!grown) {
            RwSetLastError(3, capacity * sizeof(Polygon*));
            return 0;
        }
        vertex->polygons = grown;
        vertex->polygon_capacity = static_cast<uint16_t>(capacity);
    }
    vertex->polygons[vertex->polygon_count++] = polygon;
    RwRecomputeVertexNormal(vertex);
    RwRecomputeVertexSurface(vertex);
    return 1;
}

void RwRemoveVertexPolygon(Vertex* vertex, Polygon* polygon) {
    for (uint16_t i = 0; i < vertex->polygon_count; i++) {
        if (vertex->polygons[i] != polygon) continue;
        // The last entry fills the gap, so order is not kept; only the first match is removed, and
        // an absent polygon still triggers both recomputations.
        vertex->polygons[i] = vertex->polygons[--vertex->polygon_count];
        break;
    }
    RwRecomputeVertexNormal(vertex);
    RwRecomputeVertexSurface(vertex);
}

void RwRecomputeVertexNormal(Vertex* vertex) {
    if (vertex->flags & (kRwVertexBuilding | kRwVertexNormalSet)) return;
    if (vertex->polygon_count == 0) return;
    RwV3d sum{0, 0, 0};
    for (uint16_t i = 0; i < vertex->polygon_count; i++) RwAddVectors(&sum, &vertex->polygons[i]->normal, &sum);
    // A zero sum, as when opposing normals cancel, falls back to the first polygon's normal.
    if (RwNormaliseVector(&vertex->normal, &sum) == 0.0f) vertex->normal = vertex->polygons[0]->normal;
}

void RwRecomputeVertexSurface(Vertex* vertex) {
    if (vertex->flags & kRwVertexBuilding) return;
    RwV3d sum{0, 0, 0};
    for (uint16_t i = 0; i < vertex->polygon_count; i++) {
        const Material* m = vertex->polygons[i]->material;
        if (!m) continue;
        sum.x += m->ambient;
        sum.y += m->diffuse;
        sum.z += m->specular;
    }
    // The divisor counts polygons without a material too; with no polygons the surface is zero.
    if (vertex->polygon_count > 0) RwScaleVector(&sum, 1.0f / vertex->polygon_count, &sum);
    vertex->surface = sum;
}

void RwRepointPolygon(Polygon* polygon, const VertexTable* from, VertexTable* to) {
    // A vertex's table slot is found by subtracting from's base address, and the same slot is
    // taken in to; the split pieces are walked through next_piece.
    for (Polygon* p = polygon; p; p = p->next_piece)
        for (int i = 0; i < p->vertex_count; i++) p->vertices[i] = &to->vertices[p->vertices[i] - from->vertices];
}
