// The demo drive's scene archives read back through the game: every
// apartment file builds with a room holding its start, every room file
// builds, the laboratory holds its six objects, looking straight down (as
// the walking probe does) from anywhere a player may stand before a door or
// in it finds a walkable polygon, and a player coming in by any door sees
// the room's empty stand by turning a quarter turn at most.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "demo/demo_rooms.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"
#include "game/shell/idea_records.h"
#include "game/shell/lib_archive.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/pickups.h"
#include "game/world/rooms/room_builder.h"
#include "tests/game/world/demo_cycle_fixture.h"
#include "tests/game/world/room_fixture.h"

namespace {

class DemoRoomsTest : public DemoCycleTest {
protected:
    // Every apartment and room file of one scene archive. The apartment
    // files repeat a few plans: each different one is built, the others
    // must read as one of those.
    void walk_archive(int variant) {
        g_scene_archive = static_cast<int16_t>(kArchiveVsg0 + variant);
        g_operation_config.pickups_per_apartment = 6;
        std::set<int> rooms_named;
        std::map<std::string, int> built;   // a file's bytes, the apartment built from them
        int handle = archive_handle(g_scene_archive);
        for (int n = 0; n <= kDemoApartmentCount; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "ap%05d.vsg", n);
            int32_t size = lib_find_member(name, handle);
            ASSERT_GT(size, 0) << name;
            std::string bytes(static_cast<size_t>(size), '\0');
            ASSERT_EQ(lib_read_member(name, bytes.data(), handle), kLibOk);
            if (built.count(bytes)) continue;
            built[bytes] = n;
            g_in_laboratory = n == 0;
            g_current_apartment = load_apartment_record(n);
            ApartmentRecord* a = g_current_apartment;
            a->amulets = a->geigers = a->bonuses = 2;
            ASSERT_GE(build_apartment(), 0) << name << " of vsg" << variant;
            for (int r = 0; r < a->room_count; ++r) {
                rooms_named.insert(a->room_files[r]);
                EXPECT_GE(a->room_files[r], 8);
                EXPECT_GE(a->room_max_x[r] - a->room_min_x[r], 2.0f);
                ASSERT_NE(a->room_scenes[r], nullptr);
                // Neighbours are rooms of the apartment, and know each other.
                for (int side = 0; side < 4; ++side) {
                    int other = a->neighbours[r][side];
                    if (other == -1) continue;
                    ASSERT_GE(other, 0);
                    ASSERT_LT(other, a->room_count);
                    EXPECT_EQ(a->neighbours[other][(side + 2) % 4], r) << name;
                }
            }
            if (n > 0) {
                // Six pick-ups are laid, as far as the cupboards reach.
                int spots = spots_before_placing(a);
                EXPECT_GE(spots, 6) << name << " of vsg" << variant;
                EXPECT_EQ(g_pickup_spot_count, spots - std::min(spots, 6)) << name;
            }
            free_apartment_rooms();
            free_apartment_record(a);
            g_current_apartment = nullptr;
        }
        EXPECT_GE(built.size(), 6u);
        // Every room file of the archive is one the apartments name, and
        // has a height the walking probe's eye (3.0) stays below.
        for (const DemoTextFile& file : demo_scene_files(variant)) {
            if (file.name.compare(0, 2, "st") != 0) continue;
            EXPECT_TRUE(rooms_named.count(std::stoi(file.name.substr(2, 5)))) << file.name;
            EXPECT_GT(std::stof(file.lines[2]), 3.0f) << file.name;
        }
    }

    // Apartment n built with every room waiting for Idea 0: each room
    // shows its empty stand.
    static void build_with_empty_stands(int n, ApartmentRecord** built) {
        g_current_apartment = load_apartment_record(n);
        ApartmentRecord* a = g_current_apartment;
        for (int r = 0; r < a->room_count; ++r) {
            a->room_idea[r] = 0;
            a->exhibit_state[r] = kEmptyExhibit;
        }
        ASSERT_GE(build_apartment(), 0) << "ap" << n;
        *built = a;
    }

    // Six pick-ups were laid: the spots counted before that.
    static int spots_before_placing(const ApartmentRecord* a) {
        int spots = 0;
        for (int r = 0; r < a->room_count; ++r)
            for (Clump* c : room_test::clumps(a->room_scenes[r])) spots += is_pickup_spot(RwGetClumpTag(c));
        return spots < kPickupSpotSlots ? spots : kPickupSpotSlots;
    }

    // What looking straight down from 3.0 above (x, z) finds in the scene.
    static PickRecord look_down(Scene* scene, float x, float z) {
        aim(x, 3.0f, z, x, 0.0f, z + 0.001f);
        PickRecord record{};
        RwPickInScene(scene, 320, 240, g_main_camera, &record);
        return record;
    }
};

}  // namespace

TEST_F(DemoRoomsTest, EveryApartmentAndRoomFileOfTheSceneArchivesBuilds) {
    for (int variant = 0; variant < 4; ++variant) walk_archive(variant);
}

TEST_F(DemoRoomsTest, TheWalkingProbeFindsTheFloorBeforeAndInEveryDoor) {
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 0;
    g_ideas[0].width = g_ideas[0].height = 100;
    for (int variant = 0; variant < 4; ++variant) {
        g_scene_archive = static_cast<int16_t>(kArchiveVsg0 + variant);
        // The first six apartments are the six plans.
        for (int n = 1; n <= 6; ++n) {
            ApartmentRecord* a = nullptr;
            ASSERT_NO_FATAL_FAILURE(build_with_empty_stands(n, &a));
            for (int r = 0; r < a->room_count; ++r) {
                Scene* scene = a->room_scenes[r];
                Clump* shell = nullptr;
                for (Clump* c : room_test::clumps(scene))
                    if (RwFindClumpPolygonByTag(c, kCeilingTag) != nullptr) shell = c;
                ASSERT_NE(shell, nullptr);
                EXPECT_EQ(room_test::tagged(scene, kExhibitTagBase + kEmptyExhibit).size(), 1u) << "ap" << n << " room " << r;
                // The door heads: quads at a door's height facing down. Before
                // each door (1.0 into the room) and in it (0.05 beyond the
                // wall's face) the probe finds the floor.
                int doors = 0;
                for (Polygon* p : room_test::polygons(shell)) {
                    std::vector<room_test::Corner> c = room_test::corners(p);
                    float low, high;
                    room_test::y_range(p, &low, &high);
                    if (c.size() != 4 || high - low > 1e-3f || low < 1.0f || low > 3.3f) continue;
                    ++doors;
                    float cx = 0, cz = 0;
                    for (const room_test::Corner& k : c) cx += k.at.x * 0.25f, cz += k.at.z * 0.25f;
                    // From the middle of the head toward the room's middle.
                    float mx = (a->room_max_x[r] - a->room_min_x[r]) * 0.5f, mz = (a->room_max_z[r] - a->room_min_z[r]) * 0.5f;
                    bool along_x = std::fabs(cx - mx) / mx > std::fabs(cz - mz) / mz;   // the door is in wall 0 or 2
                    float inward = along_x ? (cx < mx ? 1.0f : -1.0f) : (cz < mz ? 1.0f : -1.0f);
                    float face = along_x ? (cx < mx ? 0.0f : mx * 2) : (cz < mz ? 0.0f : mz * 2);
                    for (float depth : {1.0f, -0.05f}) {
                        float x = cx, z = cz;
                        if (along_x) x = face + inward * depth;
                        else z = face + inward * depth;
                        PickRecord hit = look_down(scene, a->room_min_x[r] + x, a->room_min_z[r] + z);
                        ASSERT_EQ(hit.found, 1) << "ap" << n << " room " << r << " at " << x << " " << z;
                        EXPECT_EQ(RwGetPolygonTag(hit.polygon), kWalkableTag)
                            << "vsg" << variant << " ap" << n << " room " << r << " at " << x << " " << z;
                    }
                }
                EXPECT_GE(doors, 1) << "ap" << n << " room " << r;
            }
            free_apartment_rooms();
            free_apartment_record(a);
            g_current_apartment = nullptr;
        }
    }
}

TEST_F(DemoRoomsTest, FromEveryDoorTheRoomsEmptyStandShowsWithinAQuarterTurn) {
    // A player steps 0.8 into the room and looks round, up to 90 degrees
    // either way: some look shows the stand, picked first (not behind a
    // wardrobe), over at least a 250th of the view. The farthest, down the
    // corridor from the bathroom's door, shows it over about a 140th. The
    // odd archives put a fireplace in the living rooms; the plans are
    // furnished alike otherwise.
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 0;
    g_ideas[0].width = g_ideas[0].height = 112;   // the demo's smallest Idea
    constexpr int kStep = 16;
    constexpr int kSamples = (640 / kStep) * (480 / kStep);
    for (int variant = 0; variant < 2; ++variant) {
        g_scene_archive = static_cast<int16_t>(kArchiveVsg0 + variant);
        std::map<std::string, std::vector<std::string>> files;
        for (const DemoTextFile& f : demo_scene_files(variant)) files[f.name] = f.lines;
        for (int n = 1; n <= 6; ++n) {
            ApartmentRecord* a = nullptr;
            ASSERT_NO_FATAL_FAILURE(build_with_empty_stands(n, &a));
            for (int r = 0; r < a->room_count; ++r) {
                char name[16];
                std::snprintf(name, sizeof name, "st%05d.vsg", a->room_files[r]);
                float size_x = a->room_max_x[r] - a->room_min_x[r], size_z = a->room_max_z[r] - a->room_min_z[r];
                std::string section;
                int doors = 0;
                for (const std::string& line : files[name]) {
                    if (line.empty() || line[0] == '[' || line[0] == '*') {
                        section = line;
                        continue;
                    }
                    if (section != "[porte]") continue;
                    int wall = 0;
                    float from = 0, to = 0;
                    std::istringstream(line) >> wall >> from >> to;
                    ++doors;
                    // Wall 0 is x = 0, 1 is z = Z, 2 is x = X, 3 is z = 0; the
                    // distance runs from the wall's first corner.
                    float d = (from + to) * 0.5f, x = 0, z = 0, in_x = 0, in_z = 0;
                    switch (wall) {
                    case 0: x = 0.8f, z = d, in_x = 1; break;
                    case 1: x = d, z = size_z - 0.8f, in_z = -1; break;
                    case 2: x = size_x - 0.8f, z = size_z - d, in_x = -1; break;
                    default: x = size_x - d, z = 0.8f, in_z = 1; break;
                    }
                    x += a->room_min_x[r];
                    z += a->room_min_z[r];
                    // Straight in first, then further round: the looks stop
                    // at the first that shows enough of the stand.
                    int most = 0;
                    for (int turn : {0, -30, 30, -60, 60, -90, 90}) {
                        float t = static_cast<float>(turn) * 3.14159265f / 180.0f;
                        float look_x = in_x * std::cos(t) - in_z * std::sin(t);
                        float look_z = in_x * std::sin(t) + in_z * std::cos(t);
                        aim(x, 1.8f, z, x + look_x, 1.8f, z + look_z);
                        int seen = 0;
                        for (int py = kStep / 2; py < 480 && seen * 250 < kSamples; py += kStep)
                            for (int px = kStep / 2; px < 640; px += kStep) {
                                PickRecord hit{};
                                RwPickInScene(a->room_scenes[r], px, py, g_main_camera, &hit);
                                seen += hit.found == 1 && RwGetClumpTag(hit.clump) == kExhibitTagBase + kEmptyExhibit;
                            }
                        most = std::max(most, seen);
                        if (most * 250 >= kSamples) break;
                    }
                    EXPECT_GE(most * 250, kSamples) << "vsg" << variant << " ap" << n << " " << name << ": door on wall " << wall;
                }
                EXPECT_GE(doors, 1) << name;
            }
            free_apartment_rooms();
            free_apartment_record(a);
            g_current_apartment = nullptr;
        }
    }
}

TEST_F(DemoRoomsTest, TheLaboratoryHoldsItsSixObjectsAndTheIrisDoor) {
    for (int variant = 0; variant < 4; ++variant) {
        g_scene_archive = static_cast<int16_t>(kArchiveVsg0 + variant);
        g_in_laboratory = 1;
        g_current_apartment = load_apartment_record(0);
        ASSERT_EQ(g_current_apartment->room_count, 1);
        ASSERT_EQ(build_apartment(), 0);
        Scene* lab = g_current_apartment->room_scenes[0];
        for (int32_t tag = 8887; tag <= 8892; ++tag) {
            std::vector<Clump*> found = room_test::tagged(lab, tag);
            ASSERT_EQ(found.size(), 1u) << tag;
            EXPECT_EQ(RwGetClumpFirstChild(found[0]), nullptr) << tag;   // one clump: any part of it clicks
        }
        Clump* iris = room_test::tagged(lab, 8887)[0];
        EXPECT_GE(RwGetClumpVertexCount(iris), 80);
        // Vertices 59, 62 .. 80, the petals' tips, meet in the middle.
        RwV3d first;
        RwGetVertexPosition(iris, 59, &first);
        for (int32_t v = 62; v <= 80; v += 3) {
            RwV3d tip;
            RwGetVertexPosition(iris, v, &tip);
            EXPECT_NEAR(tip.y, first.y, 1e-4f);
            EXPECT_NEAR(tip.z, first.z, 1e-4f);
        }
        // The player's place beside it is on the laboratory's floor.
        RwV3d at;
        RwGetClumpPosition(iris, &at);
        PickRecord hit = look_down(lab, at.x + 3.0f, at.z + 1.5f);
        ASSERT_EQ(hit.found, 1);
        EXPECT_EQ(RwGetPolygonTag(hit.polygon), kWalkableTag);
        free_apartment_rooms();
        free_apartment_record(g_current_apartment);
        g_current_apartment = nullptr;
    }
}
