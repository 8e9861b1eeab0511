// Immediate-mode triangles and lines through the current camera.
#include "engine/core/rw_render_immediate.h"
#include "tests/engine/core/render_test_support.h"

namespace {

using ImmediateTest = RenderTest;

// Callers pass as many points as the primitive has vertices: three for a triangle, two for a line.
void set_positions(RwImmediatePrimitive* p, std::initializer_list<RwV3d> points) {
    int i = 0;
    for (const RwV3d& point : points) {
        p->vertices[i].kind = kRwImmediatePosition;
        p->vertices[i].vertex.position = point;
        i++;
    }
}

TEST_F(ImmediateTest, TrianglesAreDrawnClippedOrCulledAndLinesBothWays) {
    Camera* camera = make_camera(100, 100);
    // Immediate drawing outside a camera update is refused with its own error code.
    EXPECT_EQ(RwBeginImmediateDrawing(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 92);
    RwBeginCameraUpdate(camera, 0);
    ASSERT_EQ(RwBeginImmediateDrawing(nullptr), 1);
    EXPECT_EQ(g_rw_engine->render.clip_code, kRwClipPartial);

    RwImmediatePrimitive triangle;
    RwInitImmediateTriangle(&triangle);
    // Counter-clockwise seen from the camera, which looks along -z.
    set_positions(&triangle, {{-0.5f, -0.5f, -5}, {0.5f, -0.5f, -5}, {0, 0.5f, -5}});
    EXPECT_EQ(RwDrawImmediateTriangle(&triangle), 1);
    ASSERT_EQ(seen_polygons().size(), 1u);
    EXPECT_EQ(seen_polygons()[0].kind, 12u);
    EXPECT_EQ(seen_polygons()[0].facing, 0);

    // The vertex at x = -9 falls left of the view, so the triangle is clipped rather than dropped,
    // and every vertex that reaches the renderer lies at screen x 0 or more.
    set_positions(&triangle, {{-9, -0.5f, -5}, {0.5f, -0.5f, -5}, {0, 0.5f, -5}});
    EXPECT_EQ(RwDrawImmediateTriangle(&triangle), 1);
    ASSERT_EQ(seen_polygons().size(), 2u);
    for (const SeenVertex& v : seen_polygons()[1].vertices) EXPECT_GE(v.x, 0);

    set_positions(&triangle, {{-9, -0.5f, -5}, {-8, -0.5f, -5}, {-9, 0.5f, -5}});
    // With all three vertices off to the left, the triangle is culled: the call returns 0 and no
    // renderer runs.
    EXPECT_EQ(RwDrawImmediateTriangle(&triangle), 0);
    EXPECT_EQ(seen_polygons().size(), 2u);

    RwImmediatePrimitive line;
    RwInitImmediateLine(&line);
    set_positions(&line, {{-0.5f, 0, -5}, {0.5f, 0, -5}});
    EXPECT_EQ(RwDrawImmediateLine(&line), 1);
    ASSERT_EQ(seen_polygons().size(), 3u);
    // A line reaches the renderer as a polygon with two vertices.
    EXPECT_EQ(seen_polygons()[2].vertices.size(), 2u);
    // The test requires that the current material not be left with the double-sided bit once the
    // line is drawn.
    EXPECT_EQ(RwGetCurrentMaterial()->mode_bits & kRwDoubleSided, 0);

    // A rectangle selects the sorted renderers after beginRectangle.
    recording_driver_take_log();
    const RwRect rect = {-10, 10, 50, 500};
    RwBeginImmediateDrawing(&rect);
    // On the 100 by 100 camera, the rectangle is clamped: x from -10 to 40 becomes 0 to 40, and y
    // from 10 to 510 becomes 10 to 100, so the driver sees 0 10 40 90.
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"beginRectangle 0 10 40 90"});
    set_positions(&triangle, {{-0.5f, -0.5f, -5}, {0.5f, -0.5f, -5}, {0, 0.5f, -5}});
    RwDrawImmediateTriangle(&triangle);
    EXPECT_TRUE(seen_polygons().back().sorted);
    RwEndCameraUpdate(camera);
}

}  // namespace
