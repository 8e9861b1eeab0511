/*
 * Runs up to kMonsterKinds monsters, one slot per kind in g_monsters, each with a body and a
 * shadow clump read from mos.rwb by load_monsters. A slot goes from free to appearing when
 * spawn_monster finds it a spot near the player, then to chasing once faded in. It turns to
 * vanishing, for instance on reaching the player, and back to free once faded out. tick_monsters,
 * installed as g_tick_monsters, only counts ticks, changes opacity and varies speed;
 * chase_with_monsters turns those counts into movement, frame steps, fading on screen and state
 * changes. load_monsters must run before either, and free_monsters clears the tick hook before it
 * destroys anything.
 */
#include "game/world/monsters/monsters.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/frame_lists.h"
#include "game/world/monsters/shot.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/view/engine_start.h"

// One slot per kind, indexed by kind; load_monsters and free_monsters keep each slot's kind equal
// to its index.
Monster g_monsters[kMonsterKinds] = {};
// Number of slots not free. It rises in set_up_monster and falls when a vanishing monster finishes
// or remove_monsters frees it.
int16_t g_monsters_alive = 0;
// The speed walk_monster_speed turns around; it is recomputed from the operation's configuration
// at load and at every spawn.
float g_monster_speed_threshold = 3.0f;

namespace {

// monster_name returns these, and load_frame_list reads the frame file named after them.
const char* const kMonsterNames[] = {"ragno", "serpe", "libel", "medus"};
const char* const kMaterialised[kMonsterKinds] = {"A Spider has materialised!", "A Snake has materialised!",
                                                  "A Dragon-fly has materialised!"};

constexpr float kWalkY = 0.2f;
constexpr float kDragonFlyY = 1.26f;
constexpr float kDragonFlyBob = 1.5f;
constexpr float kFadeStep = 0.004f;
constexpr int kTicksPerStep = 5;
constexpr float kStepSeconds = static_cast<float>(kTicksPerStep) / kTicksPerSecond;
constexpr float kMinSpeed = 3.0f;
constexpr float kMaxSpeed = 4.0f;
constexpr float kSpeedStep = 0.2f;
constexpr float kMaxTurn = 0.0785f;  // radians a step, about 4.5 degrees
// The near sound plays only on the step the distance falls from above 20 to 20 or less.
constexpr float kNearDistance = 20.0f;
// A spot is refused when another chasing monster stands within a quarter of the search radius of
// it.
constexpr float kCrowdFraction = 0.25f;
// The walk bounds lie 1.0 inside the city; monsters keep 1.0 further in.
constexpr float kChaseMargin = 2.0f;
constexpr double kPi = 3.14159265358979323846;

// One body matrix and one shadow matrix per kind, created in load_monsters and rewritten by every
// place_monster.
Matrix* g_body_matrices[kMonsterKinds] = {};
Matrix* g_shadow_matrices[kMonsterKinds] = {};
// One direction for every monster's speed walk, and one for the
// dragon-fly's rise and fall.
bool g_speed_rising = true;
bool g_dragon_fly_rising = true;

Clump* set_state(Clump* clump, int32_t state) {
    RwSetClumpState(clump, state);
    return clump;
}

Clump* set_tag(Clump* clump, int32_t tag) {
    RwSetClumpTag(clump, tag);
    return clump;
}

void switch_hierarchy(Clump* clump, int32_t state) {
    if (clump != nullptr) RwForAllClumpsInHierarchyWithInt(clump, set_state, state);
}

Polygon* set_polygon_opacity(Polygon* polygon, float opacity) { return RwSetPolygonOpacity(polygon, opacity); }

Clump* set_clump_opacity(Clump* clump, float opacity) {
    RwForAllClumpPolygonsWithFloat(clump, set_polygon_opacity, opacity);
    return clump;
}

// The box starts inverted, so the first clump measured sets both corners.
struct Box {
    RwV3d min{FLT_MAX, FLT_MAX, FLT_MAX};
    RwV3d max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

// Clumps with no vertices, or whose world bounds cannot be had, add nothing to the box.
Clump* grow_box(Clump* clump, void* data) {
    if (RwGetClumpVertexCount(clump) == 0) return clump;
    auto* box = static_cast<Box*>(data);
    RwV3d lo, hi;
    if (RwGetClumpWorldBounds(clump, &lo, &hi) == nullptr) return clump;
    box->min = {std::fmin(box->min.x, lo.x), std::fmin(box->min.y, lo.y), std::fmin(box->min.z, lo.z)};
    box->max = {std::fmax(box->max.x, hi.x), std::fmax(box->max.y, hi.y), std::fmax(box->max.z, hi.z)};
    return clump;
}

// The size of the body and all its parts as read.
void measure_model(Clump* body, float size[3]) {
    Box box;
    RwForAllClumpsInHierarchyWithPointer(body, grow_box, &box);
    // A box still inverted means no clump was measured, so the size is zero.
    if (box.min.x > box.max.x) {
        size[0] = size[1] = size[2] = 0.0f;
        return;
    }
    size[0] = box.max.x - box.min.x;
    size[1] = box.max.y - box.min.y;
    size[2] = box.max.z - box.min.z;
}

// Reads the next clump chunk. load_monsters relies on the order: body, then shadow, for each kind,
// then the agent template.
Clump* read_model(Stream* stream) {
    Clump* clump = nullptr;
    if (!RwFindChunk(stream, kRwChunkCLUM) || !RwReadChunk(stream, kRwChunkCLUM, &clump, 0) || clump == nullptr)
        fatal_error(kErrorOpeningFile, "mos.rwb");
    return clump;
}

Matrix* make_matrix() {
    Matrix* matrix = RwCreateMatrix();
    if (matrix == nullptr) fatal_error(kErrorMemory, "matrix");
    return matrix;
}

// A configured monster_speed of 5 gives 3.0 + 0.5 = 3.5.
float speed_threshold() { return kMinSpeed + 0.1f * static_cast<float>(g_operation_config.monster_speed); }

// The main camera's position, or the origin while there is no camera.
RwV3d player_position() {
    RwV3d p{0.0f, 0.0f, 0.0f};
    if (g_main_camera != nullptr) RwGetCameraPosition(g_main_camera, &p);
    return p;
}

}  // namespace

// The row is the first quarter in column 0 whose bounds[3] exceeds z, and the column is the first
// in row 0 whose bounds[2] exceeds x; otherwise the last one is used. A side count outside
// 1..kQuartersPerSide falls back to kQuartersPerSide. With three rows ending at 10, 20 and 30, z =
// 15 gives row 1.
QuarterRecord* find_monster_quarter(float x, float z) {
    const CityRecord* city = g_city;
    if (city == nullptr) return nullptr;
    int last = city->quarters_per_side > 0 && city->quarters_per_side <= kQuartersPerSide
                   ? city->quarters_per_side - 1
                   : kQuartersPerSide - 1;
    int row = last;
    for (int i = 0; i <= last; ++i) {
        if (city->quarters[i][0] != nullptr && city->quarters[i][0]->bounds[3] > z) {
            row = i;
            break;
        }
    }
    int column = last;
    for (int j = 0; j <= last; ++j) {
        if (city->quarters[0][j] != nullptr && city->quarters[0][j]->bounds[2] > x) {
            column = j;
            break;
        }
    }
    return city->quarters[row][column];
}

namespace {

// The angle of a ground direction from the x axis, negative toward +z. The
// cosine may come out a hair beyond 1 after normalising: clamped, or the
// arc cosine has no value.
float signed_angle(float x, float z) {
    // A heading of (0, 1) gives acos(0) = pi / 2, returned as -pi / 2.
    float c = x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x;
    float a = std::acos(c);
    return z > 0.0f ? -a : a;
}

// The shadow copies the body's matrix; the dragon-fly's shadow is then moved down to y = 0 beneath
// it.
void place_monster(Monster& m) {
    Matrix* body = g_body_matrices[m.kind];
    Matrix* shadow = g_shadow_matrices[m.kind];
    monster_frame(m.position, m.heading, body);
    RwCopyMatrix(body, shadow);
    if (m.kind == kDragonFly) RwSetMatrixPosition(shadow, m.position[0], 0.0f, m.position[2]);
    RwTransformClump(m.body, body, kRwReplace);
    RwTransformClump(m.shadow, shadow, kRwReplace);
}

void leave_scenes(Monster& m) {
    RwRemoveClumpFromScene(m.body);
    RwRemoveClumpFromScene(m.shadow);
    switch_hierarchy(m.body, kRwClumpOff);
    switch_hierarchy(m.shadow, kRwClumpOff);
}

// Puts the slot at (x, z) facing -x and adds it to the scenes as appearing. tick_monsters then
// adds 0.004 opacity a tick, so it is fully shown after 250 ticks. The slot counts in
// g_monsters_alive from now on, not only once it is chasing.
void set_up_monster(int kind, float x, float z) {
    Monster& m = g_monsters[kind];
    g_monster_speed_threshold = speed_threshold();
    m.position[0] = x;
    m.position[1] = kind == kDragonFly ? kDragonFlyY : kWalkY;
    m.position[2] = z;
    m.speed = g_monster_speed_threshold;
    m.heading[0] = -1.0f;
    m.heading[1] = 0.0f;
    m.heading[2] = 0.0f;
    m.opacity = 0.0f;
    m.tick_counter = 0;
    m.steps_due = 0;
    m.state = kMonsterAppearing;
    ++g_monsters_alive;
    // Each dragon-fly starts its flight rising from its own height, so it
    // never dips under the street.
    if (kind == kDragonFly) g_dragon_fly_rising = true;
    play_effect(kEffectMonsterAppears);
    place_monster(m);
    // The near sound compares with the spot, not with where this slot's
    // last monster struck or was shot: a player who walks up to it while
    // it fades in still hears it at its first step.
    RwV3d player = player_position();
    m.last_distance = RwGetClumpDistanceToPoint(m.body, &player);
    m.quarter = find_monster_quarter(x, z);
    // It fades in from nothing, not from how it last looked.
    set_monster_opacity(m.body, 0.0f);
    RwAddClumpToScene(g_city_scene, m.body);
    if (g_city_shadow_scene != nullptr) RwAddClumpToScene(g_city_shadow_scene, m.shadow);
    switch_hierarchy(m.body, kRwClumpOn);
    switch_hierarchy(m.shadow, kRwClumpOn);
    show_info_line(kMaterialised[kind]);
}

// Applies every step counted since the last call at once: the parts' frames move on by steps_due,
// the monster advances steps * speed * kStepSeconds along its heading, and the heading turns
// toward the player by at most kMaxTurn. The position is first held kChaseMargin inside the city
// bounds.
void chase_step(Monster& m, RwV3d player) {
    int32_t steps = m.steps_due;
    RwForAllClumpsInHierarchyWithInt(m.body, select_frame, steps);

    float d = RwGetClumpDistanceToPoint(m.body, &player);
    if (d <= kNearDistance && m.last_distance > kNearDistance) play_effect(kEffectMonsterNear);
    // Reaching the player means a distance under half the body's z size plus 1, which is 3 for a
    // size of 4; the monster then starts to vanish.
    if (d < 0.5f * m.size[2] + 1.0f) {
        start_hit_flash();
        play_effect(kEffectMonsterStrikes);
        m.state = kMonsterVanishing;
    }
    m.last_distance = d;

    const float* bounds = g_city->bounds;
    m.position[0] = std::fmin(std::fmax(m.position[0], bounds[0] + kChaseMargin), bounds[2] - kChaseMargin);
    m.position[2] = std::fmin(std::fmax(m.position[2], bounds[1] + kChaseMargin), bounds[3] - kChaseMargin);
    if (m.kind == kDragonFly) {
        // The dragon-fly alternates 1.5 up and 1.5 down each step, so from 1.26 it goes to 2.76
        // and back again. Walkers are held at kWalkY.
        m.position[1] += g_dragon_fly_rising ? kDragonFlyBob : -kDragonFlyBob;
        g_dragon_fly_rising = !g_dragon_fly_rising;
    } else {
        m.position[1] = kWalkY;
    }

    float advance = static_cast<float>(steps) * m.speed * kStepSeconds;
    m.position[0] += m.heading[0] * advance;
    m.position[2] += m.heading[2] * advance;

    float dx = player.x - m.position[0];
    float dz = player.z - m.position[2];
    float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        float a = signed_angle(m.heading[0], m.heading[2]);
        float b = signed_angle(dx / length, dz / length);
        // The difference is brought into (-pi, pi] so the monster turns the short way, then
        // clamped: wanting 1.0 radian more, it turns only 0.0785 this step.
        double turn = static_cast<double>(b) - a;
        while (turn > kPi) turn -= 2.0 * kPi;
        while (turn <= -kPi) turn += 2.0 * kPi;
        if (turn > kMaxTurn) turn = kMaxTurn;
        if (turn < -kMaxTurn) turn = -kMaxTurn;
        double angle = a + turn;
        // The heading is (cos, 0, -sin), matching signed_angle, which counts angles negative
        // toward +z.
        m.heading[0] = static_cast<float>(std::cos(angle));
        m.heading[1] = 0.0f;
        m.heading[2] = static_cast<float>(-std::sin(angle));
    }

    place_monster(m);
    m.steps_due = 0;
}

}  // namespace

const char* monster_name(int kind) { return kind >= 0 && kind < 4 ? kMonsterNames[kind] : ""; }

void set_monster_opacity(Clump* body, float opacity) {
    if (body != nullptr) RwForAllClumpsInHierarchyWithFloat(body, set_clump_opacity, opacity);
}

// The body faces its own -x: at the heading (-1, 0, 0) it stands as
// modelled.
void monster_frame(const float position[3], const float heading[3], Matrix* out) {
    // The rows are the x axis (-hx, 0, -hz), the y axis (0, 1, 0), the z axis (hz, 0, -hx) and the
    // position. Heading (-1, 0, 0) gives x (1, 0, 0) and z (0, 0, 1), so there is no rotation.
    float hx = heading[0], hz = heading[2];
    const float elements[16] = {-hx, 0.0f, -hz, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                hz,  0.0f, -hx, 0.0f, position[0], position[1], position[2], 1.0f};
    RwSetMatrixElements(out, elements);
    out->identity = 0;
}

void load_monsters() {
    // Nothing of the last operation carries over: no monster, and no roll,
    // shot step or flash step still due.
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        g_monsters[kind] = Monster{};
        g_monsters[kind].kind = kind;
        g_monsters[kind].heading[0] = -1.0f;
    }
    g_monsters_alive = 0;
    g_agent_template = nullptr;
    g_speed_rising = true;
    g_dragon_fly_rising = true;
    g_spawn_roll_due = 0;
    reset_shot();
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        g_body_matrices[kind] = make_matrix();
        g_shadow_matrices[kind] = make_matrix();
    }
    g_monster_speed_threshold = speed_threshold();

    StreamBlock block = {nullptr, 0};
    load_stream_from_archive("mos.rwb", &block);
    if (block.data == nullptr) fatal_error(kErrorOpeningFile, "mos.rwb");
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
    if (stream == nullptr) fatal_error(kErrorMemory, "");
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        Monster& m = g_monsters[kind];
        m.body = read_model(stream);
        m.shadow = read_model(stream);
        load_frame_list(m.body, monster_name(kind));
        m.state = kMonsterFree;
        switch_hierarchy(m.body, kRwClumpOff);
        switch_hierarchy(m.shadow, kRwClumpOff);
        // Retagging comes after load_frame_list, which finds the parts by the tags they were read
        // with.
        RwForAllClumpsInHierarchyWithInt(m.body, set_tag, kMonsterTag + kind);
        measure_model(m.body, m.size);
    }
    g_agent_template = read_model(stream);
    RwCloseStream(stream, nullptr);
    // The stream reads from block, so block is freed only after the stream is closed.
    std::free(block.data);

    load_shot_sprites();
    g_tick_monsters = tick_monsters;
}

void free_monsters() {
    // Cleared first so no tick reaches clumps that are about to be destroyed.
    g_tick_monsters = nullptr;
    for (int kind = 0; kind < kMonsterKinds; ++kind) {
        Monster& m = g_monsters[kind];
        if (m.body != nullptr) {
            // The frame lists hang on the parts as user data, so they are freed before the body is
            // destroyed.
            free_frame_lists(m.body);
            RwDestroyClump(m.body);
        }
        if (m.shadow != nullptr) RwDestroyClump(m.shadow);
        m = Monster{};
        m.kind = kind;
        if (g_body_matrices[kind] != nullptr) RwDestroyMatrix(g_body_matrices[kind]);
        if (g_shadow_matrices[kind] != nullptr) RwDestroyMatrix(g_shadow_matrices[kind]);
        g_body_matrices[kind] = g_shadow_matrices[kind] = nullptr;
    }
    g_monsters_alive = 0;
    if (g_agent_template != nullptr) RwDestroyClump(g_agent_template);
    g_agent_template = nullptr;
    free_shot_sprites();
}

// Only counts and fades; the movement itself waits for chase_with_monsters. A chasing monster
// gains one due step, and a chance of a speed change, every kTicksPerStep ticks.
void tick_monsters() {
    if (g_game_mode != kGameModeCity || g_clock_stopped) return;
    for (Monster& m : g_monsters) {
        switch (m.state) {
        case kMonsterChasing:
            m.tick_counter = (m.tick_counter + 1) % kTicksPerStep;
            if (m.tick_counter == 0) {
                ++m.steps_due;
                walk_monster_speed(m);
            }
            break;
        case kMonsterAppearing: m.opacity += kFadeStep; break;
        case kMonsterVanishing: m.opacity -= kFadeStep; break;
        default: break;
        }
    }
}

// Acts only when random_int(0, 1) gives 1. The direction is shared by every monster. With a
// threshold of 3.5, a speed of 3.0 rises through 3.2 and 3.4 to 3.6, which then turns the walk
// downward.
void walk_monster_speed(Monster& m) {
    if (random_int(0, 1) != 1) return;
    if (g_speed_rising) {
        m.speed += kSpeedStep;
        if (m.speed >= kMaxSpeed) m.speed = kMaxSpeed;
        if (m.speed > g_monster_speed_threshold) g_speed_rising = false;
    } else {
        m.speed -= kSpeedStep;
        if (m.speed <= kMinSpeed) m.speed = kMinSpeed;
        if (m.speed < g_monster_speed_threshold) g_speed_rising = true;
    }
}

void roll_for_monster() {
    if (g_game_mode != kGameModeCity || g_clock_stopped) return;
    int r = random_int(0, 100);
    // A monster_probability of 0.3 spawns when the draw is 30 or below.
    if (static_cast<int>(g_operation_config.monster_probability * 100.0f) >= r) spawn_monster();
    g_spawn_roll_due = 0;
}

// Searches a circle around the player whose radius is half a quarter's smaller side, in whole
// units: width 300, depth 240 and 3 quarters give min(50, 40) = 40. Eight directions 45 degrees
// apart are tried from a random one, and the first point inside the city and not crowded by
// another kind's chasing monster is used. Returns 0 when none qualifies.
int find_monster_spot(int kind, float* x, float* z) {
    const CityRecord* city = g_city;
    if (city == nullptr) return 0;
    int quarters = city->quarters_per_side > 0 ? city->quarters_per_side : 1;
    int width = static_cast<int>(city->bounds[2] - city->bounds[0]);
    int depth = static_cast<int>(city->bounds[3] - city->bounds[1]);
    float radius = static_cast<float>(min_int(width / (2 * quarters), depth / (2 * quarters)));
    RwV3d player = player_position();
    int start = random_int(0, 8);
    for (int j = 0; j < 8; ++j) {
        double angle = ((j + start) % 8) * 45.0;
        float px = static_cast<float>(player.x + radius * cos_deg(angle));
        float pz = static_cast<float>(player.z + radius * sin_deg(angle));
        if (px < city->bounds[0] || px > city->bounds[2] || pz < city->bounds[1] || pz > city->bounds[3]) continue;
        bool crowded = false;
        for (const Monster& other : g_monsters) {
            if (other.kind == kind || other.state != kMonsterChasing) continue;
            float dx = other.position[0] - px, dz = other.position[2] - pz;
            if (std::sqrt(dx * dx + dz * dz) < kCrowdFraction * radius) crowded = true;
        }
        if (crowded) continue;
        *x = px;
        *z = pz;
        return 1;
    }
    return 0;
}

void spawn_monster() {
    // A city without its scenes has nowhere to show a monster.
    if (g_simulator_run || g_monsters_alive >= kMaxMonstersAlive || g_game_mode != kGameModeCity || g_city == nullptr ||
        g_city_scene == nullptr)
        return;
    // Kinds are tried cyclically from a random one; a kind is taken only when its slot is free, it
    // has a body and a spot is found.
    int first = random_int(0, kMonsterKinds - 1);
    for (int i = 0; i < kMonsterKinds; ++i) {
        int kind = (first + i) % kMonsterKinds;
        if (g_monsters[kind].state != kMonsterFree || g_monsters[kind].body == nullptr) continue;
        float x = 0.0f, z = 0.0f;
        if (!find_monster_spot(kind, &x, &z)) continue;
        set_up_monster(kind, x, z);
        return;
    }
}

// Chasing monsters take their due steps. Appearing ones become chasing once opacity reaches 1, and
// vanishing ones are freed, leave the scenes and stop counting as alive once opacity is down to
// kFadeStep.
void chase_with_monsters() {
    if (g_game_mode != kGameModeCity || g_clock_stopped || g_city == nullptr) return;
    RwV3d player = player_position();
    for (Monster& m : g_monsters) {
        switch (m.state) {
        case kMonsterChasing:
            if (m.steps_due > 0) chase_step(m, player);
            break;
        case kMonsterAppearing:
            if (m.opacity >= 1.0f) {
                m.opacity = 1.0f;
                set_monster_opacity(m.body, 1.0f);
                m.state = kMonsterChasing;
            } else {
                set_monster_opacity(m.body, m.opacity);
            }
            break;
        case kMonsterVanishing:
            if (m.opacity <= kFadeStep) {
                m.opacity = 0.0f;
                m.state = kMonsterFree;
                --g_monsters_alive;
                leave_scenes(m);
            } else {
                set_monster_opacity(m.body, m.opacity);
            }
            break;
        default: break;
        }
    }
}

// Frees every busy slot at once, with no fade, taking its clumps out of the scenes.
void remove_monsters() {
    for (Monster& m : g_monsters) {
        if (m.state == kMonsterFree) continue;
        m.state = kMonsterFree;
        --g_monsters_alive;
        if (m.body != nullptr) leave_scenes(m);
    }
}
