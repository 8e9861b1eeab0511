// Pictures of the monsters as a player meets them, written under
// build/<preset>/captures/monsters to be looked at.
#include <gtest/gtest.h>

#include "game/world/frame_lists.h"
#include "tests/game/world/monster_city.h"

namespace {

// Every picture goes to this folder under the build's binary directory.
const std::string kFolder = DALVEK_BINARY_DIR "/captures/monsters";

class MonsterCaptures : public MonsterCityTest {};

// Callback for RwForAllClumpsInHierarchyWithInt: it hands each clump and the given number to
// select_frame and returns that call's result.
Clump* step_frames(Clump* clump, int32_t n) { return select_frame(clump, n); }

}  // namespace

TEST_F(MonsterCaptures, EachKindCloseUpThroughItsFrames) {
    const char* names[] = {"spider", "snake", "dragonfly"};
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        // The player stands at (100, 60), and each monster is put a few units ahead; the snake
        // sits at 66.5 rather than 65.
        place_player(100.0f, 60.0f, 0.0f, 1.0f);
        // Side on, a few steps ahead.
        Monster& m = put_monster(kind, 100.0f, kind == kSnake ? 66.5f : 65.0f, -1.0f, 0.0f);
        for (int f = 0; f < 3; ++f) {
            // select_frame with 1 is applied to every clump under the body before each drawing, so
            // the three side pictures follow its frames in turn.
            RwForAllClumpsInHierarchyWithInt(m.body, step_frames, 1);
            draw_view();
            capture(kFolder, std::string(names[kind]) + "_side_" + std::to_string(f));
        }
        // Coming at the player.
        put_monster(kind, 100.0f, 66.0f, 0.0f, -1.0f);
        draw_view();
        capture(kFolder, std::string(names[kind]) + "_front");
        // Removing the monsters keeps each kind's pictures free of the one before.
        remove_monsters();
    }
}

TEST_F(MonsterCaptures, TheShotTheExplosionAndTheHitFlash) {
    place_player(100.0f, 60.0f, 0.0f, 1.0f);
    g_weapon_mode = 1;
    put_monster(kSpider, 100.0f, 72.0f, 0.0f, -1.0f);
    draw_view();
    capture(kFolder, "aim");
    // The spider stands 12 units ahead. Each picture follows three monster ticks, a chase step and
    // a shot step.
    fire_shot(kSpider, 12.0f);
    int frame = 0;
    // The 40-picture cap ends the loop even if the shot keeps flying.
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
    // The flash is drawn three times and stepped after each picture.
    start_hit_flash();
    for (int f = 0; f < 3; ++f) {
        draw_view();
        capture(kFolder, "hit_" + std::to_string(f));
        step_hit_flash();
    }
}
