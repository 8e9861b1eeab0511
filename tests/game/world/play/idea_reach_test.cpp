// How long a surgeon needs to reach a wandering Idea seen on the map,
// against how long the Ideas wander: the first patients' in their straight
// streets, a Professor's and a Guru's in their jittered ones. From a look at the
// map to a dot in a neighbouring quarter: the look itself, then the walk
// along the streets at the normal pace with a quarter turn at each bend.
// The pace and the turn are walked here by the frame step; the ways are
// the shortest through the city's streets between random places (the
// player anywhere in the streets, the dot anywhere off the kerbs of the
// next quarter), which keeps the figure the same from run to run, as a
// walk steered by hand to a dot that itself wanders would not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "game/career/patients.h"
#include "game/screen/tick.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "platform/clock.h"
#include "platform/run_time.h"
#include "tests/game/world/city_walk_fixture.h"
#include "tests/game/world/street_pilot.h"

namespace {

using street_pilot::Point;

// Tab, finding the blinking dot and one's own marker, Tab: a person's
// look. An Idea's life stands still while the map is up; the look is
// counted all the same, as the time between seeing the dot and setting off.
constexpr float kMapLookSeconds = 5.0f;
constexpr float kPassesASecond = static_cast<float>(kTicksPerSecond) / kTicksPerPass;
constexpr float kKerb = 2.2f;  // the kerb's rim around a building

class IdeaReachTest : public CityWalkTest {
protected:
    // Up held down the middle of a street, from a standstill: units a pass.
    static float walking_pace() {
        const float x = static_cast<float>(g_layout_grid[1][0].x), z = g_city_move_bounds[1] + 2.0f;
        stand(x, z, 0.0f, 1.0f);
        const int passes = 2 * static_cast<int>(kPassesASecond);
        for (int i = 0; i < passes; ++i) frame(true, false);
        return (eye().z - z) / static_cast<float>(passes);
    }

    // Walking, Left held until the heading has turned a quarter, then let
    // go until the turn has died away: its passes.
    static int quarter_turn() {
        stand(static_cast<float>(g_layout_grid[1][0].x), g_city_move_bounds[1] + 2.0f, 0.0f, 1.0f);
        const float start = street_pilot::yaw();
        int passes = 0;
        for (; passes < 100 && std::fabs(street_pilot::wrap_angle(street_pilot::yaw() - start)) < 0.5f * street_pilot::kPi; ++passes)
            frame(true, false, true);
        for (; passes < 200 && g_turn_speed != 0.0f; ++passes) frame(true, false);
        return passes;
    }

    // From a look at the map to a dot in the next quarter, at the pace and
    // with the quarter turn walked: forty ways in each of the patients'
    // cities on the days, shortest first.
    static std::vector<float> reach_times(const std::vector<int>& patients, int days, float speed, float turn_seconds) {
        uint32_t state = 1;
        auto unit = [&state] {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 16) & 0x7FFF) / 32768.0f;
        };
        std::vector<float> reach;
        for (int patient : patients)
            for (int day = 0; day < days; ++day) {
                open_city(patient, day);
                street_pilot::Streets streets;
                streets.make();
                // The kerbs (where a wandering Idea never is) and the monuments.
                std::vector<std::array<float, 4>> kept_off;
                for (auto& row : g_city->quarters)
                    for (const QuarterRecord* q : row)
                        for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next) {
                            std::array<float, 4> box = {1e9f, 1e9f, -1e9f, -1e9f};
                            for (const auto& o : b->offsets)
                                for (int k = 0; k < 2; ++k) {
                                    box[k] = std::min(box[k], b->corner[k] + o[k] - kKerb);
                                    box[k + 2] = std::max(box[k + 2], b->corner[k] + o[k] + kKerb);
                                }
                            kept_off.push_back(box);
                        }
                for (Clump* monument : g_monument_clumps) {
                    if (RwGetClumpScene(monument) != g_city_scene) continue;
                    RwV3d lo, hi;
                    RwGetClumpWorldBounds(monument, &lo, &hi);
                    kept_off.push_back({lo.x, lo.z, hi.x, hi.z});
                }
                auto street_place_in = [&](int row, int column) {
                    const float* q = g_city->quarters[row][column]->bounds;
                    for (;;) {
                        Point p{q[0] + unit() * (q[2] - q[0]), q[1] + unit() * (q[3] - q[1])};
                        bool free = p.x > g_city_move_bounds[0] + 0.5f && p.x < g_city_move_bounds[2] - 0.5f &&
                                    p.z > g_city_move_bounds[1] + 0.5f && p.z < g_city_move_bounds[3] - 0.5f &&
                                    streets.free(p);
                        for (const auto& box : kept_off)
                            free = free && !(p.x > box[0] && p.x < box[2] && p.z > box[1] && p.z < box[3]);
                        if (free) return p;
                    }
                };
                for (int n = 0; n < 40; ++n) {
                    const int row = unit() < 0.5f ? 0 : 1, column = unit() < 0.5f ? 0 : 1;
                    const Point player = street_place_in(row, column);
                    const bool across_x = unit() < 0.5f;
                    const Point dot = street_place_in(across_x ? row : 1 - row, across_x ? 1 - column : column);
                    float length = 0.0f, heading = 0.0f;
                    int bends = 0;
                    Point at = player;
                    for (int legs = 0; legs < 40 && street_pilot::distance(at, dot) > 0.01f; ++legs) {
                        const Point next = streets.next_step(at, dot);
                        const float h = std::atan2(next.x - at.x, next.z - at.z);
                        if (legs > 0 && std::fabs(street_pilot::wrap_angle(h - heading)) > 0.35f) ++bends;
                        heading = h;
                        length += street_pilot::distance(at, next);
                        at = next;
                    }
                    EXPECT_LE(street_pilot::distance(at, dot), 0.01f) << "patient " << patient << ", day " << day;
                    reach.push_back(kMapLookSeconds + length / speed + static_cast<float>(bends) * turn_seconds);
                }
                close_city();
            }
        std::sort(reach.begin(), reach.end());
        return reach;
    }

    // The pace (units a second) and a quarter turn's seconds, walked in the
    // first patient's city.
    static void walk_measured(float* speed, float* turn_seconds) {
        open_city(0, 0);
        *speed = walking_pace() * kPassesASecond;
        *turn_seconds = static_cast<float>(quarter_turn()) / kPassesASecond;
        close_city();
    }

    // The shortest life the game's draw gives the patient's Ideas.
    static int shortest_life(int patient) {
        load_operation_config(patient);
        rt_srand(1);
        int shortest = g_operation_config.agent_life_base * 2;
        for (int draw = 0; draw < 1000; ++draw)
            shortest = std::min(shortest, scaled_agent_value(g_operation_config.agent_life_base));
        return shortest;
    }

    static std::string describe(const std::vector<float>& reach, float speed, float turn_seconds) {
        float sum = 0.0f;
        for (float r : reach) sum += r;
        std::ostringstream figures;
        figures << "from a look at the map to a dot in the next quarter, walking " << speed << " a second, a quarter turn "
                << turn_seconds << " s: " << sum / static_cast<float>(reach.size()) << " s on average, "
                << reach[reach.size() * 9 / 10] << " s for nine in ten, " << reach.back() << " s at most";
        return figures.str();
    }
};

}  // namespace

TEST_F(IdeaReachTest, TheFirstPatientsIdeasWanderTwiceTheWalkFromTheMapToADotAQuarterAway) {
    float speed = 0.0f, turn_seconds = 0.0f;
    walk_measured(&speed, &turn_seconds);
    EXPECT_NEAR(speed / kPassesASecond, 0.5f, 0.01f);
    EXPECT_GT(turn_seconds, 0.0f);

    // Their cities on five days each.
    const std::vector<float> reach = reach_times({0, 1}, 5, speed, turn_seconds);
    const std::string figures = describe(reach, speed, turn_seconds);
    // The practice run (-1) teaches the first patient's game in a city of
    // the same size.
    for (int patient : {-1, 0, 1}) {
        const int shortest = shortest_life(patient);
        EXPECT_GE(static_cast<float>(shortest), 2.0f * reach.back())
            << "operation " << patient << "'s Ideas wander " << shortest << " s at the shortest; " << figures;
    }
}

// A Professor's and a Guru's Ideas live shorter lives, in cities whose
// streets bend and slant: a dot a quarter away is still reached, nine times
// in ten, within the life they are given on average.
TEST_F(IdeaReachTest, TheHigherLevelsIdeasWanderLongerThanMostWalksOnJitteredStreets) {
    float speed = 0.0f, turn_seconds = 0.0f;
    walk_measured(&speed, &turn_seconds);
    const std::vector<float> reach = reach_times({28, 60}, 3, speed, turn_seconds);
    const float nine_in_ten = reach[reach.size() * 9 / 10];
    const std::string figures = describe(reach, speed, turn_seconds);
    for (int patient = 18; patient < 64; ++patient) {
        load_operation_config(patient);
        EXPECT_GE(static_cast<float>(g_operation_config.agent_life_base), nine_in_ten)
            << "patient " << patient << "'s Ideas wander " << g_operation_config.agent_life_base << " s on average; "
            << figures;
    }
}
