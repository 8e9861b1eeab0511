// Walking the demo's streets as a player does, by the walking step alone:
// what stops a player, and what never does. The step's probes look ahead
// and about 45 degrees to either side, so beside a facade they stop a
// player who heads into it at a slant, or who runs within about half a
// unit of it. Where a sidestep toward it or a slanted stop leaves a player
// they may be held still, walking or running along it or turned a little
// away; a sidestep away frees them. Nothing else along a street stops
// anyone: down the middle of
// every street, both ways, walking and running, with every apartment door
// open, only a monument standing in the street stops a player, and along
// every pavement, across the side street and on along the next pavement,
// no building's corner stands in the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
#include "game/career/patients.h"
#include "game/screen/tick.h"
#include "game/shell/operation_config.h"
#include "game/shell/utility.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/areas.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "game/world/rooms/openable_tags.h"
#include "platform/clock.h"
#include "platform/run_time.h"
#include "tests/game/world/city_walk_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFramesASecond = kTicksPerSecond / kTicksPerPass;
constexpr float kWalkPace = 0.5f;  // a frame, once under way
constexpr float kRunPace = 0.85f;

struct City {
    int patient;
    int day;      // the epoch, a day after day from 820454400
    int variant;  // its monuments, and where its edge walls stand
};

// A facade: from its first corner toward its second, and the way out of
// the building.
struct Facade {
    float x, z;
    float along_x, along_z;
    float out_x, out_z;
    float length;
};

// Where a walk ended and how.
struct Outcome {
    bool stopped = false;  // under a quarter unit in the last second
    bool reached = false;  // the whole length
    int frames = 0;
    float x = 0.0f, z = 0.0f;
    float along = 0.0f;
};

Clump* open_leaves_in_hierarchy(Clump* clump) {
    if (tag_as_built(RwGetClumpTag(clump)) == kDoorLeafTag) drag_wide_open(clump);
    return clump;
}

Clump* open_leaves(Clump* clump) {
    RwForAllClumpsInHierarchy(clump, open_leaves_in_hierarchy);
    return clump;
}

std::vector<Facade> facades_of_city() {
    std::vector<Facade> list;
    for (auto& row : g_city->quarters)
        for (const QuarterRecord* q : row)
            for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                for (int s = 0; s < 4; ++s) {
                    const int t = (s + 1) % 4;
                    const float x0 = b->corner[0] + b->offsets[s][0], z0 = b->corner[1] + b->offsets[s][1];
                    const float dx = b->corner[0] + b->offsets[t][0] - x0, dz = b->corner[1] + b->offsets[t][1] - z0;
                    const float length = std::hypot(dx, dz);
                    list.push_back({x0, z0, dx / length, dz / length, -dz / length, dx / length, length});
                }
    return list;
}

// The same facade walked from its other end.
Facade reversed(const Facade& f) {
    return {f.x + f.along_x * f.length, f.z + f.along_z * f.length, -f.along_x, -f.along_z, f.out_x, f.out_z, f.length};
}

bool inside_bounds(float x, float z, float margin) {
    return x > g_city_move_bounds[0] + margin && x < g_city_move_bounds[2] - margin &&
           z > g_city_move_bounds[1] + margin && z < g_city_move_bounds[3] - margin;
}

std::string place(const City& city, const char* what, float x, float z) {
    std::ostringstream out;
    out << "patient " << city.patient << ", day " << city.day << ", variant " << g_city_variant << ": " << what
        << " at " << x << " " << z;
    return out.str();
}

class StreetsTest : public CityWalkTest {
protected:
    // The city vorn makes for the patient on that day, every apartment
    // door's leaf swung wide open when asked. The variant is the run-time
    // generator's next draw as the city opens: a seed that draws it.
    static void open_city(const City& city, bool doors_open) {
        uint32_t seed = 1;
        for (rt_srand(seed); random_int(0, 3) != city.variant; rt_srand(++seed)) {
        }
        rt_srand(seed);
        CityWalkTest::open_city(city.patient, city.day);
        ASSERT_EQ(g_city_variant, city.variant);
        if (doors_open) RwForAllClumpsInScene(g_city_scene, open_leaves);
    }

    // Up held (with Shift to run) from the point along the direction,
    // until the length is walked, the player has stopped, or twice the
    // time the length takes at full pace has gone.
    static Outcome walk(float x, float z, float dx, float dz, bool run, float length) {
        stand_small(x, z, dx, dz);
        return walk_on(x, z, dx, dz, run, length);
    }

    // Standing at the point looking along the direction, in a small view:
    // it has the probes' angles of the full one, and draws quickly.
    static void stand_small(float x, float z, float dx, float dz) {
        stand(x, z, dx, dz);
        g_view_rect[2] = 64;
        g_view_rect[3] = 48;
        apply_viewport(g_main_camera);
        g_pending_area_change = kAreaNone;
    }

    // As walk, from where the player stands (the point) as they stand.
    static Outcome walk_on(float x, float z, float dx, float dz, bool run, float length) {
        Outcome o;
        std::vector<float> track;  // how far along, frame by frame
        const int limit = 2 * static_cast<int>(length / (run ? kRunPace : kWalkPace)) + kFramesASecond;
        for (o.frames = 1; o.frames <= limit; ++o.frames) {
            frame(true, run);
            RwV3d at = eye();
            o.along = (at.x - x) * dx + (at.z - z) * dz;
            track.push_back(o.along);
            if (o.along >= length) {
                o.reached = true;
                break;
            }
            if (track.size() > kFramesASecond && o.along - track[track.size() - 1 - kFramesASecond] < 0.25f) {
                o.stopped = true;
                break;
            }
        }
        RwV3d at = eye();
        o.x = at.x;
        o.z = at.z;
        return o;
    }
};

// ---- beside a facade ----

// What a walk beside a facade comes to.
enum Expect {
    kFullPace,  // the facade's whole length at the pace's full speed
    kAlong,     // its whole length, slowed on the way
    kStops,     // stopped beside it, short of its end, not in it
};

constexpr float kHeadings[5] = {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f};  // degrees, toward it when positive

struct Row {
    float distance;  // from the facade at the start
    bool run;
    Expect expect[5];  // at each heading
};

// Measured on the demo's facades (14 to 16 long), walked from either end.
// The probes, 45 degrees to the side, see a facade parallel to the walk
// at distance y about y x 1.41 away; a step longer than that, less 0.1, is
// cut to what is left less 0.65, or to nothing:
// - walking 0.5 off: free (0.61 of free way, a step of 0.5);
// - running 0.5 off: stopped at once (a run's step of 0.68 needs more),
//   and heading away at 5 degrees it crawls clear;
// - heading into it at 5 or 10 degrees: walking stops 0.33 to 0.4 from
//   it, running creeps to 0.55 to 0.62 and on by a few thousandths a
//   frame; from 2 units at 5 degrees the facade ends first.
const Row kRows[] = {
    //               -10        -5         0          +5         +10
    {0.5f, false, {kFullPace, kFullPace, kFullPace, kStops, kStops}},
    {0.5f, true, {kFullPace, kAlong, kStops, kStops, kStops}},
    {1.0f, false, {kFullPace, kFullPace, kFullPace, kStops, kStops}},
    {1.0f, true, {kFullPace, kFullPace, kFullPace, kStops, kStops}},
    {1.5f, false, {kFullPace, kFullPace, kFullPace, kStops, kStops}},
    {1.5f, true, {kFullPace, kFullPace, kFullPace, kStops, kStops}},
    {2.0f, false, {kFullPace, kFullPace, kFullPace, kFullPace, kStops}},
    {2.0f, true, {kFullPace, kFullPace, kFullPace, kAlong, kStops}},
};

std::string describe(const Row& row, float degrees) {
    std::ostringstream out;
    out << row.distance << " off, " << degrees << " degrees" << (degrees > 0 ? " toward it" : "")
        << (row.run ? ", running" : ", walking");
    return out.str();
}

// Where a move leaves a player beside a facade: a sidestep toward it (a
// tap of Alt and the arrow) from `distance` off, or a walk (a run) into it
// at `slant` degrees from `distance` off until it stops them; and what they
// do from there, walking and running, along the facade and turned 5 and 10
// degrees away from it.
enum Held {
    kHeld,    // not a quarter unit in a second
    kMoves,   // on, at full pace or slowed
    kEither,  // on the edge: held beside some facades, not beside others
};

constexpr float kAwayHeadings[3] = {0.0f, -5.0f, -10.0f};  // degrees

struct StartRow {
    float distance;
    float slant;  // degrees; 0 a sidestep
    bool slant_run;
    Held walking[3], running[3];  // at each heading away
};

// Measured on the demo's facades. A sidestep's tap carries the player 0.4,
// then glides on 0.28, 0.2... while the way is free: from 0.5 to 1.0 off
// it ends 0.12 to 0.3 from the facade (0.5 itself: the tap's 0.4 meets 0.4
// of free way and is cut or not by rounding). A slanted walk stops 0.34 to
// 0.38 off, a run 0.57 (5 degrees) to 0.66 (30). Walking along holds a
// player closer than about 0.35 (the side probe's free way is shorter
// than the first step's 0.4), turned away 5 degrees about 0.3; running
// holds them closer than about 0.55 and crawls to about 0.67.
const StartRow kStartRows[] = {
    //                      walking: 0, -5, -10          running: 0, -5, -10
    {0.52f, 0.0f, false, {kHeld, kHeld, kHeld}, {kHeld, kHeld, kHeld}},          // 0.12 off
    {0.6f, 0.0f, false, {kHeld, kHeld, kHeld}, {kHeld, kHeld, kHeld}},           // 0.2
    {0.7f, 0.0f, false, {kHeld, kHeld, kMoves}, {kHeld, kHeld, kHeld}},          // 0.3
    {0.9f, 0.0f, false, {kHeld, kHeld, kHeld}, {kHeld, kHeld, kHeld}},           // 0.22
    {1.0f, 0.0f, false, {kHeld, kHeld, kHeld}, {kHeld, kHeld, kHeld}},           // 0.12
    {1.0f, 5.0f, false, {kMoves, kMoves, kMoves}, {kHeld, kHeld, kHeld}},        // 0.37
    {1.0f, 10.0f, false, {kHeld, kMoves, kMoves}, {kHeld, kHeld, kHeld}},        // 0.34
    {1.0f, 20.0f, false, {kMoves, kMoves, kMoves}, {kHeld, kHeld, kHeld}},       // 0.38
    {1.0f, 30.0f, false, {kEither, kMoves, kMoves}, {kHeld, kHeld, kHeld}},      // 0.35
    {1.0f, 5.0f, true, {kMoves, kMoves, kMoves}, {kMoves, kMoves, kMoves}},      // 0.57
    {1.0f, 30.0f, true, {kMoves, kMoves, kMoves}, {kMoves, kMoves, kMoves}},     // 0.66
};

constexpr float kOnward = 2.5f;  // the walks from a start, along their heading

// The direction `degrees` off the facade's, toward it when positive.
void heading(const Facade& f, float degrees, float* dx, float* dz) {
    const float t = degrees * kPi / 180.0f;
    *dx = f.along_x * std::cos(t) - f.out_x * std::sin(t);
    *dz = f.along_z * std::cos(t) - f.out_z * std::sin(t);
}

float off_facade(const Facade& f, float x, float z) { return (x - f.x) * f.out_x + (z - f.z) * f.out_z; }

// Five facades from across the city, each from either end. Under the
// sanitizers, where a step is slow, each from one end, the ends taken in
// turn; every city (the optimised stage of scripts/test) walks all ten.
std::vector<Facade> facade_walks() {
    const std::vector<Facade> all = facades_of_city();
    std::vector<Facade> list;
    for (size_t k = 0; k < 5; ++k) {
        const Facade& facade = all[k * all.size() / 5];
        if (every_city() || k % 2 == 0) list.push_back(facade);
        if (every_city() || k % 2 == 1) list.push_back(reversed(facade));
    }
    return list;
}

class BesideAFacadeTest : public StreetsTest, public testing::WithParamInterface<City> {
protected:
    // A sidestep toward the facade or away from it as the frame loop makes
    // it: one pass with Alt and the arrow held (a tap), then passes with
    // nothing held until its glide ends; the passes it took.
    static int sidestep(const Facade& f, bool toward) {
        RwV3d right;
        RwGetCameraRight(g_main_camera, &right);
        const bool right_is_toward = right.x * f.out_x + right.z * f.out_z < 0.0f;
        g_input.up = g_input.shift = 0;
        g_input.alt = 1;
        g_input.right = right_is_toward == toward ? 1 : 0;
        g_input.left = 1 - g_input.right;
        read_motion_input();
        step_frame();
        g_input.alt = g_input.right = 0;
        int passes = 1;
        for (; passes < 2 * kFramesASecond && g_side_speed != 0.0f; ++passes) frame(false, false);
        return passes;
    }
};

}  // namespace

TEST_P(BesideAFacadeTest, OnlyAHeadingIntoItOrARunCloseByStopsAPlayer) {
    // Five facades from across the city, from their ends (facade_walks),
    // apartment doors shut (walking into an open one is going in: the
    // doorways test walks that).
    const City city = GetParam();
    open_city(city, false);
    int walks = 0;
    std::vector<std::string> wrong;
    const std::vector<Facade> starts = facade_walks();
    for (const Facade& f : starts) {
        for (const Row& row : kRows)
            for (int h = 0; h < 5; ++h) {
                float dx = 0.0f, dz = 0.0f;
                heading(f, kHeadings[h], &dx, &dz);
                const float length = f.length * std::cos(kHeadings[h] * kPi / 180.0f);
                const Outcome o =
                    walk(f.x + f.out_x * row.distance, f.z + f.out_z * row.distance, dx, dz, row.run, length);
                ++walks;
                const float off = off_facade(f, o.x, o.z);
                const float pace = row.run ? kRunPace : kWalkPace;
                // Full pace: a first step of 0.4 (0.68 running), the rest at the pace.
                const bool full = o.reached && o.frames <= static_cast<int>(std::ceil(length / pace)) + 1;
                bool right = false;
                switch (row.expect[h]) {
                    case kFullPace: right = full; break;
                    case kAlong: right = o.reached; break;
                    case kStops: right = o.stopped && off >= 0.3f && off <= 0.65f; break;
                }
                if (!right) {
                    std::ostringstream out;
                    out << describe(row, kHeadings[h]) << ": "
                        << (o.reached ? "along in " : o.stopped ? "stopped after " : "slow, ") << o.frames
                        << " frames, " << o.along << " of " << length << " along, " << off << " off the facade";
                    wrong.push_back(place(city, "the facade", f.x, f.z) + ", " + out.str());
                }
            }
    }
    EXPECT_EQ(walks, static_cast<int>(starts.size()) * 5 * static_cast<int>(std::size(kRows)));
    std::string report;
    for (const std::string& w : wrong) report += w + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << walks << " walks went otherwise:\n" << report;
}

TEST_P(BesideAFacadeTest, WhereAMoveLeavesAPlayerASidestepAwayFreesThem) {
    // The same facades and ends. From each start the player walks or runs
    // 2.5 units at each heading; then, from the start again, steps aside away
    // from the facade and goes on: a unit along within a second of the
    // tap, and on 2.5 more. Under the sanitizers each row of starts is
    // taken at every other facade's end, the rows in turn.
    const City city = GetParam();
    open_city(city, false);
    std::vector<std::string> wrong;
    const std::vector<Facade> starts = facade_walks();
    for (size_t i = 0; i < starts.size(); ++i) {
        const Facade& f = starts[i];
        for (size_t r = 0; r < std::size(kStartRows); ++r) {
            if (!every_city() && (i + r) % 2 == 1) continue;
            const StartRow& row = kStartRows[r];
            std::ostringstream start;
            start << (row.slant == 0.0f ? "a sidestep toward it from " : row.slant_run ? "a run into it from "
                                                                                      : "a walk into it from ")
                  << row.distance << " off";
            if (row.slant != 0.0f) start << " at " << row.slant << " degrees";
            float x = 0.0f, z = 0.0f;
            if (row.slant == 0.0f) {
                const float at = 0.3f * f.length;
                stand_small(f.x + f.along_x * at + f.out_x * row.distance,
                            f.z + f.along_z * at + f.out_z * row.distance, f.along_x, f.along_z);
                sidestep(f, true);
                const RwV3d e = eye();
                x = e.x, z = e.z;
            } else {
                // Stopped about a third of the way along.
                float dx = 0.0f, dz = 0.0f;
                heading(f, row.slant, &dx, &dz);
                const float before = (row.distance - 0.35f) / std::tan(row.slant * kPi / 180.0f);
                const float at = std::max(0.5f, 0.35f * f.length - before);
                const Outcome o = walk(f.x + f.along_x * at + f.out_x * row.distance,
                                       f.z + f.along_z * at + f.out_z * row.distance, dx, dz, row.slant_run, f.length);
                x = o.x, z = o.z;
            }
            const float off = off_facade(f, x, z);
            start << ", left " << off << " off";
            if (off < 0.1f || off > 0.7f) wrong.push_back(place(city, "the facade", f.x, f.z) + ", " + start.str());
            for (bool run : {false, true})
                for (int h = 0; h < 3; ++h) {
                    std::ostringstream what;
                    what << place(city, "the facade", f.x, f.z) << ", " << start.str() << ", "
                         << (run ? "running " : "walking ") << kAwayHeadings[h] << " degrees: ";
                    float dx = 0.0f, dz = 0.0f;
                    heading(f, kAwayHeadings[h], &dx, &dz);
                    stand_small(x, z, dx, dz);
                    const Outcome o = walk_on(x, z, dx, dz, run, kOnward);
                    const bool held = o.stopped && o.along < 0.25f;
                    const Held expect = run ? row.running[h] : row.walking[h];
                    if (expect != kEither && held != (expect == kHeld))
                        wrong.push_back(what.str() + (held ? "held" : "moved") + ", " + std::to_string(o.along) +
                                        " along in " + std::to_string(o.frames) + " frames");
                    // The cure.
                    stand_small(x, z, dx, dz);
                    const int glide = sidestep(f, false);
                    RwV3d e = eye();
                    const Outcome unit = walk_on(e.x, e.z, dx, dz, run, 1.0f);
                    e = eye();
                    const bool on = unit.reached && walk_on(e.x, e.z, dx, dz, run, kOnward).reached;
                    if (!on || glide + unit.frames > kFramesASecond)
                        wrong.push_back(what.str() + "after a sidestep away (" + std::to_string(glide) +
                                        " passes), a unit along in " + std::to_string(unit.frames) + " frames" +
                                        (on ? "" : ", not freed"));
                }
        }
    }
    std::string report;
    for (const std::string& w : wrong) report += w + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " went otherwise:\n" << report;
}

// The first patient's city, and with every city an Assistant's: straight
// streets, whose facades are 14 or 16 long (a run from 2 off at 5 degrees
// reaches a jittered city's, up to 19 long, before their end).
std::vector<City> facade_cities() {
    std::vector<City> list = {City{0, 0, 3}};
    if (every_city()) list.push_back(City{17, 3, 0});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Cities, BesideAFacadeTest, testing::ValuesIn(facade_cities()),
                         [](const testing::TestParamInfo<City>& info) {
                             return "Patient" + std::to_string(info.param.patient) + "Day" +
                                    std::to_string(info.param.day);
                         });

// ---- down every street, along every pavement ----

namespace {

// A city's streets that run one way (along z, x fixed, or along x),
// walked or run.
struct Streets {
    City city;
    bool along_z;
    bool run;
};

class EveryStreetTest : public StreetsTest, public testing::WithParamInterface<Streets> {};
class EveryPavementTest : public EveryStreetTest {};

}  // namespace

TEST_P(EveryStreetTest, DownTheMiddleOfEveryStreetOnlyAMonumentStandsInTheWay) {
    // Every line of the lattice between the blocks, and the streets along
    // the city's edge halfway between the edge's bounds and the facades,
    // from one end of the city to the other and back, walking and running,
    // every apartment door open; a player stopped before a monument goes on
    // from the next crossing.
    const City city = GetParam().city;
    const bool along_z = GetParam().along_z, run = GetParam().run;
    open_city(city, true);
    const int lines = 2 * (along_z ? g_operation_config.blocks_x : g_operation_config.blocks_z);
    const int axis = along_z ? 0 : 1;  // of the lines' fixed coordinate
    std::vector<float> middles = {g_city_move_bounds[axis] + 2.5f, g_city_move_bounds[axis + 2] - 2.5f};
    std::vector<float> crossings;
    for (int i = 0; i <= lines; ++i) {
        const GridPoint& g = along_z ? g_layout_grid[i][0] : g_layout_grid[0][i];
        middles.push_back(static_cast<float>(along_z ? g.x : g.z));
        const GridPoint& c = along_z ? g_layout_grid[0][i] : g_layout_grid[i][0];
        crossings.push_back(static_cast<float>(along_z ? c.z : c.x));
    }
    // The lattice's first and last lines lie on the edge streets' far side.
    middles.erase(middles.begin() + 2);
    middles.pop_back();
    // A step across a bound is not taken: the walks end a run's step short.
    const float from_bound = g_city_move_bounds[1 - axis] + 1.0f, to_bound = g_city_move_bounds[3 - axis] - 1.0f;
    int walks = 0, monuments = 0;
    std::vector<std::string> stopped;
    for (float middle : middles)
        for (int way : {1, -1}) {
            float from = way > 0 ? from_bound : to_bound;
            for (;;) {
                const float length = way > 0 ? to_bound - from : from - from_bound;
                if (length < 1.0f) break;
                const float x = along_z ? middle : from, z = along_z ? from : middle;
                const Outcome o = walk(x, z, along_z ? 0.0f : way, along_z ? way : 0.0f, run, length);
                ++walks;
                if (o.reached) break;
                if (!before_a_monument(o.x, o.z)) {
                    stopped.push_back(place(city, "down the middle, stopped", o.x, o.z));
                    break;
                }
                ++monuments;
                // On from the next crossing beyond it.
                const float at = along_z ? o.z : o.x;
                float next = from;
                for (float c : crossings)
                    if (way * (c - at) > 1.0f && (next == from || way * (c - next) < 0.0f)) next = c;
                if (next == from) break;
                from = next;
            }
        }
    EXPECT_EQ(middles.size(), static_cast<size_t>(lines + 1));
    EXPECT_GE(walks, static_cast<int>(middles.size()) * 2);
    std::string report;
    for (const std::string& s : stopped) report += s + "\n";
    EXPECT_TRUE(stopped.empty()) << stopped.size() << " walks stopped with no monument near (" << monuments
                                 << " before a monument):\n"
                                 << report;
}

TEST_P(EveryPavementTest, AlongEveryPavementNoBuildingStandsInTheWay) {
    // From the middle of every facade's pavement (a unit out of the
    // pavement's 2), to its end, across the side street and 2 units on
    // along the next one (or to a run's step before the city's edge), both
    // ways, walking and running, every apartment door open.
    const City city = GetParam().city;
    const bool along_z = GetParam().along_z, run = GetParam().run;
    open_city(city, true);
    int walks = 0;
    std::vector<std::string> stopped;
    for (const Facade& facade : facades_of_city()) {
        if ((std::fabs(facade.along_z) > 0.5f) != along_z) continue;
        for (const Facade& f : {facade, reversed(facade)}) {
            const float half = 0.5f * f.length;
            const float x = f.x + f.along_x * half + f.out_x, z = f.z + f.along_z * half + f.out_z;
            float length = half + 2.0f * g_operation_config.street_inset_max + 2.0f;
            while (length > half && !inside_bounds(x + f.along_x * length, z + f.along_z * length, 1.0f))
                length -= 0.5f;
            const Outcome o = walk(x, z, f.along_x, f.along_z, run, length);
            ++walks;
            if (!o.reached && !before_a_monument(o.x, o.z)) stopped.push_back(place(city, "on the pavement, stopped", o.x, o.z));
        }
    }
    EXPECT_GE(walks, 4 * 4 * 2);
    std::string report;
    for (const std::string& s : stopped) report += s + "\n";
    EXPECT_TRUE(stopped.empty()) << stopped.size() << " of " << walks << " walks stopped:\n" << report;
}

// The first patient's city (four blocks a quarter side) and, with every
// city, an Assistant's (five, its edge walls among what the probes see),
// each way, walking and running; down the middle of the streets also a
// Professor's jittered ones. Its pavements are not walked: its streets
// bend by up to a unit at a crossing, and a walk along one meets the next
// facade.
namespace {

std::vector<Streets> every_way(bool jittered_too) {
    std::vector<City> cities = {City{0, 0, 0}};
    if (every_city()) cities.push_back(City{17, 3, 1});
    if (every_city() && jittered_too) cities.push_back(City{30, 3, 1});
    std::vector<Streets> list;
    for (City city : cities)
        for (bool along_z : {true, false})
            for (bool run : {false, true}) list.push_back({city, along_z, run});
    return list;
}

std::string streets_name(const testing::TestParamInfo<Streets>& info) {
    const Streets& s = info.param;
    return "Patient" + std::to_string(s.city.patient) + "Day" + std::to_string(s.city.day) +
           (s.along_z ? "AlongZ" : "AlongX") + (s.run ? "Running" : "Walking");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cities, EveryStreetTest, testing::ValuesIn(every_way(true)), streets_name);
INSTANTIATE_TEST_SUITE_P(Cities, EveryPavementTest, testing::ValuesIn(every_way(false)), streets_name);
