/*
 * Runs the Ideas that wander the city's streets as agents in a fixed array of slots, each going
 * through free, appearing, wandering and vanishing. reset_idea_agents clears the slots and
 * installs tick_idea_agents as the tick hook. Each tick then counts the spawn timer and the lives
 * down once a second, fades and turns the agents, and marks wanderers as moved. update_idea_agents
 * consumes that work: it spawns, steps, fades, frees and catches. A downward parallel sonar camera
 * picks the layer 0 scene to tell whether a spot is blocked, and free_idea_agents removes the hook
 * before destroying anything.
 */
#include "game/world/ideas/idea_agents.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/screen/message_line.h"
#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/inventory.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/view/engine_start.h"
#include "platform/run_time.h"

IdeaAgent g_idea_agents[kIdeaAgentSlots] = {};
int16_t g_agent_spawn_countdown = 0;
Camera* g_sonar_camera = nullptr;
Clump* g_agent_template = nullptr;

namespace {

// Dividing rt_rand() by one past its maximum gives a fraction in [0, 1).
constexpr int kRandRange = kRtRandMax + 1;
constexpr float kFadeStep = 0.03f;
constexpr float kTurnRate = 90.0f;
constexpr float kJitter = 0.2f;
constexpr float kMaxSpeed = 0.5f;
constexpr float kBoundMargin = 0.5f;
constexpr float kSpawnStep = 0.5f;
constexpr int kSonarSize = 100;
constexpr float kShadowRadius = 0.8f;
constexpr int kShadowSegments = 8;
// A spot search that finds no free ground gives up after this many steps.
constexpr int kMaxSpawnSteps = 1000;

Polygon* set_polygon_opacity(Polygon* polygon, float opacity) { return RwSetPolygonOpacity(polygon, opacity); }
Clump* set_clump_opacity(Clump* clump, float opacity) {
    RwForAllClumpPolygonsWithFloat(clump, set_polygon_opacity, opacity);
    return clump;
}
void set_body_opacity(Clump* body, float opacity) {
    if (body != nullptr) RwForAllClumpsInHierarchyWithFloat(body, set_clump_opacity, opacity);
}

Polygon* colour_polygon(Polygon* polygon, void* colour) {
    const float* c = static_cast<const float*>(colour);
    return RwSetPolygonColor(polygon, c[0], c[1], c[2]);
}
Clump* colour_clump(Clump* clump, void* colour) {
    RwForAllClumpPolygonsWithPointer(clump, colour_polygon, colour);
    return clump;
}

// Pitched by 90 degrees toward the ground.
void look_straight_down(Camera* camera) {
    RwPitchCamera(camera, 90.0f);
    RwV3d at;
    RwGetCameraLookAt(camera, &at);
    // If the first pitch left the view pointing up, a further half turn points it down.
    if (at.y > 0.0f) RwPitchCamera(camera, 180.0f);
}

Clump* tag_clump(Clump* clump, int32_t tag) { return RwSetClumpTag(clump, tag); }

// Turned about y by the heading, then moved to the point.
void place_clump(Clump* clump, float heading, float x, float y, float z) {
    if (clump == nullptr) return;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    if (RwRotateMatrix(&place, 0.0f, 1.0f, 0.0f, heading, kRwReplace) == nullptr) fatal_error(kErrorMemory, "matrix");
    RwTranslateMatrix(&place, x, y, z, kRwPostConcat);
    // kRwReplace makes this the clump's absolute placement rather than a step from its last one.
    RwTransformClump(clump, &place, kRwReplace);
}

void place_agent(IdeaAgent& agent) {
    place_clump(agent.body, agent.heading, agent.position[0], agent.position[1], agent.position[2]);
    // The shadow follows x, z and heading but stays at ground height 0.
    place_clump(agent.shadow, agent.heading, agent.position[0], 0.0f, agent.position[2]);
}

void destroy_agent_clumps(IdeaAgent& agent) {
    if (agent.body != nullptr) RwDestroyClump(agent.body);
    if (agent.shadow != nullptr) RwDestroyClump(agent.shadow);
    agent.body = nullptr;
    agent.shadow = nullptr;
}

float jittered(float v) {
    // Adds a uniform nudge in [-0.1, 0.1), then clamps to [-0.5, 0.5]: 0.45 with a draw of 0.9
    // becomes 0.53, then 0.5.
    v += static_cast<float>(rt_rand()) / kRandRange * kJitter - kJitter * 0.5f;
    return v < -kMaxSpeed ? -kMaxSpeed : v > kMaxSpeed ? kMaxSpeed : v;
}

void jitter_agent_velocity(IdeaAgent& agent) {
    agent.velocity[0] = jittered(agent.velocity[0]);
    // Only the ground axes change; the y velocity is left as it is.
    agent.velocity[2] = jittered(agent.velocity[2]);
}

// Kept 0.5 inside the city's movement bounds, turning back at them.
void keep_in_bounds(IdeaAgent& agent) {
    for (int k = 0; k < 2; ++k) {
        // k picks the bounds pair (min and max x, or min and max z) and axis the matching
        // component of the 3D vectors. With a min x of 0, an agent at 0.3 is set to 0.5 and its x
        // velocity reversed.
        int axis = k == 0 ? 0 : 2;
        float lo = g_city_move_bounds[k] + kBoundMargin, hi = g_city_move_bounds[k + 2] - kBoundMargin;
        if (agent.position[axis] < lo) {
            agent.position[axis] = lo;
            agent.velocity[axis] = -agent.velocity[axis];
        } else if (agent.position[axis] > hi) {
            agent.position[axis] = hi;
            agent.velocity[axis] = -agent.velocity[axis];
        }
    }
}

// Off a kerb: back on the blocked axis only.
void keep_off_kerbs(IdeaAgent& agent) {
    float x = agent.position[0], z = agent.position[2];
    float px = agent.previous[0], pz = agent.previous[2];
    // Tries undoing x alone, then z alone, and goes back on both axes only when neither single
    // undo clears the probe; previous is the position left after the last move.
    if (!agent_probe_blocked(x, z)) return;
    if (!agent_probe_blocked(px, z)) {
        agent.position[0] = px;
        agent.velocity[0] = -agent.velocity[0];
    } else if (!agent_probe_blocked(x, pz)) {
        agent.position[2] = pz;
        agent.velocity[2] = -agent.velocity[2];
    } else {
        agent.position[0] = px;
        agent.position[2] = pz;
        agent.velocity[0] = -agent.velocity[0];
        agent.velocity[2] = -agent.velocity[2];
    }
}

float distance_to_player(const IdeaAgent& agent) {
    // Without a main camera the distance is huge, so no Idea can be caught.
    if (g_main_camera == nullptr) return 1.0e9f;
    RwV3d eye;
    RwGetCameraPosition(g_main_camera, &eye);
    float dx = eye.x - agent.position[0], dy = eye.y - agent.position[1], dz = eye.z - agent.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void update_wandering(IdeaAgent& agent, int slot) {
    // g_agent_blink_due is set elsewhere for each slot. Each blink handled here flips the body
    // between black and the glow colour, then clears the flag.
    if (g_agent_blink_due[slot]) {
        agent.blink = static_cast<int16_t>(!agent.blink);
        static const float kBlack[3] = {0.0f, 0.0f, 0.0f};
        static const float kGlow[3] = {1.0f, 1.0f, 0.45f};
        if (agent.body != nullptr)
            RwForAllClumpsInHierarchyWithPointer(agent.body, colour_clump,
                                                 const_cast<float*>(agent.blink ? kBlack : kGlow));
        g_agent_blink_due[slot] = 0;
    }
    // A life that passed 0 while no pass ran expires as well.
    if (agent.life <= 0) {
        return_pool_idea(agent.idea);
        agent.state = kAgentVanishing;
        play_effect(kEffectIdeaVanishes);
    } else if (agent.moved) {
        jitter_agent_velocity(agent);
        for (int k = 0; k < 3; ++k) agent.position[k] += agent.velocity[k];
        keep_in_bounds(agent);
        keep_off_kerbs(agent);
        place_agent(agent);
        // previous is taken after both corrections, so the next kerb check falls back to this
        // point.
        for (int k = 0; k < 3; ++k) agent.previous[k] = agent.position[k];
        agent.moved = 0;
    }
    // Only an Idea still wandering can be caught: one that went back to the
    // pool above is not.
    if (agent.state == kAgentWandering && distance_to_player(agent) < kCatchDistance && inventory_has_room()) {
        // A caught Idea skips the vanishing fade: its slot is freed and its clumps destroyed at
        // once.
        agent.state = kAgentFree;
        play_effect(kEffectIdeaVanishes);
        catch_idea(agent.idea);
        agent.opacity = 0.0f;
        destroy_agent_clumps(agent);
    }
}

}  // namespace

int scaled_agent_value(int base) {
    // The factor of 6..14 is computed in 64 bits. The result is base x factor / 10 in integer
    // division, so a base of 30 gives between 18 and 42.
    int factor = static_cast<int>(static_cast<int64_t>(rt_rand()) * 9 / kRandRange) + 6;
    return base * factor / 10;
}

void reset_idea_agents() {
    // Zeroing a slot drops its clump pointers without destroying the clumps.
    for (IdeaAgent& agent : g_idea_agents) agent = IdeaAgent{};
    // A blink the last operation left unhandled is not this one's.
    for (int16_t& blink : g_agent_blink_due) blink = 0;
    g_agent_spawn_countdown = static_cast<int16_t>(scaled_agent_value(g_operation_config.agent_spawn_base));
    // The sonar camera is made once and reused; its settings are applied again on every reset.
    if (g_sonar_camera == nullptr) {
        g_sonar_camera = RwCreateCamera(kSonarSize, kSonarSize, nullptr);
        if (g_sonar_camera == nullptr) fatal_error(kErrorMemory, "sonar");
    }
    Camera* sonar = g_sonar_camera;
    RwSetCameraProjection(sonar, kRwParallel);
    // A 100 x 100 parallel view over a 50 x 50 window; the probe picks at its centre pixel.
    RwSetCameraViewport(sonar, 500, 300, kSonarSize, kSonarSize);
    RwSetCameraViewWindow(sonar, 50.0f, 50.0f);
    RwResetCamera(sonar);
    look_straight_down(sonar);
    RwSetCameraBackdrop(sonar, nullptr);
    RwSetCameraBackgroundColor(sonar, 0.0f, 0.0f, 0.0f);
    // The hook is installed last, after the slots and the countdown are ready.
    g_tick_idea_agents = tick_idea_agents;
}

void free_idea_agents() {
    // The hook is cleared first so no tick touches the slots while they are destroyed.
    g_tick_idea_agents = nullptr;
    destroy_idea_agents();
    if (g_sonar_camera != nullptr) RwDestroyCamera(g_sonar_camera);
    g_sonar_camera = nullptr;
}

void tick_idea_agents() {
    // Once every kTicksPerSecond ticks, the spawn countdown and each wandering agent's life drop
    // by one, so both count seconds.
    if (g_tick_count % kTicksPerSecond == 0) {
        --g_agent_spawn_countdown;
        for (IdeaAgent& agent : g_idea_agents)
            if (agent.state == kAgentWandering) --agent.life;
    }
    for (IdeaAgent& agent : g_idea_agents) {
        switch (agent.state) {
        case kAgentWandering:
            // turn_rate is in degrees per second, spread over the ticks, so 90 degrees a second.
            // The new heading shows only when the agent is next placed.
            agent.heading += agent.turn_rate * (1.0f / kTicksPerSecond);
            if (agent.heading > 360.0f) agent.heading -= 360.0f;
            agent.moved = 1;
            break;
        // At 0.03 a tick, a fade-in reaches 1 after about 34 ticks.
        case kAgentAppearing: agent.opacity += kFadeStep; break;
        case kAgentVanishing: agent.opacity -= kFadeStep; break;
        default: break;
        }
    }
}

void update_idea_agents() {
    if (g_agent_spawn_countdown <= 0) {
        // The countdown restarts even when the spawn finds no slot, quarter, Idea or free ground.
        spawn_idea_agent();
        g_agent_spawn_countdown = static_cast<int16_t>(scaled_agent_value(g_operation_config.agent_spawn_base));
    }
    for (int slot = 0; slot < kIdeaAgentSlots; ++slot) {
        IdeaAgent& agent = g_idea_agents[slot];
        switch (agent.state) {
        case kAgentWandering: update_wandering(agent, slot); break;
        case kAgentAppearing:
            if (agent.opacity >= 1.0f) {
                set_body_opacity(agent.body, 1.0f);
                agent.state = kAgentWandering;
                show_info_line("A new Idea popped in!");
            } else {
                set_body_opacity(agent.body, agent.opacity);
            }
            break;
        case kAgentVanishing:
            // The fade ends once less than one step is left, so the opacity stops near 0 rather
            // than going negative.
            if (agent.opacity < kFadeStep) {
                agent.state = kAgentFree;
                destroy_agent_clumps(agent);
            } else {
                set_body_opacity(agent.body, agent.opacity);
            }
            break;
        default: break;
        }
    }
}

// Frees every busy slot and its clumps; the Ideas they held are not returned to the pool here.
void destroy_idea_agents() {
    for (IdeaAgent& agent : g_idea_agents) {
        if (agent.state == kAgentFree) continue;
        agent.state = kAgentFree;
        destroy_agent_clumps(agent);
    }
}

int agent_probe_blocked(float x, float z) {
    // Without the sonar camera or the layer 0 scene, nothing counts as blocked.
    if (g_sonar_camera == nullptr || g_city_layer0_scene == nullptr) return 0;
    RwSetCameraPosition(g_sonar_camera, x, kAgentHeight, z);
    PickRecord hit{};
    // The camera sits at agent height above the point, looking down. A pick at its centre pixel
    // that hits any layer 0 clump (kerbs, monument bases) means the spot is blocked.
    RwPickInScene(g_city_layer0_scene, kSonarSize / 2, kSonarSize / 2, g_sonar_camera, &hit);
    return hit.found && hit.clump != nullptr ? 1 : 0;
}

void spawn_idea_agent() {
    if (g_game_mode != kGameModeCity || g_city == nullptr) return;
    int row = random_int(0, g_city->quarters_per_side - 1);
    int column = random_int(0, g_city->quarters_per_side - 1);
    QuarterRecord* quarter = g_city->quarters[row][column];
    int slot = -1;
    for (int s = 0; s < kIdeaAgentSlots && slot < 0; ++s)
        if (g_idea_agents[s].state == kAgentFree) slot = s;
    // These checks come before take_pool_idea, so a spawn that cannot happen does not use up an
    // Idea.
    if (slot < 0 || quarter == nullptr || g_agent_template == nullptr) return;
    int idea = take_pool_idea();
    if (idea < 0) return;

    // A random point inside the quarter's bounds, later stepped diagonally in 0.5 steps away from
    // the player's eye on each axis until the probe is clear.
    float x = quarter->bounds[0] + static_cast<float>(rt_rand()) / kRandRange * (quarter->bounds[2] - quarter->bounds[0]);
    float z = quarter->bounds[1] + static_cast<float>(rt_rand()) / kRandRange * (quarter->bounds[3] - quarter->bounds[1]);
    RwV3d eye = {0.0f, 0.0f, 0.0f};
    if (g_main_camera != nullptr) RwGetCameraPosition(g_main_camera, &eye);
    float sx = x < eye.x ? -kSpawnStep : kSpawnStep;
    float sz = z < eye.z ? -kSpawnStep : kSpawnStep;
    // At most 1000 steps, 500 units on each axis, are tried.
    for (int steps = 0; agent_probe_blocked(x, z); ++steps) {
        // Free ground is on every street; a spot that finds none gives the
        // Idea back.
        if (steps >= kMaxSpawnSteps) {
            return_pool_idea(idea);
            return;
        }
        x += sx;
        z += sz;
    }

    IdeaAgent& agent = g_idea_agents[slot];
    // The slot is cleared again so nothing remains from the agent it held before.
    agent = IdeaAgent{};
    agent.idea = static_cast<int16_t>(idea);
    agent.quarter = quarter;
    agent.position[0] = agent.previous[0] = x;
    agent.position[1] = agent.previous[1] = kAgentHeight;
    agent.position[2] = agent.previous[2] = z;
    agent.turn_rate = kTurnRate;
    agent.life = static_cast<int16_t>(scaled_agent_value(g_operation_config.agent_life_base));
    agent.opacity = 0.0f;
    agent.body = RwDuplicateClump(g_agent_template);
    if (agent.body == nullptr) fatal_error(kErrorMemory, "clump agent");
    // Every clump in the body's hierarchy gets the tag kAgentTagBase + slot, one tag per slot.
    RwForAllClumpsInHierarchyWithInt(agent.body, tag_clump, kAgentTagBase + slot);
    agent.shadow = build_shadow_disc(kShadowRadius, kShadowSegments);
    if (agent.shadow == nullptr) fatal_error(kErrorMemory, "clump agent");
    // The agent starts invisible and appearing; tick_idea_agents fades it in, and
    // update_idea_agents makes it a wanderer at opacity 1.
    set_body_opacity(agent.body, 0.0f);
    place_agent(agent);
    agent.state = kAgentAppearing;
    play_effect(kEffectIdeaAppears);
    RwAddClumpToScene(g_city_scene, agent.body);
    RwAddClumpToScene(g_city_shadow_scene, agent.shadow);
}
