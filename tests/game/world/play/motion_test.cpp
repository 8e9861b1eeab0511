// Motion and collision: steps shortened before walls, the speed caps, and
// walking from room to room through a door (every doorway of the demo,
// slanting at it as a player does: doorways_test.cpp).
#include "game/world/play/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_rooms.h"

#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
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
