// Pictures of the monsters as a player meets them, written under
// build/<preset>/captures/monsters to be looked at.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/monsters/frame_lists.h"
#include "platform/timer.h"
#include "tests/game/world/monster_city.h"

namespace {

const std::string kFolder = DALVEK_BINARY_DIR "/captures/monsters";

class MonsterCaptures : public MonsterCityTest {};

Clump* step_frames(Clump* clump, int32_t n) { return select_frame(clump, n); }

}  // namespace

TEST_F(MonsterCaptures, EachKindCloseUpThroughItsFrames) {
    const char* names[] = {"spider", "snake", "dragonfly"};
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        place_player(100.0f, 60.0f, 0.0f, 1.0f);
        // Side on, a few steps ahead.
        Monster& m = put_monster(kind, 100.0f, kind == kSnake ? 66.5f : 65.0f, -1.0f, 0.0f);
        for (int f = 0; f < 3; ++f) {
            RwForAllClumpsInHierarchyWithInt(m.body, step_frames, 1);
            draw_view();
            capture(kFolder, std::string(names[kind]) + "_side_" + std::to_string(f));
        }
        // Coming at the player.
        put_monster(kind, 100.0f, 66.0f, 0.0f, -1.0f);
        draw_view();
        capture(kFolder, std::string(names[kind]) + "_front");
        remove_monsters();
    }
}

TEST_F(MonsterCaptures, TheShotTheExplosionAndTheHitFlash) {
    place_player(100.0f, 60.0f, 0.0f, 1.0f);
    g_weapon_mode = 1;
    put_monster(kSpider, 100.0f, 72.0f, 0.0f, -1.0f);
    draw_view();
    capture(kFolder, "aim");
    fire_shot(kSpider, 12.0f);
    int frame = 0;
    while (g_shot.flying && frame < 40) {
        for (int tick = 0; tick < 3; ++tick) tick_monsters();
        chase_with_monsters();
        step_shot();
        draw_view();
        capture(kFolder, "shot_" + std::to_string(frame++));
    }
    // Into the street, at nothing.
    fire_shot(-2, 10.0f);
    frame = 0;
    while (g_shot.flying && frame < 40) {
        step_shot();
        draw_view();
        capture(kFolder, "miss_" + std::to_string(frame++));
    }
    g_weapon_mode = 0;
    remove_monsters();
    start_hit_flash();
    for (int f = 0; f < 3; ++f) {
        draw_view();
        capture(kFolder, "hit_" + std::to_string(f));
        step_hit_flash();
    }
}

namespace {

// The city's periodic refresh as far as the monsters take part in it, in
// its order: the shot, the flash, the chase, the roll.
void refresh_monsters() {
    if (g_shot_step_due) step_shot();
    if (g_hit_step_due) step_hit_flash();
    chase_with_monsters();
    if (g_spawn_roll_due) roll_for_monster();
}

int first_alive() {
    for (int kind = 0; kind < kMonsterKinds; ++kind)
        if (g_monsters[kind].state != kMonsterFree) return kind;
    return -1;
}

}  // namespace

// A whole encounter on the virtual clock, the ticks coming from the timer
// pump: a monster materialises at the first roll, the player turns to it
// and lets it come; it strikes and the flash costs time; the next one is
// shot and explodes.
TEST_F(MonsterCaptures, AnEncounterOnTheVirtualClock) {
    const std::string folder = kFolder + "/encounter";
    std::filesystem::remove_all(folder);
    g_operation_config.monster_probability = 1.0f;
    g_operation_config.time_left = 900;
    g_tick_count = 0;
    timer_set_callback(tick_city, kTickDivisor);
    place_player(100.0f, 80.0f, 0.0f, 1.0f);

    // One pass a 20 ms frame, the refresh after the frame.
    int passes = 0;
    auto pass = [&] {
        for (int ms = 0; ms < 20; ++ms) platform_idle();
        draw_view();
        refresh_monsters();
        ++passes;
    };
    auto face = [](const Monster& m) {
        RwV3d eye;
        RwGetCameraPosition(g_main_camera, &eye);
        float dx = m.position[0] - eye.x, dz = m.position[2] - eye.z, d = std::hypot(dx, dz);
        RwSetCameraLookAt(g_main_camera, dx / d, 0.0f, dz / d);
        RwSetCameraLookUp(g_main_camera, 0.0f, 1.0f, 0.0f);
    };

    while (first_alive() < 0 && passes < 1000) pass();
    int kind = first_alive();
    ASSERT_GE(kind, 0);
    EXPECT_NEAR(g_tick_count, 700, 10);  // the first roll, ten seconds in
    Monster& first = g_monsters[kind];
    face(first);
    for (int i = 0; i < 90; ++i) pass();  // fading in
    capture(folder, "1_appearing");
    while (first.state == kMonsterAppearing && passes < 2000) pass();
    EXPECT_EQ(first.state, kMonsterChasing);

    // Coming on, turning toward the player step by step, until it strikes.
    int shown = 0;
    while (first.state == kMonsterChasing && passes < 4000) {
        face(first);
        pass();
        if (distance_to_player(first) < 12.0f && shown++ == 0) capture(folder, "2_chasing");
    }
    ASSERT_EQ(first.state, kMonsterVanishing);
    EXPECT_EQ(g_hit_flash_on, 1);
    int32_t before = g_operation_config.time_left;
    pass();
    capture(folder, "3_struck");
    while (g_hit_flash_on && passes < 5000) pass();
    // A fifth of 1200 seconds, and the clock's own second or so.
    EXPECT_LE(g_operation_config.time_left, before - 240);
    EXPECT_GE(g_operation_config.time_left, before - 242);

    // The next one is met with the amulet.
    g_weapon_mode = 1;
    while (first.state != kMonsterFree && passes < 8000) pass();
    int second_kind = -1;
    while (passes < 9000) {
        second_kind = first_alive();
        if (second_kind >= 0 && g_monsters[second_kind].state == kMonsterChasing) break;
        if (second_kind >= 0) face(g_monsters[second_kind]);
        pass();
    }
    ASSERT_GE(second_kind, 0);
    Monster& second = g_monsters[second_kind];
    // Turned to it, waited for if still far.
    do {
        face(second);
        pass();
    } while (distance_to_player(second) > 16.0f && second.state == kMonsterChasing && passes < 10000);
    ASSERT_EQ(second.state, kMonsterChasing);
    capture(folder, "4_aim");
    fire_shot(second_kind, distance_to_player(second));
    ASSERT_EQ(g_shot.flying, 1);
    int frame = 0;
    while (g_shot.flying && passes < 11000) {
        pass();
        if (frame < 12 && frame % 2 == 0) capture(folder, "5_shot_" + std::to_string(frame));
        ++frame;
    }
    EXPECT_EQ(second.state == kMonsterVanishing || second.state == kMonsterFree, true);
    while (second.state != kMonsterFree && passes < 12000) pass();
    EXPECT_EQ(second.state, kMonsterFree);
    g_weapon_mode = 0;
}
