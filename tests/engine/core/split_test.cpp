/*
 * Tests how adding a polygon to a clump splits it. A polygon that is not flat within a tolerance,
 * or that has more than four corners, is broken into pieces chained from it through next_piece.
 * Each piece points back through split_source and shares the polygon's material and clump. The
 * clump still counts only the original polygon. Its drawn list holds the pieces, or the polygon
 * itself when there was no split, and its split list holds the split originals. While the engine's
 * building flag is set, splitting and linking to vertices wait until RwFinishClumpPolygons.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/rw_split.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

using SplitTest = GeometryTest;

// Follows next_piece from the polygon, so an unsplit polygon counts 0.
int32_t pieces_of(const Polygon* p) {
    int32_t n = 0;
    for (const Polygon* q = p->next_piece; q; q = q->next_piece) n++;
    return n;
}

// Twice the signed area of a piece in the xy plane.
float area2(const Polygon* p) {
    // This is the cross product of the edges a→b and a→c, positive when counter-clockwise in xy;
    // (0,0), (1,0), (0,1) gives 1·1 − 0·0 = 1. Only the first three vertices are used, so each
    // piece is measured as a triangle.
    const RwV3d& a = p->vertices[0]->position;
    const RwV3d& b = p->vertices[1]->position;
    const RwV3d& c = p->vertices[2]->position;
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Twice the area of the outline, by the shoelace formula.
float expected_area2(const std::vector<RwV3d>& points) {
    // For the unit square the terms are 0, 1, 1, 0, summing to 2, which is twice its area.
    float sum = 0;
    for (size_t i = 0; i < points.size(); i++) {
        const RwV3d& a = points[i];
        const RwV3d& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Pieces are n − 2 wherever a split happens (pentagon 3, hexagon 4, quad 2). A lift of 0.01 forces
// a split, while 0.0005 stays inside the flatness tolerance.
TEST_F(SplitTest, QuadsAndPentagons) {
    struct Case {
        const char* what;
        std::vector<RwV3d> points;
        int32_t pieces;
    } cases[] = {
        {"flat convex quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0},
        {"lifted quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.01f}, {0, 1, 0}}, 2},
        {"quad lifted within tolerance", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.0005f}, {0, 1, 0}}, 0},
        {"convex pentagon", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, 3},
        {"collinear corner", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, 2},
        {"L-shaped hexagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 4},
    };
    for (const Case& c : cases) {
        Clump* clump = RwCreateClump(0, 0);
        std::vector<int32_t> indices;
        for (const RwV3d& p : c.points) indices.push_back(RwAddClumpVertex(clump, p.x, p.y, p.z));
        Polygon* p = add_polygon(clump, indices);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(pieces_of(p), c.pieces) << c.what;
        EXPECT_EQ(clump->polygon_count, 1) << c.what;
        // drawn lists the pieces when there are any and the polygon itself otherwise; split lists
        // the polygon only when it was broken up.
        EXPECT_EQ(clump->drawn->count, c.pieces ? c.pieces : 1) << c.what;
        EXPECT_EQ(clump->split->count, c.pieces ? 1 : 0) << c.what;
        float total = 0;
        for (const Polygon* q = p->next_piece; q; q = q->next_piece) {
            EXPECT_EQ(q->split_source, p);
            EXPECT_EQ(q->material, p->material);
            EXPECT_EQ(q->clump, clump);
            EXPECT_GE(area2(q), 0.0f) << c.what;   // same winding as the polygon
            total += area2(q);
        }
        if (c.pieces > 0) {
            // For the L-shape the shoelace terms are 0, 2, 1, 1, 2, 0 = 6, i.e. area 3. Together
            // with every piece having non-negative area, this rules out pieces that overlap or
            // spill into the notch.
            EXPECT_FLOAT_EQ(total, expected_area2(c.points)) << c.what;   // covered once, notches open
        }
        RwDestroyClump(clump);
    }
}

TEST_F(SplitTest, CoincidentVerticesMerge) {
    // Vertices 2 and 3 coincide, so the six indices behave like the five-corner pentagon: 3
    // pieces, each with strictly positive area.
    Clump* c = clump_of({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}});
    Polygon* p = add_polygon(c, {1, 2, 3, 4, 5, 6});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pieces_of(p), 3);
    for (const Polygon* q = p->next_piece; q; q = q->next_piece) EXPECT_GT(area2(q), 0.0f);
    RwDestroyClump(c);
}

TEST_F(SplitTest, BuildingDefersLinkingUntilTheFinish) {
    Clump* c = clump_of({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}});
    // With building set, adding the polygon neither splits it nor links it to its vertices (vertex
    // 1 counts 0 polygons). RwFinishClumpPolygons does both and gives the vertex the normal (0, 0,
    // 1) of the counter-clockwise xy outline.
    g_rw_engine->building = 1;
    Polygon* p = add_polygon(c, {1, 2, 3, 4, 5});
    g_rw_engine->building = 0;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->next_piece, nullptr);
    EXPECT_EQ(RwGetVertexRecord(c->vertices, 1)->polygon_count, 0);
    EXPECT_EQ(c->polygon_count, 1);
    ASSERT_EQ(RwFinishClumpPolygons(c), c);
    EXPECT_EQ(pieces_of(p), 3);
    EXPECT_EQ(c->polygon_count, 1);
    EXPECT_EQ(c->drawn->count, 3);
    EXPECT_EQ(RwGetVertexRecord(c->vertices, 1)->polygon_count, 1);
    EXPECT_TRUE(near_vector(RwGetVertexRecord(c->vertices, 1)->normal, {0, 0, 1}));
    RwDestroyClump(c);
}

TEST_F(SplitTest, DestroyingASplitPolygonTakesItsPieces) {
    Clump* c = clump_of({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}});
    // The kept triangle plus the pentagon's 3 pieces make 4 drawn entries. Destroying the pentagon
    // removes its pieces and its split entry, leaving only the triangle.
    Polygon* keep = add_polygon(c, {1, 2, 3});
    Polygon* p = add_polygon(c, {1, 2, 3, 4, 5});
    EXPECT_EQ(c->drawn->count, 4);
    EXPECT_EQ(RwDestroyPolygon(p), 1);
    EXPECT_EQ(c->drawn->count, 1);
    EXPECT_EQ(drawn(c, 0), keep);
    EXPECT_EQ(c->split->count, 0);
    EXPECT_EQ(c->polygon_count, 1);
    RwDestroyClump(c);
}

}  // namespace
