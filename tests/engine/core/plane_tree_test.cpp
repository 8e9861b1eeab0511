/*
 * Tests the plane order a clump builds under the kRwHintHs hint: plane_order lists its drawn
 * polygons in draw order, and plane_runs is a zero-terminated list of run lengths over that order.
 * Runs alternate between fixed and sorted, starting with the kind plane_first_run gives, where
 * nonzero means sorted. RwComparePlaneNodes ranks two polygons by their planes, and switching to
 * the editable hint frees the order. The last test covers how a draw function is paired with its
 * sorted partner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/rw_plane_tree.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

class PlaneTreeTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // Every test here allows polygons of up to 32 vertices.
        g_rw_engine->device.maxPolygonVertices = 32;
    }
    static std::vector<int32_t> runs_of(const Clump* c) {
        std::vector<int32_t> runs;
        // A null run list reads as no runs.
        for (const int32_t* r = c->plane_runs; r && *r; r++) runs.push_back(*r);
        return runs;
    }
};

// A unit cube with outward faces.
Clump* cube() {
    Clump* c = RwCreateClump(8, 6);
    RwSetClumpHints(c, 0);
    // Vertex i sits at bits 0, 1 and 2 of i - 1 in 1-based numbering, so vertex 1 is the origin
    // and vertex 8 is (1, 1, 1); the faces below use these numbers.
    for (int i = 0; i < 8; i++) RwAddClumpVertex(c, float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    const int32_t faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (const auto& f : faces) {
        int32_t idx[4] = {f[0], f[1], f[2], f[3]};
        EXPECT_NE(RwAddClumpPolygon(c, 4, idx), nullptr);
    }
    return c;
}

TEST_F(PlaneTreeTest, ConvexObjectIsOneFixedRun) {
    Clump* c = cube();
    for (int i = 0; i < 6; i++) {
        const RwV3d middle{0.5f, 0.5f, 0.5f};
        RwV3d out;
        // A face points outward when its normal has a positive dot product with the vector from
        // the cube's middle to the face's centre.
        RwSubtractVectors(&drawn(c, i)->centre, &middle, &out);
        EXPECT_GT(RwDotProduct(&drawn(c, i)->normal, &out), 0.0f);
    }
    ASSERT_EQ(RwSetClumpHints(c, kRwHintHs), c);
    ASSERT_NE(c->plane_order, nullptr);
    // A convex body needs no sorting, so all six faces form one run, and plane_first_run 0 marks
    // that run fixed.
    EXPECT_EQ(runs_of(c), (std::vector<int32_t>{6}));
    EXPECT_EQ(c->plane_first_run, 0);
    // Leaving the mode frees the order.
    RwSetClumpHints(c, kRwHintEditable);
    EXPECT_EQ(c->plane_order, nullptr);
    EXPECT_EQ(c->plane_runs, nullptr);
    RwDestroyClump(c);
}

TEST_F(PlaneTreeTest, PairwiseComparison) {
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0},       // facing +z at z 0
                         {0, 0, 2}, {1, 1, 2}, {1, 0, 2},       // facing -z at z 2
                         {0, 0, -1}, {1, 0, -1}, {1, 1, -1},    // facing +z at z -1
                         {2, 0.5f, -1}, {2, 0.5f, 1}, {2, 1.5f, 0},          // facing -x at x 2
                         {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {0.5f, 1.5f, 0}}); // facing -x through front
    RwSetClumpHints(c, 0);
    Polygon* front = add_polygon(c, {1, 2, 3});
    Polygon* facing = add_polygon(c, {4, 5, 6});
    Polygon* behind = add_polygon(c, {7, 8, 9});
    Polygon* aside = add_polygon(c, {10, 11, 12});
    Polygon* across = add_polygon(c, {13, 14, 15});
    auto node = [](Polygon* p) {
        PlaneNode n{};
        RwV3d centre;
        // The node's weight is what the centre-and-normal call returns; offset places the plane
        // along its normal as centre · normal.
        n.weight = RwComputePolygonCentreAndNormal(p, &centre, &n.normal);
        n.offset = RwDotProduct(&centre, &n.normal);
        n.polygon = p;
        return n;
    };
    PlaneNode f = node(front), g = node(facing), b = node(behind), a = node(aside), x = node(across);
    EXPECT_EQ(RwComparePlaneNodes(&f, &f), 0);
    EXPECT_EQ(RwComparePlaneNodes(&f, &g), 3);    // two facing walls need no order
    EXPECT_EQ(RwComparePlaneNodes(&f, &b), -1);   // behind front's plane: drawn first
    EXPECT_EQ(RwComparePlaneNodes(&b, &f), 1);
    EXPECT_EQ(RwComparePlaneNodes(&f, &a), -1);   // crosses front's plane, front lies before it
    EXPECT_EQ(RwComparePlaneNodes(&f, &x), 2);    // each crosses the other's plane
    RwDestroyClump(c);
}

TEST_F(PlaneTreeTest, AWallBehindAnotherIsDrawnFirst) {
    // Two triangles facing +z, one at z = 1 and one at z = 0.
    Clump* c = clump_of({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    RwSetClumpHints(c, 0);
    Polygon* near_wall = add_polygon(c, {1, 2, 3});
    Polygon* far_wall = add_polygon(c, {4, 5, 6});
    ASSERT_EQ(RwSetClumpHints(c, kRwHintHs), c);
    // The wall at z = 0 lies behind the one at z = 1 and comes first; together they still make a
    // single run.
    EXPECT_EQ(c->plane_order[0], far_wall);
    EXPECT_EQ(c->plane_order[1], near_wall);
    EXPECT_EQ(runs_of(c), (std::vector<int32_t>{2}));
    RwDestroyClump(c);
}

TEST_F(PlaneTreeTest, InterpenetratingPolygonsAreSorted) {
    // Two quads crossing each other's planes in an X.
    Clump* c = clump_of({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1},
                         {0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1},
                         {-1, -2, -1}, {1, -2, -1}, {1, -2, 1}, {-1, -2, 1}});
    RwSetClumpHints(c, 0);
    // The floor crosses neither quad's plane, unlike the two crossing quads.
    add_polygon(c, {12, 11, 10, 9});   // a floor below both, facing down
    add_polygon(c, {1, 2, 3, 4});
    add_polygon(c, {5, 6, 7, 8});
    ASSERT_EQ(RwSetClumpHints(c, kRwHintHs), c);
    int32_t total = 0;
    for (int32_t run : runs_of(c)) total += run;
    EXPECT_EQ(total, 3);
    int32_t sorted = 0;
    // Walks the runs starting with the kind in plane_first_run and flips it at each run; only
    // places in sorted runs are counted.
    int32_t value = c->plane_first_run;
    int32_t at = 0;
    for (int32_t run : runs_of(c)) {
        for (int32_t k = 0; k < run; k++, at++)
            if (value) {
                EXPECT_NE(c->plane_order[at], drawn(c, 0));
                sorted++;
            }
        value ^= 1;
    }
    // Both crossing quads, and only they, land in sorted runs.
    EXPECT_EQ(sorted, 2);
    RwDestroyClump(c);
}

TEST_F(PlaneTreeTest, EmptyLockedAndOtherModes) {
    Clump* c = RwCreateClump(0, 0);
    // An empty clump gives 1 and builds nothing.
    EXPECT_EQ(RwPrepareClumpPlaneTree(c), 1);
    EXPECT_EQ(c->plane_order, nullptr);
    RwDestroyClump(c);
    Clump* locked = cube();
    RwSetClumpHints(locked, kRwHintHs);
    RwDiscardClumpPlaneOrder(locked);
    // A locked clump also gives 1 without rebuilding the order that was just discarded.
    locked->lock = 1;
    EXPECT_EQ(RwPrepareClumpPlaneTree(locked), 1);
    EXPECT_EQ(locked->plane_order, nullptr);
    // Unlocked again before it is destroyed.
    locked->lock = 0;
    RwDestroyClump(locked);
}

// Draw functions that are only ever compared by address.
int32_t fixed_draw(Polygon*, int32_t) { return 1; }
int32_t sorted_draw(Polygon*, int32_t) { return 2; }
int32_t by_kind(Polygon*, int32_t) { return 3; }
int32_t sorted_by_kind(Polygon*, int32_t) { return 4; }

TEST(PlaneOrderOperationsTest, PartnersOfTheFixedRenderer) {
    RwPlaneDrawFn set1[64] = {};
    RwPlaneDrawFn set2[64] = {};
    set1[21] = fixed_draw;
    set2[21] = sorted_draw;
    RwPlaneDrawFn f = fixed_draw, g = nullptr;
    // f matches slot 21 of the first table, so g becomes slot 21 of the second.
    RwChoosePlaneOrderOperations(&f, &g, 21, by_kind, sorted_by_kind, set1, set2);
    EXPECT_EQ(g, sorted_draw);
    f = by_kind;
    // With the by-kind dispatcher as f, g becomes the sorted dispatcher.
    RwChoosePlaneOrderOperations(&f, &g, 21, by_kind, sorted_by_kind, set1, set2);
    EXPECT_EQ(g, sorted_by_kind);
    // Anything else, and kinds outside the table, fall back to the dispatchers.
    f = fixed_draw;
    RwChoosePlaneOrderOperations(&f, &g, 99, by_kind, sorted_by_kind, set1, set2);
    EXPECT_EQ(f, by_kind);
    EXPECT_EQ(g, sorted_by_kind);
}

}  // namespace
