/*
 * Tests polygon building and the polygon accessors over a clump's vertices, and the pointer arrays
 * polygons are kept in. Polygons are made from 1-based indices into the clump's vertex list; the
 * indices are cleaned in place first, and a refusal leaves an error code for RwTakeLastError.
 * Polygons share a material until one of them changes it, when that polygon gets its own.
 * Destroying a polygon takes it out of its clump, its material's list and its vertices' counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/rw_matrix.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

using PolygonTest = GeometryTest;

// The square (0,0,0) (1,0,0) (1,0,-1) (0,0,-1) and one more vertex.
Clump* square_clump() {
    // Four corners of a unit square in the y = 0 plane, whose Newell normal is +y, plus a fifth
    // vertex away from it.
    Clump* c = RwCreateClump(0, 0);
    for (RwV3d p : {RwV3d{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {5, 5, 5}}) RwAddClumpVertex(c, p.x, p.y, p.z);
    return c;
}

TEST_F(PolygonTest, IndicesAreCleanedInPlace) {
    Clump* c = square_clump();
    // The repeated 2 and the closing 1 that repeats the first index are dropped, leaving 1, 2, 3
    // at the front of the array.
    int32_t indices[] = {1, 2, 2, 3, 1};
    Polygon* p = RwCreatePolygon(5, c->vertices, indices);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertex_count, 3);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 2);
    EXPECT_EQ(indices[2], 3);
    EXPECT_EQ(p->vertices[2], RwGetVertexRecord(c->vertices, 3));
    // A polygon that was not split names itself as its source.
    EXPECT_EQ(p->split_source, p);
    RwDestroyPolygon(p);

    struct Case {
        std::vector<int32_t> indices;
        int32_t error;
    } refused[] = {{{5, 5, 5}, 0}, {{1, 2}, 0}, {{1, 2, 6}, 25}, {{1, 2, -8}, 25}};
    for (Case& r : refused) {
        EXPECT_EQ(RwCreatePolygon(static_cast<int32_t>(r.indices.size()), c->vertices, r.indices.data()), nullptr);
        EXPECT_EQ(RwTakeLastError(), r.error);
    }
    // Index 0 names the last box corner.
    int32_t with_corner[] = {1, 2, 0};
    Polygon* q = RwCreatePolygon(3, c->vertices, with_corner);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->vertices[2], &c->vertices->vertices[7]);
    RwDestroyPolygon(q);
    RwDestroyClump(c);
}

TEST_F(PolygonTest, VertexCountsAboveTheByteAreRefused) {
    Clump* c = RwCreateClump(300, 0);
    std::vector<int32_t> indices;
    for (int i = 0; i < 256; i++) {
        float a = static_cast<float>(i) * 6.2831853f / 256.0f;
        RwAddClumpVertex(c, std::cos(a), std::sin(a), 0);
        indices.push_back(i + 1);
    }
    // 256 vertices do not fit the byte-wide vertex count and are refused with error 42; 255 are
    // accepted.
    EXPECT_EQ(RwCreatePolygon(256, c->vertices, indices.data()), nullptr);
    EXPECT_EQ(RwTakeLastError(), 42);
    Polygon* p = RwCreatePolygon(255, c->vertices, indices.data());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertex_count, 255);
    RwDestroyPolygon(p);
    RwDestroyClump(c);
}

TEST_F(PolygonTest, NewellNormalCentreAndFlip) {
    Clump* c = square_clump();
    Polygon* p = add_polygon(c, {1, 2, 3, 4});
    ASSERT_NE(p, nullptr);
    // The Newell normal of the square 1, 2, 3, 4 is +y, and its centre is the square's middle.
    EXPECT_TRUE(near_vector(p->normal, {0, 1, 0}));
    EXPECT_TRUE(near_vector(p->centre, {0.5f, 0, -0.5f}));
    ASSERT_EQ(RwFlipPolygon(p), p);
    EXPECT_TRUE(near_vector(p->normal, {0, -1, 0}));
    // Flipping reverses the index order as well as the normal, and leaves the clump editable.
    EXPECT_EQ(indices_of(p), (std::vector<int32_t>{4, 3, 2, 1}));
    EXPECT_TRUE(RwGetClumpHints(c) & kRwHintEditable);
    // Vertex 1 belongs only to this polygon, so its normal follows the flip.
    EXPECT_TRUE(near_vector(RwGetVertexRecord(c->vertices, 1)->normal, {0, -1, 0}));
    RwDestroyClump(c);
}

TEST_F(PolygonTest, WorldPlaneFollowsTheClump) {
    Clump* c = square_clump();
    Polygon* p = add_polygon(c, {1, 2, 3, 4});
    Matrix m;
    RwCombineTranslation(&m, 0, 2, 0, kRwReplace);
    RwTransformClump(c, &m, kRwReplace);
    RwPlane plane;
    ASSERT_EQ(RwGetPolygonWorldPlane(p, &plane), &plane);
    EXPECT_TRUE(near_vector(plane.normal, {0, 1, 0}));
    // The plane reads normal · p + offset = 0, so with the square lifted to y = 2 the offset is
    // -2.
    EXPECT_FLOAT_EQ(plane.offset, -2.0f);
    RwDestroyClump(c);
}

TEST_F(PolygonTest, ChangingASharedMaterialGivesThePolygonItsOwn) {
    Clump* c = square_clump();
    Polygon* a = add_polygon(c, {1, 2, 3});
    Polygon* b = add_polygon(c, {1, 3, 4});
    ASSERT_EQ(a->material, b->material);
    Material* shared = a->material;
    uint32_t before = shared->reference_count;
    // Setting a colour on a gives it a new material with one reference and drops a's reference to
    // the shared one; b keeps the shared material.
    ASSERT_EQ(RwSetPolygonColor(a, 1, 0, 0), a);
    EXPECT_NE(a->material, shared);
    EXPECT_EQ(b->material, shared);
    EXPECT_EQ(a->material->reference_count, 1u);
    EXPECT_EQ(shared->reference_count, before - 1);
    RwV3d red, other;
    RwGetPolygonColor(a, &red);
    RwGetPolygonColor(b, &other);
    EXPECT_NE(red.x, other.x);
    // A private material is changed in place.
    Material* own = a->material;
    // A material used by one polygon only is changed where it is.
    RwSetPolygonOpacity(a, 0.5f);
    EXPECT_EQ(a->material, own);
    EXPECT_EQ(a->material->polygons->count, 1);
    // A null material is refused with error 1.
    EXPECT_EQ(RwSetPolygonMaterial(a, nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    RwDestroyClump(c);
}

// A value the material refuses is a failure of the polygon setter too, with
// the material's error kept and the material as it was.
TEST_F(PolygonTest, SettersGiveNoneWhenTheMaterialRefusesTheValue) {
    Clump* c = square_clump();
    Polygon* p = add_polygon(c, {1, 2, 3});
    Texture* bare = RwCreateTexture();   // no raster: nothing to draw
    ASSERT_NE(bare, nullptr);
    struct Case {
        const char* what;
        Polygon* (*set)(Polygon*, Texture*);
        int32_t error;
    } cases[] = {
        {"texture without a raster", [](Polygon* q, Texture* t) { return RwSetPolygonTexture(q, t); }, 107},
        {"geometry sampling 9", [](Polygon* q, Texture*) { return RwSetPolygonGeometrySampling(q, 9); }, 27},
        {"light sampling 5", [](Polygon* q, Texture*) { return RwSetPolygonLightSampling(q, 5); }, 29},
        {"texture modes beyond their bits", [](Polygon* q, Texture*) { return RwSetPolygonTextureModes(q, 0x7fff); }, 57},
        {"no texture", [](Polygon* q, Texture*) { return RwSetPolygonTexture(q, nullptr); }, 0},
        {"a colour", [](Polygon* q, Texture*) { return RwSetPolygonColor(q, 0, 1, 0); }, 0},
    };
    for (const Case& k : cases) {
        // The render kind is recorded first, so a refused value can be checked to leave the
        // material as it was.
        uint32_t kind = p->material->render_kind;
        Polygon* result = k.set(p, bare);
        EXPECT_EQ(result, k.error ? nullptr : p) << k.what;
        // The raw error is read only when one is pending; RwTakeLastError then clears it before
        // the next case.
        EXPECT_EQ(RwPeekLastError() ? RwGetRawLastError() : 0, k.error) << k.what;
        RwTakeLastError();
        if (k.error) {
            EXPECT_EQ(p->material->render_kind, kind) << k.what;
        }
    }
    // None of the cases left a texture on the polygon.
    EXPECT_EQ(RwGetPolygonTexture(p), nullptr);
    RwDestroyTexture(bare);
    RwDestroyClump(c);
}

TEST_F(PolygonTest, TagsAndFieldAccess) {
    Clump* c = square_clump();
    Polygon* p = add_polygon(c, {1, 2, 3});
    RwSetPolygonTag(p, 0x1FFFF);
    // 0x1FFFF does not fit the tag and reads back as -1, while 3000 is kept.
    EXPECT_EQ(RwGetPolygonTag(p), -1);
    RwSetPolygonTag(p, 3000);
    EXPECT_EQ(RwGetPolygonTag(p), 3000);
    EXPECT_EQ(RwGetPolygonClump(p), c);
    EXPECT_EQ(RwGetPolygonVertexCount(p), 3);
    // A null polygon reads as tag 0 and leaves error 1.
    EXPECT_EQ(RwGetPolygonTag(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    RwDestroyClump(c);
}

TEST_F(PolygonTest, DestroyTakesThePolygonOutOfEverything) {
    Clump* c = square_clump();
    Polygon* p = add_polygon(c, {1, 2, 3});
    Material* m = p->material;
    int32_t listed = m->polygons->count;
    EXPECT_EQ(RwGetVertexRecord(c->vertices, 1)->polygon_count, 1);
    // Destroying the polygon also takes it off the material's list and out of vertex 1's polygon
    // count.
    EXPECT_EQ(RwDestroyPolygon(p), 1);
    EXPECT_EQ(c->polygon_count, 0);
    EXPECT_EQ(c->drawn->count, 0);
    EXPECT_EQ(m->polygons->count, listed - 1);
    EXPECT_EQ(RwGetVertexRecord(c->vertices, 1)->polygon_count, 0);
    RwDestroyClump(c);
}

TEST(PointerArrayTest, GrowsByAQuarterAndRemoves) {
    PointerArray* a = RwCreatePointerArray(0);
    ASSERT_NE(a, nullptr);
    // Asking for 0 still gives room for 8.
    EXPECT_EQ(a->capacity, 8);
    int items[12];
    // Appending may give back a different array, so the result replaces a every time.
    for (int i = 0; i < 8; i++) a = RwAppendToPointerArray(a, &items[i]);
    EXPECT_EQ(a->capacity, 8);
    a = RwAppendToPointerArray(a, &items[8]);
    // The ninth item grows the capacity by a quarter, 8 + 2 = 10, and the eleventh grows it to 10
    // + 2 = 12.
    EXPECT_EQ(a->capacity, 10);
    for (int i = 9; i < 11; i++) a = RwAppendToPointerArray(a, &items[i]);
    EXPECT_EQ(a->capacity, 12);
    RwRemoveFromPointerArray(a, &items[1]);          // the last moves in
    EXPECT_EQ(a->items[1], &items[10]);
    RwRemoveFromPointerArrayInOrder(a, &items[2]);   // the rest closes up
    EXPECT_EQ(a->items[2], &items[3]);
    // Eleven items less the two removed leaves 9.
    EXPECT_EQ(a->count, 9);
    RwRemoveFromPointerArray(a, &items[11]);         // absent: nothing
    EXPECT_EQ(a->count, 9);
    RwDestroyPointerArray(a);
}

TEST_F(PolygonTest, PolygonArrayOrderRoundTrips) {
    Clump* c = square_clump();
    Polygon* p[3] = {add_polygon(c, {1, 2, 3}), add_polygon(c, {1, 3, 4}), add_polygon(c, {2, 3, 4})};
    RwSetPolygonUserData(p[0], 77);
    PointerArray* a = RwCreatePointerArray(3);
    PointerArray* b = RwCreatePointerArray(3);
    for (Polygon* q : p) a = RwAppendToPointerArray(a, q);
    for (Polygon* q : {p[2], p[0], p[1]}) b = RwAppendToPointerArray(b, q);
    // order[i] is the place in a of b's i-th polygon: b holds p2, p0, p1, so the order is 2, 0, 1.
    int16_t* order = RwGetPolygonArrayOrder(a, b);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], 1);
    EXPECT_EQ(RwGetPolygonUserData(p[0]), 77);   // the scratch use is undone
    for (int i = 0; i < 3; i++) b->items[i] = nullptr;
    // Applying the order fills b back as b[i] = a[order[i]].
    RwApplyPolygonArrayOrder(a, order, b);
    EXPECT_EQ(b->items[0], p[2]);
    EXPECT_EQ(b->items[2], p[1]);
    // The order array belongs to the caller, who releases it with std::free.
    std::free(order);
    RwDestroyPointerArray(a);
    RwDestroyPointerArray(b);
    RwDestroyClump(c);
}

}  // namespace
