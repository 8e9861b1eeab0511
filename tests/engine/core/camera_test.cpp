// Cameras: creation, the settings' acceptance rules, orientation, pixel
// rays, image copies and the device palette.
#include <cmath>
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_damage.h"
#include "tests/engine/core/render_test_support.h"

namespace {

using CameraTest = RenderTest;

// Holds the RGB bytes that nearest_spy last received. Being a global, it keeps its values between
// tests, so a check for zeros only tells something while nothing earlier has stored other bytes.
uint8_t g_nearest_bytes[3];
// Installed as the device's nearestColorIndex hook. It records the three bytes it is given and
// returns 0x1234. A camera keeps only 0x34 of that as its background_index.
int32_t nearest_spy(const uint8_t* rgb) {
    for (int i = 0; i < 3; i++) g_nearest_bytes[i] = rgb[i];
    return 0x1234;   // only the low byte is kept
}

// Compares each component separately, within 1e-5, so rounding in the matrix arithmetic does not
// fail a test.
void expect_vector(const RwV3d& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST_F(CameraTest, NewCameraStartsWithNothingToDrawAndTheDefaults) {
    // The hook is set before creation, so the background colour that creation sets goes through
    // the spy.
    g_rw_engine->device.nearestColorIndex = nearest_spy;
    Camera* camera = RwCreateCamera(640, 480, nullptr);
    ASSERT_NE(camera, nullptr);
    // The driver's first log entry is the creation call, with the raster size in pixels.
    EXPECT_EQ(recording_driver_take_log()[0], "createCamera 640 480");
    // The newest camera becomes the head of the engine's camera list.
    EXPECT_EQ(g_rw_engine->camera_list, camera);
    EXPECT_EQ(camera->owns_raster, 1);
    EXPECT_EQ(camera->raster, camera->creation_raster);
    // The viewport starts at zero size, so the camera draws nothing until RwSetCameraViewport is
    // called.
    EXPECT_EQ(camera->viewport.width, 0);
    EXPECT_EQ(camera->viewport.height, 0);
    EXPECT_FLOAT_EQ(RwGetCameraNearClip(camera), 0.05f);
    // The default far clip is 2^31.
    EXPECT_FLOAT_EQ(RwGetCameraFarClip(camera), 2147483648.0f);
    EXPECT_EQ(RwGetCameraProjection(camera), kRwPerspective);
    float w = 0, h = 0;
    RwGetCameraViewWindow(camera, &w, &h);
    EXPECT_FLOAT_EQ(w, 1.0f);
    EXPECT_FLOAT_EQ(h, 1.0f);
    EXPECT_EQ(RwGetCameraBackdrop(camera), nullptr);
    // The spy returned 0x1234, and only its low byte 0x34 is stored.
    EXPECT_EQ(camera->background_index, 0x34u);
    // The OR of the three bytes is zero only when every byte is zero. So the default background
    // reaches the device as black, or the hook was never called.
    EXPECT_EQ(g_nearest_bytes[0] | g_nearest_bytes[1] | g_nearest_bytes[2], 0);
    // Looking along -z with screen right +x and up +y.
    RwV3d v;
    expect_vector(*RwGetCameraLookAt(camera, &v), 0, 0, -1);
    expect_vector(*RwGetCameraRight(camera, &v), 1, 0, 0);
    expect_vector(*RwGetCameraLookUp(camera, &v), 0, 1, 0);

    // A 640-pixel-wide viewport stays within 1024 pixels, so no damage shift is needed.
    RwSetCameraViewport(camera, 0, 0, 640, 480);
    EXPECT_EQ(camera->damage_shift, 0);
}

TEST_F(CameraTest, DamageShiftGrowsWithViewportsBeyond1024Pixels) {
    // A 2048-pixel-wide raster needs a shift of 1 for its damage cells.
    Camera* camera = make_camera(2048, 100);
    EXPECT_EQ(camera->damage_shift, 1);
    // 1024 is the widest width that keeps shift 0. One more pixel, 1025, moves it to 1.
    RwSetCameraViewport(camera, 0, 0, 1024, 100);
    EXPECT_EQ(camera->damage_shift, 0);
    RwSetCameraViewport(camera, 0, 0, 1025, 100);
    EXPECT_EQ(camera->damage_shift, 1);
}

TEST_F(CameraTest, ViewportIsClampedToTheRasterInBothFlagStates) {
    struct Case {
        int32_t flags;
        RwRect expected;
    } cases[] = {{0, {-10, -10, 640, 480}}, {kRwCameraTwoFrames, {0, 0, 640, 480}}};
    for (const Case& c : cases) {
        Camera* camera = make_camera(640, 480, c.flags);
        RwSetCameraViewport(camera, -10, -10, 9999, 9999);
        int32_t x, y, w, h;
        RwGetCameraViewport(camera, &x, &y, &w, &h);
        EXPECT_EQ(x, c.expected.x) << c.flags;
        EXPECT_EQ(y, c.expected.y) << c.flags;
        EXPECT_EQ(w, c.expected.width) << c.flags;
        EXPECT_EQ(h, c.expected.height) << c.flags;
        // In both cases the scale is the clamped width of 640 multiplied by 65536, not the
        // requested 9999.
        EXPECT_FLOAT_EQ(camera->projection_scale[0], 640.0f * 65536.0f);
    }
    // With the flag an offset viewport keeps within the raster.
    Camera* camera = make_camera(640, 480, kRwCameraTwoFrames);
    // The flag keeps the viewport inside the raster. With origin (600, 470) and size 100×100, the
    // width becomes 640 − 600 = 40 and the height becomes 480 − 470 = 10.
    RwSetCameraViewport(camera, 600, 470, 100, 100);
    EXPECT_EQ(camera->viewport.width, 40);
    EXPECT_EQ(camera->viewport.height, 10);
}

TEST_F(CameraTest, ClipDistancesOutsideTheirRulesAreIgnoredSilently) {
    Camera* camera = make_camera(64, 64);
    const float far_clip = RwGetCameraFarClip(camera);
    // Each value breaks a rule: 0 and 0.01 are too small, and twice the far clip exceeds the far
    // clip. The setter still returns the camera, and the near clip stays at 0.05.
    for (float near : {0.0f, 0.01f, far_clip * 2.0f}) {
        EXPECT_EQ(RwSetCameraNearClip(camera, near), camera);
        EXPECT_FLOAT_EQ(RwGetCameraNearClip(camera), 0.05f);
    }
    // Rejected clip distances record no error.
    EXPECT_EQ(RwTakeLastError(), 0);

    RwSetCameraNearClip(camera, 2.0f);
    // The depth range starts at the new near clip.
    EXPECT_FLOAT_EQ(camera->depth_range_start, 2.0f);
    // After a near clip change, near_far_depth_scale equals depth_scale.
    EXPECT_FLOAT_EQ(camera->near_far_depth_scale, camera->depth_scale);
    // A far clip of 1.0 is below the near clip of 2.0, so it is rejected and the earlier far clip
    // stays.
    RwSetCameraFarClip(camera, 1.0f);   // below near: ignored
    EXPECT_FLOAT_EQ(RwGetCameraFarClip(camera), far_clip);
    RwSetCameraFarClip(camera, 2.0f);   // equal to near: accepted
    EXPECT_FLOAT_EQ(RwGetCameraFarClip(camera), 2.0f);
    // The depth range now ends at the accepted far clip, 2.0.
    EXPECT_FLOAT_EQ(camera->depth_range_end, 2.0f);
    EXPECT_EQ(RwTakeLastError(), 0);
}

TEST_F(CameraTest, BadSettingsRecordTheirErrors) {
    Camera* camera = make_camera(64, 64);
    // A zero view-window width is rejected with error 11.
    EXPECT_EQ(RwSetCameraViewWindow(camera, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    // Projection value 3 is not accepted and records error 45. The parallel projection is
    // accepted.
    EXPECT_EQ(RwSetCameraProjection(camera, 3), nullptr);
    EXPECT_EQ(RwTakeLastError(), 45);
    EXPECT_EQ(RwSetCameraProjection(camera, kRwParallel), camera);
    // The colour range is tested before the camera.
    EXPECT_EQ(RwSetCameraBackgroundColor(nullptr, 1.01f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    // With an in-range colour, the null camera is what fails, giving error 1.
    EXPECT_EQ(RwSetCameraBackgroundColor(nullptr, 1.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    // The near-clip getter returns -1.0 for a null camera and records error 1.
    EXPECT_FLOAT_EQ(RwGetCameraNearClip(nullptr), -1.0f);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(CameraTest, BackgroundColourReachesTheDeviceAsBytesAndAsAMaterialColour) {
    Camera* camera = make_camera(64, 64);
    g_rw_engine->device.nearestColorIndex = nearest_spy;
    // The clear map is zeroed first, so any bit found set afterwards was set by the colour change.
    std::memset(camera->clear_map, 0, sizeof camera->clear_map);
    ASSERT_EQ(RwSetCameraBackgroundColor(camera, 1.0f, 0.5f, 0.0f), camera);
    // The colour channels become bytes. 1.0 gives 255, 0.5 gives 128, and 0.0 gives 0.
    EXPECT_EQ(g_nearest_bytes[0], 255);
    EXPECT_EQ(g_nearest_bytes[1], 128);
    EXPECT_EQ(g_nearest_bytes[2], 0);
    // The recording driver's device colour is red >> 8 of the material's
    // channels (65535 for 1.0).
    EXPECT_EQ(camera->background_colour, 65535u >> 8);
    // Changing the background damages the camera. A 64-pixel raster sets bits 0 and 1 of the first
    // clear-map word.
    EXPECT_EQ(camera->clear_map[0], 0x3u);   // invalidated: 64 pixels, two cells
}

TEST_F(CameraTest, CamerasMadeInARowStartWithDifferentChangeCounters) {
    Camera* first = make_camera(32, 32);
    Camera* second = make_camera(32, 32);
    // Each new camera starts one lower than the camera made before it.
    EXPECT_EQ(second->change_counter, first->change_counter - 1);
    int32_t before = first->change_counter;
    // The changed flag is cleared first, so the check below shows that the view offset set it.
    first->view_matrix.changed = 0;
    RwSetCameraViewOffset(first, 0.1f, 0.0f);
    // Setting the view offset raises the change counter by exactly one.
    EXPECT_EQ(first->change_counter, before + 1);
    EXPECT_EQ(first->view_matrix.changed, 1);
}

TEST_F(CameraTest, PixelRayThroughTheCentreFollowsTheAxis) {
    Camera* camera = make_camera(640, 480);
    // With a 639×479 viewport, pixel (319, 239) lies on the viewing axis.
    RwSetCameraViewport(camera, 0, 0, 639, 479);
    RwSetCameraPosition(camera, 1.0f, 2.0f, 3.0f);
    // From (1, 2, 3) toward (4, 2, 7) the offset is (3, 0, 4), length 5. So the look-at vector is
    // (0.6, 0, 0.8).
    RwPointCameraAt(camera, 4.0f, 2.0f, 7.0f);
    RwV3d origin, direction, at;
    ASSERT_NE(RwGetCameraPixelRay(camera, 319, 239, &origin, &direction), nullptr);
    expect_vector(origin, 1.0f, 2.0f, 3.0f);
    RwGetCameraLookAt(camera, &at);
    // The centre ray has the same direction as the look-at vector.
    expect_vector(direction, at.x, at.y, at.z);

    // Pixel (0, 0) lies up and to the left of the axis.
    RwGetCameraPixelRay(camera, 0, 0, &origin, &direction);
    RwV3d right, up;
    RwGetCameraRight(camera, &right);
    RwGetCameraLookUp(camera, &up);
    // A negative dot product with right and a positive one with up place pixel (0, 0) at the
    // top-left.
    EXPECT_LT(RwDotProduct(&direction, &right), -0.9f);
    EXPECT_GT(RwDotProduct(&direction, &up), 0.9f);

    // Parallel: the ray keeps the viewing direction and moves its origin.
    RwSetCameraProjection(camera, kRwParallel);
    // Pixel 638 lies near the right edge. Under a parallel projection the direction does not
    // change, but the origin shifts.
    RwGetCameraPixelRay(camera, 638, 239, &origin, &direction);
    expect_vector(direction, at.x, at.y, at.z);
    // This is the origin's distance along right minus the camera position's distance along right,
    // so it measures the sideways shift of the ray's origin.
    EXPECT_GT(RwDotProduct(&origin, &right) - (1.0f * right.x + 2.0f * right.y + 3.0f * right.z), 0.9f);

    // The projection field is written directly, skipping the setter's check, so the ray code's own
    // rejection can be tested.
    camera->projection = 3;
    EXPECT_EQ(RwGetCameraPixelRay(camera, 0, 0, &origin, &direction), nullptr);
    // The error is first read raw with RwGetRawLastError, then taken so it does not remain
    // recorded.
    EXPECT_EQ(RwGetRawLastError(), 100);
    RwTakeLastError();
}

TEST_F(CameraTest, OrientationOperationsMoveAndTurnInTheCamerasOwnFrame) {
    Camera* camera = make_camera(64, 64);
    RwV3d v;
    // From the default frame, 3 ahead means 3 along −z, giving position (1, 2, −3).
    RwMoveCameraLocal(camera, 1.0f, 2.0f, 3.0f);   // right, up, ahead
    expect_vector(*RwGetCameraPosition(camera, &v), 1.0f, 2.0f, -3.0f);
    // A world move ignores the camera's orientation: +3 along world z brings the position back to
    // z = 0.
    RwMoveCameraWorld(camera, 0.0f, 0.0f, 3.0f);
    expect_vector(*RwGetCameraPosition(camera, &v), 1.0f, 2.0f, 0.0f);
    RwTurnCamera(camera, 90.0f);
    RwGetCameraLookAt(camera, &v);
    // After a 90-degree turn the view lies along the x axis. Only the size of x is checked, not
    // its sign.
    EXPECT_NEAR(std::fabs(v.x), 1.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);

    // A rotation that collapses every axis cannot be made orthonormal.
    Matrix collapse;
    RwMakeIdentityMatrix(&collapse);
    // Scaling every axis by 0 leaves no direction that can be made orthonormal.
    RwScaleMatrix(&collapse, 0.0f, 0.0f, 0.0f, kRwReplace);
    Matrix before = camera->matrix;
    EXPECT_EQ(RwRotateCameraByMatrix(camera, &collapse), nullptr);
    // The rotation fails with error 7, and the camera matrix keeps every byte it had before.
    EXPECT_EQ(RwTakeLastError(), 7);
    EXPECT_EQ(std::memcmp(before.m, camera->matrix.m, sizeof before.m), 0);

    // A world rotation about y by 90 degrees takes -z to -x; the position stays.
    RwResetCamera(camera);
    RwSetCameraPosition(camera, 1.0f, 2.0f, 0.0f);
    Matrix quarter;
    RwMakeIdentityMatrix(&quarter);
    RwRotateMatrix(&quarter, 0.0f, 1.0f, 0.0f, 90.0f, kRwReplace);
    ASSERT_EQ(RwRotateCameraByMatrix(camera, &quarter), camera);
    expect_vector(*RwGetCameraLookAt(camera, &v), -1.0f, 0.0f, 0.0f);
    // Rotating by the matrix turns the camera in place, so the position stays at (1, 2, 0).
    expect_vector(*RwGetCameraPosition(camera, &v), 1.0f, 2.0f, 0.0f);
}

TEST_F(CameraTest, CopyingTheImageChecksSizeAndDepth) {
    Camera* camera = make_camera(64, 32);
    Raster* small = RwCreateRasterAtDepth(32, 32, 8);
    Raster* deep = RwCreateRasterAtDepth(64, 32, 16);
    Raster* fits = RwCreateRasterAtDepth(64, 32, 8);
    // A 32×32 raster does not match the 64×32 camera and gives error 63.
    EXPECT_EQ(RwCopyCameraImage(camera, small), nullptr);
    EXPECT_EQ(RwTakeLastError(), 63);
    // A raster of the right size but 16-bit depth gives raw error 106.
    EXPECT_EQ(RwCopyCameraImage(camera, deep), nullptr);
    EXPECT_EQ(RwGetRawLastError(), 106);
    RwTakeLastError();
    // The log is emptied so that the comparison below sees only the copy.
    recording_driver_take_log();
    // A matching raster is copied with one driver call and returned.
    EXPECT_EQ(RwCopyCameraImage(camera, fits), fits);
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"copyCameraImage"});
    RwSetCameraViewport(camera, 0, 0, 0, 32);
    // With a zero-width viewport, the copy returns the raster without any driver call. Even the
    // wrongly sized small raster is accepted.
    EXPECT_EQ(RwCopyCameraImage(camera, small), small);   // nothing to copy
    EXPECT_TRUE(recording_driver_take_log().empty());
    for (Raster* r : {small, deep, fits}) RwDestroyRaster(r);
}

TEST_F(CameraTest, SettingThePaletteInvalidatesEveryCamera) {
    Camera* a = make_camera(64, 64);
    Camera* b = make_camera(32, 32);
    std::memset(a->clear_map, 0, sizeof a->clear_map);
    std::memset(b->clear_map, 0, sizeof b->clear_map);
    uint8_t entries[8] = {};
    // A count of 0 gives error 11, and null entries give error 1. Neither damages a camera or
    // calls the driver.
    EXPECT_EQ(RwSetDevicePalette(0, 0, entries), 0);
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(RwSetDevicePalette(0, 2, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(a->clear_map[0], 0u);
    EXPECT_TRUE(recording_driver_take_log().empty());

    // The call returns the 2 entries set. The driver then gets one setPalette call and one
    // paletteChanged call for each of the two cameras.
    EXPECT_EQ(RwSetDevicePalette(3, 2, entries), 2);
    EXPECT_EQ(recording_driver_take_log(),
              (std::vector<std::string>{"setPalette 3 2", "paletteChanged", "paletteChanged"}));
    // A 64-pixel-wide camera damages two cells, and a 32-pixel-wide camera damages one.
    EXPECT_EQ(a->clear_map[1], 0x3u);
    EXPECT_EQ(b->clear_map[0], 0x1u);
    // The getter returns the same buffer it was given to fill.
    EXPECT_EQ(RwGetDevicePalette(0, 2, entries), entries);
}

TEST_F(CameraTest, DestroyingTellsTheDriverAndForgetsTheCamera) {
    Camera* a = make_camera(64, 64);
    Camera* b = make_camera(64, 64);
    // Beginning an update makes b the current camera, so destroying b has to clear that pointer.
    RwBeginCameraUpdate(b, 0);
    recording_driver_take_log();
    EXPECT_EQ(RwDestroyCamera(b), 1);
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"destroyCamera"});
    // Once b is unlinked, a becomes the head of the camera list.
    EXPECT_EQ(g_rw_engine->camera_list, a);
    EXPECT_EQ(g_rw_engine->current_camera, nullptr);   // no dangling current camera
    // Destroying a null camera returns 0 and records error 1.
    EXPECT_EQ(RwDestroyCamera(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    // The engine's close destroys what is left.
    RwCloseEngine();
    auto log = recording_driver_take_log();
    EXPECT_EQ(log_entries_starting(log, "destroyCamera").size(), 1u);
}

TEST_F(CameraTest, DuplicateCarriesTheSettings) {
    Camera* source = make_camera(64, 48);
    RwSetCameraViewport(source, 2, 3, 40, 30);
    RwSetCameraNearClip(source, 0.5f);
    RwSetCameraFarClip(source, 90.0f);
    RwSetCameraViewWindow(source, 0.5f, 0.25f);
    RwSetCameraPosition(source, 1.0f, 2.0f, 3.0f);
    RwSetCameraViewOffset(source, 0.25f, 0.5f);
    RwSetCameraBackdropOffset(source, 7, 9);
    Camera* copy = RwDuplicateCamera(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->raster->width, 64);
    EXPECT_EQ(copy->viewport.x, 2);
    EXPECT_EQ(copy->viewport.width, 40);
    EXPECT_FLOAT_EQ(copy->near_clip, 0.5f);
    EXPECT_FLOAT_EQ(copy->far_clip, 90.0f);
    // A view-window height of 0.25 is stored as its inverse, 4.0.
    EXPECT_FLOAT_EQ(copy->inverse_view_window[1], 4.0f);
    // Row 3 of the matrix holds the position, so m[3][2] is the z value 3.0.
    EXPECT_FLOAT_EQ(copy->matrix.m[3][2], 3.0f);
    EXPECT_FLOAT_EQ(copy->view_offset.y, 0.5f);
    EXPECT_EQ(copy->backdrop_offset[1], 9);
}

}  // namespace
