// Motion and collision: steps shortened before walls, the speed caps, the
// turns of the mouse and the keys, and walking from room to room through a
// door (every doorway of the demo, slanting at it as a player does:
// doorways_test.cpp).
#include "game/world/play/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_rooms.h"

#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
#include "game/screen/tick.h"
#include "game/shell/archives.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_layout.h"
#include "game/world/play/areas.h"
#include "game/world/play/frame_loop.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/camera_modes.h"
#include "tests/game/world/play_fixture.h"

namespace {

class MotionTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        g_in_laboratory = 1;   // one room, no apartment around it
        g_game_mode = kGameModeRooms;
        g_current_scene = square_room(5.0f);
    }
    void TearDown() override {
        g_game_mode = kGameModeRooms;
        PlayTest::TearDown();
    }

    // The frame step with the keys held: its displacement.
    static float frame_with(bool up, bool shift) {
        RwV3d before = eye();
        g_input.up = up ? 1 : 0;
        g_input.shift = shift ? 1 : 0;
        read_motion_input();
        step_frame();
        RwV3d after = eye();
        return std::hypot(after.x - before.x, after.z - before.z);
    }

    static float heading() {
        RwV3d look;
        RwGetCameraLookAt(g_main_camera, &look);
        return std::atan2(look.z, look.x) * 180.0f / 3.14159265f;
    }

    // One pass of the frame loop's motion: the degrees it turned the view.
    static float turn_of_a_pass() {
        float before = heading();
        read_motion_input();
        step_frame();
        float turned = heading() - before;
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        return std::fabs(turned);
    }
};

}  // namespace

TEST_F(MotionTest, AStepIntoAWallEndsAboutPoint65FromItShorterStepsAreTakenWhole) {
    // The wall 0.1 nearer than the step ends the step sqrt(0.2) + 0.2 from
    // the wall, or not at all when already nearer.
    struct Case {
        const char* what;
        float x, z, look_x, look_z;  // where the player stands
        float forward, side;
        float end_x, end_z;
    };
    const Case cases[] = {
        {"far from the wall", 0.0f, 3.0f, 0, 1, 0.3f, 0.0f, 0.0f, 3.3f},
        {"a short step near the wall", 0.0f, 4.55f, 0, 1, 0.3f, 0.0f, 0.0f, 4.85f},
        {"a long step near the wall", 0.0f, 4.2f, 0, 1, 0.75f, 0.0f, 0.0f, 5.0f - 0.6472f},
        {"too near for any step", 0.0f, 4.5f, 0, 1, 0.5f, 0.0f, 0.0f, 4.5f},
        {"backward", 0.0f, -4.2f, 0, 1, -0.75f, 0.0f, 0.0f, -5.0f + 0.6472f},
        {"sideways to the right", -4.2f, 0.0f, 0, 1, 0.0f, 0.75f, -5.0f + 0.6472f, 0.0f},
        {"sideways to the left", 4.2f, 0.0f, 0, 1, 0.0f, -0.75f, 5.0f - 0.6472f, 0.0f},
    };
    for (const Case& c : cases) {
        stand(c.x, c.z, c.look_x, c.look_z);
        g_forward_speed = c.forward;
        g_side_speed = c.side;
        RwV3d out;
        move_with_collision(&out);
        RwV3d at = eye();
        EXPECT_NEAR(at.x, c.end_x, 2e-3f) << c.what;
        EXPECT_NEAR(at.z, c.end_z, 2e-3f) << c.what;
        EXPECT_FLOAT_EQ(at.y, kEyeHeight) << c.what;
        EXPECT_FLOAT_EQ(out.x, at.x) << c.what;
        EXPECT_FLOAT_EQ(out.z, at.z) << c.what;
    }
}

TEST_F(MotionTest, TheRunCapsFramesAtPoint51InRoomsAndPoint85InTheCity) {
    struct Case {
        int mode;
        bool run;
        float cap;
    };
    const Case cases[] = {
        {kGameModeRooms, false, 0.3f},
        {kGameModeRooms, true, 0.51f},
        {kGameModeCity, false, 0.5f},
        {kGameModeCity, true, 0.85f},
    };
    g_city_move_bounds[0] = g_city_move_bounds[1] = -100.0f;
    g_city_move_bounds[2] = g_city_move_bounds[3] = 100.0f;
    for (const Case& c : cases) {
        g_game_mode = c.mode;
        stand(0.0f, -4.5f, 0, 1);
        float longest = 0.0f;
        for (int frame = 0; frame < 6; ++frame) longest = std::fmax(longest, frame_with(true, c.run));
        EXPECT_NEAR(longest, c.cap, 2e-3f) << c.mode << " " << c.run;
        // Let go: the speed dies down below the stop threshold.
        for (int frame = 0; frame < 20; ++frame) frame_with(false, false);
        EXPECT_EQ(g_forward_speed, 0.0f);
    }
}

TEST_F(MotionTest, TheSteeringButtonTurnsSlowlyNearTheCentreThenAtOnceFast) {
    // Each pass adds dx / width x 10 degrees to the turn, which then decays
    // by 0.7 and stops below 0.5. Until dx reaches 1/14 of the view's width
    // the decayed turn stops at once, so a pass turns dx / width x 10;
    // beyond, the turn builds up to 1 / 0.3 of that: 3.3 times as fast.
    // The settled camera keeps its look-at to three decimals, so a pass
    // turns by whole thousandths of a radian (0.057 degrees) and the
    // slowest rates come out a little off dx / width x 10 x 70 / 3.
    // Degrees a second at 70 / 3 passes a second, the pointer dx pixels
    // beside the view's centre, in each display mode at the size it starts
    // with (the panel's 360 x 270, the full screen's 448 x 336), in the
    // largest view (640 x 480) and the low-resolution mode's 320 x 200.
    struct Case {
        const char* view;
        int16_t rect[4];
        int dx;
        float per_second;
    };
    const Case cases[] = {
        {"panel, 360 wide", {40, 35, 360, 270}, 10, 6.56f},
        {"panel, 360 wide", {40, 35, 360, 270}, 20, 12.88f},
        {"panel, 360 wide", {40, 35, 360, 270}, 25, 16.18f},
        {"panel, 360 wide", {40, 35, 360, 270}, 26, 56.2f},
        {"panel, 360 wide", {40, 35, 360, 270}, 40, 86.42f},
        {"panel, 360 wide", {40, 35, 360, 270}, 80, 172.86f},
        {"full screen, 448 wide", {96, 72, 448, 336}, 10, 5.46f},
        {"full screen, 448 wide", {96, 72, 448, 336}, 20, 10.36f},
        {"full screen, 448 wide", {96, 72, 448, 336}, 40, 69.46f},
        {"full screen, 448 wide", {96, 72, 448, 336}, 80, 138.91f},
        {"full view, 640 wide", {0, 0, 640, 480}, 10, 4.08f},
        {"full view, 640 wide", {0, 0, 640, 480}, 20, 7.13f},
        {"full view, 640 wide", {0, 0, 640, 480}, 40, 14.6f},
        {"full view, 640 wide", {0, 0, 640, 480}, 80, 97.27f},
        {"320 x 200", {0, 0, 320, 200}, 10, 7.13f},
        {"320 x 200", {0, 0, 320, 200}, 40, 97.27f},
    };
    const float passes_a_second = 70.0f / static_cast<float>(kTicksPerPass);
    const float settle_step = 0.001f * 180.0f / 3.14159265f;
    for (const Case& c : cases) {
        for (bool left : {false, true}) {
            stand(0.0f, 0.0f, 0, 1);
            for (int k = 0; k < 4; ++k) g_view_rect[k] = c.rect[k];
            apply_viewport(g_main_camera);
            g_input = {};
            g_input.mouse_buttons = kMouseFirstButton;
            g_input.mouse_x = c.rect[0] + c.rect[2] / 2 + (left ? -c.dx : c.dx);
            g_input.mouse_y = c.rect[1] + c.rect[3] / 2;
            // The first pass's step.
            float step = static_cast<float>(c.dx) / static_cast<float>(c.rect[2]) * 10.0f;
            EXPECT_NEAR(turn_of_a_pass(), step, settle_step * 0.5f) << c.view << " " << c.dx;
            for (int pass = 1; pass < 30; ++pass) turn_of_a_pass();
            // Three seconds once the turn has built up.
            float turned = 0.0f;
            const int passes = 70;
            for (int pass = 0; pass < passes; ++pass) turned += turn_of_a_pass();
            // The camera is set square again every 64 passes, at a phase
            // the frames before leave: the rates move by up to 0.11.
            EXPECT_NEAR(turned / passes * passes_a_second, c.per_second, 0.15f) << c.view << " " << c.dx;
            EXPECT_EQ(eye().z, 0.0f) << "a pointer level with the centre only turns";
        }
    }
    g_input = {};
    stop_motion();
}

TEST_F(MotionTest, AnArrowHeldForOneToThreePassesTurns15To50Degrees) {
    // 5 degrees a pass added while held, 0.7 of the turn kept each pass
    // until it falls below 0.5.
    const float expected[3] = {15.3f, 31.7f, 48.5f};
    for (int held = 1; held <= 3; ++held) {
        stand(0.0f, 0.0f, 0, 1);
        g_input = {};
        float turned = 0.0f;
        for (int pass = 0; pass < 40; ++pass) {
            g_input.left = pass < held ? 1 : 0;
            turned += turn_of_a_pass();
        }
        EXPECT_NEAR(turned, expected[held - 1], 0.1f) << held;
        EXPECT_EQ(g_turn_speed, 0.0f);
    }
    g_input = {};
}

TEST_F(MotionTest, AnArrowHeldLongerSpinsAtAboutAWholeTurnASecond) {
    // The frame loop's own passes on the 70 Hz clock, the arrow pressed
    // at three phases of a pass and held 0.05 to 1 s: the degrees turned
    // by the time a pass reads it let go, and once the coast has stopped.
    // Held, the turn builds up to 5 / 0.3 = 16.7 degrees a pass, 389 a
    // second; let go, it coasts on for about 37 more.
    timer_set_callback(tick_laboratory, kTickDivisor);
    struct Case {
        int held_ms;
        float released_low, released_high;  // turned while held
        float stopped_low, stopped_high;    // turned in all
    };
    // By the phase, the key is read down in 1 or 2 passes in 50 ms, 2 or
    // 3 in 100, 4 or 5 in 200, 7 in 300, 11 or 12 in 500, 23 or 24 in 1000.
    const Case cases[] = {
        {50, 5.0f, 13.5f, 15.2f, 31.8f},
        {100, 13.5f, 24.5f, 31.8f, 48.6f},
        {200, 37.2f, 51.0f, 65.5f, 82.2f},
        {300, 81.0f, 81.0f, 115.3f, 115.3f},
        {500, 145.1f, 161.7f, 181.6f, 198.5f},
        {1000, 344.4f, 361.1f, 381.7f, 398.3f},
    };
    for (const Case& c : cases) {
        for (int phase_ms : {0, 14, 28}) {
            stand(0.0f, 0.0f, 0, 1);
            g_input = {};
            int press = 200 + phase_ms;
            script("at " + std::to_string(press) + " press LEFT\nat " + std::to_string(press + c.held_ms) +
                   " release LEFT\n");
            int key = 0;
            float turned = 0.0f, released = -1.0f;
            bool pressed = false;
            for (int pass = 0; pass < 200; ++pass) {
                float before = heading();
                run_pass(&key);
                float step = heading() - before;
                if (step > 180.0f) step -= 360.0f;
                if (step < -180.0f) step += 360.0f;
                pressed = pressed || g_input.left != 0;
                if (pressed && !g_input.left && released < 0.0f) released = turned;
                turned += std::fabs(step);
                if (released >= 0.0f && g_turn_speed == 0.0f) break;
                wait_for_next_pass();
            }
            std::string what = std::to_string(c.held_ms) + " ms, phase " + std::to_string(phase_ms);
            EXPECT_GE(released, c.released_low - 0.5f) << what;
            EXPECT_LE(released, c.released_high + 0.5f) << what;
            EXPECT_GE(turned, c.stopped_low - 0.5f) << what;
            EXPECT_LE(turned, c.stopped_high + 0.5f) << what;
            EXPECT_EQ(g_turn_speed, 0.0f) << what;
            std::printf("held %4d ms, phase %2d ms: %6.1f degrees at release, %6.1f once stopped\n", c.held_ms,
                        phase_ms, released, turned);
        }
    }
    g_input = {};
    stop_motion();
}

TEST_F(MotionTest, AltWithUpLooksDownAndWithDownLooksUpAsThePointerBelowAndAboveTheMiddle) {
    // Alt+Up tips the view down, as a stick pushed forward does; with the
    // steering button, the pointer below the middle does the same.
    struct Case {
        const char* what;
        bool up, down;
        int pointer_dy;  // with the steering button held; 0: the keys
        bool looks_down;
    };
    const Case cases[] = {
        {"Alt+Up", true, false, 0, true},
        {"Alt+Down", false, true, 0, false},
        {"Alt, pointer below the middle", false, false, 60, true},
        {"Alt, pointer above the middle", false, false, -60, false},
    };
    for (const Case& c : cases) {
        stand(0.0f, 0.0f, 0, 1);
        g_input = {};
        for (int pass = 0; pass < 3; ++pass) {
            g_input.alt = 1;
            g_input.up = c.up ? 1 : 0;
            g_input.down = c.down ? 1 : 0;
            if (c.pointer_dy != 0) {
                g_input.mouse_buttons = kMouseFirstButton;
                g_input.mouse_x = g_view_rect[0] + g_view_rect[2] / 2;
                g_input.mouse_y = g_view_rect[1] + g_view_rect[3] / 2 + c.pointer_dy;
            }
            read_motion_input();
            step_frame();
        }
        RwV3d look;
        RwGetCameraLookAt(g_main_camera, &look);
        EXPECT_EQ(look.y < -0.01f, c.looks_down) << c.what << ": " << look.y;
        EXPECT_EQ(look.y > 0.01f, !c.looks_down) << c.what << ": " << look.y;
    }
    g_input = {};
    stop_motion();
}

TEST_F(MotionTest, WalkingThroughADoorMakesTheNextRoomCurrent) {
    // The demo's gallery (ap00002 of vsg0.lib): three rooms in a row, the
    // first from x 0 to 5.5, the door to the second centred at z 3.2.
    g_in_laboratory = 0;
    g_scene_archive = kArchiveVsg0;
    g_operation_config.pickups_per_apartment = 0;
    g_current_apartment = load_apartment_record(2);
    ApartmentRecord* gallery = g_current_apartment;
    ASSERT_EQ(gallery->room_count, 3);
    int32_t start = build_apartment();
    ASSERT_GE(start, 0);
    set_game_mode(kGameModeRooms);
    select_room(0);
    stand(4.0f, 3.2f, 1, 0);
    int first = g_current_room;
    for (int frame = 0; frame < 30 && g_current_room == first; ++frame) frame_with(true, false);
    EXPECT_NE(g_current_room, first);
    EXPECT_EQ(gallery->neighbours[first][2], g_current_room);
    EXPECT_EQ(g_current_scene, gallery->room_scenes[g_current_room]);
    RwV3d at = eye();
    EXPECT_GT(at.x, gallery->room_min_x[g_current_room]);
    EXPECT_NEAR(at.z, 3.2f, 0.01f);

    // Leaving the apartment lets go of what was held and forgets its
    // scenes.
    struct Found {
        static Clump* any(Clump* clump, void* out) {
            *static_cast<Clump**>(out) = clump;
            return clump;
        }
    };
    RwForAllClumpsInSceneWithPointer(g_current_scene, Found::any, &g_grabbed_clump);
    ASSERT_NE(g_grabbed_clump, nullptr);
    g_city_return_position[0] = 1.0f;
    g_city_return_position[2] = 2.0f;
    change_area(kAreaLeaveApartment);
    EXPECT_EQ(g_grabbed_clump, nullptr);
    EXPECT_EQ(g_pointer_clump, nullptr);
    EXPECT_EQ(g_current_scene, nullptr);  // no city here
    EXPECT_EQ(gallery->room_scenes[0], nullptr);
    EXPECT_NEAR(eye().x, 1.0f, 1e-4f);
    EXPECT_EQ(g_game_mode, kGameModeCity);
}
