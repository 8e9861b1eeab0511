// How long a person has to answer a monster in the demo's cities, level by
// level. Over many spawns, for a player standing still, walking away along
// the streets, walking toward the monster, and walking on about their own
// business (to a place across the city, a stop there as at a door, and on
// to the next): the distance at "... has materialised!", and the time from
// that message to the near sound (20 units) and to the strike. Spawn, tick
// and chase are the game's own, a pass of the frame loop every 3 ticks; the
// player walks with the frame step in the control panel's view, turned at
// once toward the next point of the streets' shortest way, as a quick hand
// on the mouse turns. Standing still a player has at least the fade-in (250
// ticks) and the walk from the spot at the chase's top speed: (R - reach) /
// 4 + 3.57 s; and whatever a player does, the near sound comes before the
// strike.
//
// The tables are printed; DALVEK_EVERY_CITY=1 walks more cities and spawns,
// for the tables of docs/balance.md. The first test then takes five
// minutes and more in the optimised build, one test that shards cannot
// split, so scripts/test does not run it; it is run by hand:
//   DALVEK_EVERY_CITY=1 build/release/bin/test_game_world_monsters --gtest_filter='MonsterReach*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_layout.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/view/camera_modes.h"
#include "platform/run_time.h"
#include "tests/game/world/city_walk_fixture.h"
#include "tests/game/world/street_pilot.h"

namespace {

using street_pilot::Point;

enum Mode { kStanding, kAway, kToward, kRunToward, kAbout, kModes };
const char* const kModeNames[kModes] = {"standing", "away", "toward", "run to it", "about"};

constexpr float kFadeSeconds = 250.0f / kTicksPerSecond;  // opacity 0.004 a tick, up to 1
constexpr float kTopSpeed = 4.0f;
constexpr float kNearDistance = 20.0f;
constexpr float kChaseMargin = 2.0f;  // the chase keeps 1.0 inside the walk bounds
constexpr float kWindowSeconds = 60.0f;
constexpr float kStopSeconds = 8.0f;  // at a door: dragging it open, looking in
constexpr float kKerb = 2.2f;

struct Trial {
    int kind = -1;
    float spot = 0.0f;     // ground distance at the message
    float near = -1.0f;    // seconds from the message to the near sound; -1: none
    float strike = -1.0f;  // to the strike; -1: none within the window
    float least = 0.0f;    // the time standing still allows at the least
    bool clamped = false;  // the spot lay where the chase's edge clamp moves it
    bool held = false;     // the fading body held the walking player up
};

struct Level {
    const char* name;
    std::vector<int> patients;
};

float seconds(int ticks) { return static_cast<float>(ticks) / kTicksPerSecond; }

// Minimum, median and maximum, or "-" when there are none.
std::string spread(std::vector<float> v) {
    if (v.empty()) return "    -";
    std::sort(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "%5.1f %5.1f %5.1f", v.front(), v[v.size() / 2], v.back());
    return text;
}

class MonsterReachTest : public CityWalkTest {
protected:
    void SetUp() override {
        CityWalkTest::SetUp();
        g_clock_stopped = 0;
        g_simulator_run = 0;
    }
    void TearDown() override {
        remove_monsters();
        g_hit_flash_on = 0;
        CityWalkTest::TearDown();
    }

    static float reach(const Monster& m) { return 0.5f * m.size[2] + 1.0f; }

    static uint32_t next(uint32_t* state) {
        *state = *state * 1103515245u + 12345u;
        return (*state >> 16) & 0x7FFF;
    }
    static float unit(uint32_t* state) { return static_cast<float>(next(state)) / 32768.0f; }

    // A place in the streets, off the kerbs and the monuments, anywhere in
    // the city.
    static Point street_place(const street_pilot::Streets& streets, uint32_t* state) {
        const float* b = g_city_move_bounds;
        for (;;) {
            Point p{b[0] + 0.5f + unit(state) * (b[2] - b[0] - 1.0f), b[1] + 0.5f + unit(state) * (b[3] - b[1] - 1.0f)};
            bool free = streets.free(p);
            for (const auto& row : g_city->quarters)
                for (const QuarterRecord* q : row)
                    for (const BuildingRecord* k = q != nullptr ? q->buildings : nullptr; free && k != nullptr; k = k->next) {
                        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
                        for (const auto& o : k->offsets)
                            for (int i = 0; i < 2; ++i) {
                                lo[i] = std::min(lo[i], k->corner[i] + o[i] - kKerb);
                                hi[i] = std::max(hi[i], k->corner[i] + o[i] + kKerb);
                            }
                        free = !(p.x > lo[0] && p.x < hi[0] && p.z > lo[1] && p.z < hi[1]);
                    }
            if (free) return p;
        }
    }

    // At the place, looking level along the direction, in the view the
    // city was entered with, standing.
    static void put_player(Point at, float look) {
        RwSetCameraPosition(g_main_camera, at.x, kEyeHeight, at.z);
        RwSetCameraLookAt(g_main_camera, std::sin(look), 0.0f, std::cos(look));
        RwSetCameraLookUp(g_main_camera, 0.0f, 1.0f, 0.0f);
        level_view(g_main_camera);
        forget_settled_camera();
        stop_motion();
    }

    static void face(Point toward) {
        Point at = street_pilot::here();
        float dx = toward.x - at.x, dz = toward.z - at.z, length = std::hypot(dx, dz);
        if (length < 1e-3f) return;
        RwSetCameraLookAt(g_main_camera, dx / length, 0.0f, dz / length);
        RwSetCameraLookUp(g_main_camera, 0.0f, 1.0f, 0.0f);
        level_view(g_main_camera);
    }

    // Fleeing: a street corner 30 to 60 away on the side away from the
    // monster, the one farthest from it (in a corner of the city, any),
    // walked to along the streets.
    static Point refuge(const street_pilot::Streets& streets, Point monster, Point at) {
        Point best = at;
        float far = -1.0f;
        const float* b = g_city_move_bounds;
        const float mx = monster.x - at.x, mz = monster.z - at.z;
        for (int pass = 0; pass < 2 && far < 0.0f; ++pass)
            for (Point p : streets.nodes) {
                float d = street_pilot::distance(p, at);
                if (d < 30.0f || d > 60.0f || p.x < b[0] || p.x > b[2] || p.z < b[1] || p.z > b[3]) continue;
                if (pass == 0 && (p.x - at.x) * mx + (p.z - at.z) * mz > 0.0f) continue;
                if (street_pilot::distance(p, monster) > far) {
                    far = street_pilot::distance(p, monster);
                    best = p;
                }
            }
        return best;
    }

    // One spawn around the player, then passes until the strike or the
    // window's end.
    static Trial run_trial(Mode mode, Point player, float look, uint32_t seed, const street_pilot::Streets& streets) {
        remove_monsters();
        g_hit_flash_on = 0;
        put_player(player, look);
        rt_srand(seed);
        spawn_monster();
        Monster* m = nullptr;
        for (Monster& candidate : g_monsters)
            if (candidate.state == kMonsterAppearing) m = &candidate;
        Trial t;
        if (m == nullptr) return t;
        t.kind = m->kind;
        t.spot = std::hypot(m->position[0] - player.x, m->position[2] - player.z);
        const float* b = g_city->bounds;
        float cx = std::clamp(m->position[0], b[0] + kChaseMargin, b[2] - kChaseMargin);
        float cz = std::clamp(m->position[2], b[1] + kChaseMargin, b[3] - kChaseMargin);
        t.clamped = cx != m->position[0] || cz != m->position[2];
        t.least = (std::hypot(cx - player.x, cz - player.z) - reach(*m)) / kTopSpeed + kFadeSeconds;

        uint32_t errands = seed;
        Point goal = player, way = player;
        bool has_goal = false;
        int replan = 0, stop = 0, rethink = 0, aside = 0, held_passes = 0;
        bool aside_left = false;
        for (int ticks = 0; ticks < static_cast<int>(kWindowSeconds * kTicksPerSecond);) {
            for (int i = 0; i < kTicksPerPass; ++i) tick_monsters();
            ticks += kTicksPerPass;
            if (mode != kStanding) {
                Point at = street_pilot::here(), monster{m->position[0], m->position[2]};
                if (mode == kToward || mode == kRunToward) {
                    goal = monster;
                    has_goal = true;
                } else if (mode == kAway && (!has_goal || street_pilot::distance(at, goal) < 3.0f || --rethink <= 0)) {
                    goal = refuge(streets, monster, at);
                    has_goal = true;
                    rethink = 6 * kTicksPerSecond / kTicksPerPass;
                    replan = 0;
                } else if (mode == kAbout && (!has_goal || street_pilot::distance(at, goal) < 2.0f)) {
                    if (has_goal) stop = static_cast<int>(kStopSeconds * kTicksPerSecond) / kTicksPerPass;
                    // The next errand: a corner well across the city.
                    do goal = streets.nodes[next(&errands) % streets.nodes.size()];
                    while (street_pilot::distance(goal, at) < 60.0f);
                    has_goal = true;
                    replan = 0;
                }
                if (stop > 0) {
                    --stop;
                    frame(false, false);
                } else {
                    if (--replan <= 0 || street_pilot::distance(at, way) < 1.0f) {
                        way = streets.next_step(at, goal);
                        replan = 8;
                    }
                    // Held by a corner (the step never slides along a
                    // wall): a few steps aside, as a person steps round it.
                    if (aside > 0) {
                        --aside;
                        const float turn = (aside_left ? 1.0f : -1.0f) * 0.8f, dx = way.x - at.x, dz = way.z - at.z;
                        face({at.x + dx * std::cos(turn) - dz * std::sin(turn), at.z + dx * std::sin(turn) + dz * std::cos(turn)});
                    } else {
                        face(way);
                    }
                    frame(true, mode == kRunToward);
                    if (street_pilot::distance(street_pilot::here(), at) < 0.05f && street_pilot::distance(at, monster) > 5.0f &&
                        ++held_passes >= 3) {
                        aside = 6;
                        aside_left = !aside_left;
                        held_passes = 0;
                    }
                    if (m->state == kMonsterAppearing && street_pilot::distance(street_pilot::here(), at) < 0.05f &&
                        street_pilot::distance(at, monster) < 5.0f)
                        t.held = true;
                }
            }
            bool step = m->state == kMonsterChasing && m->steps_due > 0;
            float before = m->last_distance;
            chase_with_monsters();
            if (!step) continue;
            if (t.near < 0.0f && before > kNearDistance && m->last_distance <= kNearDistance) t.near = seconds(ticks);
            if (m->state == kMonsterVanishing) {
                t.strike = seconds(ticks);
                break;
            }
        }
        return t;
    }

    // Units a pass with Up (and Shift) held along the first straight street
    // 60 long, under way.
    static float pace(const street_pilot::Streets& streets, bool run) {
        for (Point p : streets.nodes)
            for (Point q : streets.nodes)
                if (std::fabs(p.x - q.x) < 0.01f && q.z - p.z > 60.0f && streets.clear(p, q)) {
                    put_player(p, 0.0f);
                    for (int i = 0; i < 10; ++i) frame(true, run);
                    const float from = street_pilot::here().z;
                    for (int i = 0; i < 20; ++i) frame(true, run);
                    return (street_pilot::here().z - from) / 20.0f;
                }
        return 0.0f;
    }
};

}  // namespace

TEST_F(MonsterReachTest, APlayerHasTheFadeInAndTheWalkFromTheSpotAndHearsItBeforeItStrikes) {
    const std::vector<Level> levels = {
        {"1 Student", {0}}, {"2 Assistant", {6, 12}}, {"3 Professor", {18, 28}}, {"4 Guru", {38, 50}}};
    // By default (ctest, under the sanitizers, where a walking step is
    // slow) a city of each level with the player standing, and the
    // Professor's first with one walk of each kind.
    const int days = every_city() ? 4 : 1;
    uint32_t state = 7;
    for (const Level& level : levels) {
        const int walks = every_city() ? 12 : level.patients[0] == 18 ? 1 : 0;
        const int counts[kModes] = {every_city() ? 40 : 8, walks, walks, walks, walks};
        std::vector<Trial> trials[kModes];
        float radius = 0.0f, walk = 0.0f, run = 0.0f;
        float reaches[kMonsterKinds] = {};
        for (size_t p = 0; p < (every_city() ? level.patients.size() : 1); ++p)
            for (int day = 0; day < days; ++day) {
                const int patient = level.patients[p];
                open_city(patient, day);
                street_pilot::Streets streets;
                streets.make();
                const int quarters = g_city->quarters_per_side;
                const int width = static_cast<int>(g_city->bounds[2] - g_city->bounds[0]);
                const int depth = static_cast<int>(g_city->bounds[3] - g_city->bounds[1]);
                radius = static_cast<float>(std::min(width / (2 * quarters), depth / (2 * quarters)));
                for (int kind = 0; kind < kMonsterKinds; ++kind) reaches[kind] = reach(g_monsters[kind]);
                if (walk == 0.0f) {
                    walk = pace(streets, false) * kTicksPerSecond / kTicksPerPass;
                    run = pace(streets, true) * kTicksPerSecond / kTicksPerPass;
                }
                for (int mode = kStanding; mode < kModes; ++mode)
                    for (int n = 0; n < counts[mode]; ++n) {
                        const Point player = street_place(streets, &state);
                        const float look = unit(&state) * 2.0f * street_pilot::kPi;
                        const Trial t = run_trial(static_cast<Mode>(mode), player, look, next(&state) + 1, streets);
                        if (t.kind < 0) continue;
                        trials[mode].push_back(t);
                        const std::string where = std::string(level.name) + ", patient " + std::to_string(patient) + ", day " +
                                                  std::to_string(day) + ", " + kModeNames[mode] + ", kind " + std::to_string(t.kind) +
                                                  ", spot " + std::to_string(t.spot) + (t.clamped ? " (moved in from the edge)" : "");
                        if (mode == kStanding) {
                            EXPECT_GE(t.strike, t.least) << where;
                        }
                        if (t.strike >= 0.0f) {
                            EXPECT_GE(t.near, 0.0f) << where << ": struck at " << t.strike << " s without the near sound";
                            EXPECT_LE(t.near, t.strike) << where;
                        }
                    }
                remove_monsters();
                close_city();
            }
        std::printf("level %s: R %.0f, reach %.2f %.2f %.2f (spider, snake, dragon-fly); walking %.1f, running %.1f a second\n",
                    level.name, radius, reaches[0], reaches[1], reaches[2], walk, run);
        std::printf("  %-9s %5s  %-17s  %-17s  %-17s  %s\n", "player", "runs", "distance, units", "near sound, s",
                    "strike, s", "struck (held up by it while it faded in)");
        for (int mode = kStanding; mode < kModes; ++mode) {
            std::vector<float> spot, near, strike;
            int held = 0, clamped = 0;
            for (const Trial& t : trials[mode]) {
                if (t.held) ++held;
                if (t.clamped) ++clamped;
                spot.push_back(t.spot);
                if (t.near >= 0.0f) near.push_back(t.near);
                if (t.strike >= 0.0f) strike.push_back(t.strike);
            }
            std::printf("  %-9s %5zu  %-17s  %-17s  %-17s  %zu (%d); %d spots moved in from the edge\n", kModeNames[mode],
                        trials[mode].size(), spread(spot).c_str(), spread(near).c_str(), spread(strike).c_str(), strike.size(),
                        held, clamped);
        }
        std::fflush(stdout);
    }
}

// A new surgeon's operation as the issue saw it: errands across the city,
// a stop at each door, every other door entered for 45 s (the rooms, a
// puzzle), the level's rolls every 10 s. In an apartment the monsters stand
// still, and a roll that fell due there is made as the player comes back
// out, before the door, facing the street. Each strike is set against the
// message line: the striking monster's own "... has materialised!", and
// the last line shown before the strike.
TEST_F(MonsterReachTest, OnErrandsAStrikeComesNoSoonerThanTheFadeInAfterItsOwnMessage) {
    const std::vector<Level> levels = {
        {"1 Student", {5}}, {"2 Assistant", {12}}, {"3 Professor", {19}}, {"4 Guru", {50}}};
    // By default (ctest, under the sanitizers) a minute and a half of the
    // Professor's.
    const int days = every_city() ? 3 : 1;
    const float street_seconds = every_city() ? 1200.0f : 90.0f;
    constexpr float kVisitSeconds = 45.0f;
    uint32_t state = 11;
    for (const Level& level : levels) {
        if (!every_city() && level.patients[0] != 19) continue;
        int born = 0;
        std::vector<float> own, latest;
        int after_visit = 0, newer_line = 0, another_monster = 0;
        for (int day = 0; day < days; ++day) {
            open_city(level.patients[0], day);
            street_pilot::Streets streets;
            streets.make();
            remove_monsters();
            for (Monster& m : g_monsters) m.last_distance = 0.0f;
            rt_srand(next(&state) + 1);
            put_player(street_place(streets, &state), 0.0f);
            int ticks = 0, street_ticks = 0, replan = 0, stop = 0;
            int born_at[kMonsterKinds] = {-1, -1, -1};
            int line_at = 0, left_at = -1000000;
            bool line_is_monster = false;
            std::string line = last_info_line();
            Point goal = street_pilot::here(), way = goal, door = goal;
            bool has_goal = false;
            auto advance = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    ++ticks;
                    if (ticks % (10 * kTicksPerSecond) == 0) g_spawn_roll_due = 1;
                }
            };
            while (street_ticks < static_cast<int>(street_seconds * kTicksPerSecond)) {
                for (int i = 0; i < kTicksPerPass; ++i) tick_monsters();
                advance(kTicksPerPass);
                street_ticks += kTicksPerPass;
                Point at = street_pilot::here();
                if (stop > 0) {
                    frame(false, false);
                    if (--stop == 0 && next(&state) % 2 == 0) {
                        // In at the door and out again: the monsters wait.
                        show_info_line("Creating virtual rooms...");
                        advance(static_cast<int>(kVisitSeconds * kTicksPerSecond));
                        left_at = ticks;
                        put_player(door, std::atan2(door.x - way.x, door.z - way.z) + street_pilot::kPi);
                        has_goal = false;
                    }
                } else {
                    if (!has_goal || street_pilot::distance(at, goal) < 2.0f) {
                        if (has_goal) {
                            stop = static_cast<int>(kStopSeconds * kTicksPerSecond) / kTicksPerPass;
                            door = at;
                        }
                        do goal = streets.nodes[next(&state) % streets.nodes.size()];
                        while (street_pilot::distance(goal, at) < 60.0f);
                        has_goal = true;
                        replan = 0;
                    }
                    if (stop == 0) {
                        if (--replan <= 0 || street_pilot::distance(at, way) < 1.0f) {
                            way = streets.next_step(at, goal);
                            replan = 8;
                        }
                        face(way);
                        frame(true, false);
                    }
                }
                int state_before[kMonsterKinds];
                for (int k = 0; k < kMonsterKinds; ++k) state_before[k] = g_monsters[k].state;
                chase_with_monsters();
                for (int k = 0; k < kMonsterKinds; ++k) {
                    if (state_before[k] != kMonsterChasing || g_monsters[k].state != kMonsterVanishing) continue;
                    const float since_own = seconds(ticks - born_at[k]);
                    own.push_back(since_own);
                    latest.push_back(seconds(ticks - line_at));
                    if (line_at != born_at[k]) ++newer_line;
                    if (line_at != born_at[k] && line_is_monster) ++another_monster;
                    if (ticks - left_at <= 5 * kTicksPerSecond) ++after_visit;
                    EXPECT_GE(since_own, kFadeSeconds) << level.name << ", day " << day;
                }
                for (int k = 0; k < kMonsterKinds; ++k) state_before[k] = g_monsters[k].state;
                if (g_spawn_roll_due) roll_for_monster();
                for (int k = 0; k < kMonsterKinds; ++k)
                    if (state_before[k] == kMonsterFree && g_monsters[k].state == kMonsterAppearing) {
                        born_at[k] = ticks;
                        ++born;
                    }
                if (line != last_info_line()) {
                    line = last_info_line();
                    line_at = ticks;
                    line_is_monster = std::strstr(line.c_str(), "materialised") != nullptr;
                }
            }
            remove_monsters();
            close_city();
        }
        std::printf("level %s (patient %d), %.1f min in the streets: %d monsters, %zu strikes; from its own message %s s, "
                    "from the last line shown %s s; %d within 5 s of coming out of an apartment, %d with a newer line "
                    "shown (%d another monster's)\n",
                    level.name, level.patients[0], days * street_seconds / 60.0f, born, own.size(), spread(own).c_str(),
                    spread(latest).c_str(), after_visit, newer_line, another_monster);
        std::fflush(stdout);
    }
}
