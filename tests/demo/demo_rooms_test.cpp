// The demo's rooms as data: the catalogues name textures and models the
// demo makes, every door between two rooms is one opening seen from both
// sides, and every room has its stand with no red furniture to hide it.
#include "demo/demo_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "demo/demo_models.h"
#include "demo/demo_room_catalogue.h"

namespace {

// One door as read from a stand file: the wall it is in (0 to 3, as door_span's cases take them)
// and its two ends measured along that wall. The height that follows them in the file is read but
// not kept.
struct RoomDoor {
    int wall;
    float a, b;
};

// A room placed in its apartment. x0, z0 and the four neighbour numbers come from the room's line
// in the plan, with -1 for no room across that wall; the size and doors come from its stand file.
struct RoomPlan {
    float x0, z0, size_x, size_z;
    int neighbours[4];
    std::vector<RoomDoor> doors;
};

// A door's two ends along the axis its wall runs on, in the apartment.
std::pair<float, float> door_span(const RoomPlan& r, const RoomDoor& d) {
    float p = 0, q = 0;
    // Walls 0 and 2 run along z and walls 1 and 3 along x. Walls 2 and 3 measure back from the
    // room's far edge, so their offsets are subtracted from it. For example, x0 = 2, size_x = 4
    // and a wall-3 door from 1 to 2 give ends 5 and 4. A room across at x0 = 3 sees that door on
    // its wall 1 as 4 to 5.
    switch (d.wall) {
    case 0: p = r.z0 + d.a, q = r.z0 + d.b; break;
    case 1: p = r.x0 + d.a, q = r.x0 + d.b; break;
    case 2: p = r.z0 + r.size_z - d.a, q = r.z0 + r.size_z - d.b; break;
    default: p = r.x0 + r.size_x - d.a, q = r.x0 + r.size_x - d.b; break;
    }
    // Ordering the ends makes the comparison blind to which of a and b is larger and to the
    // mirrored measure of walls 2 and 3.
    return {std::min(p, q), std::max(p, q)};
}

// Lines starting with '[' or '*' open a section, and only lines under [xz] and [porte] are read. A
// later [xz] line overwrites the size, and each [porte] line adds one door.
void read_room(const std::vector<std::string>& lines, RoomPlan* room) {
    std::string section;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[' || line[0] == '*') {
            section = line;
            continue;
        }
        std::istringstream in(line);
        if (section == "[xz]") in >> room->size_x >> room->size_z;
        if (section == "[porte]") {
            RoomDoor d{};
            float h;
            in >> d.wall >> d.a >> d.b >> h;
            room->doors.push_back(d);
        }
    }
}

}  // namespace

TEST(DemoRooms, CataloguesNameWhatTheDemoMakes) {
    std::set<std::string> textures, models;
    for (const DemoTextureSet& set : demo_texture_sets())
        for (const DemoTexture& t : set.textures) textures.insert(t.name);
    for (const DemoModel& m : demo_models()) models.insert(m.member);
    // Surface catalogues must name textures the demo makes, stored bare of any extension. An
    // entry's optional second name must be a texture too.
    for (const char* name : {"par.inf", "pav.inf", "sof.inf", "qua.inf", "tap.inf"})
        for (const DemoCatalogueEntry& e : demo_room_catalogue(name)) {
            EXPECT_TRUE(textures.count(e.name)) << name << " " << e.name;
            EXPECT_EQ(std::string(e.name).find('.'), std::string::npos) << e.name;   // stored without extensions
            if (e.second_name != nullptr) {
                EXPECT_TRUE(textures.count(e.second_name)) << e.second_name;
            }
        }
    EXPECT_TRUE(textures.count("portal"));
    // Object catalogue names keep extensions. Each has its extension swapped for .rwo, or .rwo
    // added when it has none. The result must be a model member no longer than 12 characters.
    for (const char* name : {"opp.inf", "opa.inf", "ogp.inf", "ogs.inf"})
        for (const DemoCatalogueEntry& e : demo_room_catalogue(name)) {
            std::string member = e.name;
            member = member.substr(0, member.find('.')) + ".rwo";
            EXPECT_TRUE(models.count(member)) << name << " " << e.name;
            EXPECT_LE(member.size(), 12u) << member;
        }
}

TEST(DemoRooms, EveryDoorBetweenTwoRoomsIsOneOpening) {
    for (int variant = 0; variant < 4; ++variant) {
        std::map<std::string, std::vector<std::string>> files;
        for (const DemoTextFile& f : demo_scene_files(variant)) files[f.name] = f.lines;
        // Apartments sharing a plan give equal line vectors, so the set checks each distinct plan
        // once per variant.
        std::set<std::vector<std::string>> plans;
        for (int n = 1; n <= kDemoApartmentCount; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "ap%05d.vsg", n);
            ASSERT_TRUE(files.count(name)) << name;
            plans.insert(files[name]);
        }
        for (const std::vector<std::string>& plan : plans) {
            std::map<int, RoomPlan> rooms;
            int entrances = 0;
            for (const std::string& line : plan) {
                // Only lines starting with a digit place rooms. Each holds the number, x0, z0,
                // then the neighbours across walls 0 to 3.
                if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
                std::istringstream in(line);
                int number;
                RoomPlan r{};
                in >> number >> r.x0 >> r.z0 >> r.neighbours[0] >> r.neighbours[1] >> r.neighbours[2] >> r.neighbours[3];
                char st[16];
                std::snprintf(st, sizeof st, "st%05d.vsg", number);
                ASSERT_TRUE(files.count(st)) << st;
                read_room(files[st], &r);
                rooms[number] = r;
            }
            for (const auto& [number, r] : rooms)
                for (const RoomDoor& d : r.doors) {
                    // A neighbour of -1 means the door leads out of the apartment. That is allowed
                    // only on wall 1 and counts as the entrance, and each plan must have exactly
                    // one.
                    int other = r.neighbours[d.wall];
                    if (other == -1) {
                        EXPECT_EQ(d.wall, 1) << "a door to nowhere in st" << number;
                        ++entrances;
                        continue;
                    }
                    ASSERT_TRUE(rooms.count(other));
                    const RoomPlan& o = rooms[other];
                    // The neighbour's facing wall is two on from this one (0 faces 2, 1 faces 3)
                    // and must name this room back.
                    EXPECT_EQ(o.neighbours[(d.wall + 2) % 4], number);
                    // The same opening, seen from the other room's facing wall.
                    bool matched = false;
                    for (const RoomDoor& e : o.doors) {
                        if (e.wall != (d.wall + 2) % 4) continue;
                        auto p = door_span(r, d), q = door_span(o, e);
                        // Ends are compared in apartment coordinates within 0.01, so rounding in
                        // the files passes but a door shifted further fails.
                        matched = matched || (std::fabs(p.first - q.first) < 0.01f && std::fabs(p.second - q.second) < 0.01f);
                    }
                    EXPECT_TRUE(matched) << "st" << number << " wall " << d.wall << " to st" << other;
                }
            EXPECT_EQ(entrances, 1);
        }
    }
}

// Every stand file but the laboratory's, in all four variants, must have exactly one line under
// [rep] and no mostly red [rgb] line.
TEST(DemoRooms, EveryRoomHasOneStandAndNoFurnitureTakesItsRed) {
    // The empty stand is a red panel: a room recoloured red would put a red
    // sofa or armchair under it or beside it.
    char laboratory[16];
    std::snprintf(laboratory, sizeof laboratory, "st%05d.vsg", kDemoLaboratoryRoom);
    for (int variant = 0; variant < 4; ++variant)
        for (const DemoTextFile& f : demo_scene_files(variant)) {
            // Only files whose names start with st are stand files here.
            if (f.name.compare(0, 2, "st") != 0 || f.name == laboratory) continue;
            std::string section;
            int stands = 0;
            for (const std::string& line : f.lines) {
                if (line.empty() || line[0] == '#') continue;
                if (line[0] == '[' || line[0] == '*') {
                    section = line;
                    continue;
                }
                if (section == "[rep]") ++stands;
                if (section == "[rgb]") {
                    float r = 0, g = 0, b = 0;
                    std::istringstream(line) >> r >> g >> b;
                    // Red counts when it is over 0.5 and more than twice both green and blue. So
                    // 0.8 0.3 0.3 fails, while 0.8 0.5 0.2 passes because 0.8 is not above 1.0.
                    // Fields missing from a line stay 0.
                    EXPECT_FALSE(r > 0.5f && r > 2.0f * g && r > 2.0f * b) << f.name << " of vsg" << variant << ": " << line;
                }
            }
            EXPECT_EQ(stands, 1) << f.name << " of vsg" << variant;
        }
}
