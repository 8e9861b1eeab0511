// Every doorway a player must cross, crossed as a player lines up by eye:
// the apartment doors of the city's buildings from the street, and in
// every apartment plan of every scene archive each doorway between rooms
// from both sides and the front door from inside. Head-on and up to 20
// degrees off straight, along a line through the doorway's middle or 0.4
// to either side of it, walking or running, in one go or after stopping
// before it and starting again: through within about three seconds,
// never backing out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_rooms.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
#include "game/career/patients.h"
#include "game/shell/archives.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/areas.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "platform/clock.h"
#include "tests/game/world/city_walk_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
// Smaller than the player's smallest view (216 wide), so it draws
// quickly, and large enough that a pick through a pixel's middle looks
// where the player's does (16 wide, the downward probe's ray would meet
// the floor 0.2 off the player's feet).
constexpr int kViewWidth = 128;

// A line to cross: its middle, the way through it and the way along it.
struct Crossing {
    float x, z;
    float through_x, through_z;
    float along_x, along_z;
};

struct Approach {
    float degrees;  // the heading off straight
    float offset;   // where the walk crosses the line, from its middle
    bool run;
    bool restart;   // stopped before the line, then on again
};

const std::vector<Approach>& approaches() {
    static const std::vector<Approach> all = [] {
        std::vector<Approach> list;
        for (float degrees : {0.0f, -10.0f, 10.0f, -20.0f, 20.0f})
            for (float offset : {0.0f, -0.4f, 0.4f})
                for (bool run : {false, true})
                    for (bool restart : {false, true}) list.push_back({degrees, offset, run, restart});
        return list;
    }();
    return all;
}

// The list in two halves, as the squares of a chessboard: each holds
// every heading, offset, pace and restart, half their combinations.
const std::vector<Approach>& approach_half(int half) {
    static const std::vector<std::vector<Approach>> halves = [] {
        std::vector<std::vector<Approach>> two(2);
        const std::vector<Approach>& all = approaches();
        for (size_t i = 0; i < all.size(); ++i) two[(i / 12 + i / 4 % 3 + i / 2 % 2 + i % 2) % 2].push_back(all[i]);
        return two;
    }();
    return halves[static_cast<size_t>(half)];
}

// The clump of a tag (as built, whatever angle it stands open at) nearest
// to a point, in the hierarchies of a scene's clumps.
struct Nearest {
    int32_t tag;
    float x, z;
    Clump* clump = nullptr;
    float best = 1e9f;
};

Clump* nearest_in_hierarchy(Clump* clump, void* data) {
    Nearest* n = static_cast<Nearest*>(data);
    if (tag_as_built(RwGetClumpTag(clump)) == n->tag) {
        RwV3d lo, hi;
        RwGetClumpWorldBounds(clump, &lo, &hi);
        float d = std::hypot(0.5f * (lo.x + hi.x) - n->x, 0.5f * (lo.z + hi.z) - n->z);
        if (d < n->best) {
            n->best = d;
            n->clump = clump;
        }
    }
    return clump;
}

Clump* nearest_in_scene(Clump* clump, void* data) {
    RwForAllClumpsInHierarchyWithPointer(clump, nearest_in_hierarchy, data);
    return clump;
}

// The door leaf nearest to the point dragged wide open, as the action
// button drags it.
bool open_leaf(Scene* scene, int32_t tag, float x, float z) {
    Nearest n{tag, x, z};
    RwForAllClumpsInSceneWithPointer(scene, nearest_in_scene, &n);
    if (n.clump == nullptr) return false;
    drag_wide_open(n.clump);
    return true;
}

class DoorwaysTest : public CityWalkTest {
public:
    // Walks the approach from `back` before the line; false, with where
    // the player stopped, unless through within about three seconds.
    static bool walk(const Crossing& c, const Approach& a, float back, const std::function<bool()>& through,
                     std::string* why) {
        const float t = a.degrees * kPi / 180.0f;
        const float wx = c.through_x * std::cos(t) - c.through_z * std::sin(t);
        const float wz = c.through_x * std::sin(t) + c.through_z * std::cos(t);
        stand(c.x + a.offset * c.along_x - back * wx, c.z + a.offset * c.along_z - back * wz, wx, wz);
        g_view_rect[2] = kViewWidth;
        g_view_rect[3] = kViewWidth * 3 / 4;
        apply_viewport(g_main_camera);
        g_pending_area_change = kAreaNone;
        auto before = [&c]() {
            RwV3d at = eye();
            return -((at.x - c.x) * c.through_x + (at.z - c.z) * c.through_z);
        };
        if (a.restart) {
            // Up to the doorway, a stop there, then on.
            for (int frame_count = 0; frame_count < 40 && before() > 0.8f && !through(); ++frame_count) frame(true, a.run);
            for (int still = 0; still < 40 && (g_forward_speed != 0.0f || g_turn_speed != 0.0f); ++still)
                frame(false, false);
        }
        // Three seconds at 23 frames a second.
        for (int left = 70; left > 0 && !through(); --left) frame(true, a.run);
        if (through()) return true;
        RwV3d at = eye();
        std::ostringstream out;
        out << a.degrees << " degrees, " << a.offset << " off the middle" << (a.run ? ", running" : "")
            << (a.restart ? ", started again" : "") << ": stopped " << before() << " before the doorway, "
            << (at.x - c.x) * c.along_x + (at.z - c.z) * c.along_z << " along it";
        *why = out.str();
        return false;
    }

    // Each way to the crossing, each after `prepare`: the ones that did
    // not get through.
    static void walk_every_way(const Crossing& c, const std::vector<Approach>& ways, float back,
                               const std::function<void()>& prepare, const std::function<bool()>& through,
                               const std::string& where, int* tried, std::vector<std::string>* stopped) {
        for (const Approach& a : ways) {
            std::string why;
            ++*tried;
            prepare();
            if (!walk(c, a, back, through, &why)) stopped->push_back(where + ": " + why);
        }
    }

    static std::string report(const std::vector<std::string>& stopped, int tried) {
        std::ostringstream out;
        out << stopped.size() << " of " << tried << " walks stopped:\n";
        for (const std::string& s : stopped) out << s << "\n";
        return out.str();
    }
};

}  // namespace

TEST_F(DoorwaysTest, EveryApartmentDoorOfTheCityLetsAPlayerInFromTheStreet) {
    // The first patient's cities (two Ideas, an apartment each) on its
    // straight streets, and a Professor's and a Guru's on jittered ones,
    // doors in slanting facades among them, as vorn makes them at epochs a
    // day apart; with every city, more of each. Under the sanitizers, where
    // a step is slow, each door is walked half the ways, the doors taking
    // the halves in turn; with every city each door every way.
    struct City {
        int patient;
        int day;
    };
    std::vector<City> cities = {{0, 0}, {0, 1}, {28, 0}, {60, 0}};
    if (every_city()) cities.insert(cities.end(), {{0, 2}, {0, 3}, {0, 4}, {18, 1}, {37, 2}, {50, 3}, {60, 5}, {63, 4}});
    int tried = 0, slanted = 0;
    std::vector<std::string> stopped;
    for (const City& city : cities) {
        open_city(city.patient, city.day);
        int doors = 0;
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row)
                for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                    for (int s = 0; s < 4; ++s) {
                        if (b->apartments[s] == nullptr) continue;
                        // The doorway's middle on the facade, the way in.
                        int t = (s + 1) % 4;
                        float ax = b->corner[0] + b->offsets[s][0], az = b->corner[1] + b->offsets[s][1];
                        float dx = b->corner[0] + b->offsets[t][0] - ax, dz = b->corner[1] + b->offsets[t][1] - az;
                        float length = std::hypot(dx, dz);
                        const char* facade = b->facades[s];
                        float f = (static_cast<float>(std::strchr(facade, '2') - facade) + 0.5f) /
                                  static_cast<float>(std::strlen(facade));
                        Crossing door{ax + dx * f, az + dz * f, dz / length, -dx / length, dx / length, dz / length};
                        ASSERT_TRUE(open_leaf(g_city_scene, kDoorLeafTag, door.x, door.z));
                        std::ostringstream where;
                        where << "patient " << city.patient << ", day " << city.day << ", the door at " << door.x << " "
                              << door.z;
                        const std::vector<Approach>& ways = every_city() ? approaches() : approach_half(doors % 2);
                        walk_every_way(door, ways, 2.6f, [] {},
                                       [] { return g_pending_area_change == kAreaEnterApartment; },
                                       where.str(), &tried, &stopped);
                        ++doors;
                        slanted += dx != 0.0f && dz != 0.0f;
                    }
        EXPECT_GT(doors, 0) << "patient " << city.patient << ", day " << city.day;
        EXPECT_EQ(doors, g_city->apartment_count) << "patient " << city.patient << ", day " << city.day;
        close_city();
    }
    EXPECT_GT(slanted, 0);
    EXPECT_TRUE(stopped.empty()) << report(stopped, tried);
}

// The plans of the demo's apartments are the same in every scene archive,
// furnished apart (apartments 1 to 6 are the six plans).
struct DoorwayCount {
    int doorways = 0, front_doors = 0, tried = 0;
    std::vector<std::string> stopped;
};

// Every doorway of apartment n of the archive walked every way of the
// list: each doorway between rooms from both sides, from 1.5 before it,
// and the front door from inside once its leaf is dragged open.
void walk_the_apartment(int archive, int n, const std::vector<Approach>& ways, DoorwayCount* count) {
    std::map<int, std::vector<std::string>> room_files;
    for (const DemoTextFile& f : demo_scene_files(archive))
        if (f.name.compare(0, 2, "st") == 0) room_files[std::stoi(f.name.substr(2, 5))] = f.lines;
    g_scene_archive = static_cast<int16_t>(kArchiveVsg0 + archive);
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 0;
    g_current_apartment = load_apartment_record(n);
    ApartmentRecord* a = g_current_apartment;
    ASSERT_GE(build_apartment(), 0) << n;
    set_game_mode(kGameModeRooms);
    for (int r = 0; r < a->room_count; ++r) {
        const float x0 = a->room_min_x[r], z0 = a->room_min_z[r];
        const float size_x = a->room_max_x[r] - x0, size_z = a->room_max_z[r] - z0;
        bool in_doors = false;
        for (const std::string& line : room_files[a->room_files[r]]) {
            if (!line.empty() && (line[0] == '[' || line[0] == '*')) in_doors = line == "[porte]";
            if (!in_doors || line.empty() || line[0] == '[') continue;
            int wall = 0;
            float from = 0, to = 0;
            std::istringstream(line) >> wall >> from >> to;
            // The door's middle on the wall's face, the way out through it
            // and the way along the wall.
            const float middle = 0.5f * (from + to);
            Crossing door{};
            switch (wall) {
            case 0: door = {x0, z0 + middle, -1, 0, 0, -1}; break;
            case 1: door = {x0 + middle, z0 + size_z, 0, 1, -1, 0}; break;
            case 2: door = {x0 + size_x, z0 + size_z - middle, 1, 0, 0, 1}; break;
            default: door = {x0 + size_x - middle, z0, 0, -1, 1, 0}; break;
            }
            const int other = a->neighbours[r][wall];
            std::ostringstream where;
            where << "vsg" << archive << " ap" << n << " st" << a->room_files[r] << " wall " << wall;
            std::function<bool()> through;
            if (other >= 0) {
                through = [other] { return g_current_room == other; };
                ++count->doorways;
            } else {
                ASSERT_TRUE(open_leaf(a->room_scenes[r], kPortalTag, door.x, door.z)) << where.str();
                through = [] { return g_pending_area_change == kAreaLeaveApartment; };
                ++count->front_doors;
            }
            DoorwaysTest::walk_every_way(door, ways, 1.5f, [r] { select_room(r); }, through, where.str(), &count->tried,
                                         &count->stopped);
        }
    }
    free_apartment_rooms();
    free_apartment_record(a);
    g_current_apartment = nullptr;
}

class PlanDoorwaysTest : public DoorwaysTest, public testing::WithParamInterface<int> {};

// One plan, in the first archive's furniture, every way.
TEST_P(PlanDoorwaysTest, EveryDoorwayLetsAPlayerThroughAndTheFrontDoorOut) {
    DoorwayCount count;
    walk_the_apartment(0, GetParam(), approaches(), &count);
    EXPECT_GE(count.doorways, 2);
    EXPECT_EQ(count.front_doors, 1);
    EXPECT_TRUE(count.stopped.empty()) << report(count.stopped, count.tried);
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanDoorwaysTest, testing::Range(1, 7));

// The other archives furnish the same plans apart: nothing of theirs
// stands in the way of a player walking straight at a doorway.
TEST_F(DoorwaysTest, NoArchivesFurnitureStandsInTheWayThroughADoorway) {
    std::vector<Approach> straight;
    for (float offset : {0.0f, -0.4f, 0.4f}) straight.push_back({0.0f, offset, false, false});
    DoorwayCount count;
    for (int archive = 1; archive < 4; ++archive)
        for (int n = 1; n <= 6; ++n) walk_the_apartment(archive, n, straight, &count);
    EXPECT_EQ(count.doorways, 3 * 34);  // seventeen doorways a plan set, from both sides
    EXPECT_EQ(count.front_doors, 3 * 6);
    EXPECT_TRUE(count.stopped.empty()) << report(count.stopped, count.tried);
}
