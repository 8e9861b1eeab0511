// The polygon pipeline: clip stages, projectors, the facing test and the
// result word, on polygons given in camera space.
#include <cmath>
#include <memory>

#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_texture.h"
#include "tests/engine/core/render_test_support.h"

namespace {

// A polygon over its own vertices, given in camera space; the vertices
// inside the view are projected as the driver would.
class TestPolygon {
public:
    // Builds a polygon in one zeroed allocation, a Polygon header followed by one vertex pointer
    // per point, and aims those pointers at its own Vertex records; vertices_ is sized once here
    // and never resized, so the pointers stay valid for the object's life.
    TestPolygon(Camera* camera, Material* material, const std::vector<RwV3d>& points)
        : vertices_(points.size()), bytes_(new unsigned char[sizeof(Polygon) + points.size() * sizeof(Vertex*)]()) {
        polygon_ = reinterpret_cast<Polygon*>(bytes_.get());
        polygon_->material = material;
        // vertex_count is a byte, so at most 255 points fit.
        polygon_->vertex_count = static_cast<uint8_t>(points.size());
        size_t i = 0;
        for (const RwV3d& p : points) {
            Vertex& v = vertices_[i];
            v = Vertex{};
            v.camera_position = p;
            // Each vertex gets the clip code of its camera-space position; a vertex outside any
            // plane keeps zero screen coordinates and depth.
            v.flags = RwVertexClipCode(camera, p.x, p.y, p.z);
            if (v.flags == 0) {
                bool perspective = camera->projection == kRwPerspective;
                // Perspective cameras divide by z before scaling, parallel ones only scale.
                v.screen_x = saturate((perspective ? p.x / p.z : p.x) * camera->projection_scale[0]);
                v.screen_y = saturate((perspective ? p.y / p.z : p.y) * camera->projection_scale[1]);
                v.depth = RwCameraDepthValue(camera, p.z);
            }
            polygon_->vertices[i] = &v;
            i++;
        }
    }
    Polygon* get() { return polygon_; }
    Vertex& vertex(size_t i) { return vertices_[i]; }

private:
    // Declared before bytes_, matching the order of the constructor's initialisers.
    std::vector<Vertex> vertices_;
    std::unique_ptr<unsigned char[]> bytes_;
    Polygon* polygon_;
};

class PipelineTest : public RenderTest {
protected:
    // Each test starts with a 100 by 100 camera in its update, a fresh material and
    // seeing_renderer as the draw operation, so drawn polygons can be read back with
    // seen_polygons; the driver log is emptied last.
    void SetUp() override {
        RenderTest::SetUp();
        camera_ = make_camera(100, 100);
        RwBeginCameraUpdate(camera_, 0);
        material_ = RwCreateMaterial();
        RwSetPipelineDrawOperation(seeing_renderer<false>);
        recording_driver_take_log();
    }
    void TearDown() override {
        // Tests may point the material at a Texture on their own stack, so the pointer is cleared
        // before the material is released.
        material_->texture = nullptr;
        RwReleaseMaterial(material_);
        RwSetPipelineDrawOperation(nullptr);
        RenderTest::TearDown();
    }
    int32_t run(TestPolygon& polygon, int32_t code) {
        // The first stage is chosen from the clip code and the camera's projector; its return
        // value is the result word the tests check.
        RwPipelineOperation first = RwGetClipOperation(RwGetProjector(camera_), code);
        return first(polygon.get());
    }
    void set_range(float near, float far) {
        RwSetCameraNearClip(camera_, near);
        RwSetCameraFarClip(camera_, far);
    }
    Camera* camera_ = nullptr;
    Material* material_ = nullptr;
};

TEST_F(PipelineTest, OneVertexLeftOfTheViewMakesAQuadWithEdgesAtZero) {
    // Once clipped the triangle is a back face, so the material is made double-sided to have it
    // drawn.
    material_->mode_bits |= kRwDoubleSided;
    TestPolygon triangle(camera_, material_, {{-0.5f, 0.5f, 1.0f}, {0.5f, 0.2f, 1.0f}, {0.5f, 0.8f, 1.0f}});
    // Only vertex 0 carries shade and u, so the values at the made vertices show how far along
    // each edge the cut fell.
    triangle.vertex(0).shade[0] = 0x100000;
    triangle.vertex(0).u = 0x10000;
    // Vertex 0 at x = -0.5 is left of the left plane at x = 0; both edges from it are cut halfway,
    // at y = 0.5 - 0.15 = 0.35 and 0.5 + 0.15 = 0.65.
    int32_t result = run(triangle, kRwClipLeft);
    // The low 16 bits of the result word give back the clip code.
    EXPECT_EQ(result & 0xFFFF, kRwClipLeft);
    ASSERT_EQ(seen_polygons().size(), 1u);
    const SeenPolygon& quad = seen_polygons()[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    // The first two output vertices are the ones the left stage made.
    for (int i = 0; i < 2; i++) {
        const SeenVertex& made = quad.vertices[i];
        EXPECT_EQ(made.flags & kRwClipPartial, kRwClipLeft);
        EXPECT_EQ(made.camera.x, 0.0f);
        EXPECT_EQ(made.x, 0);
        EXPECT_EQ(made.shade[0], 0x80000);   // halfway, in 16.16
        EXPECT_EQ(made.u, 0);                // untextured: not interpolated
        EXPECT_EQ(made.depth, RwCameraDepthValue(camera_, 1.0f));
    }
    EXPECT_FLOAT_EQ(quad.vertices[0].camera.y, 0.65f);
    EXPECT_FLOAT_EQ(quad.vertices[1].camera.y, 0.35f);

    // With a texture on the material, u is interpolated too: half of 0x10000 is 0x8000.
    Texture texture{};
    material_->texture = &texture;
    seen_polygons().clear();
    run(triangle, kRwClipLeft);
    ASSERT_EQ(seen_polygons().size(), 1u);
    EXPECT_EQ(seen_polygons()[0].vertices[0].u, 0x8000);
}

TEST_F(PipelineTest, PolygonWhollyBeyondTheFarPlaneIsNotDrawn) {
    set_range(1.0f, 10.0f);
    // All three z values lie beyond the far clip of 10.
    TestPolygon triangle(camera_, material_, {{5, 5, 20}, {6, 5, 20}, {5, 6, 21}});
    int32_t result = run(triangle, kRwClipFar);
    // The result word carries the 0x2000 bit, and nothing reaches the renderer.
    EXPECT_TRUE(result & 0x2000);
    EXPECT_TRUE(seen_polygons().empty());
}

TEST_F(PipelineTest, BackFacesAreDrawnOnlyForDoubleSidedMaterials) {
    // Clockwise on the screen once clipped: a back face.
    TestPolygon triangle(camera_, material_, {{-0.5f, 0.5f, 1.0f}, {0.5f, 0.2f, 1.0f}, {0.5f, 0.8f, 1.0f}});
    int32_t result = run(triangle, kRwClipLeft);
    // Without double-sided the back face is reported in the result and dropped.
    EXPECT_EQ(result, kRwBackFacing | kRwClipLeft);
    EXPECT_TRUE(seen_polygons().empty());

    material_->mode_bits |= kRwDoubleSided;
    run(triangle, kRwClipLeft);
    ASSERT_EQ(seen_polygons().size(), 1u);
    EXPECT_EQ(seen_polygons()[0].facing, kRwBackFacing);

    // The other winding is a front face.
    seen_polygons().clear();
    // Swapping the last two points reverses the winding.
    TestPolygon front(camera_, material_, {{-0.5f, 0.5f, 1.0f}, {0.5f, 0.8f, 1.0f}, {0.5f, 0.2f, 1.0f}});
    EXPECT_EQ(run(front, kRwClipLeft), kRwClipLeft);
    ASSERT_EQ(seen_polygons().size(), 1u);
    EXPECT_EQ(seen_polygons()[0].facing, 0);
}

TEST_F(PipelineTest, AnEdgeAcrossBothSidePlanesGetsAVertexOnEach) {
    material_->mode_bits |= kRwDoubleSided;
    // The edge from x = -1 to x = 2 at z = 1 crosses the left plane at x = 0 and the right plane
    // at x = z = 1.
    TestPolygon triangle(camera_, material_, {{-1.0f, 0.5f, 1.0f}, {2.0f, 0.5f, 1.0f}, {0.5f, 0.9f, 1.0f}});
    EXPECT_EQ(run(triangle, kRwClipLeft | kRwClipRight) & 0xFFFF, kRwClipLeft | kRwClipRight);
    ASSERT_EQ(seen_polygons().size(), 1u);
    int on_left = 0, on_right = 0;
    for (const SeenVertex& v : seen_polygons()[0].vertices) {
        // flags & 3 keeps just the left and right bits; a vertex on the right plane has screen x
        // equal to the 100-pixel width in 16.16.
        if ((v.flags & 3) == kRwClipLeft && v.camera.x == 0.0f && v.x == 0) on_left++;
        if ((v.flags & 3) == kRwClipRight && v.camera.x == v.camera.z && v.x == 100 * 65536) on_right++;
    }
    EXPECT_EQ(on_left, 2);
    EXPECT_EQ(on_right, 2);
    // The left cut turns three vertices into four and the right cut adds one more, five in all.
    EXPECT_EQ(seen_polygons()[0].vertices.size(), 5u);
}

TEST_F(PipelineTest, VerticesOnTheNearAndFarPlanesTakeTheDepthLimits) {
    material_->mode_bits |= kRwDoubleSided;
    set_range(1.0f, 10.0f);
    // The first point is nearer than the near plane at z = 1; the other two lie inside.
    TestPolygon crossing_near(camera_, material_, {{0.25f, 0.25f, 0.5f}, {2.0f, 2.0f, 5.0f}, {3.0f, 2.25f, 5.0f}});
    run(crossing_near, kRwClipNear);
    // Two of the points lie beyond the far plane at z = 10.
    TestPolygon crossing_far(camera_, material_, {{4.5f, 4.5f, 9.0f}, {8.0f, 8.0f, 20.0f}, {12.0f, 9.0f, 20.0f}});
    run(crossing_far, kRwClipFar);
    ASSERT_EQ(seen_polygons().size(), 2u);
    int near_made = 0, far_made = 0;
    for (const SeenVertex& v : seen_polygons()[0].vertices)
        if ((v.flags & kRwClipPartial) == kRwClipNear && v.depth == 0x7FFFFF00 && v.camera.z == 1.0f) near_made++;
    for (const SeenVertex& v : seen_polygons()[1].vertices)
        if ((v.flags & kRwClipPartial) == kRwClipFar && v.depth == 0x1000000 && v.camera.z == 10.0f) far_made++;
    EXPECT_EQ(near_made, 2);
    EXPECT_EQ(far_made, 2);
}

TEST_F(PipelineTest, ClipCodePicksTheChainNearThenYThenX) {
    RwPipelineOperation projector = RwGetProjector(camera_);
    // 0x15 holds the near, top and left bits; the chain takes near first, then y (top), then x
    // (left), and reaches the projector once no bit is left.
    EXPECT_EQ(RwGetClipOperation(projector, 0x15), RwClipPolygonNear);
    EXPECT_EQ(RwGetClipTableEntry(0x05), RwClipPolygonTop);
    EXPECT_EQ(RwGetClipTableEntry(0x01), RwClipPolygonLeft);
    EXPECT_EQ(RwGetClipTableEntry(0x00), projector);
    EXPECT_EQ(RwGetClipOperation(projector, 0x2A), RwClipPolygonFar);
    // Near and far together choose one stage, as do top and bottom under perspective.
    EXPECT_EQ(RwGetClipOperation(projector, 0x30), RwClipPolygonNearFar);
    EXPECT_EQ(RwGetClipOperation(projector, 0x0C), RwClipPolygonTopBottomPerspective);
    EXPECT_EQ(RwGetClipOperation(projector, 0), projector);
    RwSetCameraProjection(camera_, kRwParallel);
    // Under a parallel projection the right stage has its own parallel form, and the pipeline ends
    // in the parallel projector.
    EXPECT_EQ(RwGetClipOperation(RwProjectParallelPolygon, 0x02), RwClipPolygonRightParallel);
    EXPECT_EQ(RwGetPipelineEndOperation(), RwProjectParallelPolygon);

    // A polygon crossing near, top and left comes out inside all three.
    RwSetCameraProjection(camera_, kRwPerspective);
    set_range(1.0f, 100.0f);
    material_->mode_bits |= kRwDoubleSided;
    // One point is nearer than z = 1 and also left of and above the view, so all three stages must
    // cut.
    TestPolygon polygon(camera_, material_, {{-1.0f, -1.0f, 0.5f}, {2.0f, 1.0f, 4.0f}, {1.0f, 3.0f, 4.0f}});
    int32_t result = run(polygon, 0x15);
    EXPECT_EQ(result & 0xFFFF, 0x15);
    ASSERT_EQ(seen_polygons().size(), 1u);
    for (const SeenVertex& v : seen_polygons()[0].vertices) {
        EXPECT_GE(v.camera.x, 0.0f);
        EXPECT_GE(v.camera.y, 0.0f);
        EXPECT_GE(v.camera.z, 1.0f);
        EXPECT_GE(v.x, 0);
        EXPECT_GE(v.y, 0);
    }
}

TEST_F(PipelineTest, NearStageSendsItsOwnVerticesThroughTheSidePlanesTheyCross) {
    // The vertex nearer than the near plane carries only its near bit, yet
    // the edge to B leaves the view on the right as it reaches the plane.
    material_->mode_bits |= kRwDoubleSided;
    set_range(1.0f, 100.0f);
    TestPolygon polygon(camera_, material_, {{0.3f, 0.4f, 0.5f}, {3.0f, 2.0f, 4.0f}, {1.0f, 3.0f, 4.0f}});
    // Changed after the clip code was computed, so its flags still report only the near bit.
    polygon.vertex(0).camera_position.x = 3.0f;   // beyond the right plane too, unreported
    run(polygon, kRwClipNear | kRwClipRight);
    ASSERT_EQ(seen_polygons().size(), 1u);
    for (const SeenVertex& v : seen_polygons()[0].vertices) {
        // Every output vertex lies between x = 0 and x = z, within a small tolerance.
        EXPECT_LE(v.camera.x, v.camera.z + 1e-5f);
        EXPECT_GE(v.camera.x, -1e-5f);
        EXPECT_LE(v.x, 100 * 65536);
    }
}

TEST_F(PipelineTest, LargePolygonsAreClippedWhole) {
    material_->mode_bits |= kRwDoubleSided;
    // Sixty points on a circle of radius 0.3 about x = 0.1 cross the left plane.
    constexpr int kCount = 60;
    std::vector<RwV3d> points;
    for (int i = 0; i < kCount; i++) {
        float a = 2.0f * 3.14159265f * static_cast<float>(i) / kCount;
        points.push_back({0.1f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a), 1.0f});
    }
    TestPolygon circle(camera_, material_, points);
    run(circle, kRwClipLeft);
    ASSERT_EQ(seen_polygons().size(), 1u);
    const auto& out = seen_polygons()[0].vertices;
    // At least half the points reach the renderer in one polygon, with every vertex right of the
    // left plane.
    EXPECT_GE(out.size(), 30u);
    for (const SeenVertex& v : out) EXPECT_GE(v.camera.x, 0.0f);
}

TEST_F(PipelineTest, ParallelProjectorScalesWithoutDividing) {
    RwSetCameraProjection(camera_, kRwParallel);
    material_->mode_bits |= kRwDoubleSided;
    // Vertex 0 at y = -0.5 lies above the top plane at y = 0, at depth 5.
    TestPolygon triangle(camera_, material_, {{0.5f, -0.5f, 5.0f}, {0.2f, 0.5f, 5.0f}, {0.8f, 0.5f, 5.0f}});
    run(triangle, kRwClipTop);
    ASSERT_EQ(seen_polygons().size(), 1u);
    int on_top = 0;
    for (const SeenVertex& v : seen_polygons()[0].vertices) {
        if ((v.flags & kRwClipPartial) != kRwClipTop) continue;
        on_top++;
        EXPECT_EQ(v.y, 0);
        // Screen x is camera x times the 100-pixel scale in 16.16, with no division by z = 5.
        EXPECT_EQ(v.x, static_cast<int32_t>(v.camera.x * (100.0f * 65536.0f)));
    }
    EXPECT_EQ(on_top, 2);
}

}  // namespace
