// Camera update: damage maps and their rectangles, clearing with the
// background or the tiled backdrop, showing, the two-frame swap, the view
// matrix and the depth range.
#include <cstring>

#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_damage.h"
#include "tests/engine/core/render_test_support.h"

namespace {

using DamageTest = RenderTest;

// Zeroes both maps so a test starts from no damage; a fresh camera starts with its viewport marked
// in clear_map.
void clear_maps(Camera* camera) {
    std::memset(camera->clear_map, 0, sizeof camera->clear_map);
    std::memset(camera->show_map, 0, sizeof camera->show_map);
}

// Keeps only the show calls from a driver log.
std::vector<std::string> shows(const std::vector<std::string>& log) { return log_entries_starting(log, "showRectangle"); }

TEST_F(DamageTest, InvalidatingAViewportGivesOneMergedRectangle) {
    Camera* camera = make_camera(400, 300);
    RwInvalidateCamera(camera);
    // A 400x300 camera uses 32-pixel cells: 300/32 rounds up to 10 rows and 400/32 to 13 columns.
    // Rows 0 to 9 therefore hold 0x1FFF, the low 13 bits.
    for (int row = 0; row < 32; row++) EXPECT_EQ(camera->clear_map[row], row < 10 ? 0x1FFFu : 0u) << row;
    RwClearCameraViewport(camera);
    // The fully marked rows merge into one fill of the whole viewport, and clearing empties the
    // map.
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"fillRectangle 0 0 400 300"});
    for (uint32_t word : camera->clear_map) EXPECT_EQ(word, 0u);
}

TEST_F(DamageTest, RectanglesMarkTheCellsTheyTouch) {
    struct Case {
        RwRect rect;
        int row;
        uint32_t word;   // the only marked row, or word 0 for none
    } cases[] = {
        {{30, 0, 4, 1}, 0, 0x3},       {{0, 0, 32, 32}, 0, 0x1},     {{32, 32, 1, 1}, 1, 0x2},
        {{-10, -10, 20, 20}, 0, 0x1},  {{-50, 0, 10, 10}, 0, 0x0},   {{400, 0, 10, 10}, 0, 0x0},
        {{399, 299, 50, 50}, 9, 1u << 12},
    };
    // Worked cases: pixels 30..33 span cells 0 and 1 (0x3); a 32-pixel rect from 0 ends at 31,
    // still cell 0; (32,32) is row 1, column 1. A rect starting off-screen is clipped to cell 0,
    // and one wholly left or right of the screen marks nothing. (399,299) clips to the last cell,
    // row 9 bit 12.
    Camera* camera = make_camera(400, 300);
    for (const Case& c : cases) {
        clear_maps(camera);
        RwDamageCameraRect(camera, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        for (int row = 0; row < 32; row++)
            EXPECT_EQ(camera->clear_map[row], row == c.row ? c.word : 0u) << c.rect.x << "," << c.rect.y;
    }
}

TEST_F(DamageTest, CellsAreFoundFromBothEndsAtEveryShift) {
    // 64-pixel cells: pixels 63 and 64 lie in cells 0 and 1.
    Camera* camera = make_camera(2048, 64);
    // At 2048 wide the shift is 1, doubling cells to 64 pixels, so 32 columns fit one 32-bit word.
    ASSERT_EQ(camera->damage_shift, 1);
    clear_maps(camera);
    RwDamageCameraRect(camera, 63, 0, 2, 1);
    EXPECT_EQ(camera->clear_map[0], 0x3u);
    clear_maps(camera);
    RwDamageCameraRect(camera, 2047, 0, 1, 1);
    // Pixel 2047 lands in cell 31, the word's top bit.
    EXPECT_EQ(camera->clear_map[0], 1u << 31);
}

TEST_F(DamageTest, SeparateAreasOfARowAreNotMergedDown) {
    Camera* camera = make_camera(400, 300);
    clear_maps(camera);
    // Each rect is 10 by 40, so it marks its column in rows 0 and 1. Columns 0 and 3 are not
    // adjacent, so they stay separate fills, one per cell.
    RwDamageCameraRect(camera, 0, 0, 10, 40);
    RwDamageCameraRect(camera, 100, 0, 10, 40);
    RwClearCameraViewport(camera);
    EXPECT_EQ(recording_driver_take_log(),
              (std::vector<std::string>{"fillRectangle 0 0 32 32", "fillRectangle 96 0 32 32",
                                        "fillRectangle 0 32 32 32", "fillRectangle 96 32 32 32"}));
}

TEST_F(DamageTest, UndamageClearsOnlyWhollyCoveredCells) {
    Camera* camera = make_camera(400, 300);
    // Pixels 10..73 wholly cover only cell 1 (32..63), so only bit 1 is cleared: 0x1FFF becomes
    // 0x1FFD.
    RwUndamageCameraRect(camera, 10, 0, 64, 32);        // covers only cell 1
    EXPECT_EQ(camera->clear_map[0], 0x1FFDu);
    // The last column spans 384..415, but the viewport ends at 400. Covering 384..399 is enough to
    // clear bit 12, giving 0x0FFF.
    RwUndamageCameraRect(camera, 384, 32, 16, 32);      // reaches the right edge
    EXPECT_EQ(camera->clear_map[1], 0x0FFFu);
    // The last row has only 12 pixels, 288..299; covering them clears bit 0 of row 9.
    RwUndamageCameraRect(camera, 0, 288, 32, 12);       // reaches the bottom edge
    EXPECT_EQ(camera->clear_map[9], 0x1FFEu);
}

TEST_F(DamageTest, WithOneBufferADrawnCellIsShownInTheNextFrameToo) {
    Camera* camera = make_camera(128, 64);
    clear_maps(camera);
    // Frame 1 draws in cell (1, 0).
    RwBeginCameraUpdate(camera, 0);
    RwClearCameraViewport(camera);
    // Pixels 40..47 lie in cell 1 of row 0, shown at (32,0).
    RwDamageCameraRect(camera, 40, 4, 8, 8);
    RwEndCameraUpdate(camera);
    RwShowCameraRaster(camera, 5);
    // Each show ends with a zero-size showRectangle call.
    EXPECT_EQ(shows(recording_driver_take_log()),
              (std::vector<std::string>{"showRectangle 32 0 32 32 5", "showRectangle 0 0 0 0 5"}));
    // Frame 2 draws nothing: the cell is cleared and shown once more.
    RwBeginCameraUpdate(camera, 0);
    RwClearCameraViewport(camera);
    RwEndCameraUpdate(camera);
    RwShowCameraRaster(camera, 5);
    auto log = recording_driver_take_log();
    EXPECT_EQ(log_entries_starting(log, "fillRectangle"), std::vector<std::string>{"fillRectangle 32 0 32 32"});
    EXPECT_EQ(shows(log), (std::vector<std::string>{"showRectangle 32 0 32 32 5", "showRectangle 0 0 0 0 5"}));
    // Frame 3: nothing left.
    RwClearCameraViewport(camera);
    RwShowCameraRaster(camera, 5);
    // Only the closing zero-size call remains.
    EXPECT_EQ(shows(recording_driver_take_log()), std::vector<std::string>{"showRectangle 0 0 0 0 5"});
}

TEST_F(DamageTest, CellsLeftBeyondAShrunkViewportAreNotShown) {
    Camera* camera = make_camera(400, 300);
    clear_maps(camera);
    // x 390 falls in the last column, 384..399.
    RwDamageCameraRect(camera, 390, 0, 5, 5);
    RwClearCameraViewport(camera);   // the cell waits in the show map
    RwSetCameraViewport(camera, 0, 0, 200, 300);
    recording_driver_take_log();
    RwShowCameraRaster(camera, 0);
    // No show call may carry a negative number, which clipping the cell at 384 to a 200-wide
    // viewport would give (200 - 384).
    for (const std::string& show : shows(recording_driver_take_log())) EXPECT_EQ(show.find('-'), std::string::npos);
}

TEST_F(DamageTest, TwoFrameDevicesShowWholeFramesAndClearTheLastTwo) {
    Camera* camera = make_camera(128, 64, kRwCameraTwoFrames);
    clear_maps(camera);
    auto frame = [&](bool draw) {
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        if (draw) RwDamageCameraRect(camera, 40, 4, 8, 8);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
        return recording_driver_take_log();
    };
    auto log = frame(true);
    // With two frames, only the zero-size show call appears; no per-cell rectangles are shown.
    EXPECT_EQ(shows(log), std::vector<std::string>{"showRectangle 0 0 0 0 0"});
    // The drawn cell is filled again in each of the next two frames, then not in the third.
    for (int n = 0; n < 2; n++) {
        log = frame(false);
        EXPECT_EQ(log_entries_starting(log, "fillRectangle"), std::vector<std::string>{"fillRectangle 32 0 32 32"})
            << n;
    }
    log = frame(false);
    EXPECT_TRUE(log_entries_starting(log, "fillRectangle").empty());
}

TEST_F(DamageTest, ShowingIsRefusedForCallerPixelsAndEmptyForTheCurrentCamera) {
    Camera* camera = make_camera(64, 64);
    uint32_t before = camera->clear_map[0];
    camera->raster->flags |= kRwRasterCallerPixels;
    // With caller pixels the show is refused without an error, and the clear map is untouched.
    EXPECT_EQ(RwShowCameraRaster(camera, 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 0);
    EXPECT_EQ(camera->clear_map[0], before);
    camera->raster->flags &= ~kRwRasterCallerPixels;

    RwBeginCameraUpdate(camera, 0);
    recording_driver_take_log();
    // Showing the camera that is mid-update returns it but sends nothing to the driver.
    EXPECT_EQ(RwShowCameraRaster(camera, 0), camera);
    EXPECT_TRUE(recording_driver_take_log().empty());
    RwEndCameraUpdate(camera);
    // Only the end of the update reaches the driver.
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"endCameraUpdate"});

    // Ending another camera's update tells no driver but leaves none current.
    Camera* other = make_camera(32, 32);
    RwBeginCameraUpdate(camera, 7);
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"beginCameraUpdate 7"});
    RwEndCameraUpdate(other);
    EXPECT_TRUE(recording_driver_take_log().empty());
    EXPECT_EQ(g_rw_engine->current_camera, nullptr);
}

TEST_F(DamageTest, BackdropTilingStartsAtTheScrolledColumn) {
    Camera* camera = make_camera(400, 300);
    Raster* backdrop = RwCreateRasterAtDepth(100, 50, 8);
    RwSetCameraBackdrop(camera, backdrop);
    RwSetCameraBackdropViewport(camera, 0, 0, 200, 100);
    // With offset -30, screen column x reads backdrop column (x - 30) mod 100, so x 0 reads column
    // 70.
    RwSetCameraBackdropOffset(camera, -30, 0);
    recording_driver_take_log();

    RwRect inside = {0, 0, 32, 32};
    RwClearRectWithBackdrop(camera, &inside);
    // The first tile runs from column 70 to the backdrop's end, 30 pixels. The remaining 2 of the
    // 32 wrap to column 0 and land at x 30.
    EXPECT_EQ(recording_driver_take_log(),
              (std::vector<std::string>{"copyBackdropTile 70 0 30 32 at 0 0", "copyBackdropTile 0 0 2 32 at 30 0"}));

    RwRect outside = {224, 0, 32, 32};
    // x 224 is past the backdrop viewport's right edge at 200, so the rect is only filled.
    RwClearRectWithBackdrop(camera, &outside);
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"fillRectangle 224 0 32 32"});

    // Partly over the backdrop: the rest filled, the overlap tiled.
    RwRect across = {192, 96, 32, 32};
    RwClearRectWithBackdrop(camera, &across);
    // The rect 192..223 by 96..127 overlaps the viewport only in 192..199 by 96..99, an 8x4 area.
    // Below y 100 a 32x28 band is filled, and right of 200 a 24x4 band. The tile source is column
    // (192 - 30) mod 100 = 62 and row 96 mod 50 = 46.
    EXPECT_EQ(recording_driver_take_log(),
              (std::vector<std::string>{"fillRectangle 192 100 32 28", "fillRectangle 200 96 24 4",
                                        "copyBackdropTile 62 46 8 4 at 192 96"}));

    // Containing it: the four bands filled, the whole backdrop area tiled.
    RwSetCameraBackdropViewport(camera, 10, 10, 20, 20);
    recording_driver_take_log();
    RwRect around = {0, 0, 40, 40};
    // Columns are measured from the backdrop viewport's origin, so its left edge at x 10 again
    // reads column (0 - 30) mod 100 = 70, row 0.
    RwClearRectWithBackdrop(camera, &around);
    auto log = recording_driver_take_log();
    EXPECT_EQ(log_entries_starting(log, "fillRectangle").size(), 4u);
    EXPECT_EQ(log_entries_starting(log, "copyBackdropTile"),
              std::vector<std::string>{"copyBackdropTile 70 0 20 20 at 10 10"});
    RwDestroyRaster(backdrop);
}

TEST_F(DamageTest, ABackdropWithoutPixelsClearsWithTheBackground) {
    Camera* camera = make_camera(64, 64);
    // A zero-width backdrop has no pixels, so the invalidated viewport gets a plain fill.
    Raster* empty = RwCreateRasterAtDepth(0, 10, 8);
    RwSetCameraBackdrop(camera, empty);
    RwSetCameraBackdropViewport(camera, 0, 0, 64, 64);
    RwInvalidateCamera(camera);
    recording_driver_take_log();
    RwClearCameraViewport(camera);
    EXPECT_EQ(recording_driver_take_log(), std::vector<std::string>{"fillRectangle 0 0 64 64"});
    RwDestroyRaster(empty);
}

TEST_F(DamageTest, ViewMatrixMapsTheViewVolumeAndIsRebuiltOnlyAfterAChange) {
    Camera* camera = make_camera(64, 64);
    RwSetCameraPosition(camera, 1.0f, 2.0f, 3.0f);
    RwSetCameraViewWindow(camera, 0.5f, 0.25f);
    RwUpdateCameraViewMatrix(camera);
    int32_t counter = camera->change_counter;
    // A second update with nothing changed leaves change_counter alone.
    RwUpdateCameraViewMatrix(camera);
    EXPECT_EQ(camera->change_counter, counter);

    auto view = [&](float x, float y, float z) {
        RwV3d p = {x, y, z};
        RwTransformPoint(&p, &camera->view_matrix);
        return p;
    };
    // Looking along -z: a point 2 ahead on the axis is the screen centre,
    // the window's right and top edges at distance 1 are x' = z', y' = 0.
    RwV3d centre = view(1.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(centre.z, 2.0f);
    EXPECT_FLOAT_EQ(centre.x / centre.z, 0.5f);
    EXPECT_FLOAT_EQ(centre.y / centre.z, 0.5f);
    // The window values 0.5 and 0.25 are the half-width and half-height at distance 1. So (1.5,
    // 2.25) one ahead is the right-top corner: x' = z' and y' = 0.
    RwV3d corner = view(1.5f, 2.25f, 2.0f);
    EXPECT_FLOAT_EQ(corner.x, corner.z);
    EXPECT_NEAR(corner.y, 0.0f, 1e-6f);

    // Off axis: every point on the line from the moved eye through the
    // window's centre lands on the screen's centre.
    RwSetCameraViewOffset(camera, 0.3f, -0.2f);
    RwUpdateCameraViewMatrix(camera);
    for (float t : {0.5f, 2.0f, 7.0f}) {
        // eye = P + 0.3 right - 0.2 up; window centre = P + at
        RwV3d p = view(1.0f + 0.3f * (1 - t), 2.0f - 0.2f * (1 - t), 3.0f - t);
        EXPECT_NEAR(p.x / p.z, 0.5f, 1e-5f) << t;
        EXPECT_NEAR(p.y / p.z, 0.5f, 1e-5f) << t;
    }

    RwSetCameraProjection(camera, kRwParallel);
    RwSetCameraViewOffset(camera, 0.0f, 0.0f);
    RwUpdateCameraViewMatrix(camera);
    RwV3d flat = view(1.5f, 2.0f, -10.0f);
    // In parallel projection depth is ignored. x is 0.5 off the eye, one half-width, and maps to
    // 1; y is on the axis and maps to the centre, 0.5.
    EXPECT_FLOAT_EQ(flat.x, 1.0f);
    EXPECT_FLOAT_EQ(flat.y, 0.5f);
}

TEST_F(DamageTest, DepthRangeMapsItsEndsToTheDeviceDepthLimits) {
    Camera* camera = make_camera(64, 64);
    g_rw_engine->pick_depth = 77;
    for (int32_t projection : {kRwPerspective, kRwParallel}) {
        RwSetCameraProjection(camera, projection);
        RwSetCameraDepthRange(camera, 2.0f, 50.0f);
        // Setting a depth range resets the engine's pick_depth to 0.
        EXPECT_EQ(g_rw_engine->pick_depth, 0);
        // The range start maps to 0x7FFFFF00 and its end to 0x1000000 in both projections. A depth
        // nearer than the start saturates at the start's value.
        EXPECT_EQ(RwCameraDepthValue(camera, 2.0f), 0x7FFFFF00) << projection;
        EXPECT_EQ(RwCameraDepthValue(camera, 50.0f), 0x1000000) << projection;
        EXPECT_EQ(RwCameraDepthValue(camera, 1.0f), 0x7FFFFF00) << projection;   // saturates
    }
    RwSetCameraProjection(camera, kRwPerspective);
    RwSetCameraDepthRange(camera, 1.0f, 1.00001f);
    // 2130706176 is 0x7FFFFF00 - 0x1000000, the whole span between the two depth limits.
    EXPECT_FLOAT_EQ(camera->depth_scale, 2130706176.0f);
    // Restoring puts the range back to the camera's near and far clips.
    RwRestoreCameraDepthRange(camera);
    EXPECT_FLOAT_EQ(camera->depth_range_start, camera->near_clip);
    EXPECT_FLOAT_EQ(camera->depth_range_end, camera->far_clip);
}

}  // namespace
