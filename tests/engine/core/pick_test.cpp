// Picking: the viewport bounds, the nearer of separated clumps, the
// largest depth inside sorted groups, facing, the world point, split
// polygons and the downward floor probe the game walks with.
#include <cmath>

#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

using PickTest = SceneTest;

// Screen position as the pick calls take it; signed so the tests can try pixels left of or above
// the viewport.
struct Pixel {
    int32_t x, y;
};

// Where the camera shows a world point.
Pixel pixel_of(Camera* camera, RwV3d p) {
    // Refreshes the view matrix before it is used, so the camera's latest placement is the one the
    // point is transformed by.
    RwUpdateCameraViewMatrix(camera);
    RwTransformPoint(&p, &camera->view_matrix);
    // The camera-space point is divided by its depth, scaled by the viewport size and floored to
    // the pixel that holds it; for example x/z = 0.26 on a 200-wide viewport gives pixel 52.
    return {static_cast<int32_t>(std::floor(p.x / p.z * static_cast<float>(camera->viewport.width))),
            static_cast<int32_t>(std::floor(p.y / p.z * static_cast<float>(camera->viewport.height)))};
}

PickRecord pick(Scene* scene, Camera* camera, Pixel at) {
    PickRecord record{};
    // found starts at -1, a value neither outcome leaves, so a test can see that the pick call
    // wrote it.
    record.found = -1;
    // A successful pick hands back the record it was given.
    EXPECT_EQ(RwPickInScene(scene, at.x, at.y, camera, &record), &record);
    return record;
}

// Within half a pixel of the point aimed at.
void expect_point(const RwV3d& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 0.06f);
    EXPECT_NEAR(p.y, y, 0.06f);
    EXPECT_NEAR(p.z, z, 0.06f);
}

TEST_F(PickTest, PixelsOutsideTheViewportFindNothing) {
    Scene* scene = RwCreateScene();
    // The box spans the whole view, so any pixel inside the viewport has a face under it.
    RwAddClumpToScene(scene, make_box({-50, -50, -1}, {50, 50, 1}, 1));
    Camera* camera = make_camera(100, 80, {0, 0, 10}, {0, 0, 0});
    // One step past each edge of the 100 by 80 viewport: -1, or the width or height itself.
    for (Pixel at : {Pixel{-1, 10}, Pixel{100, 10}, Pixel{10, -1}, Pixel{10, 80}}) {
        EXPECT_EQ(pick(scene, camera, at).found, 0);
    }
    // The last pixel inside, at width - 1 and height - 1, still hits.
    EXPECT_EQ(pick(scene, camera, {99, 79}).found, 1);
    // A null scene is refused with a null result and error 1 left for RwTakeLastError.
    EXPECT_EQ(RwPickInScene(nullptr, 0, 0, camera, nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(PickTest, TheNearerOfTwoSeparatedClumpsIsFoundAndTheOtherNeverTested) {
    Scene* scene = RwCreateScene();
    // The near box lies between the camera at z = 10 and the far box, with a gap between them
    // along z.
    Clump* near_box = make_box({-1, -1, 1}, {1, 1, 3}, 1);
    Clump* far_box = make_box({-1, -1, -3}, {1, 1, -1}, 2);
    // Told apart by their vertex counts in the driver's log.
    RwAddClumpVertex(near_box, 0, 0, 2);
    RwAddClumpVertex(far_box, 0, 0, -2);
    RwAddClumpVertex(far_box, 0, 0, -2);
    RwAddClumpToScene(scene, near_box);
    RwAddClumpToScene(scene, far_box);
    // The camera is moved off the boxes' centre line by (0.3, 0.2), so the centre ray meets the +z
    // face at a point with one clearly nearest corner.
    Camera* camera = make_camera(101, 101, {0.3f, 0.2f, 10}, {0.3f, 0.2f, 0});

    const PickRecord hit = pick(scene, camera, {50, 50});
    ASSERT_EQ(hit.found, 1);
    EXPECT_EQ(hit.clump, near_box);
    EXPECT_EQ(RwGetPolygonClump(hit.polygon), near_box);
    expect_point(hit.point, 0.3f, 0.2f, 3);
    // The +z face's nearest corner on screen: (1, 1, 3), user vertex 7.
    EXPECT_EQ(hit.vertex, 7);
    const std::vector<std::string> log = recording_driver_take_log();
    // The near box, eight corners plus one added vertex, was transformed; the far box, with ten,
    // never was.
    EXPECT_FALSE(log_entries_starting(log, "transformVertices 9 ").empty());
    EXPECT_TRUE(log_entries_starting(log, "transformVertices 10 ").empty());
}

TEST_F(PickTest, InsideASortedGroupTheLargestDepthWinsWhateverTheOrder) {
    // The larger clump comes first in the group; either may be the nearer.
    for (float cube_back : {-1.0f, -4.0f}) {
        SCOPED_TRACE(cube_back);
        Scene* scene = RwCreateScene();
        // Both passes put the cube's front face at z = 1, ahead of the slab's at z = 0.5, while
        // the cube's back moves from -1 to -4.
        Clump* cube = make_box({-1, -1, cube_back}, {1, 1, 1}, 1);
        Clump* slab = make_box({0, -1, -2}, {2, 1, 0.5f}, 2);
        RwAddClumpToScene(scene, cube);
        RwAddClumpToScene(scene, slab);
        Camera* camera = make_camera(200, 200, {0, 0, 10}, {0, 0, 0});

        // Under (0.5, 0, 1) the cube's front face is ahead of the slab's, so the cube is expected
        // whichever clump the group tries first.
        PickRecord hit = pick(scene, camera, pixel_of(camera, {0.5f, 0, 1}));
        // The two clumps sit under a group node at the root, the case this test is about.
        ASSERT_EQ(scene->root->type, kRwGroupNode);
        ASSERT_EQ(hit.found, 1);
        EXPECT_EQ(hit.clump, cube);
        expect_point(hit.point, 0.5f, 0, 1);
        // At x = 1.5 only the slab is under the ray, its front face at z = 0.5.
        hit = pick(scene, camera, pixel_of(camera, {1.5f, 0, 0.5f}));
        ASSERT_EQ(hit.found, 1);
        EXPECT_EQ(hit.clump, slab);
        EXPECT_EQ(RwGetSceneWalk(), 0);
        // Each pass destroys its scene before the next one builds its own.
        RwDestroyScene(scene);
    }
}

TEST_F(PickTest, BackFacesCountOnlyWhenDoubleSidedAndThenGiveTheNearestVertex) {
    Scene* scene = RwCreateScene();
    // A single quad in the z = 0 plane, wound counter-clockwise as seen from +z.
    Clump* card = RwCreateClump(4, 1);
    for (RwV3d p : {RwV3d{-1, -1, 0}, RwV3d{1, -1, 0}, RwV3d{1, 1, 0}, RwV3d{-1, 1, 0}})
        RwAddClumpVertex(card, p.x, p.y, p.z);
    int32_t face[4] = {1, 2, 3, 4};
    Polygon* polygon = RwAddClumpPolygon(card, 4, face);
    RwAddClumpToScene(scene, card);
    Camera* camera = make_camera(101, 101, {0.5f, 0.5f, 5}, {0.5f, 0.5f, 0});

    // From the front the ray meets the plane.
    PickRecord hit = pick(scene, camera, {50, 50});
    ASSERT_EQ(hit.found, 1);
    EXPECT_EQ(hit.polygon, polygon);
    expect_point(hit.point, 0.5f, 0.5f, 0);

    // From the back side the same quad is a back face, and a single-sided polygon is not found.
    place_camera(camera, {0.5f, 0.5f, -5}, {0.5f, 0.5f, 0});
    EXPECT_EQ(pick(scene, camera, {50, 50}).found, 0);
    RwAddPolygonModes(polygon, kRwDoubleSided);
    hit = pick(scene, camera, {50, 50});
    ASSERT_EQ(hit.found, 1);
    // From behind, the expected point is corner 3, (1, 1, 0), rather than where the ray crosses
    // the plane at (0.5, 0.5, 0).
    EXPECT_EQ(hit.vertex, 3);
    expect_point(hit.point, 1, 1, 0);
}

TEST_F(PickTest, ASplitPolygonIsReportedAsThePolygonTheApplicationMade) {
    Scene* scene = RwCreateScene();
    Clump* c = RwCreateClump(5, 1);
    for (int i = 0; i < 5; i++) {
        // Five points on a circle of radius 2 in the z = 0 plane make a convex pentagon.
        const float a = 6.2831853f * static_cast<float>(i) / 5.0f;
        RwAddClumpVertex(c, 2 * std::cos(a), 2 * std::sin(a), 0);
    }
    int32_t face[5] = {1, 2, 3, 4, 5};
    Polygon* pentagon = RwAddClumpPolygon(c, 5, face);
    // The clump draws the pentagon as more than one piece, yet every pick must name the one
    // polygon that was added.
    ASSERT_GT(c->drawn->count, 1);
    RwAddClumpToScene(scene, c);
    Camera* camera = make_camera(100, 100, {0, 0, 6}, {0, 0, 0});
    for (Pixel at : {Pixel{50, 50}, Pixel{40, 55}, Pixel{60, 45}}) {
        const PickRecord hit = pick(scene, camera, at);
        ASSERT_EQ(hit.found, 1);
        EXPECT_EQ(hit.polygon, pentagon);
    }
}

TEST_F(PickTest, ADownwardProbeFindsTheFloorTagged3000) {
    Scene* scene = RwCreateScene();
    // A 10 by 10 room 3.5 high with its floor at y = 0; the probe stands inside it.
    Clump* room = make_box({-5, 0, -5}, {5, 3.5f, 5}, 100, true);
    RwAddClumpHints(room, kRwHintContainer);
    // The floor is the room's -y face (the sixth polygon).
    Polygon* floor = static_cast<Polygon*>(room->drawn->items[5]);
    RwSetPolygonTag(floor, 3000);
    RwAddClumpToScene(scene, room);
    // A table box of height 1 inside the room, away from the first probe.
    RwAddClumpToScene(scene, make_box({2, 0, 2}, {3, 1, 3}, 1));
    // The probe is a camera at y = 3 looking straight down; its centre pixel is the line tested.
    Camera* probe = make_camera(101, 101, {-2, 3, 1}, {-2, 0, 1});

    const PickRecord hit = pick(scene, probe, {50, 50});
    ASSERT_EQ(hit.found, 1);
    EXPECT_EQ(hit.clump, room);
    EXPECT_EQ(RwGetPolygonTag(hit.polygon), 3000);
    expect_point(hit.point, -2, 0, 1);

    // Over the table the table answers.
    place_camera(probe, {2.5f, 3, 2.5f}, {2.5f, 0, 2.5f});
    const PickRecord table = pick(scene, probe, {50, 50});
    ASSERT_EQ(table.found, 1);
    EXPECT_EQ(RwGetClumpTag(table.clump), 1);
    expect_point(table.point, 2.5f, 1, 2.5f);
}

TEST_F(PickTest, MissingATurnedClumpPutsItsWorldMatrixBack) {
    Scene* scene = RwCreateScene();
    // Both clumps get the same translation of 3 along x and xyz axis alignment.
    Matrix place;
    RwMakeIdentityMatrix(&place);
    RwTranslateMatrix(&place, 3, 0, 0, kRwReplace);
    Clump* board = make_box({-1, -1, -0.1f}, {1, 1, 0.1f}, 1);
    // Corners only: its screen box is hit, yet it has no face to find.
    Clump* frame = RwCreateClump(4, 0);
    for (RwV3d p : {RwV3d{-1, -1, 0}, RwV3d{1, -1, 0}, RwV3d{1, 1, 0}, RwV3d{-1, 1, 0}})
        RwAddClumpVertex(frame, p.x, p.y, p.z);
    for (Clump* c : {board, frame}) {
        RwTransformClump(c, &place, kRwReplace);
        RwSetClumpAxisAlignment(c, kRwAlignXyz);
    }
    // Only the board is in the scene; the frame is picked on its own with RwPickClump.
    RwAddClumpToScene(scene, board);
    Camera* camera = make_camera(200, 200, {-5, 3, 10}, {0, 0, 0});
    for (Clump* c : {board, frame}) {
        Matrix before;
        RwGetClumpWorldMatrix(c, &before);
        PickRecord record{};
        // One pixel where the clumps' centre shows and one at the viewport corner.
        for (Pixel at : {pixel_of(camera, {3, 0, 0}), Pixel{0, 0}}) {
            if (c == board) pick(scene, camera, at);
            else RwPickClump(c, at.x, at.y, camera, &record);
            // The first three columns of all four rows must read as before each pick.
            for (int r = 0; r < 4; r++)
                for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(c->world.m[r][k], before.m[r][k]);
        }
        // Only the frame's picks write into record, and having no polygons it is expected to find
        // nothing.
        EXPECT_EQ(record.found, 0);
    }
}

TEST_F(PickTest, PickingOneClumpUsesTheGivenCamera) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    Camera* camera = make_camera(101, 101, {0, 0, 10}, {0, 0, 0});
    PickRecord record{};
    // The centre pixel of a 101 by 101 viewport meets the box's front face at z = 1.
    EXPECT_EQ(RwPickClump(box, 50, 50, camera, &record), &record);
    EXPECT_EQ(record.found, 1);
    expect_point(record.point, 0, 0, 1);
    // Picking with a given camera leaves the engine's current camera unset.
    EXPECT_EQ(g_rw_engine->current_camera, nullptr);
    // A clump switched off is not found, even at the same pixel.
    RwSetClumpState(box, kRwClumpOff);
    RwPickClump(box, 50, 50, camera, &record);
    EXPECT_EQ(record.found, 0);
}

}  // namespace
