// The wandering Ideas in a demo city: their spawn interval, the probe that
// keeps them off kerbs (straight and slanting), spawning, fading, wandering against kerbs and the
// walk bounds, expiring back into the pool, and being caught.
#include <cstring>
#include <set>

#include "engine/core/rw_pick.h"
#include "game/screen/message_line.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/motion.h"
#include "platform/run_time.h"
#include "tests/game/world/city_fixture.h"

namespace {

// Base of the virtual clock; the tests add seconds, or whole days of 86400, to it to choose a
// city.
constexpr int64_t kEpoch = 820454400;

// Each test starts in the demo city of patient 0, with no agents, city mode on and an empty
// inventory.
class IdeaAgentsTest : public DemoCityTest {
protected:
    void SetUp() override {
        DemoCityTest::SetUp();
        build_city(0, kEpoch + 3);
        // The body read with the play cycle from the demo's "mos.rwb".
        ASSERT_NE(g_agent_template, nullptr);
        reset_idea_agents();
        g_game_mode = kGameModeCity;
        // Indices 0 and 1 are the lows and gain 1, while 2 and 3 are the highs and lose 1; a city
        // spanning 0..100 thus gives a walk area of 1..99.
        for (int k = 0; k < 4; ++k) g_city_move_bounds[k] = g_city->bounds[k] + (k < 2 ? 1.0f : -1.0f);
        clear_inventory();
    }
    // Agents are destroyed before their pool is freed, and the city fixture's teardown comes last.
    void TearDown() override {
        destroy_idea_agents();
        free_idea_agents();
        g_game_mode = 0;
        DemoCityTest::TearDown();
    }

    static void player_at(float x, float z) { RwSetCameraPosition(g_main_camera, x, 1.8f, z); }

    // A second of ticks.
    static void tick_second() {
        // The tick count is advanced before each agent tick, so every tick sees a new count; the
        // expiry test shows life being counted down when the count reaches a whole second.
        for (int t = 0; t < kTicksPerSecond; ++t) {
            ++g_tick_count;
            tick_idea_agents();
        }
    }

    // An agent made to wander at once, the player far away.
    IdeaAgent& wandering_agent() {
        // A countdown of 0 forces a spawn on the next update; setting opacity to 1 skips the fade,
        // so the second update already makes the agent wander.
        player_at(g_city->bounds[0] + 2.0f, g_city->bounds[1] + 2.0f);
        g_agent_spawn_countdown = 0;
        update_idea_agents();
        IdeaAgent& agent = g_idea_agents[0];
        EXPECT_EQ(agent.state, kAgentAppearing);
        agent.opacity = 1.0f;
        update_idea_agents();
        EXPECT_EQ(agent.state, kAgentWandering);
        return agent;
    }

    // A building's low-x side: its middle, and the kerb's edge there.
    static void kerb_edge(float* x, float* z) {
        // Corners 0 and 1 of the first building of quarter [0][0]; their middle is moved 2.2
        // toward low x. The probe cases show a point 0.1 beyond this edge blocked and one 0.4
        // short of it free.
        const BuildingRecord* b = g_city->quarters[0][0]->buildings;
        float x0 = b->corner[0] + b->offsets[0][0], x1 = b->corner[0] + b->offsets[1][0];
        float z0 = b->corner[1] + b->offsets[0][1], z1 = b->corner[1] + b->offsets[1][1];
        *x = (x0 + x1) * 0.5f - 2.2f;
        *z = (z0 + z1) * 0.5f;
    }
};

// With seed 7, 2000 draws reach every value from 0.6 to 1.4 times the base, and no other value.
TEST(IdeaAgentScale, ASpawnBaseOf10GivesEvery6To14Seconds) {
    rt_srand(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(scaled_agent_value(10));
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(IdeaAgentsTest, TheProbeFindsKerbsAndMonumentBasesButNotTheStreet) {
    const BuildingRecord* b = g_city->quarters[0][0]->buildings;
    // Corners 0 and 2 are taken as opposite corners, so this point lies under the building.
    float cx = b->corner[0] + (b->offsets[0][0] + b->offsets[2][0]) * 0.5f;
    float cz = b->corner[1] + (b->offsets[0][1] + b->offsets[2][1]) * 0.5f;
    float x = 0.0f, z = 0.0f;
    kerb_edge(&x, &z);
    struct Case {
        const char* where;
        float x, z;
        int blocked;
    };
    // These cases cover 1 unit and 0.1 unit on the kerb side of the edge, which are blocked, and
    // 0.4 on the street side, which is free.
    const Case cases[] = {
        {"under a building", cx, cz, 1},
        {"on its pavement", x + 1.0f, z, 1},
        {"on the rim of its kerb", x + 0.1f, z, 1},
        {"in the street before it", x - 0.4f, z, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(agent_probe_blocked(c.x, c.z), c.blocked) << c.where;
    // Only monuments whose side is kSideInside are probed at their own point.
    for (auto& row : g_city->quarters)
        for (const QuarterRecord* q : row)
            if (const QuarterMonument* m = q->monument)
                if (m->side == kSideInside) {
                    EXPECT_EQ(agent_probe_blocked(m->x, m->z), 1) << m->name;
                }
}

// A Guru's jittered streets: the kerbs follow the slanting facades, and
// the street beyond them is free.
TEST_F(IdeaAgentsTest, TheProbeFindsTheKerbsOfSlantingFacades) {
    // The fixture's city is freed first, then patient 1's city is rebuilt five days on.
    free_city(g_city);
    build_city(1, kEpoch + 5 * 86400, 60);
    int slanting_sides = 0;
    for_each_side([&](const BuildingRecord* b, int s) {
        if (!slanting(b, s)) return;
        ++slanting_sides;
        float middle[2], out[2];
        // middle is the side's midpoint and out is its outward direction; the cases step 1.0, 2.05
        // and 2.7 along it, so the kerb edge lies between 2.05 and 2.7.
        side_frame(b, s, middle, out);
        const struct {
            const char* where;
            float off;
            int blocked;
        } cases[] = {{"on its pavement", 1.0f, 1}, {"on the kerb's rim", 2.05f, 1}, {"in the street", 2.7f, 0}};
        for (const auto& c : cases)
            EXPECT_EQ(agent_probe_blocked(middle[0] + out[0] * c.off, middle[1] + out[1] * c.off), c.blocked)
                << c.where << ", the side at " << middle[0] << " " << middle[1];
    });
    // Requiring more than 10 slanting sides keeps the loop from passing on a city with none.
    EXPECT_GT(slanting_sides, 10);
}

TEST_F(IdeaAgentsTest, AnIdeaAppearsOnFreeGroundFadesInAndWanders) {
    int pool = pool_size();
    player_at(g_city->bounds[0] + 2.0f, g_city->bounds[1] + 2.0f);
    g_agent_spawn_countdown = 0;
    update_idea_agents();
    IdeaAgent& agent = g_idea_agents[0];
    ASSERT_EQ(agent.state, kAgentAppearing);
    // Spawning takes one Idea from the pool.
    EXPECT_EQ(pool_size(), pool - 1);
    EXPECT_EQ(agent_probe_blocked(agent.position[0], agent.position[2]), 0);
    EXPECT_FLOAT_EQ(agent.position[1], kAgentHeight);
    EXPECT_EQ(RwGetClumpTag(agent.body), kAgentTagBase);
    EXPECT_EQ(RwGetClumpScene(agent.body), g_city_scene);
    EXPECT_EQ(RwGetClumpScene(agent.shadow), g_city_shadow_scene);
    // The next spawn is at least 6/10 of the base away, the low end seen in the scale test.
    EXPECT_GE(g_agent_spawn_countdown, 6 * g_operation_config.agent_spawn_base / 10);

    // 0.03 a tick: whole after 34 ticks.
    for (int t = 0; t < 33; ++t) tick_idea_agents();
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentAppearing);
    tick_idea_agents();
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentWandering);
    EXPECT_STREQ(last_info_line(), "A new Idea popped in!");
    // Wandering: it moves, turns and keeps off kerbs and out of the bounds.
    float start[3];
    std::memcpy(start, agent.position, sizeof start);
    // Runs for up to 200 seconds and stops once the agent leaves the wandering state; until then
    // every checked position must be free and inside the bounds, with 0.5 of margin and 1e-4 of
    // float slack.
    for (int pass = 0; pass < 200; ++pass) {
        tick_second();
        update_idea_agents();
        ASSERT_EQ(agent_probe_blocked(agent.position[0], agent.position[2]), 0) << pass;
        ASSERT_GE(agent.position[0], g_city_move_bounds[0] + 0.5f - 1e-4f);
        ASSERT_LE(agent.position[2], g_city_move_bounds[3] - 0.5f + 1e-4f);
        if (agent.state != kAgentWandering) break;
    }
    EXPECT_NE(std::memcmp(start, agent.position, sizeof start), 0);
}

TEST_F(IdeaAgentsTest, AKerbTurnsBackOneAxisOnlyAndTheBoundBothWays) {
    IdeaAgent& agent = wandering_agent();
    float x = 0.0f, z = 0.0f;
    kerb_edge(&x, &z);
    // Moving 0.35 into the street sets up the geometry the three asserts fix: free here, blocked
    // 0.5 further along x, free 0.15 along z.
    x -= 0.35f;
    ASSERT_EQ(agent_probe_blocked(x, z), 0);
    ASSERT_EQ(agent_probe_blocked(x + 0.5f, z), 1);
    ASSERT_EQ(agent_probe_blocked(x, z + 0.15f), 0);
    // previous is set equal to position so the update starts from a standstill at the chosen
    // point.
    agent.position[0] = agent.previous[0] = x;
    agent.position[2] = agent.previous[2] = z;
    // Toward the kerb and along it: only x turns back. (The jitter moves
    // each component by 0.1 at most first.)
    agent.velocity[0] = 0.5f;
    agent.velocity[2] = 0.0f;
    agent.moved = 1;
    update_idea_agents();
    // x is held and its velocity turned back, while z still advances by its own velocity, which
    // may have been jittered.
    EXPECT_FLOAT_EQ(agent.position[0], x);
    EXPECT_LT(agent.velocity[0], 0.0f);
    EXPECT_NEAR(agent.position[2], z + agent.velocity[2], 1e-4f);

    // At the walk bound: held 0.5 inside, turned back.
    float low_x = g_city_move_bounds[0];
    // 0.6 inside the bound with a velocity of -0.5 would end 0.1 inside; it is held at 0.5
    // instead, and the velocity turns positive.
    agent.position[0] = agent.previous[0] = low_x + 0.6f;
    agent.position[2] = agent.previous[2] = z;
    agent.velocity[0] = -0.5f;
    agent.moved = 1;
    update_idea_agents();
    EXPECT_FLOAT_EQ(agent.position[0], low_x + 0.5f);
    EXPECT_GT(agent.velocity[0], 0.0f);
}

TEST_F(IdeaAgentsTest, AnExpiredIdeaGoesBackToThePoolAndCanWanderAgain) {
    IdeaAgent& agent = wandering_agent();
    int idea = agent.idea;
    int pool = pool_size();
    // The tick counts the life down once a second; a life that passed 0
    // while no pass ran expires too.
    agent.life = 1;
    // A count of exactly one second makes this tick count the life down, from 1 to 0.
    g_tick_count = kTicksPerSecond;
    tick_idea_agents();
    EXPECT_EQ(agent.life, 0);
    // A life already below 0 expires on the next update: the agent starts vanishing and its Idea
    // goes back to the pool.
    agent.life = -2;
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentVanishing);
    EXPECT_EQ(pool_size(), pool + 1);
    // The fade gets at most two seconds to end with the agent free and its body released.
    for (int s = 0; s < 2 && agent.state != kAgentFree; ++s) {
        tick_second();
        update_idea_agents();
    }
    EXPECT_EQ(agent.state, kAgentFree);
    EXPECT_EQ(agent.body, nullptr);
    // Every Idea is taken from the pool in turn: the expired one among them.
    std::set<int> taken;
    // Taking g_idea_count Ideas empties the pool, so the returned Idea must turn up among them.
    for (int i = 0; i < g_idea_count; ++i) taken.insert(take_pool_idea());
    EXPECT_TRUE(taken.count(idea));
}

TEST_F(IdeaAgentsTest, ACaughtIdeaLeavesAtOnceAndNeverReturns) {
    IdeaAgent& agent = wandering_agent();
    int idea = agent.idea;
    int pool = pool_size();
    // A player 1 unit away catches the agent: its Idea goes to slot 0, and the pool stays the same
    // size because the Idea is not returned to it.
    player_at(agent.position[0] + 1.0f, agent.position[2]);
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentFree);
    EXPECT_EQ(agent.body, nullptr);
    EXPECT_EQ(g_inventory[0], idea);
    EXPECT_EQ(pool_size(), pool);
    EXPECT_STREQ(last_info_line(), "Ok, Idea is now inside Inventory!");
}

TEST_F(IdeaAgentsTest, AnIdeaExpiringBesideThePlayerIsNotCaughtToo) {
    IdeaAgent& agent = wandering_agent();
    int idea = agent.idea;
    int pool = pool_size();
    player_at(agent.position[0] + 1.0f, agent.position[2]);
    // With life at 0, expiry comes before catching: the inventory stays empty and the Idea lands
    // in the pool at index g_idea_count - g_idea_pool_taken - 1.
    agent.life = 0;
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentVanishing);
    EXPECT_EQ(g_inventory[0], -1);
    EXPECT_EQ(pool_size(), pool + 1);
    EXPECT_EQ(g_idea_pool[g_idea_count - g_idea_pool_taken - 1], idea);
}

TEST_F(IdeaAgentsTest, WithSevenIdeasCarriedAnIdeaCanBeTouchedAndWandersOn) {
    IdeaAgent& agent = wandering_agent();
    // Filling every slot leaves no room, so the touch does not catch the agent and it keeps
    // wandering.
    for (int s = 0; s < kInventorySlots; ++s) g_inventory[s] = static_cast<int16_t>(s);
    player_at(agent.position[0] + 1.0f, agent.position[2]);
    update_idea_agents();
    EXPECT_EQ(agent.state, kAgentWandering);
    EXPECT_NE(agent.body, nullptr);
}

}  // namespace

namespace {

TEST_F(IdeaAgentsTest, AWanderingIdeaSeenFromTheStreet) {
    IdeaAgent& agent = wandering_agent();
    // Caught between two blinks: glowing.
    if (agent.blink) {
        g_agent_blink_due[0] = 1;
        agent.moved = 0;
        update_idea_agents();
    }
    ASSERT_EQ(agent.blink, 0);
    float x = agent.position[0], z = agent.position[2];
    // Back from it along the street it stands in, on free ground.
    float dx = 4.0f, dz = 0.0f;
    // Tries +x, +z, -x and -z in that order at 4 units; when all of them are blocked, the default
    // of +4 in x is kept.
    for (float dir : {1.0f, -1.0f}) {
        if (!agent_probe_blocked(x + 4.0f * dir, z)) {
            dx = 4.0f * dir;
            dz = 0.0f;
            break;
        }
        if (!agent_probe_blocked(x, z + 4.0f * dir)) {
            dx = 0.0f;
            dz = 4.0f * dir;
            break;
        }
    }
    look(x + dx, z + dz, x, z, 1.8f, 1.7f);
    draw();
    capture_city("idea_wandering");
    PickRecord hit{};
    // The camera looks at the agent, so the pick at 320, 240 must hit a clump carrying the agent's
    // tag.
    RwPickInScene(g_city_scene, 320, 240, g_main_camera, &hit);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(RwGetClumpTag(hit.clump), kAgentTagBase);
}

}  // namespace
