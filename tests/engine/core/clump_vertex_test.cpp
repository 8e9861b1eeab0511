/*
 * Checks per-vertex calls on clumps: reading positions by index, setting and clearing normals,
 * moving vertices and what that does to polygons, pieces, normals and the box, and screen
 * positions left by the last rendering. Index 0 and negative indices refer to the bounding box
 * rather than to user vertices. Bad input is refused with a recorded error.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/core/rw_clump_vertex.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

using ClumpVertexTest = GeometryTest;

TEST_F(ClumpVertexTest, PositionsAndNormalsByIndex) {
    Clump* c = RwCreateClump(16, 0);
    RwV3d p;
    // Corner -7 takes x from the low end and y from the high end, so an empty box reads FLT_MAX
    // and -FLT_MAX there.
    ASSERT_EQ(RwGetVertexPosition(c, -7, &p), &p);
    EXPECT_EQ(p.x, FLT_MAX);
    EXPECT_EQ(p.y, -FLT_MAX);
    RwAddClumpVertex(c, 1, 2, 3);
    // With one vertex, index 2 is out of range and records error 25.
    EXPECT_EQ(RwGetVertexPosition(c, 2, &p), nullptr);
    EXPECT_EQ(RwTakeLastError(), 25);
    RwGetVertexPosition(c, 1, &p);
    EXPECT_TRUE(near_vector(p, {1, 2, 3}));

    const RwV3d zero{0, 0, 0}, up{0, 4, 0};
    // A zero-length normal is refused with error 32.
    EXPECT_EQ(RwSetVertexNormal(c, 1, &zero), nullptr);
    EXPECT_EQ(RwTakeLastError(), 32);
    EXPECT_EQ(RwSetVertexNormal(c, 0, &up), nullptr);   // corners have no normals
    EXPECT_EQ(RwTakeLastError(), 25);
    // light_stamp is set nonzero so the test can see a normal change reset it to 0.
    c->light_stamp = 3;
    ASSERT_EQ(RwSetVertexNormal(c, 1, &up), c);
    EXPECT_EQ(c->light_stamp, 0);
    RwGetVertexNormal(c, 1, &p);
    // (0,4,0) is stored normalised as (0,1,0).
    EXPECT_TRUE(near_vector(p, {0, 1, 0}));
    EXPECT_TRUE(RwGetVertexRecord(c->vertices, 1)->flags & kRwVertexNormalSet);
    RwClearVertexNormal(c, 1);
    EXPECT_FALSE(RwGetVertexRecord(c->vertices, 1)->flags & kRwVertexNormalSet);
    RwDestroyClump(c);
}

TEST_F(ClumpVertexTest, MovingVerticesKeepsPolygonsAndBoxInStep) {
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Polygon* quad = add_polygon(c, {1, 2, 3, 4});
    // The flat quad starts as a single piece.
    ASSERT_EQ(quad->next_piece, nullptr);
    const int32_t bad[] = {1, 5};
    const RwV3d far[] = {{9, 9, 9}, {9, 9, 9}};
    // One bad index refuses the whole batch: vertex 1 stays put even though its entry came first.
    EXPECT_EQ(RwSetVertexPositions(c, bad, far, 2), nullptr);
    EXPECT_EQ(RwTakeLastError(), 25);
    RwV3d p;
    RwGetVertexPosition(c, 1, &p);
    EXPECT_TRUE(near_vector(p, {0, 0, 0}));   // nothing moved

    // Lifting one corner: the quad is cut again, into triangles.
    const int32_t one[] = {3};
    const RwV3d lifted[] = {{1, 1, 2}};
    // A marker value, set so the test can see the edit reset transformed_for.
    c->transformed_for = reinterpret_cast<Camera*>(c);
    ASSERT_EQ(RwSetVertexPositions(c, one, lifted, 1), c);
    EXPECT_EQ(quad->clump, c);
    EXPECT_NE(quad->next_piece, nullptr);
    // There is still one user polygon, now drawn as two pieces.
    EXPECT_EQ(c->polygon_count, 1);
    EXPECT_EQ(c->drawn->count, 2);
    EXPECT_EQ(c->transformed_for, nullptr);
    EXPECT_TRUE(RwGetClumpHints(c) & kRwHintEditable);
    EXPECT_GT(quad->normal.z, 0.0f);
    EXPECT_LT(quad->normal.x, 0.0f);   // tilted away from the lifted corner
    RwV3d lo, hi;
    RwGetClumpLocalBounds(c, &lo, &hi);
    EXPECT_EQ(hi.z, 2.0f);
    EXPECT_EQ(g_rw_engine->device.maxPolygonVertices, 4);   // the limit is back

    const RwV3d back{1, 1, 0};
    ASSERT_EQ(RwSetVertexPosition(c, 3, &back), c);
    EXPECT_EQ(c->polygon_count, 1);
    // Putting the corner back makes the quad flat again, and its normal returns to +z.
    EXPECT_TRUE(near_vector(quad->normal, {0, 0, 1}));
    RwDestroyClump(c);
}

TEST_F(ClumpVertexTest, ScreenPositionsFromTheLastRendering) {
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Polygon* p = add_polygon(c, {1, 2, 3});
    const int32_t screen[3][2] = {{10, 10}, {20, 12}, {11, 30}};
    for (int i = 0; i < 3; i++) {
        Vertex* v = RwGetVertexRecord(c->vertices, i + 1);
        // Screen coordinates are 16.16 fixed point, so shifting left by 16 stores whole pixels.
        v->screen_x = screen[i][0] << 16;
        v->screen_y = screen[i][1] << 16;
    }
    int32_t x = 0, y = 0, d2 = 0;
    c->clip_code = 0;
    // With clip_code 0 the query returns 1 and the whole pixel (20, 12).
    EXPECT_EQ(RwGetVertexScreenPosition(c, 2, &x, &y), 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 12);
    c->clip_code = 0x0100;   // wholly outside
    EXPECT_EQ(RwGetVertexScreenPosition(c, 2, &x, &y), 0);
    // From (18,13), vertex 2 at (20,12) is 4 + 1 = 5 away squared. That is closer than vertex 1 at
    // 64 + 9 = 73 and vertex 3 at 49 + 289 = 338.
    EXPECT_EQ(RwGetNearestPolygonVertex(p, 18, 13, &d2), 2);
    EXPECT_EQ(d2, 5);
    // From (0,0), vertex 1 at (10,10) is the nearest.
    EXPECT_EQ(RwGetNearestPolygonVertex(p, 0, 0, &d2), 1);
    RwDestroyClump(c);
}

}  // namespace
