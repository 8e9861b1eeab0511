// Stereo camera pairs on the recording driver: the capability check, eyes
// over alternate lines, the exchange of the eyes by line parity, eye
// placement, a stereo frame, and destruction that hands each eye back its
// own raster.
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_stereo.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

// Records what a camera still held in its raster pixels and device_rows when the driver's
// destroyCamera ran, so tests can see what the engine put back before the handover.
struct Destroyed {
    Camera* camera;
    uint8_t* pixels;
    void* rows;
};
std::vector<Destroyed> g_destroyed;

// Replaces the driver hook and only records; the camera's raster must still exist at that point.
void note_destroy(Camera* camera) { g_destroyed.push_back({camera, camera->raster->pixels, camera->device_rows}); }

class StereoTest : public SceneTest {
protected:
    // The hook is installed after SceneTest::SetUp, which set up the recording driver's table, and
    // each test starts at line parity 0.
    void SetUp() override {
        SceneTest::SetUp();
        g_destroyed.clear();
        g_rw_engine->device.destroyCamera = note_destroy;
        RwSetStereoLineParity(0);
    }
    // The recording driver reports kRwStereoCapability only when allowed; creating a pair checks
    // this bit.
    static void allow_stereo(bool allowed) {
        RecordingDriverConfig config;
        config.caps.capabilities = allowed ? kRwStereoCapability : 0;
        recording_driver_configure("", config);
    }
    // A pair over a 640 x 480 raster of our own (or one the driver makes).
    Camera* make_pair(bool own_raster = true) {
        // The capability is switched on first. When own_raster is false, raster_ stays null and
        // the driver makes the main raster.
        allow_stereo(true);
        if (own_raster) raster_ = RwCreateRasterAtDepth(640, 480, 8);
        Camera* main = RwCreateStereoCamera(640, 480, raster_);
        EXPECT_NE(main, nullptr);
        if (main) RwSetCameraViewport(main, 0, 0, 640, 480);
        return main;
    }
    // Pairs are taken down before raster_, which the eyes point into. Both steps are skipped once
    // the engine is closed, as after the display-close test.
    void TearDown() override {
        if (RwIsEngineOpen()) {
            RwDestroyAllStereoCameras();
            if (raster_) RwDestroyRaster(raster_);
        }
        SceneTest::TearDown();
    }
    Raster* raster_ = nullptr;
};

TEST_F(StereoTest, ADeviceWithoutTheCapabilityGetsNoPair) {
    allow_stereo(false);
    recording_driver_take_log();
    // Without the capability there is no pair, no camera in the list, no createCamera call to the
    // driver and no error set.
    EXPECT_EQ(RwCreateStereoCamera(640, 480, nullptr), nullptr);
    EXPECT_EQ(g_rw_engine->camera_list, nullptr);
    EXPECT_TRUE(log_entries_starting(recording_driver_take_log(), "createCamera").empty());
    EXPECT_EQ(RwTakeLastError(), 0);
}

TEST_F(StereoTest, EyesViewAlternateLinesOfTheMainRaster) {
    Camera* main = make_pair();
    ASSERT_NE(main, nullptr);
    Camera* first = RwGetStereoFirstEye(main);
    Camera* second = RwGetStereoSecondEye(main);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The main camera is created at 640 × 480 and each eye at 1 × 240, before the eyes are pointed
    // at half of the main raster's lines.
    EXPECT_EQ(log_entries_starting(recording_driver_take_log(), "createCamera"),
              (std::vector<std::string>{"createCamera 640 480", "createCamera 1 240", "createCamera 1 240"}));
    for (Camera* eye : {first, second}) {
        EXPECT_EQ(eye->raster->width, 640);
        // The stride of two lines makes each eye skip every other line. The second eye starts one
        // line (640 bytes at depth 8) later, so its row 1 is main row 3 and the first eye's row
        // 239 is main row 478.
        EXPECT_EQ(eye->raster->stride, 2 * 640);
    }
    EXPECT_EQ(first->raster->pixels, raster_->pixels);
    EXPECT_EQ(second->raster->pixels, raster_->pixels + 640);
    auto** first_rows = static_cast<uint8_t**>(first->device_rows);
    auto** second_rows = static_cast<uint8_t**>(second->device_rows);
    EXPECT_EQ(first_rows[0], raster_->pixels);
    EXPECT_EQ(first_rows[239], raster_->pixels + 478 * 640);
    EXPECT_EQ(second_rows[0], raster_->pixels + 640);
    EXPECT_EQ(second_rows[1], raster_->pixels + 3 * 640);
    // New pairs start with separation 0.04 and focal distance 10.
    EXPECT_FLOAT_EQ(RwGetStereoSeparation(main), 0.04f);
    EXPECT_FLOAT_EQ(RwGetStereoFocalDistance(main), 10.0f);

    // A focal distance of 0 is refused and the old 10 kept; RwResetStereoCamera brings the
    // separation back from 0.5 to 0.04.
    EXPECT_EQ(RwSetStereoFocalDistance(main, 0), nullptr);
    EXPECT_FLOAT_EQ(RwGetStereoFocalDistance(main), 10.0f);
    RwSetStereoSeparation(main, 0.5f);
    RwResetStereoCamera(main);
    EXPECT_FLOAT_EQ(RwGetStereoSeparation(main), 0.04f);
}

TEST_F(StereoTest, DestroyingAPairHandsEachEyeItsOwnRasterBack) {
    Camera* main = make_pair();
    Camera* first = RwGetStereoFirstEye(main);
    Camera* second = RwGetStereoSecondEye(main);
    Camera* other = RwCreateCamera(32, 32, nullptr);
    // A plain camera is not a pair, so the call returns 0 and leaves it alone.
    EXPECT_EQ(RwDestroyStereoCamera(other), 0);

    EXPECT_EQ(RwDestroyStereoCamera(main), 1);
    // Three destroy calls: the main camera and both eyes, each eye with its borrowed pixel and row
    // pointers already set back to null.
    ASSERT_EQ(g_destroyed.size(), 3u);
    for (const Destroyed& d : g_destroyed) {
        if (d.camera == main) continue;
        EXPECT_TRUE(d.camera == first || d.camera == second);
        EXPECT_EQ(d.pixels, nullptr);   // what the driver had put there
        EXPECT_EQ(d.rows, nullptr);
    }
    // The camera list still holds the other camera, and only it.
    EXPECT_EQ(g_rw_engine->camera_list, other);
    EXPECT_EQ(other->next, nullptr);
    EXPECT_EQ(RwGetStereoFirstEye(main), nullptr);
}

TEST_F(StereoTest, AnOddViewportOrLineParityExchangesTheEyes) {
    Camera* main = make_pair();
    Camera* first = RwGetStereoFirstEye(main);
    Camera* second = RwGetStereoSecondEye(main);
    RwSetCameraViewport(main, 0, 1, 640, 479);
    ASSERT_EQ(RwBeginStereoCameraUpdate(main, 0), main);
    RwEndStereoCameraUpdate(main);
    EXPECT_EQ(RwGetStereoFirstEye(main), second);
    EXPECT_EQ(RwGetStereoSecondEye(main), first);
    // Still odd: they stay exchanged; parity 1 as well: back again.
    RwBeginStereoCameraUpdate(main, 0);
    RwEndStereoCameraUpdate(main);
    EXPECT_EQ(RwGetStereoFirstEye(main), second);
    RwSetStereoLineParity(1);
    RwBeginStereoCameraUpdate(main, 0);
    RwEndStereoCameraUpdate(main);
    EXPECT_EQ(RwGetStereoFirstEye(main), first);
    // The eyes' rows: y 1 .. 479 of the main viewport.
    EXPECT_EQ(first->viewport.y, 0);
    // Rows 1 to 479 contain 240 odd rows, so each eye's viewport starts at its own row 0 and is
    // 240 high.
    EXPECT_EQ(first->viewport.height, 240);
}

TEST_F(StereoTest, AFrameDrawsTheSceneOnceForEachEyeSideBySide) {
    Scene* scene = RwCreateScene();
    RwAddClumpToScene(scene, make_box({-1, -1, -1}, {1, 1, 1}, 1));
    Camera* main = make_pair();
    place_camera(main, {0, 0, 10}, {0, 0, 0});
    // Rendering in stereo outside a stereo update returns null.
    EXPECT_EQ(RwRenderSceneStereo(scene), nullptr);

    recording_driver_take_log();
    ASSERT_EQ(RwBeginStereoCameraUpdate(main, 0), main);
    Camera* first = RwGetStereoFirstEye(main);
    Camera* second = RwGetStereoSecondEye(main);
    EXPECT_EQ(first->viewport.width, 640);
    EXPECT_EQ(first->viewport.height, 240);
    // The eye's vertical projection scale is 480 · 65536 · 0.5 = 15728640.
    EXPECT_FLOAT_EQ(first->projection_scale[1], 480.0f * 65536.0f * 0.5f);
    // Each eye sits beside the main camera, looking the same way.
    RwV3d a, b, at;
    RwGetCameraPosition(first, &a);
    RwGetCameraPosition(second, &b);
    // From the main camera at (0, 0, 10) looking at the origin, the eyes sit at x ±0.036 (0.04 −
    // 0.004), carry view offsets of ±0.004 and look down −z.
    const float shift = 0.04f - 0.004f;
    EXPECT_NEAR(a.x, shift, 1e-5f);
    EXPECT_NEAR(b.x, -shift, 1e-5f);
    EXPECT_NEAR(RwGetCameraLookAt(first, &at)->z, -1.0f, 1e-5f);
    EXPECT_NEAR(first->view_offset.x, 0.004f, 1e-6f);
    EXPECT_NEAR(second->view_offset.x, -0.004f, 1e-6f);

    ASSERT_EQ(RwClearStereoCameraViewport(main), main);
    drawn_polygons().clear();
    ASSERT_EQ(RwRenderSceneStereo(scene), scene);
    ASSERT_EQ(RwEndStereoCameraUpdate(main), main);
    EXPECT_NE(RwShowStereoCamera(main, 0), nullptr);
    const auto begins = log_entries_starting(recording_driver_take_log(), "beginCameraUpdate");
    EXPECT_EQ(begins.size(), 4u);   // clear, the two eyes, the end
    // The front face, once for each eye.
    EXPECT_EQ(drawn_polygons().size(), 2u);
    // A second end without a begin returns null.
    EXPECT_EQ(RwEndStereoCameraUpdate(main), nullptr);
}

TEST_F(StereoTest, DisplayCloseTakesThePairsDownFirst) {
    allow_stereo(true);
    std::vector<uint8_t> pixels(640 * 480);
    // The main raster lies over caller-owned pixels with a stride of 640. Closing the engine
    // destroys the pair first, giving three destroy calls with the eyes' pointers cleared.
    Camera* main = RwCreateStereoCamera(640, 480, RwCreateRasterOverPixels(640, 480, 640, pixels.data()));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(RwGetStereoFirstEye(main)->device_rows, nullptr);
    RwCloseEngine();
    ASSERT_EQ(g_destroyed.size(), 3u);
    for (const Destroyed& d : g_destroyed) {
        if (d.camera == main) continue;
        EXPECT_EQ(d.pixels, nullptr);
        EXPECT_EQ(d.rows, nullptr);
    }
}

}  // namespace
