/*
 * Tests the vertex table, whose first eight records are the bounding-box corners; vertex index 1
 * is the record after them. Appends grow the box. When the table is full, an append moves the
 * table and calls the owner callbacks. The callbacks hand the new table to the owner and repoint
 * its polygons' vertex pointers, including split pieces. Each vertex also keeps a growable array
 * of the polygons that use it, and that array sets its normal.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <vector>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// A stand-in owner: a list of polygons over one table.
struct FakeOwner {
    // The three fields receive what the owner callbacks report: the current table, the polygons to
    // repoint, and one count per appended vertex.
    VertexTable* table = nullptr;
    std::vector<Polygon*> polygons;
    int vertices_added = 0;
};

// This is only valid because GrowthRepointsTheOwnersPolygons stores a FakeOwner's address as the
// table's owner.
FakeOwner* owner_of(Clump* c) { return reinterpret_cast<FakeOwner*>(c); }

// The callbacks are, in order: walk every polygon of the owner, take over the new table, and count
// one appended vertex.
const VertexTableOwnerOps kOps = {
    [](Clump* c, void (*fn)(Polygon*, void*), void* data) {
        for (Polygon* p : owner_of(c)->polygons) fn(p, data);
    },
    [](Clump* c, VertexTable* t) { owner_of(c)->table = t; },
    [](Clump* c) { owner_of(c)->vertices_added++; },
};

Polygon* make_polygon(std::initializer_list<Vertex*> vertices, Material* material) {
    // The polygon is allocated with its vertex pointer array trailing, so it must be released with
    // std::free. calloc leaves every other field zero.
    auto* p = static_cast<Polygon*>(std::calloc(1, sizeof(Polygon) + vertices.size() * sizeof(Vertex*)));
    p->material = material;
    // A polygon that is not a split piece is its own split source.
    p->split_source = p;
    p->vertex_count = static_cast<uint8_t>(vertices.size());
    int i = 0;
    for (Vertex* v : vertices) p->vertices[i++] = v;
    return p;
}

TEST(VertexTableTest, NewTableHasAnEmptyBox) {
    VertexTable* t = RwCreateVertexTable(16);
    ASSERT_NE(t, nullptr);
    // A request for 16 vertices gives 16 plus the 8 corner records. The 8 corners are already
    // counted as used.
    EXPECT_EQ(t->capacity, 24);
    EXPECT_EQ(t->used, 8);
    // Index -7 reaches record 0, the first corner. An empty box holds FLT_MAX in x and -FLT_MAX in
    // y and z, so the first append replaces every corner.
    const RwV3d& c0 = RwGetVertexRecord(t, -7)->position;
    EXPECT_EQ(c0.x, FLT_MAX);
    EXPECT_EQ(c0.y, -FLT_MAX);
    EXPECT_EQ(c0.z, -FLT_MAX);
    EXPECT_EQ(t->vertices[8].u, 0x7f00);
    VertexTable* cell = t;
    EXPECT_EQ(RwAppendVertex(&cell, 1, 2, 3), 1);
    for (int i = 0; i < 8; i++) {
        const RwV3d& c = t->vertices[i].position;
        EXPECT_EQ(c.x, 1.0f);
        EXPECT_EQ(c.y, 2.0f);
        EXPECT_EQ(c.z, 3.0f);
    }
    // Each corner then follows its bits: only corners with bit 0 clear take the smaller x of -1.
    RwAppendVertex(&cell, -1, 5, 0);
    EXPECT_EQ(t->vertices[1].position.x, 1.0f);    // bit 0: maximum x
    EXPECT_EQ(t->vertices[0].position.x, -1.0f);
    EXPECT_EQ(t->vertices[2].position.y, 2.0f);    // bit 1: minimum y
    EXPECT_EQ(t->vertices[4].position.z, 0.0f);    // bit 2: minimum z
    // RwGetVertexIndex reverses RwGetVertexRecord.
    EXPECT_EQ(RwGetVertexIndex(t, RwGetVertexRecord(t, 2)), 2);
    VertexTable* defaulted = RwCreateVertexTable(0);
    EXPECT_EQ(defaulted->capacity, 24);
    RwDestroyVertexTable(defaulted);
    RwDestroyVertexTable(t);
}

TEST(VertexTableTest, GrowthRepointsTheOwnersPolygons) {
    RwSetVertexTableOwnerOps(&kOps);
    FakeOwner owner;
    owner.table = RwCreateVertexTable(16);
    owner.table->owner = reinterpret_cast<Clump*>(&owner);
    VertexTable* cell = owner.table;
    // Appends return indices 1 to 16, which fill the table's 16 free records.
    for (int i = 1; i <= 16; i++) ASSERT_EQ(RwAppendVertex(&cell, static_cast<float>(i), 0, 0), i);
    Material m{};
    m.ambient = 0.5f;
    Polygon* p = make_polygon({RwGetVertexRecord(cell, 1), RwGetVertexRecord(cell, 2), RwGetVertexRecord(cell, 3)}, &m);
    p->normal = {0, 0, 1};
    Polygon* piece = make_polygon({RwGetVertexRecord(cell, 3), RwGetVertexRecord(cell, 16), RwGetVertexRecord(cell, 1)}, &m);
    p->next_piece = piece;
    owner.polygons.push_back(p);
    for (int i = 0; i < 3; i++) ASSERT_EQ(RwAddVertexPolygon(p->vertices[i], p), 1);

    VertexTable* old = cell;
    // The 17th append moves the table: the owner receives the new block, capacity becomes 8 + 36,
    // and 25 records are used.
    EXPECT_EQ(RwAppendVertex(&cell, 17, 0, 0), 17);
    EXPECT_NE(cell, old);
    EXPECT_EQ(owner.table, cell);
    EXPECT_EQ(cell->owner, reinterpret_cast<Clump*>(&owner));
    EXPECT_EQ(cell->capacity, 8 + 36);
    EXPECT_EQ(cell->used, 8 + 17);
    // Pointers held by the polygon and by its split piece are moved to the new records.
    EXPECT_EQ(p->vertices[0], RwGetVertexRecord(cell, 1));
    EXPECT_EQ(p->vertices[2], RwGetVertexRecord(cell, 3));
    EXPECT_EQ(piece->vertices[1], RwGetVertexRecord(cell, 16));
    EXPECT_EQ(RwGetVertexRecord(cell, 1)->polygon_count, 1);
    EXPECT_EQ(RwGetVertexRecord(cell, 1)->polygons[0], p);
    // The polygon array, the surface taken from the material's ambient 0.5, and the normal from
    // the polygon all move with the vertex.
    EXPECT_EQ(RwGetVertexRecord(cell, 1)->surface.x, 0.5f);
    EXPECT_EQ(RwGetVertexRecord(cell, 1)->normal.z, 1.0f);
    EXPECT_EQ(RwGetVertexRecord(cell, 16)->position.x, 16.0f);
    EXPECT_EQ(owner.vertices_added, 17);

    for (int i = 0; i < 3; i++) RwRemoveVertexPolygon(p->vertices[i], p);
    EXPECT_EQ(RwGetVertexRecord(cell, 1)->polygon_count, 0);
    // The owner link is cleared before destroying the table by hand. The callbacks are reset at
    // the end so later tests run without them.
    cell->owner = nullptr;
    RwDestroyVertexTable(cell);
    std::free(p);
    std::free(piece);
    RwSetVertexTableOwnerOps(nullptr);
}

TEST(VertexTableTest, PolygonArraysGrowAndBorrowedOnesRefuse) {
    VertexTable* t = RwCreateVertexTable(2);
    VertexTable* cell = t;
    RwAppendVertex(&cell, 0, 0, 0);
    Vertex* v = RwGetVertexRecord(cell, 1);
    Material m{};
    std::vector<Polygon*> polygons;
    for (int i = 0; i < 10; i++) {
        polygons.push_back(make_polygon({v, v, v}, &m));
        polygons.back()->normal = {i % 2 ? 1.0f : -1.0f, 0, 0};
        ASSERT_EQ(RwAddVertexPolygon(v, polygons.back()), 1);
    }
    // The polygon array grows from 6 to 9 to 14 slots as the ten polygons are added.
    EXPECT_EQ(v->polygon_capacity, 14);   // 6, 9, 14
    // Opposite normals cancel: the first polygon's normal stands.
    EXPECT_EQ(v->normal.x, -1.0f);
    RwRemoveVertexPolygon(v, polygons[0]);
    // Removing a polygon moves the last entry into its slot, so polygons[9] takes slot 0.
    EXPECT_EQ(v->polygons[0], polygons[9]);
    RwDestroyVertexTable(t);

    Vertex borrowed{};
    Polygon* shared[1] = {polygons[1]};
    borrowed.polygons = shared;
    borrowed.polygon_count = 1;
    // A vertex whose polygon array was supplied by the caller, with no capacity of its own,
    // refuses further polygons and returns 0.
    EXPECT_EQ(RwAddVertexPolygon(&borrowed, polygons[2]), 0);
    for (Polygon* p : polygons) std::free(p);
}

TEST(VertexTableTest, BuildingMarksNewVertices) {
    VertexTable* t = RwCreateVertexTable(4);
    g_rw_engine->building = 1;
    RwAppendVertex(&t, 0, 0, 0);
    g_rw_engine->building = 0;
    RwAppendVertex(&t, 0, 0, 0);
    // While the engine's building flag is set, new vertices are marked kRwVertexBuilding; after it
    // is cleared they are not.
    EXPECT_EQ(RwGetVertexRecord(t, 1)->flags, kRwVertexBuilding);
    EXPECT_EQ(RwGetVertexRecord(t, 2)->flags, 0);
    RwDestroyVertexTable(t);
}

}  // namespace
