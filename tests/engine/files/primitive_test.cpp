/*
 * Tests the solids of rw_primitive and the modelling transforms. It checks vertex and polygon
 * counts for each solid, that faces point outward, that spheres are closed and lie on their
 * radius, where corners and cylinder turns fall, which sizes are refused, and how RwTranslate,
 * RwScale and RwRotate combine on the modelling stack. Each solid is built alone in one outermost
 * level by the model helper. It is then inspected through a polygon snapshot and vertex records,
 * and destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class PrimitiveTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
    }
    // The clump of one outermost level holding what make adds.
    static Clump* model(const std::function<int32_t()>& make) {
        // EXPECT is used rather than ASSERT because the helper returns a value. On failure, the
        // message shows the pending error without clearing it.
        EXPECT_EQ(RwClumpBegin(), 1);
        EXPECT_EQ(make(), 1) << RwPeekLastError();
        return RwClumpEnd(nullptr);
    }
    static std::vector<Polygon*> polygons(Clump* c) {
        int32_t n = 0;
        // The snapshot array is released with std::free once copied, so callers get an owned
        // vector and need not free anything.
        Polygon** all = RwSnapshotClumpPolygons(c, &n);
        std::vector<Polygon*> out(all, all + n);
        std::free(all);
        return out;
    }
    // Counts the faces whose normal does not point away from the axis point
    // (or centre) at the face's height.
    static int inward_faces(Clump* c, bool about_axis) {
        int inward = 0;
        for (Polygon* p : polygons(c)) {
            RwV3d centre, normal;
            RwComputePolygonCentreAndNormal(p, &centre, &normal);
            // For solids about the y axis, y is zeroed, so out runs horizontally from the axis to
            // the face centre. Otherwise out runs from the origin. For example, a cylinder face
            // centred at (1, 0.5, 0) with normal (1, 0, 0) gives a dot of 1 and counts as outward.
            // A normal at right angles to out counts as inward.
            RwV3d out{centre.x, about_axis ? 0.0f : centre.y, centre.z};
            if (RwDotProduct(&normal, &out) <= 0.0f) inward++;
        }
        return inward;
    }
};

// The sphere rows fit 8n² triangles and 4n² + 2 vertices for level n (level 5: 200 and 102). The
// hemisphere rows fit 4n² triangles and 2n² + 2n + 1 vertices. Level 0 gives a cube. Cylinders
// have 2n vertices and n sides with no caps. Cones and discs have n + 1 vertices and n faces.
TEST_F(PrimitiveTest, CountsOfEverySolid) {
    struct Case {
        const char* what;
        std::function<int32_t()> make;
        int32_t vertices, polygons;
    } cases[] = {
        {"block", [] { return RwBlock(1, 2, 3); }, 8, 6},
        {"cylinder of 3", [] { return RwCylinder(2, 1, 0.5f, 3); }, 6, 3},
        {"cylinder of 12", [] { return RwCylinder(2, 1, 1, 12); }, 24, 12},
        {"cone", [] { return RwCone(2, 1, 7); }, 8, 7},
        {"disc", [] { return RwDisc(1, 1, 16); }, 17, 16},
        {"octahedron", [] { return RwSphere(1, 1); }, 6, 8},
        {"sphere of level 2", [] { return RwSphere(1, 2); }, 18, 32},
        {"sphere of level 5", [] { return RwSphere(2, 5); }, 102, 200},
        {"hemisphere of level 1", [] { return RwHemisphere(1, 1); }, 5, 4},
        {"hemisphere of level 2", [] { return RwHemisphere(1, 2); }, 13, 16},
        {"sphere of level 0", [] { return RwSphere(2, 0); }, 8, 6},
    };
    for (const Case& c : cases) {
        Clump* clump = model(c.make);
        ASSERT_NE(clump, nullptr) << c.what;
        EXPECT_EQ(RwGetClumpVertexCount(clump), c.vertices) << c.what;
        EXPECT_EQ(RwGetClumpPolygonCount(clump), c.polygons) << c.what;
        RwDestroyClump(clump);
    }
}

TEST_F(PrimitiveTest, EveryFacePointsOutward) {
    struct Case {
        const char* what;
        std::function<int32_t()> make;
        bool about_axis;
        int inward;
    } cases[] = {
        {"block", [] { return RwBlock(2, 4, 6); }, false, 0},
        {"cylinder", [] { return RwCylinder(3, 1, 2, 9); }, true, 0},
        // Turning the other way, a tube of negative radii is seen from inside.
        {"cylinder of negative radii", [] { return RwCylinder(3, -1, -2, 9); }, true, 9},
        {"cone", [] { return RwCone(3, 2, 9); }, true, 0},
        {"octahedron", [] { return RwSphere(1, 1); }, false, 0},
        {"sphere", [] { return RwSphere(3, 4); }, false, 0},
        {"hemisphere", [] { return RwHemisphere(2, 3); }, false, 0},
    };
    for (const Case& c : cases) {
        Clump* clump = model(c.make);
        ASSERT_NE(clump, nullptr) << c.what;
        EXPECT_EQ(inward_faces(clump, c.about_axis), c.inward) << c.what;
        RwDestroyClump(clump);
    }
    // A disc faces up.
    Clump* disc = model([] { return RwDisc(2, 1, 8); });
    // Every disc face has a normal within 0.99 of straight up.
    for (Polygon* p : polygons(disc)) EXPECT_GT(p->normal.y, 0.99f);
    RwDestroyClump(disc);
}

TEST_F(PrimitiveTest, SpheresAreClosedAndRound) {
    Clump* c = model([] { return RwSphere(3, 3); });
    // Every edge joins exactly two triangles, once in each direction.
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (Polygon* p : polygons(c)) {
        int32_t idx[3];
        ASSERT_EQ(RwGetPolygonVertexIndices(p, idx), 3);
        for (int k = 0; k < 3; k++) edges[{idx[k], idx[(k + 1) % 3]}]++;
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    // A level 3 sphere has 8 × 9 = 72 triangles, each with 3 directed edges.
    EXPECT_EQ(edges.size(), 3u * 72u);
    for (int32_t i = 1; i <= RwGetClumpVertexCount(c); i++) {
        RwV3d p = RwGetVertexRecord(c->vertices, i)->position;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3.0f, 1e-5);
    }
    RwV3d pole = RwGetVertexRecord(c->vertices, 1)->position;
    // Vertex 1 is the top pole, at (0, 3, 0) for radius 3.
    EXPECT_NEAR(pole.y, 3.0f, 1e-6);
    RwDestroyClump(c);
}

TEST_F(PrimitiveTest, BlockCornersAndTheCylinderTurnFollowTheirSizes) {
    Clump* block = model([] { return RwBlock(2, 4, 6); });
    // A block of sizes 2, 4 and 6 is centred on the origin. Vertex 1 is the corner (-1, -2, -3)
    // and vertex 8 is the opposite corner (1, 2, 3).
    RwV3d c0 = RwGetVertexRecord(block->vertices, 1)->position;
    RwV3d c7 = RwGetVertexRecord(block->vertices, 8)->position;
    EXPECT_FLOAT_EQ(c0.x, -1);
    EXPECT_FLOAT_EQ(c0.y, -2);
    EXPECT_FLOAT_EQ(c0.z, -3);
    EXPECT_FLOAT_EQ(c7.x, 1);
    EXPECT_FLOAT_EQ(c7.y, 2);
    EXPECT_FLOAT_EQ(c7.z, 3);
    RwDestroyClump(block);
    // Negative radii start on -x and turn the other way about y, so the
    // second bottom vertex is the first one's mirror in x.
    Clump* plus = model([] { return RwCylinder(1, 1, 1, 8); });
    Clump* minus = model([] { return RwCylinder(1, -1, -1, 8); });
    RwV3d a = RwGetVertexRecord(plus->vertices, 3)->position;
    RwV3d b = RwGetVertexRecord(minus->vertices, 3)->position;
    EXPECT_NEAR(a.x, -b.x, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
    // Eight segments step 45 degrees, so at radius 1 the second bottom vertex lies at |z| = sin
    // 45° = sqrt(0.5).
    EXPECT_NEAR(std::fabs(a.z), std::sqrt(0.5f), 1e-6);
    RwDestroyClump(plus);
    RwDestroyClump(minus);
}

// Every refused size gives error 11 and leaves the modelling stack at its depth, so no transform
// pushed inside a solid is left behind. Radii of opposite signs, a zero size, fewer than 3
// segments, a hemisphere of level 0 and very large counts are all refused.
TEST_F(PrimitiveTest, BadSizesAreRefusedAndNoTransformLeaks) {
    const std::pair<const char*, std::function<int32_t()>> refused[] = {
        {"block of size 0", [] { return RwBlock(1, 0, 1); }},
        {"cylinder of 2", [] { return RwCylinder(1, 1, 1, 2); }},
        {"cylinder of radii 1 and -1", [] { return RwCylinder(1, 1, -1, 8); }},
        {"cylinder of radius 0", [] { return RwCylinder(1, 0, 1, 8); }},
        {"cone of radius 0", [] { return RwCone(1, 0, 8); }},
        {"disc of 2", [] { return RwDisc(1, 1, 2); }},
        {"sphere of level -1", [] { return RwSphere(1, -1); }},
        {"sphere of radius 0", [] { return RwSphere(0, 2); }},
        {"hemisphere of level 0", [] { return RwHemisphere(1, 0); }},
        {"sphere of 50000 levels", [] { return RwSphere(1, 50000); }},
        {"cone of a million segments", [] { return RwCone(1, 1, 1000000); }},
    };
    ASSERT_EQ(RwClumpBegin(), 1);
    int32_t depth = RwGetModellingStackDepth();
    for (const auto& [what, make] : refused) {
        EXPECT_EQ(make(), 0) << what;
        EXPECT_EQ(RwTakeLastError(), 11) << what;
        EXPECT_EQ(RwGetModellingStackDepth(), depth) << what;
    }
    // A cone of height 0 and radius -1 is accepted and gives its 3 faces.
    EXPECT_EQ(RwCone(0, -1, 3), 1);   // flat, and of negative radius
    EXPECT_EQ(RwGetModellingStackDepth(), depth);
    Clump* c = RwClumpEnd(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(RwGetClumpPolygonCount(c), 3);
    RwDestroyClump(c);
}

// Each new transform multiplies the top from the object's side, so the last call acts first on a
// point.
TEST_F(PrimitiveTest, TransformsPreMultiplyAndRotationsNeedAnAxis) {
    Matrix* top = RwGetModellingStackTop();
    RwTranslate(1, 0, 0);
    RwScale(2, 2, 2);
    // The scaling acts first, in the translated object's own space.
    RwV3d p{1, 0, 0};
    // (1, 0, 0) is scaled to (2, 0, 0) and then translated to (3, 0, 0).
    RwTransformPoint(&p, top);
    EXPECT_FLOAT_EQ(p.x, 3);
    Matrix before = *top;
    // A zero axis is refused with error 32, and the matrix is left unchanged byte for byte.
    EXPECT_EQ(RwRotate(0, 0, 0, 90), 0);
    EXPECT_EQ(RwTakeLastError(), 32);
    EXPECT_EQ(std::memcmp(before.m, top->m, sizeof before.m), 0);
    RwIdentity();
    RwRotate(0, 2, 0, 90);
    Matrix two = *top;
    RwIdentity();
    RwRotate(0, 1, 0, 90);
    // Only the axis direction counts, so an axis of length 2 gives the same matrix as a unit axis.
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 4; k++) EXPECT_NEAR(two.m[r][k], top->m[r][k], 1e-6);
    RwIdentity();
    EXPECT_TRUE(RwIsMatrixIdentity(top));
    EXPECT_EQ(RwTransformBegin(), 1);
    EXPECT_EQ(RwGetModellingStackDepth(), 1);
    EXPECT_EQ(RwTransformEnd(), 1);
    // RwTransformEnd at the bottom still returns 1 and the depth stays 0.
    EXPECT_EQ(RwTransformEnd(), 1);   // never below the bottom
    EXPECT_EQ(RwGetModellingStackDepth(), 0);
    EXPECT_EQ(RwRotateJoint(0, 0, 0, 5), 0);
    EXPECT_EQ(RwTakeLastError(), 32);
}

}  // namespace
