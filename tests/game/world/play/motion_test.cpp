// Motion and collision: steps shortened before walls, the speed caps, and
// walking from room to room through a door, also slanting at it as a
// player does.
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

TEST_F(MotionTest, EveryInnerDoorwayOfTheDemoLetsAPlayerThroughWithin20DegreesOfStraight) {
    // Each door line of the six plans (ap00001 to ap00006 of vsg0.lib): the
    // thick walls 1 and 2 and the thin walls 0 and 3, so every kind of
    // doorway, from both sides. A player walks or runs at it from 1.5
    // before, heading up to 20 degrees off straight, along a line that
    // crosses the wall through the doorway's middle or 0.4 to either side
    // of it, as a player lines up by eye.
    const float headings[] = {0, -10, 10, -20, 20};
    const float crossings[] = {0, -0.4f, 0.4f};
    std::map<int, std::vector<std::string>> room_files;
    for (const DemoTextFile& f : demo_scene_files(0))
        if (f.name.compare(0, 2, "st") == 0) room_files[std::stoi(f.name.substr(2, 5))] = f.lines;

    g_in_laboratory = 0;
    g_scene_archive = kArchiveVsg0;
    g_operation_config.pickups_per_apartment = 0;
    int tried = 0;
    std::vector<std::string> stopped;
    for (int n = 1; n <= 6; ++n) {
        g_current_apartment = load_apartment_record(n);
        ApartmentRecord* a = g_current_apartment;
        ASSERT_GE(build_apartment(), 0) << n;
        set_game_mode(kGameModeRooms);
        for (int r = 0; r < a->room_count; ++r) {
            const float x0 = a->room_min_x[r], z0 = a->room_min_z[r];
            const float size_x = a->room_max_x[r] - x0, size_z = a->room_max_z[r] - z0;
            bool in_doors = false;
            for (const std::string& line : room_files[a->room_files[r]]) {
                if (!line.empty() && (line[0] == '[' || line[0] == '*')) in_doors = line == "[porte]";
                if (!in_doors || line.empty() || line[0] == '[') continue;
                int wall = 0;
                float from = 0, to = 0;
                std::istringstream(line) >> wall >> from >> to;
                const int other = a->neighbours[r][wall];
                if (other < 0) continue;   // the way out
                // The door's middle on the wall's face, the way out through it
                // and the way along the wall.
                const float middle = 0.5f * (from + to);
                float cx = 0, cz = 0, out_x = 0, out_z = 0;
                switch (wall) {
                case 0: cx = x0, cz = z0 + middle, out_x = -1; break;
                case 1: cx = x0 + middle, cz = z0 + size_z, out_z = 1; break;
                case 2: cx = x0 + size_x, cz = z0 + size_z - middle, out_x = 1; break;
                default: cx = x0 + size_x - middle, cz = z0, out_z = -1; break;
                }
                const float along_x = -out_z, along_z = out_x;
                for (float degrees : headings)
                    for (float crossing : crossings)
                        for (bool run : {false, true}) {
                            const float t = degrees * 3.14159265f / 180.0f;
                            const float dx = out_x * std::cos(t) - out_z * std::sin(t);
                            const float dz = out_x * std::sin(t) + out_z * std::cos(t);
                            select_room(r);
                            stand(cx + crossing * along_x - 1.5f * dx, cz + crossing * along_z - 1.5f * dz, dx, dz);
                            // A small view has the probes' angles of the full one,
                            // and draws quickly.
                            g_view_rect[2] = 64;
                            g_view_rect[3] = 48;
                            apply_viewport(g_main_camera);
                            for (int frame = 0; frame < 12 && g_current_room != other; ++frame) frame_with(true, run);
                            ++tried;
                            if (g_current_room != other) {
                                RwV3d at = eye();
                                std::ostringstream why;
                                why << "ap" << n << " st" << a->room_files[r] << " wall " << wall << ", " << degrees
                                    << " degrees, crossing " << crossing << (run ? ", running" : "") << ": stopped at "
                                    << at.x << " " << at.z;
                                stopped.push_back(why.str());
                            }
                        }
            }
        }
        free_apartment_rooms();
        free_apartment_record(a);
        g_current_apartment = nullptr;
    }
    EXPECT_GE(tried, 30 * 2 * 17);   // seventeen doorways, from both sides
    std::string all;
    for (const std::string& s : stopped) all += s + "\n";
    EXPECT_TRUE(stopped.empty()) << stopped.size() << " of " << tried << " walks stopped:\n" << all;
}
