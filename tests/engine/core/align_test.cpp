// Axis alignment: the world matrix a clump is drawn with when it turns
// toward the camera, and its own matrix back afterwards.
#include <cmath>

#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_pick.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

using AlignTest = SceneTest;

RwV3d row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

RwV3d unit(RwV3d v) {
    RwNormaliseVector(&v, &v);
    return v;
}

void expect_near(const RwV3d& a, const RwV3d& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// v without its part along the unit axis n, made unit.
RwV3d across(RwV3d v, const RwV3d& n) {
    const float along = RwDotProduct(&v, &n);
    RwV3d r = {v.x - along * n.x, v.y - along * n.y, v.z - along * n.z};
    return unit(r);
}

// The world matrix the box test turns the clump to; put back after.
Matrix turned_world(Clump* clump, Camera* camera) {
    RwUpdateCameraViewMatrix(camera);
    Matrix to_camera;
    RwRect rect;
    RwGetClumpScreenExtent(clump, &to_camera, camera, &rect, nullptr);
    const Matrix turned = clump->world;
    RwRestoreClumpAlignment(clump);
    return turned;
}

TEST_F(AlignTest, EachAlignmentTurnsTheZAxisTowardTheCamera) {
    Clump* clump = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    // Tilted a little and stretched along x.
    Matrix own;
    RwMakeIdentityMatrix(&own);
    RwRotateMatrix(&own, 0, 0, 1, 20, kRwReplace);
    RwScaleMatrix(&own, 2, 1, 1, kRwPreConcat);
    RwTranslateMatrix(&own, 1, 0, -2, kRwPostConcat);
    RwTransformClump(clump, &own, kRwReplace);
    Matrix world;
    RwGetClumpWorldMatrix(clump, &world);
    const RwV3d own_x = unit(row(world, 0)), own_y = unit(row(world, 1));

    Camera* camera = make_camera(200, 200, {4, 5, 6}, {1, 0, -2});
    const RwV3d toward = unit({-camera->matrix.m[2][0], -camera->matrix.m[2][1], -camera->matrix.m[2][2]});
    const RwV3d camera_x = row(camera->matrix, 0), camera_y = row(camera->matrix, 1);

    RwSetClumpAxisAlignment(clump, kRwAlignZOrientX);
    Matrix t = turned_world(clump, camera);
    expect_near(row(t, 2), toward);
    expect_near(unit(row(t, 0)), across(own_x, toward));
    RwV3d x_row = row(t, 0);
    EXPECT_NEAR(std::sqrt(RwDotProduct(&x_row, &x_row)), 2.0f, 1e-3f);   // its stretch is kept
    expect_near(row(t, 3), row(world, 3));

    RwSetClumpAxisAlignment(clump, kRwAlignZOrientY);
    t = turned_world(clump, camera);
    expect_near(row(t, 2), toward);
    expect_near(unit(row(t, 1)), across(own_y, toward));

    RwSetClumpAxisAlignment(clump, kRwAlignXyz);
    t = turned_world(clump, camera);
    expect_near(unit(row(t, 0)), {-camera_x.x, -camera_x.y, -camera_x.z});
    expect_near(unit(row(t, 1)), camera_y);

    // Without alignment it is drawn with its own matrix again.
    RwSetClumpAxisAlignment(clump, kRwAlignNone);
    t = turned_world(clump, camera);
    for (int r = 0; r < 4; r++) expect_near(row(t, r), row(world, r));
    for (int r = 0; r < 4; r++) expect_near(row(clump->world, r), row(world, r));
    EXPECT_EQ(RwSetClumpAxisAlignment(clump, 5), nullptr);
    EXPECT_EQ(RwTakeLastError(), 50);
}

TEST_F(AlignTest, AnAlignmentOutsideTheKnownOnesTurnsNothingWhenPicked) {
    Camera* camera = make_camera(101, 101, {3, 2, 10}, {0, 0, 0});
    // A turned clump leaves its true matrix in the save slot.
    Clump* other = make_box({-1, -1, -1}, {1, 1, 1}, 2);
    Matrix away;
    RwMakeIdentityMatrix(&away);
    RwTranslateMatrix(&away, 50, 0, 0, kRwReplace);
    RwTransformClump(other, &away, kRwReplace);
    RwSetClumpAxisAlignment(other, kRwAlignXyz);
    PickRecord record{};
    RwPickClump(other, 0, 0, camera, &record);

    // As a damaged file could leave it.
    Scene* scene = RwCreateScene();
    Clump* clump = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    RwAddClumpToScene(scene, clump);
    clump->axis_alignment = 9;
    RwPickInScene(scene, 50, 50, camera, &record);
    EXPECT_EQ(record.found, 1);
    EXPECT_EQ(clump->world.identity, 1);
    EXPECT_FLOAT_EQ(clump->world.m[3][0], 0.0f);
    RwTakeLastError();

    // Drawing it alone leaves its matrix alone too.
    RwPickClump(other, 0, 0, camera, &record);
    RwRect rect;
    Matrix to_camera;
    RwGetClumpScreenExtent(clump, &to_camera, camera, &rect, nullptr);
    EXPECT_EQ(clump->world.identity, 1);
    EXPECT_FLOAT_EQ(clump->world.m[3][0], 0.0f);
    RwTakeLastError();
}

}  // namespace
