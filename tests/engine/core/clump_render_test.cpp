// Clump rendering: the box test, transformation only when something
// changed, damage, renderer sets, facing, clipping and whole frames on the
// recording driver.
#include <cstring>

#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_lighting.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "tests/engine/core/render_test_support.h"

namespace {

// Corner vertices 1..8 of a cube and its faces, each counter-clockwise
// seen from outside.
constexpr int32_t kCubeFaces[6][4] = {{5, 6, 7, 8}, {1, 4, 3, 2}, {2, 3, 7, 6},
                                      {1, 5, 8, 4}, {4, 8, 7, 3}, {1, 2, 6, 5}};
// Face 0 uses corners 5 to 8, which all have z = +h, so it faces +z.
constexpr int kFrontFace = 0;   // faces +z, toward a camera on the +z side

// Each test gets a 320×240 camera. Cubes made through the helpers are destroyed in TearDown.
class ClumpRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera_ = make_camera(320, 240);
    }
    void TearDown() override {
        // Tests that build a clump directly must push it onto clumps_ so it is destroyed here.
        for (Clump* clump : clumps_) RwDestroyClump(clump);
        if (texture_) RwDestroyTexture(texture_);
        RenderTest::TearDown();
    }

    // A cube of half-size h around (x, y, z), in one material set up by
    // the caller's function.
    template <typename Setup>
    Clump* cube(float h, float x, float y, float z, Setup setup, int extra_vertices = 0) {
        // Polygons take the material pushed at the time they are added, so the material is pushed
        // before the faces and popped after them.
        Material* material = RwPushMaterial();
        setup(material);
        Clump* clump = RwCreateClump(8 + extra_vertices, 6);
        for (int i = 0; i < 8; i++) {
            // Corner i becomes vertex i + 1. Its x is +h for i in {1, 2, 5, 6}, its y is +h for i
            // in {2, 3, 6, 7}, and its z is +h from i = 4 on. For example, vertex 7 is (h, h, h).
            float cx = (i == 1 || i == 2 || i == 5 || i == 6) ? h : -h;
            float cy = (i == 2 || i == 3 || i == 6 || i == 7) ? h : -h;
            float cz = i >= 4 ? h : -h;
            RwAddClumpVertex(clump, cx, cy, cz);
        }
        // Extra vertices sit at the local origin, which is the cube's centre after placing, and no
        // face uses them.
        for (int i = 0; i < extra_vertices; i++) RwAddClumpVertex(clump, 0, 0, 0);
        for (const auto& face : kCubeFaces) {
            // The face row is copied into a modifiable array before it is passed.
            int32_t indices[4] = {face[0], face[1], face[2], face[3]};
            RwAddClumpPolygon(clump, 4, indices);
        }
        RwPopMaterial();
        // Hints 0 select the plain renderer set, as the renderer-set test shows.
        RwSetClumpHints(clump, 0);
        Matrix place;
        RwMakeIdentityMatrix(&place);
        RwTranslateMatrix(&place, x, y, z, kRwReplace);
        // kRwReplace puts the cube at exactly (x, y, z), whatever transform it had before.
        RwTransformClump(clump, &place, kRwReplace);
        clumps_.push_back(clump);
        return clump;
    }
    Clump* plain_cube(float h, float x, float y, float z, int extra_vertices = 0) {
        return cube(h, x, y, z, [](Material*) {}, extra_vertices);
    }

    // frame runs a whole cycle with clear and show, and returns only the entries made during it.
    std::vector<std::string> frame(Clump* clump) {
        recording_driver_take_log();
        seen_polygons().clear();
        RwBeginCameraUpdate(camera_, 0);
        RwClearCameraViewport(camera_);
        RwRenderClump(clump);
        RwEndCameraUpdate(camera_);
        RwShowCameraRaster(camera_, 0);
        return recording_driver_take_log();
    }
    // draw_only leaves out the clear and the show, so the damage comes only from rendering.
    std::vector<std::string> draw_only(Clump* clump) {
        recording_driver_take_log();
        seen_polygons().clear();
        RwBeginCameraUpdate(camera_, 0);
        RwRenderClump(clump);
        RwEndCameraUpdate(camera_);
        return recording_driver_take_log();
    }
    RwRect screen_rect(Clump* clump) {
        RwRect r;
        RwGetClumpScreenRect(clump, camera_, &r.x, &r.y, &r.width, &r.height);
        return r;
    }

    Camera* camera_ = nullptr;
    Texture* texture_ = nullptr;
    std::vector<Clump*> clumps_;
};

size_t count_entries(const std::vector<std::string>& log, const std::string& entry) {
    size_t n = 0;
    // The comparison adds 1 for each entry that matches.
    for (const auto& e : log) n += e == entry;
    return n;
}

TEST_F(ClumpRenderTest, LitTexturedClumpCrossingTheLeftEdgeIsClippedShadedAndShown) {
    RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    Raster* raster = RwCreateRasterAtDepth(64, 64, 8);
    texture_ = RwCreateTextureFromRaster(raster);
    ASSERT_NE(texture_, nullptr);
    // A narrow view, so that the cube crosses the left edge while its +x
    // face, in the plane x = 0, is seen edge on.
    RwSetCameraViewWindow(camera_, 0.4f, 0.4f);
    Clump* clump = cube(1.0f, -1.0f, 0.0f, -5.0f, [&](Material* m) {
        RwSetMaterialSurface(m, 0.0f, 0.5f, 0.0f);
        RwSetMaterialTexture(m, texture_);
    });
    Polygon* front = static_cast<Polygon*>(clump->drawn->items[kFrontFace]);
    const RwUV uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ASSERT_NE(RwSetPolygonUV(front, uvs), nullptr);

    auto log = frame(clump);
    // The only clipping plane the cube crosses is the left one.
    EXPECT_EQ(clump->clip_code, kRwClipLeft);
    EXPECT_EQ(log_entries_starting(log, "transformVertices"),
              (std::vector<std::string>{"transformVertices 8 2", "transformVertices 8 2"}));
    // Only the face toward the camera is drawn; the others face away.
    ASSERT_EQ(seen_polygons().size(), 1u);
    const SeenPolygon& drawn = seen_polygons()[0];
    EXPECT_EQ(drawn.kind, 20u);
    EXPECT_EQ(drawn.facing, 0);
    // 15.75 in the engine's 16.16 fixed point.
    EXPECT_EQ(drawn.facet_shade[0], static_cast<int32_t>(15.75f * 65536.0f));
    ASSERT_EQ(drawn.vertices.size(), 4u);
    int on_edge = 0;
    for (const SeenVertex& v : drawn.vertices) {
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, 320 * 65536);
        EXPECT_GE(v.depth, 0x1000000);
        EXPECT_LE(v.depth, 0x7FFFFF00);
        // Vertices flagged as left-clipped were made at the left edge, so their x is exactly 0.
        if ((v.flags & kRwClipPartial) == kRwClipLeft) {
            on_edge++;
            EXPECT_EQ(v.x, 0);
            // u runs 0 .. 1 across the face; the edge lies inside it.
            EXPECT_GT(v.u, RwEncodeTextureCoordinate(0.0f));
            EXPECT_LT(v.u, RwEncodeTextureCoordinate(1.0f));
        }
    }
    // Clipping the quad at one edge adds two vertices on that edge.
    EXPECT_EQ(on_edge, 2);

    // Damage: the rectangle and one more pixel each way, cleared next
    // frame and shown now.
    RwRect r = screen_rect(clump);
    EXPECT_EQ(r.x, 0);
    Camera* scratch = make_camera(320, 240);
    std::memset(scratch->clear_map, 0, sizeof scratch->clear_map);
    // The damage is expected to match a fresh camera damaged by the clump's rectangle grown by one
    // pixel in width and height.
    RwDamageCameraRect(scratch, r.x, r.y, r.width + 1, r.height + 1);
    EXPECT_EQ(std::memcmp(scratch->clear_map, camera_->clear_map, sizeof camera_->clear_map), 0);
    auto shows = log_entries_starting(log, "showRectangle");
    EXPECT_EQ(shows.back(), "showRectangle 0 0 0 0 0");
    EXPECT_EQ(log.front(), "beginCameraUpdate 0");
    EXPECT_EQ(count_entries(log, "endCameraUpdate"), 1u);
}

TEST_F(ClumpRenderTest, ClumpsThatAreOffOrTooSmallDoNothing) {
    std::memset(camera_->clear_map, 0, sizeof camera_->clear_map);
    Clump* off = plain_cube(1.0f, 0, 0, -5);
    // A clump switched off is not transformed, drawn or added to the damage.
    RwSetClumpState(off, kRwClumpOff);
    auto log = draw_only(off);
    EXPECT_TRUE(log_entries_starting(log, "transformVertices").empty());
    EXPECT_TRUE(seen_polygons().empty());
    for (uint32_t word : camera_->clear_map) EXPECT_EQ(word, 0u);

    // A cube of half-size 0.0001 at z = −50 is still transformed, but it draws no polygon and adds
    // no damage.
    Clump* speck = plain_cube(0.0001f, 0.013f, 0.013f, -50, 1);
    log = draw_only(speck);
    EXPECT_EQ(log_entries_starting(log, "transformVertices"), std::vector<std::string>{"transformVertices 8 1"});
    EXPECT_TRUE(seen_polygons().empty());
    for (uint32_t word : camera_->clear_map) EXPECT_EQ(word, 0u);
}

TEST_F(ClumpRenderTest, AClumpWithoutVerticesDrawsNothing) {
    std::memset(camera_->clear_map, 0, sizeof camera_->clear_map);
    Clump* empty = RwCreateClump(0, 0);
    clumps_.push_back(empty);
    auto log = draw_only(empty);
    EXPECT_TRUE(log_entries_starting(log, "transformVertices").empty());
    // With no vertices the clump is marked as outside, and nothing is transformed.
    EXPECT_NE(empty->clip_code & kRwClipOutside, 0);
    for (uint32_t word : camera_->clear_map) EXPECT_EQ(word, 0u);
}

TEST_F(ClumpRenderTest, AnUnchangedCameraTransformsAClumpOnce) {
    Clump* clump = plain_cube(1.0f, 0, 0, -5, 1);   // nine vertices
    const std::string user_transform = "transformVertices 9 1";
    EXPECT_EQ(count_entries(draw_only(clump), user_transform), 1u);
    // With the camera and the clump both unchanged, the second render transforms nothing.
    EXPECT_EQ(count_entries(draw_only(clump), user_transform), 0u);
    // The earlier results are reused, so the front face is still drawn.
    EXPECT_EQ(seen_polygons().size(), 1u);   // still drawn
    // A camera move and a clump transform each force exactly one new transformation.
    RwMoveCameraLocal(camera_, 0.1f, 0, 0);
    EXPECT_EQ(count_entries(draw_only(clump), user_transform), 1u);
    Matrix nudge;
    RwMakeIdentityMatrix(&nudge);
    RwTranslateMatrix(&nudge, 0.1f, 0, 0, kRwReplace);
    RwTransformClump(clump, &nudge, kRwPostConcat);
    EXPECT_EQ(count_entries(draw_only(clump), user_transform), 1u);
}

// A vertex seen through a camera before any rendering lands where the
// next rendering puts it, on a fresh camera and after the camera moved.
TEST_F(ClumpRenderTest, ScreenPositionsThroughACameraFollowItsMoves) {
    Clump* clump = plain_cube(1.0f, 0, 0, -5, 1);   // vertex 9 at the cube's centre
    // Step 0 comes first, so the first pass checks a fresh camera.
    for (float step : {0.0f, 1.5f, -0.5f}) {
        // Each step moves the camera right by step and up by a quarter of step.
        RwMoveCameraLocal(camera_, step, 0.25f * step, 0);
        int32_t x = -1, y = -1, visible = -1;
        ASSERT_EQ(RwGetVertexScreenPositionThroughCamera(clump, 9, camera_, &x, &y, &visible), 1);
        draw_only(clump);
        int32_t rendered_x = -1, rendered_y = -1;
        ASSERT_EQ(RwGetVertexScreenPosition(clump, 9, &rendered_x, &rendered_y), 1);
        EXPECT_EQ(x, rendered_x) << step;
        EXPECT_EQ(y, rendered_y) << step;
        EXPECT_EQ(visible, 1) << step;
        if (step == 0.0f) {
            // The cube's centre lies on the axis and maps to the middle of the 320×240 viewport.
            EXPECT_EQ(x, 160);
            EXPECT_EQ(y, 120);
        }
    }
    // Turned away, the vertex is behind the camera: not visible.
    RwTurnCamera(camera_, 180.0f);
    int32_t x = 0, y = 0, visible = -1;
    ASSERT_EQ(RwGetVertexScreenPositionThroughCamera(clump, 9, camera_, &x, &y, &visible), 1);
    EXPECT_EQ(visible, 0);
}

TEST_F(ClumpRenderTest, ACameraInsideABoxSeesItOverTheWholeViewport) {
    // The camera at the origin is inside a cube of half-size 10. The double-sided faces keep the
    // inward-facing sides from being culled.
    Clump* room = cube(10.0f, 0, 0, 0, [](Material* m) { RwSetMaterialModes(m, kRwDoubleSided); });
    RwRect r = screen_rect(room);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 240);
    draw_only(room);
    // All four low clip bits are set, because the box surrounds the view on every side.
    EXPECT_EQ(room->clip_code & 0x0F, 0x0F);
    EXPECT_FALSE(seen_polygons().empty());
    for (const SeenPolygon& p : seen_polygons())
        for (const SeenVertex& v : p.vertices) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 320 * 65536);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, 240 * 65536);
        }
}

TEST_F(ClumpRenderTest, ABoxBeyondTheFarPlaneIsCulledWithoutClippingFaces) {
    // With the far clip at 10, a cube at z = −50 is wholly beyond it.
    RwSetCameraFarClip(camera_, 10.0f);
    Clump* clump = plain_cube(1.0f, 0, 0, -50);
    auto log = draw_only(clump);
    // The box test alone culls the cube, so no vertices are transformed.
    EXPECT_EQ(clump->clip_code, 0x2000);
    EXPECT_TRUE(log_entries_starting(log, "transformVertices").empty());
    EXPECT_TRUE(seen_polygons().empty());
}

TEST_F(ClumpRenderTest, BackFacesOfDoubleSidedMaterialsAreDrawnFlagged) {
    // Wholly inside: tested here; crossing the view: tested by the pipeline.
    RwSetCameraViewWindow(camera_, 0.4f, 0.4f);
    for (float x : {0.0f, -1.0f}) {
        Clump* clump = cube(1.0f, x, 0, -5, [](Material* m) { RwSetMaterialModes(m, kRwDoubleSided); });
        draw_only(clump);
        // A cube at x = 0 is wholly inside and has clip code 0. A cube at x = −1 crosses the left
        // edge.
        EXPECT_EQ(clump->clip_code != 0, x != 0.0f);
        int front = 0, back = 0;
        for (const SeenPolygon& p : seen_polygons()) (p.facing == kRwBackFacing ? back : front)++;
        EXPECT_EQ(front, 1) << x;
        // Double-sided back faces are drawn too, flagged as back-facing, alongside the single
        // front face.
        EXPECT_GE(back, 3) << x;
    }
}

TEST_F(ClumpRenderTest, RendererSetsFollowTheSceneWalkAndTheHints) {
    Clump* clump = plain_cube(1.0f, 0, 0, -5);
    RwRect r = screen_rect(clump);
    // The expected beginRectangle entry carries the clump's screen rectangle.
    const std::string begin = "beginRectangle " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                              std::to_string(r.width) + " " + std::to_string(r.height);
    auto log = draw_only(clump);
    EXPECT_EQ(count_entries(log, "renderPolygon 0"), 1u);
    EXPECT_EQ(g_rw_engine->render.renderer_set, kRwRendererSetPlain);

    // The editable hint draws sorted inside the clump's rectangle.
    RwSetClumpHints(clump, kRwHintEditable);
    log = draw_only(clump);
    EXPECT_EQ(count_entries(log, begin), 1u);
    EXPECT_EQ(count_entries(log, "renderPolygonSorted 0"), 1u);

    RwSetClumpHints(clump, 0);
    // During a scene walk, sorted drawing is used without a per-clump beginRectangle, even with
    // hints 0.
    RwSetSceneWalk();
    log = draw_only(clump);
    RwClearSceneWalk();
    EXPECT_TRUE(log_entries_starting(log, "beginRectangle").empty());
    EXPECT_EQ(count_entries(log, "renderPolygonSorted 0"), 1u);
    EXPECT_EQ(g_rw_engine->render.renderer_set, kRwRendererSetSorted);
}

TEST_F(ClumpRenderTest, HiddenSurfaceClumpsUseThePlaneOrderOutsideASceneWalk) {
    // Two quads through each other: the order cannot be fixed, both are
    // drawn sorted inside the clump's rectangle.
    Material* material = RwPushMaterial();
    RwSetMaterialModes(material, kRwDoubleSided);
    Clump* clump = RwCreateClump(8, 2);
    clumps_.push_back(clump);
    // One quad lies in z = −5 and the other in x = 0. They pass through each other along x = 0.
    const RwV3d corners[8] = {{-1, -1, -5}, {1, -1, -5}, {1, 1, -5}, {-1, 1, -5},
                              {0, -1, -6}, {0, -1, -4}, {0, 1, -4}, {0, 1, -6}};
    for (const RwV3d& c : corners) RwAddClumpVertex(clump, c.x, c.y, c.z);
    int32_t a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    RwAddClumpPolygon(clump, 4, a);
    RwAddClumpPolygon(clump, 4, b);
    RwPopMaterial();
    RwSetClumpHints(clump, kRwHintHs);
    // The plane order is built before rendering, and plane_runs must exist for the hidden-surface
    // path.
    ASSERT_EQ(RwPrepareClumpPlaneTree(clump), 1);
    ASSERT_NE(clump->plane_runs, nullptr);

    auto log = draw_only(clump);
    EXPECT_EQ(log_entries_starting(log, "beginRectangle").size(), 1u);
    ASSERT_EQ(seen_polygons().size(), 2u);
    for (const SeenPolygon& p : seen_polygons()) EXPECT_TRUE(p.sorted);

    RwSetSceneWalk();
    log = draw_only(clump);
    RwClearSceneWalk();
    EXPECT_TRUE(log_entries_starting(log, "beginRectangle").empty());
}

Clump* g_called_with = nullptr;
RwRenderState g_state_seen;
// Copies the render state as the engine has it during the callback, then draws the clump's
// polygons itself.
void render_callback(Clump* clump) {
    g_called_with = clump;
    g_state_seen = g_rw_engine->render;
    RwDrawCurrentClumpPolygons();
}

TEST_F(ClumpRenderTest, RenderCallbacksSeeTheContextAndCanDrawThePolygons) {
    RwSetCameraViewWindow(camera_, 0.4f, 0.4f);
    Clump* clump = plain_cube(1.0f, -1.0f, 0, -5);
    RwSetClumpRenderCallback(clump, render_callback);
    draw_only(clump);
    EXPECT_EQ(g_called_with, clump);
    EXPECT_EQ(g_state_seen.clump, clump);
    // The callback sees the clump's clip code, left, and non-null clip and matrix pointers.
    EXPECT_EQ(g_state_seen.clip_code, kRwClipLeft);
    EXPECT_NE(g_state_seen.clip_operation, nullptr);
    EXPECT_NE(g_state_seen.matrix, nullptr);
    EXPECT_EQ(g_state_seen.rect.x, 0);
    EXPECT_GT(g_state_seen.rect.width, 0);
    ASSERT_EQ(seen_polygons().size(), 1u);
    // The polygons drawn by the callback are still clipped at the left edge.
    for (const SeenVertex& v : seen_polygons()[0].vertices) EXPECT_GE(v.x, 0);
}

TEST_F(ClumpRenderTest, AxisAlignedClumpsFaceTheCameraForOneRenderOnly) {
    Clump* sprite = plain_cube(0.5f, 0, 0, -5);
    RwSetClumpAxisAlignment(sprite, kRwAlignXyz);
    // Seen from behind: without the turn only the -z face would be drawn.
    RwSetCameraPosition(camera_, 0, 0, -10);
    RwSetCameraLookAt(camera_, 0, 0, 1);
    // The world matrix is synced first, so that before holds what rendering starts from.
    RwSyncClumpWorldMatrix(sprite);
    Matrix before = sprite->world;
    draw_only(sprite);
    ASSERT_EQ(seen_polygons().size(), 1u);
    Polygon* front = static_cast<Polygon*>(sprite->drawn->items[kFrontFace]);
    // The drawn polygon carries the front face's camera-space depth, showing the cube was turned
    // toward the camera.
    EXPECT_EQ(seen_polygons()[0].vertices[0].camera.z, front->vertices[0]->camera_position.z);
    // The world matrix is left unchanged, so the alignment lasts for this render only.
    EXPECT_EQ(std::memcmp(before.m, sprite->world.m, sizeof before.m), 0);
    // A null clump returns null and records error 1.
    EXPECT_EQ(RwRenderClump(nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
}

}  // namespace
