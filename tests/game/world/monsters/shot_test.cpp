#include "game/world/monsters/shot.h"

#include <gtest/gtest.h>

#include "engine/core/rw_texture.h"
#include "game/screen/message_line.h"
#include "game/shell/sound.h"
#include "kits/sound/sound_kit.h"
#include "tests/game/world/monster_city.h"

namespace {

class ShotTest : public MonsterCityTest {
protected:
    void SetUp() override {
        MonsterCityTest::SetUp();
        g_weapon_mode = 1;
        place_player(100.0f, 40.0f, 0.0f, 1.0f);
    }
    // Steps as the refresh and the frame step take turns: every step has
    // a rendered frame before it. The steps taken.
    static int fly(int limit = 100) {
        int steps = 0;
        while (g_shot.flying && steps < limit) {
            allow_shot_frame();
            step_shot();
            ++steps;
        }
        return steps;
    }
};

}  // namespace

TEST_F(ShotTest, StepsFromTheDistance) {
    const struct {
        float distance;
        int steps;
    } cases[] = {{3.0f, 2}, {10.0f, 5}, {30.0f, 8}, {0.5f, 2}, {17.9f, 8}, {1e30f, 8}};
    for (const auto& c : cases) {
        int16_t ammunition = g_ammunition;
        fire_shot(-2, c.distance);
        EXPECT_EQ(g_shot.flying, 1) << c.distance;
        EXPECT_EQ(g_shot.step_count, c.steps) << c.distance;
        EXPECT_EQ(g_ammunition, ammunition - 1);
        g_shot.flying = 0;
    }
}

TEST_F(ShotTest, NoShotWhileOneFliesOutsideWeaponModeWithoutAmmunitionOrAtAMonsterNotChasing) {
    fire_shot(-2, 10.0f);
    fire_shot(-2, 30.0f);
    EXPECT_EQ(g_shot.step_count, 5);
    EXPECT_EQ(g_ammunition, 9);
    g_shot.flying = 0;

    g_weapon_mode = 0;
    fire_shot(-2, 10.0f);
    g_weapon_mode = 1;
    g_ammunition = 0;
    fire_shot(-2, 10.0f);
    g_ammunition = 5;
    put_monster(kSnake, 100.0f, 60.0f).state = kMonsterAppearing;
    fire_shot(kSnake, 20.0f);
    fire_shot(kSpider, 20.0f);  // a free slot
    EXPECT_EQ(g_shot.flying, 0);
    EXPECT_EQ(g_ammunition, 5);
}

TEST_F(ShotTest, OneStepRunsTheFlightTheImpactAndTheExplosionTests) {
    fire_shot(-2, 10.0f);
    const int n = g_shot.step_count;
    g_shot.step = static_cast<int16_t>(n);
    g_shot.projectile_step_allowed = 1;
    step_shot();
    // The last flight step, the impact, and already past it.
    EXPECT_EQ(g_shot.step, n + 2);
    EXPECT_EQ(RwGetClumpState(g_fire_sprite), kRwClumpOn);
    EXPECT_EQ(RwGetClumpState(g_projectile), kRwClumpOff);
    EXPECT_EQ(g_shot.explosion_frame_allowed, 0);
    EXPECT_EQ(g_shot.projectile_step_allowed, 1);
    EXPECT_EQ(RwGetTextureFrame(g_fire_texture), 0);  // no frame drawn since the impact
    EXPECT_EQ(g_shot.flying, 1);
    EXPECT_EQ(g_shot_step_due, 0);
}

TEST_F(ShotTest, WithoutATargetItExplodesAheadAndHarmsNobody) {
    Monster& m = put_monster(kSpider, 100.0f, 75.0f);
    fire_shot(-2, 10.0f);
    EXPECT_EQ(RwGetClumpState(g_fire_sprite), kRwClumpOff);
    RwV3d at;
    RwGetClumpPosition(g_fire_sprite, &at);
    EXPECT_NEAR(at.z, 50.0f, 1e-4);
    EXPECT_NEAR(at.x, 100.0f, 1e-4);

    // The projectile at its six places from the start to the point (the
    // last step also the impact), then a frame of the fire texture a step
    // until it comes round to frame 0.
    int frames = RwGetTextureFrameCount(g_fire_texture);
    EXPECT_EQ(fly(), 6 + frames);
    EXPECT_EQ(g_shot.flying, 0);
    EXPECT_EQ(RwGetClumpState(g_fire_sprite), kRwClumpOff);
    EXPECT_EQ(m.state, kMonsterChasing);
    EXPECT_EQ(g_monsters_alive, 1);
}

TEST_F(ShotTest, AMonsterWithinTenOfTheProjectileIsObliterated) {
    Monster& m = put_monster(kSpider, 100.0f, 55.0f);
    fire_shot(kSpider, 15.0f);
    EXPECT_EQ(g_shot.step_count, 7);
    EXPECT_NEAR(g_shot.target_point[1], 0.2f + 0.5f * m.size[1], 1e-4);
    allow_shot_frame();
    step_shot();  // the projectile leaves from 0.3 ahead: still 15 away
    EXPECT_EQ(m.state, kMonsterChasing);
    EXPECT_EQ(g_shot.step, 1);
    fly();
    EXPECT_EQ(m.state, kMonsterVanishing);
    EXPECT_EQ(g_shot.hit, 1);
    EXPECT_STREQ(last_info_line(), "Monster has been obliterated!");
}

TEST_F(ShotTest, AMonsterGoneBeforeTheShotArrivesIsNotCountedTwice) {
    Monster& target = put_monster(kSnake, 100.0f, 70.0f);
    put_monster(kSpider, 60.0f, 70.0f);
    fire_shot(kSnake, 30.0f);
    // It strikes someone and fades out while the shot flies.
    target.state = kMonsterVanishing;
    target.opacity = 0.0f;
    chase_with_monsters();
    EXPECT_EQ(target.state, kMonsterFree);
    EXPECT_EQ(g_monsters_alive, 1);
    fly();
    chase_with_monsters();
    EXPECT_EQ(target.state, kMonsterFree);
    EXPECT_EQ(g_monsters_alive, 1);
    // So a second one may still come, and no third.
    spawn_monster();
    spawn_monster();
    EXPECT_EQ(g_monsters_alive, 2);
}

TEST_F(ShotTest, TheHitFlashCostsAFifthOfTheMaximumTimeAtItsEnd) {
    const struct {
        int32_t left, max, after;
    } cases[] = {{900, 1200, 660}, {100, 1200, 0}, {-3, 1200, 0}, {500, 4, 500}};
    int frames = RwGetTextureFrameCount(g_hit_texture);
    for (const auto& c : cases) {
        g_operation_config.time_left = c.left;
        g_operation_config.max_time = c.max;
        show_info_line("");
        start_hit_flash();
        EXPECT_EQ(RwGetClumpState(g_hit_sprite), kRwClumpOn);
        for (int f = 1; f < frames; ++f) {
            g_hit_step_due = 1;
            step_hit_flash();
            EXPECT_EQ(g_hit_step_due, 0);
            EXPECT_EQ(g_operation_config.time_left, c.left);
        }
        g_hit_step_due = 1;
        step_hit_flash();
        EXPECT_EQ(g_hit_flash_on, 0);
        EXPECT_EQ(g_hit_step_due, 1);  // left raised for the next flash
        EXPECT_EQ(RwGetClumpState(g_hit_sprite), kRwClumpOff);
        EXPECT_EQ(g_operation_config.time_left, c.after) << c.left << " " << c.max;
        EXPECT_STREQ(last_info_line(), "Monster struck you!");
    }
    // Without a flash nothing happens and the flag waits.
    step_hit_flash();
    EXPECT_EQ(g_hit_step_due, 1);
    EXPECT_EQ(g_operation_config.time_left, 500);
}
