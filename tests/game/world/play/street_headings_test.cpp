// How far a player gets down a street heading a little off it, as a person
// does who steers by taps of the arrow keys (a tap turns 15 degrees, a press
// of a tenth of a second up to 50) and corrects by eye at the next crossing.
// The walking step never slides along a wall, so heading into a facade at a
// slant stops the player there. From the middle of every street segment of a
// city, both ways, walking and running, heading along the street and 10 and
// 20 degrees off it to either side, Up is held until a facade holds the
// player. Wanted: 10 degrees off, every start gets across the next crossing;
// 20 degrees off, a block's length.
//
// A street along the city's edge is narrower than those between blocks (2
// more than a block's inset, between the edge wall and the facades): there
// a walk heading off toward the edge slides along the city's bounds and
// gets as far as the others, but one heading toward the facades is held
// sooner. 10 degrees off it still gets into the next crossing, where a
// person corrects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "game/screen/tick.h"
#include "game/shell/operation_config.h"
#include "game/shell/utility.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/play/areas.h"
#include "game/world/play/motion.h"
#include "platform/run_time.h"
#include "tests/game/world/city_walk_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFramesASecond = kTicksPerSecond / kTicksPerPass;
constexpr float kOffHeadings[5] = {0.0f, 10.0f, -10.0f, 20.0f, -20.0f};  // degrees

struct City {
    int patient;
    int day;      // the epoch, a day after day from 820454400
    int variant;  // its monuments, and where its edge walls stand
};

struct LevelCities {
    int level;
    std::vector<City> cities;
};

// A start in the middle of a street segment, heading along it, and the
// distances along the street that count.
struct Start {
    float x, z;
    float dx, dz;
    float block_end;       // where the facades beside it end: into the next crossing
    float crossing;        // where the next blocks begin: across it
    float block;           // a block's length: the facades' beside the start
    float limit;           // a segment on, or short of the city's bounds
    float edge_x, edge_z;  // along the city's edge: toward it; else 0
};

// A lattice point of a street line and a crossing line as (across, along):
// (x, z) for streets along z, (z, x) for streets along x.
void lattice(bool along_z, int line, int k, float* across, float* along) {
    const GridPoint& g = along_z ? g_layout_grid[line][k] : g_layout_grid[k][line];
    *across = static_cast<float>(along_z ? g.x : g.z);
    *along = static_cast<float>(along_z ? g.z : g.x);
}

const BlockRecord& block_at(int gx, int gz) {
    const int nx = g_operation_config.blocks_x, nz = g_operation_config.blocks_z;
    return g_blocks[gx / nx][gz / nz][gx % nx][gz % nz];
}

// Where the block side from corner c to corner d crosses the along
// coordinate, and the side's length.
void side_at(const BlockRecord& b, int c, int d, bool along_z, float along, float* across, float* length) {
    const float a0 = b.corners[c][along_z ? 0 : 1], v0 = b.corners[c][along_z ? 1 : 0];
    const float a1 = b.corners[d][along_z ? 0 : 1], v1 = b.corners[d][along_z ? 1 : 0];
    *across = a0 + (a1 - a0) * (along - v0) / (v1 - v0);
    *length = std::hypot(a1 - a0, v1 - v0);
}

// Every street segment of the city, both ways, but those beside a
// monument's blocks (a monument may stand out into the street).
std::vector<Start> starts_of_city() {
    const float inset_min = static_cast<float>(g_operation_config.street_inset_min);
    const float inset_max = static_cast<float>(g_operation_config.street_inset_max);
    std::vector<Start> list;
    for (bool along_z : {true, false}) {
        const int lines = 2 * (along_z ? g_operation_config.blocks_x : g_operation_config.blocks_z);
        const int crossings = 2 * (along_z ? g_operation_config.blocks_z : g_operation_config.blocks_x);
        const float low_edge = g_city->bounds[along_z ? 0 : 1], high_edge = g_city->bounds[along_z ? 2 : 3];
        const float low_bound = g_city_move_bounds[along_z ? 1 : 0], high_bound = g_city_move_bounds[along_z ? 3 : 2];
        for (int line = 0; line <= lines; ++line)
            for (int k = 0; k < crossings; ++k) {
                float a0, v0, a1, v1;
                lattice(along_z, line, k, &a0, &v0);
                lattice(along_z, line, k + 1, &a1, &v1);
                const float mid_along = 0.5f * (v0 + v1);
                // The block on the low side shows the street its high side, the
                // one on the high side its low side; the city's edge has none.
                float low = low_edge, high = high_edge, lengths = 0.0f;
                int facades = 0;
                bool monument = false;
                for (int high_side = 0; high_side < 2; ++high_side) {
                    const int g = line - 1 + high_side;
                    if (g < 0 || g >= lines) continue;
                    const BlockRecord& b = along_z ? block_at(g, k) : block_at(k, g);
                    float across, length;
                    if (high_side == 0) side_at(b, along_z ? 1 : 3, 2, along_z, mid_along, &across, &length);
                    else side_at(b, 0, along_z ? 3 : 1, along_z, mid_along, &across, &length);
                    // A park keeps the lattice's corners: a person walks past it
                    // where they walk past a building.
                    if (b.kind == kBlockPark) across += high_side ? inset_max : -inset_max;
                    (high_side ? high : low) = across;
                    monument |= b.kind == kBlockMonument;
                    if (b.kind == kBlockBuilding) lengths += length, ++facades;
                }
                if (monument) continue;
                const float mid_across = 0.5f * (low + high);
                const float span = std::hypot(a1 - a0, v1 - v0);
                const float block = facades > 0 ? lengths / static_cast<float>(facades) : span - 2.0f * inset_max;
                const float edge = line == 0 ? -1.0f : line == lines ? 1.0f : 0.0f;
                for (int way : {1, -1}) {
                    const float da = way * (a1 - a0) / span, dv = way * (v1 - v0) / span;
                    const float to_line = ((way > 0 ? a1 : a0) - mid_across) * da + ((way > 0 ? v1 : v0) - mid_along) * dv;
                    // A step across a bound is not taken: walks end a run's step short.
                    const float to_bound =
                        ((way > 0 ? high_bound - mid_along : mid_along - low_bound) - 1.0f) / std::fabs(dv);
                    Start s;
                    s.x = along_z ? mid_across : mid_along;
                    s.z = along_z ? mid_along : mid_across;
                    s.dx = along_z ? da : dv;
                    s.dz = along_z ? dv : da;
                    s.block_end = std::min(to_line - inset_min, to_bound);
                    s.crossing = std::min(to_line + inset_max + 0.5f, to_bound);
                    s.block = block;
                    s.limit = std::min(to_line + span, to_bound);
                    s.edge_x = along_z ? edge : 0.0f;
                    s.edge_z = along_z ? 0.0f : edge;
                    list.push_back(s);
                }
            }
    }
    return list;
}

struct Walked {
    float hx = 0.0f, hz = 0.0f;  // the heading
    float distance = 0.0f;       // from the start
    float along = 0.0f;          // along the street
    bool held = false;           // not a quarter unit in the last second
    bool by_monument = false;
};

// The streets of the table: between blocks; along the city's edge, heading
// along it or off toward its facades; along the edge heading off toward
// the edge.
enum Street { kBetweenBlocks, kEdgeFacades, kEdgeItself, kStreets };
const char* const kStreetNames[kStreets] = {"between blocks", "along the edge, toward its facades",
                                            "along the edge, toward the edge"};

// A line of the table: a street, a pace and a heading over a level's
// starts.
struct Figure {
    int walks = 0;
    std::vector<float> holds;  // how far the walks a facade held got
    int into = 0, across = 0, blocks = 0;
};

// Rounded down, so that only all of them make 100 %.
std::string percent(int part, int whole) { return std::to_string(whole > 0 ? 100 * part / whole : 0) + " %"; }

class StreetHeadingsTest : public CityWalkTest, public testing::WithParamInterface<LevelCities> {
protected:
    // The city vorn makes for the patient on that day, apartment doors
    // shut. The variant is the run-time generator's next draw as the city
    // opens: a seed that draws it.
    static void open_city(const City& city) {
        uint32_t seed = 1;
        for (rt_srand(seed); random_int(0, 3) != city.variant; rt_srand(++seed)) {
        }
        rt_srand(seed);
        CityWalkTest::open_city(city.patient, city.day);
        ASSERT_EQ(g_city_variant, city.variant);
    }

    // Up held (with Shift to run) from the start, turned the degrees off the
    // street, until a hold or the start's limit along it (heading along the
    // street, across the next crossing).
    static Walked walk(const Start& s, float degrees, bool run) {
        const float limit = degrees == 0.0f ? s.crossing : s.limit;
        const float t = degrees * kPi / 180.0f;
        Walked w;
        w.hx = s.dx * std::cos(t) - s.dz * std::sin(t);
        w.hz = s.dx * std::sin(t) + s.dz * std::cos(t);
        stand(s.x, s.z, w.hx, w.hz);
        // A small view has the probes' angles of the full one and draws quickly.
        g_view_rect[2] = 64;
        g_view_rect[3] = 48;
        apply_viewport(g_main_camera);
        g_pending_area_change = kAreaNone;
        std::vector<float> track;
        const int frames = 2 * static_cast<int>(limit / (run ? 0.85f : 0.5f) / std::cos(t)) + kFramesASecond;
        for (int frame_count = 0; frame_count < frames; ++frame_count) {
            frame(true, run);
            const RwV3d at = eye();
            w.along = (at.x - s.x) * s.dx + (at.z - s.z) * s.dz;
            w.distance = std::hypot(at.x - s.x, at.z - s.z);
            track.push_back(w.distance);
            if (w.along >= limit) break;
            if (track.size() > kFramesASecond && w.distance - track[track.size() - 1 - kFramesASecond] < 0.25f) {
                w.held = true;
                w.by_monument = before_a_monument(at.x, at.z);
                break;
            }
        }
        return w;
    }
};

}  // namespace

TEST_P(StreetHeadingsTest, TenDegreesOffGetsAcrossTheNextCrossingTwentyABlocksLength) {
    const LevelCities& level = GetParam();
    Figure figures[kStreets][2][3];  // by street, walking and running, 0, 10 and 20 degrees off
    std::vector<std::string> short_walks;
    int starts = 0, edge_starts = 0, by_monuments = 0;
    // Under the sanitizers, where a step is slow, every twelfth start.
    const size_t stride = every_city() ? 1 : 12;
    for (const City& city : level.cities) {
        ASSERT_NO_FATAL_FAILURE(open_city(city));
        const std::vector<Start> list = starts_of_city();
        EXPECT_GT(list.size(), 0u);
        for (size_t i = 0; i < list.size(); i += stride) {
            const Start& s = list[i];
            const bool edge = s.edge_x != 0.0f || s.edge_z != 0.0f;
            ++starts;
            edge_starts += edge;
            for (int run = 0; run < 2; ++run)
                for (float degrees : kOffHeadings) {
                    const Walked w = walk(s, degrees, run == 1);
                    if (w.by_monument) {
                        ++by_monuments;
                        continue;
                    }
                    const int h = static_cast<int>(std::fabs(degrees) / 10.0f + 0.5f);
                    const Street street = !edge                                          ? kBetweenBlocks
                                          : w.hx * s.edge_x + w.hz * s.edge_z > 0.01f ? kEdgeItself
                                                                                      : kEdgeFacades;
                    const bool into = w.along >= s.block_end, across = w.along >= s.crossing,
                               block = w.distance >= std::min(s.block, s.limit);
                    Figure& f = figures[street][run][h];
                    ++f.walks;
                    if (w.held) f.holds.push_back(w.distance);
                    f.into += into;
                    f.across += across;
                    f.blocks += block;
                    // Along the edge toward its facades only into the crossing
                    // at 10 degrees, and nothing asked at 20.
                    bool wanted = across;
                    if (h == 1 && street == kEdgeFacades) wanted = into;
                    if (h == 2) wanted = block || street == kEdgeFacades;
                    if (!wanted) {
                        std::ostringstream out;
                        out << "patient " << city.patient << ", day " << city.day << ", " << kStreetNames[street]
                            << ", from " << s.x << " " << s.z << (run ? " running " : " walking ") << degrees
                            << " degrees off: held after " << w.distance << " (" << w.along
                            << " along; the crossing from " << s.block_end << " to " << s.crossing << ", a block "
                            << s.block << ")";
                        short_walks.push_back(out.str());
                    }
                }
        }
        close_city();
    }

    std::ostringstream table;
    table << "level " << level.level << ": " << level.cities.size() << " cities, " << starts << " starts (" << edge_starts
          << " along the edge), " << by_monuments << " walks held by a monument left out\n"
          << "| street | pace | degrees off | walks | held | shortest hold | median hold | into the next crossing | "
             "across it | a block's length |\n";
    for (int street = 0; street < kStreets; ++street)
        for (int run = 0; run < 2; ++run)
            for (int h = 0; h < 3; ++h) {
                Figure& f = figures[street][run][h];
                if (f.walks == 0) continue;
                std::sort(f.holds.begin(), f.holds.end());
                const int held = static_cast<int>(f.holds.size());
                char row[240];
                std::snprintf(row, sizeof row, "| %s | %s | %d | %d | %s | %.1f | %.1f | %s | %s | %s |\n",
                              kStreetNames[street], run ? "running" : "walking", 10 * h, f.walks,
                              percent(held, f.walks).c_str(), held > 0 ? f.holds.front() : 0.0f,
                              held > 0 ? f.holds[held / 2] : 0.0f, percent(f.into, f.walks).c_str(),
                              percent(f.across, f.walks).c_str(), percent(f.blocks, f.walks).c_str());
                table << row;
            }
    std::printf("%s", table.str().c_str());
    std::string report;
    for (size_t i = 0; i < short_walks.size() && i < 40; ++i) report += short_walks[i] + "\n";
    EXPECT_TRUE(short_walks.empty()) << short_walks.size() << " walks held short, the first:\n" << report << table.str();
}

namespace {

// Every level's cities on four days; under the sanitizers the first
// patient's city on a day.
std::vector<LevelCities> level_cities() {
    if (!every_city()) return {{1, {{0, 0, 0}}}};
    return {
        {1, {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}}},
        {2, {{6, 0, 1}, {6, 1, 2}, {12, 2, 3}, {12, 3, 0}}},
        {3, {{18, 0, 2}, {18, 1, 3}, {28, 2, 0}, {28, 3, 1}}},
        {4, {{38, 0, 3}, {38, 1, 0}, {50, 2, 1}, {50, 3, 2}}},
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cities, StreetHeadingsTest, testing::ValuesIn(level_cities()),
                         [](const testing::TestParamInfo<LevelCities>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });
