/*
 * Exercises clumps through the engine's public calls on a GeometryTest fixture: creation defaults
 * and vertex-table growth, local and world bounds, world matrices recomputed lazily down a parent
 * chain, child links and refused cycles, setters with their range checks, hierarchy and polygon
 * walks, duplication and merging. Clumps come from RwCreateClump or the fixture's clump_of, and
 * polygons are added by 1-based vertex indices through add_polygon. Results are checked both
 * through the query calls and by reading Clump and Polygon fields directly. Errors are read back
 * with RwTakeLastError. The tests destroy only hierarchy roots, so children are expected to go
 * with their parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_matrix.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

using ClumpTest = GeometryTest;

// m starts unset, so this helper relies on kRwReplace writing the whole matrix rather than
// combining with what is already there.
Matrix translation(float x, float y, float z) {
    Matrix m;
    RwCombineTranslation(&m, x, y, z, kRwReplace);
    return m;
}

// Reads a clump's world position; in the lazy-matrix test, this read is what brings a stale world
// matrix up to date.
RwV3d position_of(Clump* c) {
    RwV3d p;
    RwGetClumpPosition(c, &p);
    return p;
}

TEST_F(ClumpTest, CreationValuesAndGrowth) {
    // Even with zero sizes the clump gets a vertex table that names the clump as its owner.
    Clump* c = RwCreateClump(0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->state, kRwClumpOn);
    EXPECT_EQ(c->hints, kRwHintHs);
    EXPECT_EQ(c->kinds_changed, 1);
    EXPECT_EQ(c->force_relight, 1);
    EXPECT_EQ(c->vertices->owner, c);
    // RwAddClumpVertex returns the new vertex's 1-based index, so the add at i = 0 returns 1. y
    // alternates 0 and 1, so no three consecutive vertices are collinear.
    for (int i = 0; i < 20; i++) EXPECT_EQ(RwAddClumpVertex(c, float(i), float(i % 2), 0), i + 1);
    EXPECT_EQ(RwGetClumpVertexCount(c), 20);
    // Starting at i = 1 and stopping once i + 2 would pass 20 gives 18 triangles, {1,2,3} through
    // {18,19,20}.
    for (int i = 1; i + 2 <= 20; i++) ASSERT_NE(add_polygon(c, {i, i + 1, i + 2}), nullptr);
    EXPECT_EQ(RwGetClumpPolygonCount(c), 18);
    // The table grew under the polygons: they point into the new one.
    EXPECT_EQ(drawn(c, 17)->vertices[2], RwGetVertexRecord(c->vertices, 20));
    // A polygon over a box corner goes with the clump too (checked by ASan).
    ASSERT_NE(add_polygon(c, {0, 1, 2}), nullptr);
    // After the polygon over index 0 is added, the raw record in slot 7 of the table reports one
    // polygon.
    EXPECT_EQ(c->vertices->vertices[7].polygon_count, 1);
    // RwDestroyClump reports success as 1.
    EXPECT_EQ(RwDestroyClump(c), 1);
}

TEST_F(ClumpTest, BoundsOfEmptyAndFilledClumps) {
    Clump* c = RwCreateClump(4, 4);
    Matrix m = translation(1, 2, 3);
    RwTransformClump(c, &m, kRwReplace);
    RwV3d lo, hi;
    RwGetClumpLocalBounds(c, &lo, &hi);
    // With no vertices the local box collapses to the origin and the world box to the clump's
    // translation (1, 2, 3).
    EXPECT_TRUE(near_vector(lo, {0, 0, 0}) && near_vector(hi, {0, 0, 0}));
    RwGetClumpWorldBounds(c, &lo, &hi);
    EXPECT_TRUE(near_vector(lo, {1, 2, 3}) && near_vector(hi, {1, 2, 3}));
    RwAddClumpVertex(c, -1, 0, 0);
    RwAddClumpVertex(c, 1, 4, -2);
    RwGetClumpLocalBounds(c, &lo, &hi);
    // The box is the per-axis minimum and maximum of (-1,0,0) and (1,4,-2): lo (-1,0,-2), hi
    // (1,4,0). hi.z is 0 because the first vertex has z = 0.
    EXPECT_TRUE(near_vector(lo, {-1, 0, -2}) && near_vector(hi, {1, 4, 0}));
    RwGetClumpWorldBounds(c, &lo, &hi);
    // World bounds are the local ones shifted by (1,2,3): (-1,0,-2) becomes (0,2,1) and (1,4,0)
    // becomes (2,6,3).
    EXPECT_TRUE(near_vector(lo, {0, 2, 1}) && near_vector(hi, {2, 6, 3}));
    RwV3d corner;
    // Negative indices reach box corners; -7 reads (-1, 4, 0), which takes x from lo and y and z
    // from hi.
    RwGetVertexPosition(c, -7, &corner);
    EXPECT_TRUE(near_vector(corner, {-1, 4, 0}));
    RwDestroyClump(c);
}

TEST_F(ClumpTest, WorldMatricesFollowAMovedParentLazily) {
    Clump* parent = RwCreateClump(0, 0);
    Clump* child = RwCreateClump(0, 0);
    Clump* grandchild = RwCreateClump(0, 0);
    RwAddClumpChild(parent, child);
    RwAddClumpChild(child, grandchild);
    Matrix m = translation(0, 0, 1);
    RwTransformClump(child, &m, kRwReplace);
    // The grandchild has no transform of its own, so it sits at the child's (0,0,1).
    EXPECT_TRUE(near_vector(position_of(grandchild), {0, 0, 1}));
    m = translation(10, 0, 0);
    RwTransformClump(parent, &m, kRwReplace);
    EXPECT_EQ(grandchild->world.m[3][0], 0.0f);   // nothing recomputed until asked
    // Asking for the position updates the chain: the parent's (10,0,0) plus the child's (0,0,1).
    EXPECT_TRUE(near_vector(position_of(grandchild), {10, 0, 1}));
    Matrix own;
    // The modelling matrix holds only the clump's own transform, so the parent's x shift does not
    // appear: x stays 0 and z stays 1.
    RwGetClumpModellingMatrix(child, &own);
    EXPECT_EQ(own.m[3][0], 0.0f);
    EXPECT_EQ(own.m[3][2], 1.0f);
    // After the recompute, the parent's modelling record no longer reports a change.
    EXPECT_EQ(parent->modelling.changed, 0);

    // The joint acts first, in the clump's own space, then the modelling.
    Matrix turn;
    // turn is a 90-degree rotation about y, and shift is a unit step along x.
    RwCombineRotation(&turn, 0, 1, 0, 90, kRwReplace);
    Matrix shift = translation(1, 0, 0);
    RwTransformClumpJoint(grandchild, &shift, kRwReplace);
    RwTransformClump(grandchild, &turn, kRwReplace);
    // Traced: the joint moves the origin to (1,0,0), the turn about y carries that to (0,0,-1),
    // and the ancestors add (10,0,1), giving (10,0,0).
    EXPECT_TRUE(near_vector(position_of(grandchild), {10, 0, 0}));
    RwDestroyClump(parent);
}

TEST_F(ClumpTest, HierarchyLinksAndCycles) {
    Clump* root = RwCreateClump(0, 0);
    Clump* kids[3];
    for (Clump*& k : kids) {
        k = RwCreateClump(0, 0);
        RwAddClumpChild(root, k);
    }
    EXPECT_EQ(RwCountClumpChildren(root), 3);
    // Removing the first child promotes its next sibling to first.
    RwRemoveClumpFromParent(kids[0]);
    EXPECT_EQ(RwGetClumpFirstChild(root), kids[1]);
    RwRemoveClumpFromParent(kids[2]);
    // Removing the last child makes the one before it last.
    EXPECT_EQ(root->last_child, kids[1]);
    RwRemoveClumpFromParent(kids[1]);
    // With the only child gone, both ends of the list are null.
    EXPECT_EQ(root->first_child, nullptr);
    EXPECT_EQ(root->last_child, nullptr);
    // Removing a clump that has no parent still returns the clump.
    EXPECT_EQ(RwRemoveClumpFromParent(kids[1]), kids[1]);

    RwAddClumpChild(root, kids[0]);
    RwAddClumpChild(kids[0], kids[1]);
    // RwGetClumpRoot climbs parents: kids[1] to kids[0] to root.
    EXPECT_EQ(RwGetClumpRoot(kids[1]), root);
    // A clump under its own descendant, or under itself, would close a cycle.
    EXPECT_EQ(RwAddClumpChild(kids[1], root), nullptr);
    // Both refusals record error 11 and leave root without a parent.
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(RwAddClumpChild(kids[1], kids[1]), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(root->parent, nullptr);
    // Moving a child to another parent detaches it first.
    RwAddClumpChild(kids[2], kids[1]);
    // kids[1] is no longer counted under kids[0] once it is added under kids[2].
    EXPECT_EQ(RwCountClumpChildren(kids[0]), 0);
    RwDestroyClump(root);
    // kids[2] has had no parent since its removal, so it needs its own destroy; kids[1] now hangs
    // under it.
    RwDestroyClump(kids[2]);
}

TEST_F(ClumpTest, SettingsAndTheirChecks) {
    Clump* c = RwCreateClump(0, 0);
    RwSetClumpRelightRate(c, 0.25f);
    // The expected intervals fit floor(1/rate) - 1: 1/0.25 = 4 gives 3, and 1/0.3 ≈ 3.33 gives 2.
    EXPECT_EQ(c->relight_interval, 3);
    EXPECT_EQ(RwGetClumpRelightRate(c), 0.25f);
    RwSetClumpRelightRate(c, 1.5f);
    // A rate above 1 is ignored without an error, and the interval keeps its previous 3.
    EXPECT_EQ(c->relight_interval, 3);
    EXPECT_EQ(RwTakeLastError(), 0);
    RwSetClumpRelightRate(c, 0.3f);
    EXPECT_EQ(c->relight_interval, 2);
    RwSetClumpRelightRate(c, 0.0f);
    EXPECT_EQ(c->relight_interval, kRwNeverRelight);
    EXPECT_EQ(RwGetClumpRelightRate(c), 0.0f);
    // The values run down to a denormal whose reciprocal is infinite in float. All of them still
    // land one short of kRwNeverRelight.
    for (float tiny : {1e-5f, 1e-30f, 1e-45f}) {  // the interval saturates short of "never"
        RwSetClumpRelightRate(c, tiny);
        EXPECT_EQ(c->relight_interval, kRwNeverRelight - 1) << tiny;
    }
    // State 3 is refused with error 46, and the state stays kRwClumpOn.
    EXPECT_EQ(RwSetClumpState(c, 3), nullptr);
    EXPECT_EQ(RwTakeLastError(), 46);
    EXPECT_EQ(RwGetClumpState(c), kRwClumpOn);
    // A null clump gives tag -1 and error 1.
    EXPECT_EQ(RwGetClumpTag(nullptr), -1);
    EXPECT_EQ(RwTakeLastError(), 1);
    // Hint 8 is refused with error 48. After setting 1, adding 4 ORs it in to give 5.
    EXPECT_EQ(RwAddClumpHints(c, 8), nullptr);
    EXPECT_EQ(RwTakeLastError(), 48);
    RwSetClumpHints(c, 1);
    EXPECT_EQ(RwAddClumpHints(c, 4)->hints, 5u);
    // Axis alignment 5 is refused with error 50.
    EXPECT_EQ(RwSetClumpAxisAlignment(c, 5), nullptr);
    EXPECT_EQ(RwTakeLastError(), 50);
    RwDestroyClump(c);
}

TEST_F(ClumpTest, SamplingsReachEveryPolygon) {
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    Polygon* a = add_polygon(c, {1, 2, 3});
    Polygon* b = add_polygon(c, {2, 4, 3});
    // A clump-wide sampling setting reaches each polygon, here both a and b.
    RwSetClumpLightSampling(c, 2);
    EXPECT_EQ(RwGetPolygonLightSampling(a), 2);
    EXPECT_EQ(RwGetPolygonLightSampling(b), 2);
    EXPECT_NE(a->material, RwGetCurrentMaterial());   // the shared one was copied
    RwSetClumpGeometrySampling(c, 2);
    EXPECT_EQ(RwGetPolygonGeometrySampling(b), 2);
    // Geometry sampling is stored on the clump as well as on its polygons.
    EXPECT_EQ(c->geometry_sampling, 2);
    RwDestroyClump(c);
}

// Tags in visit order; record_tag fills it, and it is cleared before each walk.
std::vector<int32_t> g_tags;
Clump* record_tag(Clump* c) {
    g_tags.push_back(c->tag);
    // Raising error 44 at tag 2 is what makes RwForAllClumpsInHierarchy stop and return null.
    if (c->tag == 2) RwSetLastError(44);
    return c;
}
// The returned pointer has already been destroyed; the walk is expected to cope with a callback
// that destroys its clump.
Clump* destroy_clump(Clump* c) {
    RwDestroyClump(c);
    return c;
}

TEST_F(ClumpTest, HierarchyWalksChildrenFirstAndStopsOnAnError) {
    Clump* root = RwCreateClump(0, 0);
    RwSetClumpTag(root, 0);
    for (int32_t t : {1, 2, 3}) {
        Clump* k = RwCreateClump(0, 0);
        RwSetClumpTag(k, t);
        RwAddClumpChild(root, k);
    }
    Clump* deep = RwCreateClump(0, 0);
    RwSetClumpTag(deep, 4);
    // deep goes under child 1, so a children-first walk visits 4, 1, 2, 3 and then the root's 0.
    RwAddClumpChild(root->first_child, deep);
    g_tags.clear();
    // The error is set to 5 beforehand to see whether the walk overwrites it: a stopped walk
    // leaves 44, and a full walk leaves 5.
    RwSetLastError(5);
    EXPECT_EQ(RwForAllClumpsInHierarchy(root, record_tag), nullptr);
    // The walk ends right after tag 2, before child 3 and the root.
    EXPECT_EQ(g_tags, (std::vector<int32_t>{4, 1, 2}));
    EXPECT_EQ(RwTakeLastError(), 44);

    RwSetClumpTag(root->first_child->next_sibling, 9);
    g_tags.clear();
    RwSetLastError(5);
    EXPECT_EQ(RwForAllClumpsInHierarchy(root, record_tag), root);
    // With tag 9 nothing stops the walk, and the root comes last, after every child and its
    // subtree.
    EXPECT_EQ(g_tags, (std::vector<int32_t>{4, 1, 9, 3, 0}));
    EXPECT_EQ(RwTakeLastError(), 5);

    // Searches go parent first.
    RwSetClumpTag(deep, 1);
    // deep and child 1 are both tagged 1; the parent-first search reaches child 1 first, and once
    // root is tagged 1 it wins.
    EXPECT_EQ(RwFindClumpByTag(root, 1), root->first_child);
    RwSetClumpTag(root, 1);
    EXPECT_EQ(RwFindClumpByTag(root, 1), root);
    // A miss returns null and leaves no error set.
    EXPECT_EQ(RwFindClumpByTag(root, 77), nullptr);
    EXPECT_EQ(RwTakeLastError(), 0);
    // The int variant passes 3 through to the predicate, and tag 3 belongs to the last child.
    EXPECT_EQ(RwFindClumpInHierarchyWithInt(root, [](Clump* c, int32_t v) { return int32_t(c->tag == v); }, 3),
              root->last_child);
    // A callback may destroy the clump it is given.
    EXPECT_EQ(RwForAllClumpsInHierarchy(root, destroy_clump), root);
}

std::vector<Polygon*> g_polygons;
Polygon* record_polygon(Polygon* p) {
    g_polygons.push_back(p);
    return p;
}

TEST_F(ClumpTest, PolygonWalksAndTagSearchSeeUserPolygons) {
    // A pentagon, split into three pieces on a four-vertex device.
    Clump* c = clump_of({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}, {0, 0, 1}});
    // tri uses vertex 6, the only one off the z = 0 plane.
    Polygon* tri = add_polygon(c, {1, 2, 6});
    Polygon* pent = add_polygon(c, {1, 2, 3, 4, 5});
    ASSERT_NE(pent, nullptr);
    // There are two user polygons but four drawn entries: one for tri and three for the pentagon.
    EXPECT_EQ(c->drawn->count, 4);
    RwSetPolygonTag(tri, 3000);
    RwSetPolygonTag(pent, 3000);
    g_polygons.clear();
    EXPECT_EQ(RwForAllClumpPolygons(c, record_polygon), c);
    // The walk reports each user polygon once, in creation order, and not the pentagon's extra
    // pieces.
    EXPECT_EQ(g_polygons, (std::vector<Polygon*>{tri, pent}));
    EXPECT_EQ(RwFindClumpPolygonByTag(c, 3000), pent);   // the last match
    EXPECT_EQ(RwFindClumpPolygonByTag(c, 3001), nullptr);
    // A snapshot out of step with the count is refused.
    c->polygon_count = 3;
    EXPECT_EQ(RwForAllClumpPolygons(c, record_polygon), nullptr);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 96);
    c->polygon_count = 2;
    EXPECT_EQ(RwGetClumpPolygon(c, 1), nullptr);
    EXPECT_EQ(RwTakeLastError(), 76);
    // A clump without polygons: nothing called, a pending error kept.
    Clump* empty = RwCreateClump(0, 0);
    RwSetLastError(5);
    // The pending error 5 is still there afterwards.
    EXPECT_EQ(RwForAllClumpPolygons(empty, record_polygon), empty);
    EXPECT_EQ(RwTakeLastError(), 5);
    RwDestroyClump(empty);
    RwDestroyClump(c);
}

TEST_F(ClumpTest, DuplicateCopiesTheWholeHierarchy) {
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Polygon* p = add_polygon(c, {1, 2, 3, 4});
    RwSetPolygonTag(p, 12);
    RwSetPolygonOpacity(p, 0.5f);   // a material of its own
    RwSetClumpTag(c, 7);
    RwSetClumpUserValue(c, 99);
    Matrix m = translation(5, 0, 0);
    RwTransformClump(c, &m, kRwReplace);
    Clump* child = clump_of({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    add_polygon(child, {1, 2, 3});
    RwAddClumpChild(c, child);
    // refs is read after the opacity change, so it counts references to the polygon's own
    // material.
    uint32_t refs = p->material->reference_count;

    Clump* copy = RwDuplicateClump(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, 7);
    // Tag, vertices and polygons are copied, but the user value is not: the copy reads 0.
    EXPECT_EQ(copy->user_value, 0);
    EXPECT_EQ(RwGetClumpVertexCount(copy), 4);
    ASSERT_EQ(copy->polygon_count, 1);
    Polygon* q = drawn(copy, 0);
    // The copy's polygon shares the source material and adds one reference to it.
    EXPECT_EQ(q->material, p->material);
    EXPECT_EQ(p->material->reference_count, refs + 1);
    EXPECT_EQ(q->tag, 12);
    EXPECT_EQ(indices_of(q), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(RwCountClumpChildren(copy), 1);
    // The child is copied rather than shared: a distinct clump with its own polygon.
    EXPECT_NE(copy->first_child, child);
    EXPECT_EQ(copy->first_child->polygon_count, 1);
    // The copied child's world position includes the copied parent's (5,0,0), so the parent's
    // transform came along.
    EXPECT_TRUE(near_vector(position_of(copy->first_child), {5, 0, 0}));
    RwDestroyClump(c);
    EXPECT_EQ(q->material->reference_count, refs);   // released by the source's polygon only
    RwDestroyClump(copy);
}

TEST_F(ClumpTest, MergeAppendsTransformedGeometryAndRefusesItself) {
    Clump* target = clump_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    add_polygon(target, {1, 2, 3});
    Clump* source = clump_of({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    add_polygon(source, {1, 3, 2});
    Matrix m = translation(0, 3, 0);
    RwTransformClump(source, &m, kRwReplace);
    // Source vertices are appended after target's three, so source index n becomes 3 + n, and
    // {1,3,2} becomes {4,6,5}.
    ASSERT_EQ(RwMergeClumpGeometry(target, source), target);
    EXPECT_EQ(RwGetClumpVertexCount(target), 6);
    EXPECT_EQ(target->polygon_count, 2);
    EXPECT_EQ(indices_of(drawn(target, 1)), (std::vector<int32_t>{4, 6, 5}));
    RwV3d p;
    RwGetVertexPosition(target, 5, &p);
    // Vertex 5 was the source's vertex 2 at (1,0,0). The source's (0,3,0) translation is applied,
    // giving (1,3,0).
    EXPECT_TRUE(near_vector(p, {1, 3, 0}));
    // Merging a clump into itself is refused with error 11 and adds nothing.
    EXPECT_EQ(RwMergeClumpGeometry(target, target), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(target->polygon_count, 2);
    RwDestroyClump(target);
    RwDestroyClump(source);
}

TEST_F(ClumpTest, LargeHsClumpsBecomeEditable) {
    Clump* c = RwCreateClump(3, 1001);
    // Hints are cleared while the 1001 polygons are added. Turning kRwHintHs back on afterwards
    // leaves hints at 6 and no plane_order.
    RwSetClumpHints(c, 0);
    RwAddClumpVertex(c, 0, 0, 0);
    RwAddClumpVertex(c, 1, 0, 0);
    RwAddClumpVertex(c, 0, 1, 0);
    for (int i = 0; i < 1001; i++) ASSERT_NE(add_polygon(c, {1, 2, 3}), nullptr);
    RwSetClumpHints(c, kRwHintHs);
    EXPECT_EQ(c->hints, 6u);
    EXPECT_EQ(c->plane_order, nullptr);
    RwDestroyClump(c);
}

}  // namespace
