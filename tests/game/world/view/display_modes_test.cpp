// Display modes, view sizes and the city's backdrop.
#include "game/world/view/display_modes.h"

#include <gtest/gtest.h>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_raster.h"
#include "game/screen/cursor.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/operation_config.h"
#include "game/shell/utility.h"
#include "game/world/city/city_ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "tests/game/world/play_fixture.h"

namespace {

class DisplayModesTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_steps[0] = g_mode_view_steps[0];
        saved_steps[1] = g_mode_view_steps[1];
        saved_steps[2] = g_mode_view_steps[2];
        saved_step = g_view_size_step;
        saved_in_laboratory = g_in_laboratory;
    }
    void TearDown() override {
        for (int m = 0; m < 3; ++m) g_mode_view_steps[m] = saved_steps[m];
        g_view_size_step = saved_step;
        g_game_mode = kGameModeRooms;
        g_in_laboratory = saved_in_laboratory;
        g_hud_shown = 0;
        timer_set_callback(tick_idle, kTickDivisor);
        PlayTest::TearDown();
    }
    static int screen_width() { return GfxGetMaxX() + 1; }
    static int screen_height() { return GfxGetMaxY() + 1; }
    static RwRect viewport() {
        RwRect r{};
        RwGetCameraViewport(g_main_camera, &r.x, &r.y, &r.width, &r.height);
        return r;
    }
    int16_t saved_steps[3] = {};
    int16_t saved_step = 0;
    int16_t saved_in_laboratory = 0;
};

}  // namespace

TEST_F(DisplayModesTest, EachModeHasItsRectanglesAndKeepsItsOwnStep) {
    struct Case {
        int mode;
        RwRect step4, step0;
    };
    const Case cases[] = {
        {0, {100, 80, 240, 180}, {20, 20, 400, 300}},
        {1, {128, 96, 384, 288}, {0, 0, 640, 480}},
        {2, {64, 40, 192, 120}, {0, 0, 320, 200}},
    };
    for (const Case& c : cases) {
        set_display_mode(c.mode);
        set_view_size(4);
        RwRect r = viewport();
        EXPECT_EQ(r.x, c.step4.x) << c.mode;
        EXPECT_EQ(r.y, c.step4.y) << c.mode;
        EXPECT_EQ(r.width, c.step4.width) << c.mode;
        EXPECT_EQ(r.height, c.step4.height) << c.mode;
        // The pointer stays in the 3D window: the panel's, or the view
        // itself where the view fills the screen.
        RwRect clip = c.mode == 0 ? c.step0 : c.step4;
        EXPECT_EQ(g_cursor.clip_x0, clip.x) << c.mode;
        EXPECT_EQ(g_cursor.clip_x1, clip.x + clip.width - 1) << c.mode;
        EXPECT_EQ(g_cursor.clip_y0, clip.y) << c.mode;
        EXPECT_EQ(g_cursor.clip_y1, clip.y + clip.height - 1) << c.mode;
        set_view_size(0);
        r = viewport();
        EXPECT_EQ(r.width, c.step0.width) << c.mode;
        EXPECT_EQ(r.height, c.step0.height) << c.mode;
        // Steps outside -1..4 change nothing.
        set_view_size(5);
        set_view_size(-2);
        EXPECT_EQ(g_view_size_step, 0);
        EXPECT_EQ(viewport().width, c.step0.width) << c.mode;
    }

    // W steps 0, 1, 2, 3, 4, 0 and each display mode keeps its own.
    set_display_mode(1);
    set_view_size(g_mode_view_steps[1] = 0);
    const int expected[] = {1, 2, 3, 4, 0};
    for (int step : expected) {
        handle_cycle_key('W');
        EXPECT_EQ(g_view_size_step, step);
    }
    handle_cycle_key('W');                           // mode 1 keeps step 1
    set_display_mode(0);
    handle_cycle_key('W');
    handle_cycle_key('W');                           // mode 0 keeps its own + 2
    int mode0_step = g_view_size_step;
    set_display_mode(1);
    EXPECT_EQ(g_view_size_step, 1);
    set_display_mode(0);
    EXPECT_EQ(g_view_size_step, mode0_step);
}

TEST_F(DisplayModesTest, OnlyTheSwitchesToAndFromMode2SetADeviceMode) {
    set_display_mode(1);
    ASSERT_EQ(screen_width(), 640);
    // Behind the game's back: a mode the game never asks for shows which
    // switches set one.
    auto foreign_mode = [] { set_video_mode(kVideoMode320x240); };
    struct Step {
        int to;
        bool foreign_before;
        int width, height;
    };
    const Step steps[] = {
        {0, true, 320, 240},   // 1 to 0: the same 640 x 480, not set again
        {1, false, 320, 240},  // 0 to 1
        {2, false, 320, 200},  // to 2
        {1, false, 640, 480},  // from 2
        {2, false, 320, 200},
        {0, false, 640, 480},
    };
    for (const Step& s : steps) {
        if (s.foreign_before) foreign_mode();
        set_display_mode(s.to);
        EXPECT_EQ(g_display_mode, s.to);
        EXPECT_EQ(screen_width(), s.width) << s.to;
        EXPECT_EQ(screen_height(), s.height) << s.to;
    }
}

TEST_F(DisplayModesTest, TheCurrentModeAgainClearsAndDrawsNothing) {
    set_display_mode(1);
    GfxSetColor(14);
    GfxPutPixel(3, 3);
    set_display_mode(1);
    EXPECT_EQ(GfxGetPixel(3, 3), 14);
    set_view_size(7);
    EXPECT_EQ(GfxGetPixel(3, 3), 14);
    set_view_size(-1);                              // the current step again: cleared
    EXPECT_EQ(GfxGetPixel(3, 3), 0);
}

TEST_F(DisplayModesTest, TheBackdropScrollsWithTheHeadingAndRisesWithTheTilt) {
    set_display_mode(1);
    set_view_size(0);
    Raster* sky = RwCreateRaster(256, 300);
    ASSERT_NE(sky, nullptr);
    RwSetCameraBackdrop(g_main_camera, sky);
    g_game_mode = kGameModeCity;

    struct Heading {
        float x, z;
        int32_t offset;
    };
    const Heading headings[] = {
        {0.0f, 1.0f, 0},       // straight along +z
        {1.0f, 0.0f, -64},     // a quarter turn: a quarter of the width
        {0.0f, -1.0f, -128},
        {-1.0f, 0.0f, -191},   // facing -x: past half the width
        {-1.0f, 0.05f, -194},
    };
    for (const Heading& h : headings) {
        RwSetCameraLookAt(g_main_camera, h.x, 0.0f, h.z);
        level_view(g_main_camera);
        scroll_backdrop_to_heading();
        int32_t x = 0, y = 0;
        RwGetCameraBackdropOffset(g_main_camera, &x, &y);
        EXPECT_EQ(x, h.offset) << h.x << " " << h.z;
    }

    struct Tilt {
        float degrees;
        int32_t top;
    };
    const Tilt tilts[] = {{0.0f, -36}, {5.0f, -60}, {-5.0f, -12}, {2.5f, -48}};
    for (const Tilt& t : tilts) {
        RwSetCameraBackdropOffset(g_main_camera, -50, 7);
        g_tilt = t.degrees;
        tilt_backdrop();
        int32_t x = 0, y = 0, w = 0, h = 0;
        RwGetCameraBackdropViewport(g_main_camera, &x, &y, &w, &h);
        EXPECT_EQ(y, t.top) << t.degrees;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 300);
        RwGetCameraBackdropOffset(g_main_camera, &x, &y);
        EXPECT_EQ(x, -50);
        EXPECT_EQ(y, 0);
    }
    g_tilt = 0.0f;
    RwSetCameraBackdrop(g_main_camera, nullptr);
    RwDestroyRaster(sky);
}

namespace {

// The compass's corner of the panel, as the periodic refresh leaves it.
std::vector<uint8_t> compass_on_screen() {
    std::vector<uint8_t> pixels;
    for (int y = 424; y < 472; ++y)
        for (int x = 578; x < 634; ++x) pixels.push_back(static_cast<uint8_t>(GfxGetPixel(x, y)));
    return pixels;
}

std::vector<uint8_t> g_compass_in_puzzle;

void refresh_and_look_at_the_compass() {
    refresh_due_work();
    g_compass_in_puzzle = compass_on_screen();
}

}  // namespace

// The panel is drawn over the compass whenever display mode 0 comes back
// (H, or F4 from the full view); the compass shows there again though the
// heading kept its sector.
TEST_F(DisplayModesTest, TheCompassShowsAgainOnEveryControlPanel) {
    g_in_laboratory = 0;
    g_hud_shown = 1;
    g_game_mode = kGameModeRooms;
    g_operation_config.idea_count = 4;
    g_operation_config.pieces_per_idea = 4;
    g_operation_config.time_left = g_operation_config.max_time = 1200;
    set_up_ideas();
    catch_idea(0);
    timer_set_callback(tick_city, kTickDivisor);

    set_display_mode(0);
    g_compass_due = 1;
    refresh_due_work();
    const std::vector<uint8_t> shown = compass_on_screen();
    // Not the black of the panel's empty recess.
    GfxSetColor(0);
    GfxFillRect(578, 424, 633, 471);
    ASSERT_FALSE(compass_on_screen() == shown);

    // H: modes 1 and 2, then the panel again.
    for (int i = 0; i < 3; ++i) handle_cycle_key('H');
    ASSERT_EQ(g_display_mode, 0);
    g_compass_due = 1;
    refresh_due_work();
    EXPECT_TRUE(compass_on_screen() == shown) << "after H";

    // F4 from the full views puts the puzzle on the panel; F3 leaves it.
    g_due_work_hook = refresh_and_look_at_the_compass;
    for (int mode : {1, 2}) {
        set_display_mode(mode);
        g_compass_in_puzzle.clear();
        script("at 0 tap F4\nat 8s tap F3");
        while (poll_key() != kKeyF4) delay_ms(10);
        handle_cycle_key(kKeyF4);
        while (!test_mode_script_done()) delay_ms(10);  // F3 let go
        EXPECT_EQ(g_display_mode, mode);
        EXPECT_TRUE(g_compass_in_puzzle == shown) << "F4 from display mode " << mode;
    }
}
