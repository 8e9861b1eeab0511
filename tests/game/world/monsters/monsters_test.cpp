#include "game/world/monsters/monsters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "game/screen/message_line.h"
#include "game/shell/sound.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/frame_lists.h"
#include "kits/sound/sound_kit.h"
#include "platform/run_time.h"
#include "tests/game/world/monster_city.h"

namespace {

class MonstersTest : public MonsterCityTest {
protected:
    static int effect_voice(int effect) { return snd_voice_count() - kEffectCount + effect; }
    void start_effects() {
        g_sound_enabled = 1;
        write_default_setup_files(current.str(), 'D', true);
        start_sound();
    }
    void stop_effects() {
        stop_sound();
        g_sound_enabled = 0;
    }
    // The first seed whose first draw of random_int(0, n - 1) is (or is
    // not) the value.
    static uint32_t seed_drawing(int n, int value, bool equal) {
        for (uint32_t seed = 1;; ++seed) {
            rt_srand(seed);
            if ((rt_rand() % n == value) == equal) return seed;
        }
    }
    static float heading_angle(const Monster& m) { return std::atan2(-m.heading[2], m.heading[0]); }
    // One chase step of the kind, as the tick would have counted it.
    static void step(Monster& m, int steps = 1) {
        m.steps_due = steps;
        chase_with_monsters();
    }
};

struct PartCount {
    int parts = 0;
    int frames = 0;
    int moving = 0;  // parts whose first two frames differ
    int tagged = 0;
    int clumps = 0;
    int32_t tag = 0;
};

Clump* count_part(Clump* clump, void* data) {
    auto* count = static_cast<PartCount*>(data);
    ++count->clumps;
    if (RwGetClumpTag(clump) == count->tag) ++count->tagged;
    auto* list = static_cast<FrameList*>(RwGetClumpUserData(clump));
    if (list == nullptr) return clump;
    ++count->parts;
    count->frames = list->count;
    if (list->count > 1 && std::memcmp(list->matrices[0].m, list->matrices[1].m, sizeof list->matrices[0].m) != 0)
        ++count->moving;
    return clump;
}

Polygon* check_opacity(Polygon* polygon, void* expected) {
    EXPECT_FLOAT_EQ(RwGetPolygonOpacity(polygon), *static_cast<float*>(expected));
    return polygon;
}
Clump* check_clump_opacity(Clump* clump, void* expected) {
    RwForAllClumpPolygonsWithPointer(clump, check_opacity, expected);
    return clump;
}

}  // namespace

TEST_F(MonstersTest, TheDemoMonstersLoadWithTheirFramesSpritesAndTheAgentTemplate) {
    const struct {
        int parts, frames;
    } expected[kMonsterKinds] = {{8, 8}, {10, 6}, {4, 6}};
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        const Monster& m = g_monsters[kind];
        ASSERT_NE(m.body, nullptr) << kind;
        ASSERT_NE(m.shadow, nullptr) << kind;
        EXPECT_EQ(m.state, kMonsterFree);
        EXPECT_EQ(RwGetClumpState(m.body), kRwClumpOff);
        EXPECT_EQ(RwGetClumpState(m.shadow), kRwClumpOff);
        PartCount count;
        count.tag = kMonsterTag + kind;
        RwForAllClumpsInHierarchyWithPointer(m.body, count_part, &count);
        EXPECT_EQ(count.parts, expected[kind].parts) << monster_name(kind);
        EXPECT_EQ(count.frames, expected[kind].frames) << monster_name(kind);
        EXPECT_EQ(count.moving, expected[kind].parts) << monster_name(kind);
        EXPECT_EQ(count.tagged, count.clumps) << monster_name(kind);
        for (float extent : m.size) EXPECT_GT(extent, 0.5f) << monster_name(kind);
    }
    ASSERT_NE(g_agent_template, nullptr);
    EXPECT_GT(RwGetClumpPolygonCount(g_agent_template), 0);
    for (Clump* sprite : {g_fire_sprite, g_hit_sprite, g_crosshair_sprite}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(RwGetClumpState(sprite), kRwClumpOff);
    }
    for (Texture* texture : {g_fire_texture, g_hit_texture, g_crosshair_texture}) {
        EXPECT_GT(RwGetTextureFrameCount(texture), 1);
        EXPECT_EQ(RwGetTextureFrame(texture), 0);
    }
    EXPECT_NE(g_projectile, nullptr);
    EXPECT_EQ(g_weapon_mode, 0);
    EXPECT_EQ(g_tick_monsters, &tick_monsters);

    free_monsters();
    EXPECT_EQ(g_tick_monsters, nullptr);
    EXPECT_EQ(g_agent_template, nullptr);
    load_monsters();
}

TEST_F(MonstersTest, AtProbabilityZeroARollStillSpawnsOnADrawOfZero) {
    g_operation_config.monster_probability = 0.0f;
    g_spawn_roll_due = 1;
    rt_srand(seed_drawing(101, 0, false));
    roll_for_monster();
    EXPECT_EQ(g_monsters_alive, 0);
    EXPECT_EQ(g_spawn_roll_due, 0);

    rt_srand(seed_drawing(101, 0, true));
    roll_for_monster();
    EXPECT_EQ(g_monsters_alive, 1);

    // A draw of 9 spawns at 0.09, not at 0.08.
    remove_monsters();
    for (float p : {0.08f, 0.09f}) {
        g_operation_config.monster_probability = p;
        rt_srand(seed_drawing(101, 9, true));
        roll_for_monster();
        EXPECT_EQ(g_monsters_alive, p > 0.085f ? 1 : 0) << p;
        remove_monsters();
    }

    // Away from the running city the roll waits, its flag still raised.
    g_operation_config.monster_probability = 1.0f;
    g_spawn_roll_due = 1;
    g_clock_stopped = 1;
    roll_for_monster();
    g_clock_stopped = 0;
    g_game_mode = kGameModeRooms;
    roll_for_monster();
    EXPECT_EQ(g_spawn_roll_due, 1);
    EXPECT_EQ(g_monsters_alive, 0);
    g_game_mode = kGameModeCity;
    roll_for_monster();
    EXPECT_EQ(g_monsters_alive, 1);
}

TEST_F(MonstersTest, NeverMoreThanTwoAlive) {
    for (int i = 0; i < 5; ++i) spawn_monster();
    EXPECT_EQ(g_monsters_alive, 2);
    int free_slots = 0;
    for (const Monster& m : g_monsters) free_slots += m.state == kMonsterFree ? 1 : 0;
    EXPECT_EQ(free_slots, 1);

    remove_monsters();
    g_simulator_run = 1;
    spawn_monster();
    EXPECT_EQ(g_monsters_alive, 0);
}

TEST_F(MonstersTest, ASpawnedMonsterFadesInOnTheRingAtTheOperationsSpeed) {
    // Only the dragon-fly's slot is free; the speed setting came after the
    // monsters were loaded.
    g_monsters[kSpider].state = g_monsters[kSnake].state = kMonsterAppearing;
    g_operation_config.monster_speed = 7;
    spawn_monster();
    g_monsters[kSpider].state = g_monsters[kSnake].state = kMonsterFree;
    const Monster& m = g_monsters[kDragonFly];
    ASSERT_EQ(m.state, kMonsterAppearing);
    EXPECT_EQ(g_monsters_alive, 1);
    EXPECT_FLOAT_EQ(m.speed, 3.7f);
    EXPECT_FLOAT_EQ(m.position[1], 1.26f);
    EXPECT_EQ(m.heading[0], -1.0f);
    EXPECT_EQ(m.opacity, 0.0f);
    // Half the smaller quarter side from the player (city 200 x 160).
    EXPECT_NEAR(std::hypot(m.position[0] - 100.0f, m.position[2] - 80.0f), 40.0f, 1e-3);
    EXPECT_EQ(m.quarter, find_monster_quarter(m.position[0], m.position[2]));
    EXPECT_EQ(RwGetClumpScene(m.body), g_city_scene);
    EXPECT_EQ(RwGetClumpScene(m.shadow), g_city_shadow_scene);
    EXPECT_EQ(RwGetClumpState(m.body), kRwClumpOn);
    // The dragon-fly's shadow lies on the street.
    RwV3d shadow;
    RwGetClumpPosition(m.shadow, &shadow);
    EXPECT_EQ(shadow.y, 0.0f);
    EXPECT_STREQ(last_info_line(), "A Dragon-fly has materialised!");
}

TEST_F(MonstersTest, TheSpotAvoidsTheCityEdgeAndOtherChasers) {
    // From the corner only three points of the ring lie in the city; two of
    // them are taken by chasing monsters of the other kinds.
    place_player(0.0f, 0.0f, 0.0f, 1.0f);
    put_monster(kSnake, 40.0f, 0.0f);
    put_monster(kDragonFly, 0.0f, 40.0f);
    for (uint32_t seed = 1; seed < 10; ++seed) {
        rt_srand(seed);
        float x = 0.0f, z = 0.0f;
        ASSERT_EQ(find_monster_spot(kSpider, &x, &z), 1);
        EXPECT_NEAR(x, 28.284f, 1e-3);
        EXPECT_NEAR(z, 28.284f, 1e-3);
    }
    // A monster only fading in does not count, nor one of the same kind.
    g_monsters[kSnake].state = kMonsterAppearing;
    int elsewhere = 0;
    for (uint32_t seed = 1; seed < 10; ++seed) {
        rt_srand(seed);
        float x = 0.0f, z = 0.0f;
        find_monster_spot(kDragonFly, &x, &z);
        elsewhere += x > 30.0f ? 1 : 0;
    }
    EXPECT_GT(elsewhere, 0);

    // Outside the city no point of the ring is inside it.
    place_player(-100.0f, -100.0f, 0.0f, 1.0f);
    float x = 0.0f, z = 0.0f;
    EXPECT_EQ(find_monster_spot(kSpider, &x, &z), 0);
}

TEST_F(MonstersTest, APointOnTheCitysFarEdgeBelongsToTheLastQuarter) {
    const struct {
        float x, z;
        int row, column;
    } cases[] = {{50, 40, 0, 0}, {99.9f, 79.9f, 0, 0}, {100, 80, 1, 1}, {200, 40, 0, 1},
                 {50, 160, 1, 0}, {200, 160, 1, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(find_monster_quarter(c.x, c.z), city.quarters[c.row][c.column]) << c.x << " " << c.z;
}

TEST_F(MonstersTest, TheTickCountsAStepEveryFiveTicksAndFades) {
    Monster& spider = put_monster(kSpider, 60.0f, 80.0f);
    Monster& snake = put_monster(kSnake, 140.0f, 80.0f);
    snake.state = kMonsterAppearing;
    snake.opacity = 0.0f;
    for (int t = 1; t <= 10; ++t) {
        tick_monsters();
        EXPECT_EQ(spider.steps_due, t / 5) << t;
    }
    EXPECT_NEAR(snake.opacity, 0.04f, 1e-6);
    snake.state = kMonsterVanishing;
    tick_monsters();
    EXPECT_NEAR(snake.opacity, 0.036f, 1e-6);

    // Standing still off the city's streets and while the clock stands.
    g_game_mode = kGameModeRooms;
    for (int t = 0; t < 5; ++t) tick_monsters();
    g_game_mode = kGameModeCity;
    g_clock_stopped = 1;
    for (int t = 0; t < 5; ++t) tick_monsters();
    g_clock_stopped = 0;
    EXPECT_EQ(spider.steps_due, 2);
    EXPECT_NEAR(snake.opacity, 0.036f, 1e-6);
}

TEST_F(MonstersTest, SpeedsWalkAboutTheThreshold) {
    // A step of 0.2 either way from the threshold, and never beyond 3..4.
    for (int16_t setting : {5, 9, 0}) {
        g_operation_config.monster_speed = setting;
        float threshold = 3.0f + 0.1f * setting;
        spawn_monster();
        Monster* m = nullptr;
        for (Monster& slot : g_monsters)
            if (slot.state != kMonsterFree) m = &slot;
        ASSERT_NE(m, nullptr);
        float lowest = 9.0f, highest = 0.0f;
        for (int i = 0; i < 400; ++i) {
            walk_monster_speed(*m);
            lowest = std::fmin(lowest, m->speed);
            highest = std::fmax(highest, m->speed);
        }
        EXPECT_GE(lowest, std::fmax(3.0f, threshold - 0.2f) - 1e-4f) << setting;
        EXPECT_LE(highest, std::fmin(4.0f, threshold + 0.2f) + 1e-4f) << setting;
        // At 3.0 a walk that turned down stays there.
        if (setting != 0) {
            EXPECT_GT(highest, lowest + 0.1f) << setting;
        }
        remove_monsters();
    }
}

TEST_F(MonstersTest, AChaseStepAnimatesMovesAndTurnsAtMostAStepsWorth) {
    // Straight ahead: no turn; two steps at 3.5 units a second cover 0.5.
    place_player(20.0f, 80.0f, 1.0f, 0.0f);
    Monster& m = put_monster(kSpider, 60.0f, 80.0f);
    step(m, 2);
    EXPECT_NEAR(m.position[0], 59.5f, 1e-4);
    EXPECT_EQ(m.heading[0], -1.0f);
    EXPECT_EQ(m.steps_due, 0);
    RwV3d at;
    RwGetClumpPosition(m.body, &at);
    EXPECT_NEAR(at.x, 59.5f, 1e-4);
    int moved = 0;
    for (Clump* part = RwGetClumpFirstChild(m.body); part != nullptr; part = RwGetClumpNextSibling(part)) {
        auto* list = static_cast<FrameList*>(RwGetClumpUserData(part));
        if (list != nullptr) moved += list->current == 2 ? 1 : 0;
    }
    EXPECT_EQ(moved, 8);

    // The turn toward the player is at most 0.0785 radians a step.
    const struct {
        double offset;  // of the player's direction from the heading, radians
        double turn;
    } cases[] = {{0.05, 0.05}, {-0.05, -0.05}, {0.5, 0.0785}, {-0.5, -0.0785}, {2.5, 0.0785}};
    for (const auto& c : cases) {
        Monster& s = put_monster(kSpider, 100.0f, 80.0f, -1.0f, 0.0f);
        double angle = 3.14159265358979 + c.offset;  // the heading's own angle is pi
        place_player(100.0f + 30.0f * static_cast<float>(std::cos(angle)),
                     80.0f - 30.0f * static_cast<float>(std::sin(angle)), 1.0f, 0.0f);
        float before = heading_angle(s);
        step(s);
        double turned = heading_angle(s) - before;
        if (turned > 3.14159265358979) turned -= 2 * 3.14159265358979;
        if (turned < -3.14159265358979) turned += 2 * 3.14159265358979;
        EXPECT_NEAR(turned, c.turn, 2e-3) << c.offset;
    }

    // A heading a hair longer than a unit still turns.
    Monster& s = put_monster(kSnake, 100.0f, 60.0f, 1.0000001f, 0.0f);
    step(s);
    EXPECT_TRUE(std::isfinite(s.heading[0]) && std::isfinite(s.heading[2]));
}

TEST_F(MonstersTest, ChasersKeepInsideTheCityAndTheDragonFlyAboveTheStreet) {
    place_player(100.0f, 80.0f, 1.0f, 0.0f);
    Monster& m = put_monster(kSpider, 199.5f, -3.0f, 1.0f, 0.0f);
    step(m, 0);  // no step due: nothing moves
    EXPECT_EQ(m.position[0], 199.5f);
    step(m, 1);
    // Clamped to 2 inside the city, then one step along the heading.
    EXPECT_NEAR(m.position[0], 198.0f + 0.25f, 1e-3);
    EXPECT_NEAR(m.position[2], 2.0f, 1e-3);
    EXPECT_FLOAT_EQ(m.position[1], 0.2f);

    // Rising and falling by 1.5 from its own height, even after a life
    // that ended mid-beat.
    for (int life = 0; life < 2; ++life) {
        remove_monsters();
        g_monsters[kSpider].state = g_monsters[kSnake].state = kMonsterAppearing;
        spawn_monster();
        g_monsters[kSpider].state = g_monsters[kSnake].state = kMonsterFree;
        Monster& fly = g_monsters[kDragonFly];
        ASSERT_EQ(fly.state, kMonsterAppearing);
        fly.state = kMonsterChasing;
        const float heights[] = {2.76f, 1.26f, 2.76f};
        for (int i = 0; i < 3 - life * 2; ++i) {
            step(fly);
            EXPECT_NEAR(fly.position[1], heights[i], 1e-4) << life << " " << i;
        }
    }
}

TEST_F(MonstersTest, AMonsterComingNearSoundsOnce) {
    start_effects();
    place_player(100.0f, 80.0f, 1.0f, 0.0f);
    Monster& m = put_monster(kSnake, 120.0f, 80.0f);
    m.speed = 0.0f;  // stays where it is put
    auto put_at = [&](float d) {
        // d from the eye, 1.6 above the body; what it last measured kept.
        float last = m.last_distance;
        float h = std::sqrt(d * d - 1.6f * 1.6f);
        put_monster(kSnake, 100.0f + h, 80.0f).speed = 0.0f;
        m.last_distance = last;
    };
    const struct {
        float d;
        bool sounds;
    } steps[] = {{21.0f, false}, {20.5f, false}, {19.9f, true}, {19.7f, false}, {20.6f, false}, {19.5f, true}};
    for (const auto& s : steps) {
        put_at(s.d);
        snd_stop_voice(effect_voice(kEffectMonsterNear));
        step(m);
        EXPECT_EQ(snd_voice_playing(effect_voice(kEffectMonsterNear)) != 0, s.sounds) << s.d;
    }
    stop_effects();
}

// A player who walks up to a monster while it fades in hears it come near
// at its first step, whatever the slot's last monster measured: nothing
// yet (as loaded), its strike, or a shot 25 away.
TEST_F(MonstersTest, AMonsterMetWhileItFadesInSoundsNearAtItsFirstStep) {
    start_effects();
    for (float before : {0.0f, 1.9f, 25.0f}) {
        remove_monsters();
        g_monsters[kSpider].last_distance = before;
        g_monsters[kSnake].state = g_monsters[kDragonFly].state = kMonsterAppearing;
        place_player(100.0f, 80.0f, 1.0f, 0.0f);
        spawn_monster();
        g_monsters[kSnake].state = g_monsters[kDragonFly].state = kMonsterFree;
        g_monsters_alive = 1;
        Monster& m = g_monsters[kSpider];
        ASSERT_EQ(m.state, kMonsterAppearing) << before;
        // Within 20 of it by the time it has faded in.
        place_player(m.position[0] + 0.4f * (100.0f - m.position[0]), m.position[2] + 0.4f * (80.0f - m.position[2]), 1.0f, 0.0f);
        m.opacity = 1.0f;
        chase_with_monsters();
        ASSERT_EQ(m.state, kMonsterChasing);
        snd_stop_voice(effect_voice(kEffectMonsterNear));
        step(m);
        EXPECT_LE(m.last_distance, 20.0f) << before;
        EXPECT_NE(snd_voice_playing(effect_voice(kEffectMonsterNear)), 0) << "the slot's last monster measured " << before;
    }
    stop_effects();
}

TEST_F(MonstersTest, AMonsterStrikesBelowHalfItsLengthPlusOne) {
    place_player(100.0f, 80.0f, 1.0f, 0.0f);
    const struct {
        float d;
        bool strikes;
    } cases[] = {{2.05f, false}, {1.99f, true}, {3.0f, false}};
    for (const auto& c : cases) {
        g_hit_flash_on = 0;
        Monster& m = put_monster(kSpider, 100.0f + std::sqrt(c.d * c.d - 1.6f * 1.6f), 80.0f);
        m.size[2] = 2.0f;
        step(m);
        EXPECT_EQ(m.state == kMonsterVanishing, c.strikes) << c.d;
        EXPECT_EQ(g_hit_flash_on != 0, c.strikes) << c.d;
        if (c.strikes) {
            EXPECT_EQ(RwGetTextureFrame(g_hit_texture), 0);
        }
        m.state = kMonsterChasing;
    }
}

TEST_F(MonstersTest, FadingInBecomesChasingAndFadingOutFreesTheSlot) {
    Monster& m = put_monster(kSnake, 150.0f, 80.0f);
    m.state = kMonsterAppearing;
    m.opacity = 0.5f;
    chase_with_monsters();
    float half = 0.5f;
    RwForAllClumpsInHierarchyWithPointer(m.body, check_clump_opacity, &half);
    EXPECT_EQ(m.state, kMonsterAppearing);
    m.opacity = 1.0001f;
    chase_with_monsters();
    float one = 1.0f;
    RwForAllClumpsInHierarchyWithPointer(m.body, check_clump_opacity, &one);
    EXPECT_EQ(m.state, kMonsterChasing);

    m.state = kMonsterVanishing;
    m.opacity = 0.005f;
    chase_with_monsters();
    EXPECT_EQ(m.state, kMonsterVanishing);
    m.opacity = 0.004f;
    chase_with_monsters();
    EXPECT_EQ(m.state, kMonsterFree);
    EXPECT_EQ(g_monsters_alive, 0);
    EXPECT_EQ(RwGetClumpScene(m.body), RwGetDefaultScene());
    EXPECT_EQ(RwGetClumpScene(m.shadow), RwGetDefaultScene());
    EXPECT_EQ(RwGetClumpState(m.body), kRwClumpOff);
}

TEST_F(MonstersTest, AMonsterFadesInFor250TicksChasesAndOnceItStrikesFadesOutAndIsGone) {
    // The tick fades, the periodic refresh (here after every tick) moves
    // it on: 250 ticks, 3.57 s, still; then it chases until it strikes,
    // and fades out as long (the slot is freed a step short of 0).
    g_monsters[kSpider].state = g_monsters[kDragonFly].state = kMonsterAppearing;
    spawn_monster();
    g_monsters[kSpider].state = g_monsters[kDragonFly].state = kMonsterFree;
    Monster& m = g_monsters[kSnake];
    ASSERT_EQ(m.state, kMonsterAppearing);
    g_monsters_alive = 1;
    const float spot[2] = {m.position[0], m.position[2]};
    int ticks = 0;
    while (m.state == kMonsterAppearing && ticks < 1000) {
        tick_monsters();
        chase_with_monsters();
        ++ticks;
    }
    EXPECT_EQ(ticks, 250);
    EXPECT_EQ(m.state, kMonsterChasing);
    EXPECT_EQ(m.position[0], spot[0]);
    EXPECT_EQ(m.position[2], spot[1]);
    // Ten minutes of chase with the player kept out of its reach, across
    // the city from it: it never gives up.
    for (int t = 0; t < 600 * 70; ++t) {
        place_player(m.position[0] < 100.0f ? 190.0f : 10.0f, m.position[2] < 80.0f ? 150.0f : 10.0f, 1.0f, 0.0f);
        tick_monsters();
        chase_with_monsters();
    }
    ASSERT_EQ(m.state, kMonsterChasing);
    // At the player: it strikes, fades out and is gone.
    place_player(m.position[0] + 1.0f, m.position[2], 1.0f, 0.0f);
    step(m);
    ASSERT_EQ(m.state, kMonsterVanishing);
    ticks = 0;
    while (m.state == kMonsterVanishing && ticks < 1000) {
        tick_monsters();
        chase_with_monsters();
        ++ticks;
    }
    EXPECT_EQ(ticks, 249);
    EXPECT_EQ(m.state, kMonsterFree);
    EXPECT_EQ(g_monsters_alive, 0);
    EXPECT_EQ(RwGetClumpState(m.body), kRwClumpOff);
}

TEST_F(MonstersTest, RemovingTakesEveryMonsterOutOfTheCity) {
    put_monster(kSpider, 60.0f, 80.0f);
    put_monster(kDragonFly, 140.0f, 80.0f).state = kMonsterVanishing;
    EXPECT_EQ(g_monsters_alive, 2);
    remove_monsters();
    EXPECT_EQ(g_monsters_alive, 0);
    for (const Monster& m : g_monsters) {
        EXPECT_EQ(m.state, kMonsterFree);
        EXPECT_NE(RwGetClumpScene(m.body), g_city_scene);
        EXPECT_EQ(RwGetClumpState(m.body), kRwClumpOff);
    }
    EXPECT_EQ(RwCountSceneClumps(g_city_shadow_scene), 0);
}

TEST_F(MonstersTest, TheAgentTemplateIsTheMonstersAlone) {
    // The agents' tear-down leaves the body they copy; the monsters' frees it.
    Clump* body = g_agent_template;
    ASSERT_NE(body, nullptr);
    free_idea_agents();
    EXPECT_EQ(g_agent_template, body);
    EXPECT_GT(RwGetClumpPolygonCount(body), 0);
    reset_idea_agents();
}
