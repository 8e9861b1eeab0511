// A monster encounter played through the frame loop's passes on the
// virtual clock, the player's hands an input script: the mouse steers
// toward the monster, Space readies the amulet, the second button fires.
// Captures under build/<preset>/captures/monsters/frame_loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/career/patients.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/tick.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/areas.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/due_work.h"
#include "game/world/play/operation_end.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "platform/run_time.h"
#include "tests/game/world/monster_city.h"
#include "tests/game/world/play_fixture.h"

namespace {

const std::string kFolder = DALVEK_BINARY_DIR "/captures/monsters/frame_loop";
constexpr double kDegrees = 180.0 / 3.14159265358979;

class MonsterEncounter : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::filesystem::remove_all(kFolder);
        std::filesystem::create_directories(kFolder);
        // The city as entering it leaves things: the street, the control
        // panel, the city's mode and ticks, the panels running.
        street.make(200.0f, 160.0f, 100.0f);
        set_display_mode(0);
        RwSetCameraPosition(g_main_camera, 100.0f, kEyeHeight, 40.0f);
        RwSetCameraLookAt(g_main_camera, 0.0f, 0.0f, 1.0f);
        for (int i = 0; i < 4; ++i) g_city_move_bounds[i] = street.city.bounds[i] + (i < 2 ? 1.0f : -1.0f);
        set_game_mode(kGameModeCity);
        g_in_laboratory = 0;
        g_hud_shown = 1;
        // The whole operation, not only what this test asks of it: an
        // earlier test's seconds between wandering Ideas would change the
        // draws, and with them which monster comes and how it flies.
        g_operation_config = OperationConfig{};
        g_operation_config.monster_probability = 1.0f;
        g_operation_config.monster_speed = 5;
        g_operation_config.max_time = 1200;
        g_operation_config.time_left = 900;
        // Ideas still to place, so the operation goes on.
        g_operation_config.idea_count = 4;
        g_idea_count = 4;
        for (int i = 0; i < g_idea_count; ++i) g_ideas[i] = IdeaRecord{};
        g_operation_ended = 0;
        // The clock runs (a test before this one may have left it stopped,
        // and no monster comes while it stands).
        g_clock_stopped = 0;
        g_ammunition = 10;
        g_tick_count = 0;
        // The draws as a fresh program makes them: which monster comes and
        // how it flies must not hang on the draws of the tests before.
        rt_srand(1);
        timer_set_callback(tick_city, kTickDivisor);
    }
    void TearDown() override {
        street.destroy();
        g_hud_shown = 0;
        g_weapon_mode = 0;
        g_in_laboratory = 1;
        g_idea_count = 0;
        PlayTest::TearDown();
    }

    void pass() {
        run_pass(&key);
        wait_for_next_pass();
        ++passes;
    }
    void run_until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) pass();
    }

    // The signed turn from the view to the monster, degrees (positive to
    // the left).
    static double bearing(const Monster& m) {
        RwV3d eye, look;
        RwGetCameraPosition(g_main_camera, &eye);
        RwGetCameraLookAt(g_main_camera, &look);
        double tx = m.position[0] - eye.x, tz = m.position[2] - eye.z;
        return std::atan2(look.z * tx - look.x * tz, look.x * tx + look.z * tz) * kDegrees;
    }
    // A hand on the mouse: the steering button held with the pointer to
    // the side the monster stands, let go once it is ahead.
    void steer_toward(const Monster& m) {
        double turn = bearing(m);
        int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
        if (std::fabs(turn) < 1.5) {
            // Let go, the pointer out of the way in a corner of the view.
            if (steering)
                script("at 0 button 1 up\nat 10 mouse " + std::to_string(g_view_rect[0] + 8) + " " +
                       std::to_string(g_view_rect[1] + g_view_rect[3] - 8) + "\n");
            steering = false;
            return;
        }
        int dx = static_cast<int>(std::lround(std::clamp(-3.0 * turn, -150.0, 150.0)));
        if (dx == 0) dx = turn > 0 ? -1 : 1;
        script("at 0 mouse " + std::to_string(cx + dx) + " " + std::to_string(cy) +
               (steering ? "\n" : "\nat 0 button 1 down\n"));
        steering = true;
    }
    static float distance(const Monster& m) {
        RwV3d eye;
        RwGetCameraPosition(g_main_camera, &eye);
        return std::hypot(m.position[0] - eye.x, m.position[2] - eye.z);
    }
    static int alive_kind(int state) {
        for (int kind = 0; kind < kMonsterKinds; ++kind)
            if (g_monsters[kind].state == state) return kind;
        return -1;
    }
    static void capture(const std::string& name) {
        EXPECT_TRUE(frame_capture_write_png(kFolder + "/" + name + ".png")) << name;
    }

    StreetCity street;
    int key = 0;
    int passes = 0;
    bool steering = false;
};

}  // namespace

TEST_F(MonsterEncounter, AMonsterAppearsChasesStrikesAndTheNextIsShot) {
    script("at 100 mouse 28 312\n");

    // The first roll, ten seconds in, brings one.
    run_until([] { return g_monsters_alive > 0; }, 400);
    int kind = alive_kind(kMonsterAppearing);
    ASSERT_GE(kind, 0);
    // The first roll, at the first refresh ten seconds in.
    EXPECT_GE(g_tick_count, 700);
    EXPECT_LT(g_tick_count, 730);
    Monster& first = g_monsters[kind];
    run_until([&] {
        steer_toward(first);
        return first.opacity > 0.5f;
    }, 400);
    capture("1_appearing");

    // It comes on and strikes; the player only keeps facing it.
    bool chasing_shown = false;
    run_until([&] {
        steer_toward(first);
        if (!chasing_shown && first.state == kMonsterChasing && distance(first) < 12.0f) {
            capture("2_chasing");
            chasing_shown = true;
        }
        return first.state == kMonsterVanishing;
    }, 2000);
    ASSERT_EQ(first.state, kMonsterVanishing);
    ASSERT_EQ(g_hit_flash_on, 1);
    int32_t before = g_operation_config.time_left;
    pass();
    capture("3_struck");
    run_until([] { return g_hit_flash_on == 0; }, 200);
    EXPECT_LE(g_operation_config.time_left, before - 240);
    EXPECT_GE(g_operation_config.time_left, before - 241);

    // The amulet ready, the next chasing monster faced, and fired at.
    script("at 0 tap SPACE\n");
    run_until([] { return g_weapon_mode != 0; }, 20);
    ASSERT_EQ(g_weapon_mode, 1);
    int second_kind = -1;
    run_until([&] {
        second_kind = alive_kind(kMonsterChasing);
        if (second_kind >= 0) steer_toward(g_monsters[second_kind]);
        return second_kind >= 0 && distance(g_monsters[second_kind]) < 18.0f &&
               std::fabs(bearing(g_monsters[second_kind])) < 1.5;
    }, 3000);
    ASSERT_GE(second_kind, 0);
    Monster& second = g_monsters[second_kind];
    capture("4_aim");
    int16_t ammunition = g_ammunition;
    script("at 0 button 1 up\nat 0 button 2 down\nat 60 button 2 up\n");
    steering = false;
    run_until([] { return g_shot.flying != 0; }, 10);
    ASSERT_EQ(g_shot.flying, 1);
    EXPECT_EQ(g_shot.target, second_kind);
    EXPECT_EQ(g_ammunition, ammunition - 1);
    for (int frame = 0; g_shot.flying && frame < 40; ++frame) {
        pass();
        if (frame % 2 == 1 && frame < 16) capture("5_shot_" + std::to_string(frame));
    }
    EXPECT_EQ(g_shot.flying, 0);
    EXPECT_EQ(g_shot.hit, 1);
    run_until([&] { return second.state == kMonsterFree; }, 400);
    EXPECT_EQ(second.state, kMonsterFree);
    capture("6_gone");
}

TEST_F(MonsterEncounter, WhileTheAmuletIsReadyTheRightButtonThrowsItAndOpensNoDoor) {
    // A door leaf 4 ahead in the middle of the view, opened by a drag to
    // the right; the same hands three times: the amulet put away, ready,
    // put away again with F7.
    const std::string middle =
        std::to_string(g_view_rect[0] + g_view_rect[2] / 2) + " " + std::to_string(g_view_rect[1] + g_view_rect[3] / 2);
    struct Case {
        const char* what;
        const char* keys;  // tapped before the hands go to the door
        int weapon;
        bool hand, opens, throws;
    };
    const Case cases[] = {
        {"put away", "", 0, true, true, false},
        {"ready (Space)", "at 0 tap SPACE\n", 1, false, false, true},
        {"put away with F7", "at 0 tap F7\n", 0, true, true, false},
    };
    for (const Case& c : cases) {
        RwClumpBegin();
        RwSetTag(20123);
        RwTranslate(100.0f, 1.2f, 44.0f);
        RwBlock(1.2f, 2.4f, 0.1f);
        Clump* door = RwClumpEnd(nullptr);
        ASSERT_NE(door, nullptr);
        RwAddClumpToScene(g_city_scene, door);
        script(std::string(c.keys) + "at 200 mouse " + middle + "\n");
        run_until([] { return false; }, 8);
        EXPECT_EQ(g_weapon_mode, c.weapon) << c.what;
        EXPECT_EQ(g_pointer_clump, door) << c.what;
        EXPECT_EQ(get_cursor_shape() == 7, c.hand) << c.what;
        int16_t ammunition = g_ammunition;
        // Press the right button on it and drag right, 15 pixels a pass.
        std::string hands = "at 0 button 2 down\n";
        for (int step = 1; step <= 8; ++step)
            hands += "at " + std::to_string(60 * step) + " mouse " +
                     std::to_string(g_view_rect[0] + g_view_rect[2] / 2 + 15 * step) + " " +
                     std::to_string(g_view_rect[1] + g_view_rect[3] / 2) + "\n";
        hands += "at 600 button 2 up\n";
        script(hands);
        run_until([] { return false; }, 20);
        run_until([] { return g_shot.flying == 0; }, 200);
        EXPECT_EQ(open_angle(RwGetClumpTag(door)) > 0, c.opens) << c.what;
        // Held through a throw's end, the button throws again: how many
        // throws the drag makes depends on where in a pass it began.
        EXPECT_EQ(g_ammunition < ammunition, c.throws) << c.what << ": " << ammunition << " -> " << g_ammunition;
        g_grabbed_clump = g_pointer_clump = nullptr;
        RwDestroyClump(door);
    }
}

namespace {

// The same hands in a city generated and built from an operation's file,
// entered as START enters it.
class GeneratedCityEncounter : public MonsterEncounter {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::filesystem::create_directories(kFolder);
        load_operation_config(3);
        g_operation_config.monster_probability = 1.0f;
        g_simulator_run = 0;
        g_in_laboratory = 1;
        enter_virtual_city();
        g_tick_count = 0;
    }
    void TearDown() override {
        remove_monsters();
        destroy_idea_agents();
        free_city(g_city);
        g_city = nullptr;
        g_hud_shown = 0;
        g_weapon_mode = 0;
        g_in_laboratory = 1;
        PlayTest::TearDown();
    }
};

}  // namespace

TEST_F(GeneratedCityEncounter, AMonsterJoinsTheCitysSceneAndComesForThePlayer) {
    script("at 100 mouse 28 312\n");
    run_until([] { return g_monsters_alive > 0; }, 400);
    int kind = alive_kind(kMonsterAppearing);
    ASSERT_GE(kind, 0);
    Monster& m = g_monsters[kind];
    EXPECT_EQ(RwGetClumpScene(m.body), g_city_scene);
    EXPECT_EQ(RwGetClumpScene(m.shadow), g_city_shadow_scene);
    EXPECT_EQ(m.quarter, find_monster_quarter(m.position[0], m.position[2]));
    float start = distance(m);
    bool shown = false;
    run_until([&] {
        steer_toward(m);
        if (!shown && m.state == kMonsterChasing && distance(m) < 10.0f) {
            capture("7_city_chasing");
            shown = true;
        }
        return m.state != kMonsterChasing && m.state != kMonsterAppearing;
    }, 3000);
    EXPECT_TRUE(shown);
    EXPECT_LT(distance(m), start);
    EXPECT_EQ(m.state, kMonsterVanishing);  // it reached the player
}
