// A practice operation played through the frame loop with scripted input:
// from the laboratory's practice object into the city, after a wandering
// Idea until it is caught, the Idea solved on its puzzle (the cheat key),
// through the door of its apartment into its room, the Idea placed on the
// stand there, and out into the street again.
//
// The input is a script written as the game goes: a pilot, run from the
// platform's pump between passes, looks where the player stands and what
// the player is after, and scripts the keys and the mouse for the next
// steps (turn, walk, run, click, drag), as a player would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/operation_end.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "platform/frame_capture.h"
#include "platform/keyboard.h"
#include "tests/game/world/play_fixture.h"
#include "tests/game/world/street_pilot.h"

namespace {

using namespace street_pilot;

// ---- the pilot ----

enum class Phase {
    kLaboratory,
    kHunting,
    kSolving,
    kToTheDoor,
    kOpeningTheDoor,
    kEntering,
    kToTheRoom,
    kPlacing,
    kToTheWayOut,
    kOpeningTheWayOut,
    kLeaving,
    kBackInTheStreet,
    kDone,
};

const char* phase_name(Phase p) {
    static const char* const kNames[] = {"laboratory", "hunting", "solving", "to the door", "opening the door",
                                         "entering", "to the room", "placing", "to the way out",
                                         "opening the way out", "leaving", "back in the street", "done"};
    return kNames[static_cast<int>(p)];
}

struct Pilot : Driver {
    Phase phase = Phase::kLaboratory;
    int32_t last_tick = -100;
    uint64_t phase_started_us = 0;
    Streets streets;
    int idea = -1;
    ApartmentRecord* apartment = nullptr;
    const BuildingRecord* building = nullptr;
    int side = 0;
    Point door{}, door_out{};   // the doorway's middle and its outward direction
    Point before_door{};
    int entry_room = -1;
    Point way_out{}, way_out_in{};  // the front door's middle and the way into the room
    std::vector<std::string> notes;
    std::vector<Phase> reached;
    bool seen_an_idea = false;
    uint64_t placed_at_us = 0;
    bool stand_textured = false;
    // What the street shows on the way out.
    Point out_at{}, out_look{};
    double score = 0.0;
    int placed = 0;
    int inventory_after = -2;
    bool failed = false;
    std::string failure;
    uint64_t deadline_us = 0;

    void note(const std::string& what) { notes.push_back(std::string(phase_name(phase)) + ": " + what); }
};

Pilot* g_pilot = nullptr;

void enter(Phase next) {
    g_pilot->phase = next;
    g_pilot->phase_started_us = now_us();
    g_pilot->reached.push_back(next);
    g_pilot->stuck = 0;
}

std::string capture_visit(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(DALVEK_BINARY_DIR) / "captures" / "city_visit";
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + ".png")).string();
    frame_capture_write_png(path);
    return path;
}

// ---- the pilot's passes ----

void fail(const std::string& why) {
    capture_visit("failed");
    g_pilot->failed = true;
    g_pilot->failure = std::string(phase_name(g_pilot->phase)) + ": " + why;
    g_leave_cycle = 1;
}

// Through the doorways toward a room, squaring up before each: true once
// in it.
bool walk_to_room(int target, const std::string& no_way) {
    if (g_current_room == target) return true;
    Point door{};
    int wall = -1;
    if (!opening_toward(target, &door, &wall)) {
        fail(no_way);
        return false;
    }
    if (!unstick()) walk_through_opening(door, wall);
    return false;
}

// The door leaf under the pointer dragged open, a pass at a time: true once
// it stands open. A leaf has to come under the pointer within 2 s.
bool dragged_open(const std::string& why_not) {
    switch (drag_door_open()) {
    case DoorDrag::kGoing:
        break;
    case DoorDrag::kNothingGrabbed:
        if (now_us() - g_pilot->phase_started_us > 2000 * kMs) fail(why_not);
        break;
    case DoorDrag::kOpen:
        return true;
    }
    return false;
}

void find_the_door() {
    Pilot& p = *g_pilot;
    p.apartment = g_ideas[p.idea].apartment;
    DoorPlace d = door_of(p.apartment);
    p.building = d.building;
    p.side = d.side;
    p.door = d.door;
    p.door_out = d.door_out;
    p.before_door = d.before_door;
}

void pilot_pass() {
    Pilot& p = *g_pilot;
    learn_turns();

    switch (p.phase) {
    case Phase::kLaboratory: {
        if (g_game_mode == kGameModeCity && g_city != nullptr) {
            capture_visit("01_the_city");
            p.streets.make();
            p.last_place = here();
            enter(Phase::kHunting);
            break;
        }
        if (!g_in_laboratory || g_current_scene == nullptr || now_us() - p.phase_started_us < 1500 * kMs) break;
        if (p.button_down) {
            action_button(false);
            break;
        }
        int sx = 0, sy = 0;
        if (press_practice_object(&sx, &sy)) {
            if (p.notes.empty()) p.note("practice object at " + std::to_string(sx) + "," + std::to_string(sy));
        } else {
            p.note("no practice object in view");
        }
        break;
    }
    case Phase::kHunting: {
        if (g_inventory[0] >= 0) {
            release_all();
            p.idea = g_inventory[0];
            p.note("caught Idea " + std::to_string(p.idea));
            capture_visit("03_caught");
            tap(kScanF4, 100);
            tap(kScanX, 600);
            tap(kScanF3, 1100);
            enter(Phase::kSolving);
            break;
        }
        int slot = nearest_wandering_agent();
        if (slot < 0) {
            release_all();
            break;
        }
        const IdeaAgent& a = g_idea_agents[slot];
        Point target{a.position[0], a.position[2]};
        if (distance(here(), target) < 8.0f && !p.seen_an_idea) {
            p.seen_an_idea = true;
            capture_visit("02_an_idea_ahead");
            p.note("near an Idea");
        }
        if (unstick()) break;
        walk_to(p.streets.next_step(here(), target), 0.3f, true);
        break;
    }
    case Phase::kSolving:
        if (g_ideas[p.idea].solved && g_game_mode == kGameModeCity && now_us() - p.phase_started_us > 1500 * kMs) {
            find_the_door();
            enter(Phase::kToTheDoor);
        } else if (now_us() - p.phase_started_us > 5000 * kMs) {
            fail("the Idea was not solved");
        }
        break;
    case Phase::kToTheDoor: {
        if (unstick()) break;
        if (before_the_door(p.streets, p.before_door, p.door_out)) {
            release_all();
            capture_visit("04_the_door");
            enter(Phase::kOpeningTheDoor);
        }
        break;
    }
    case Phase::kOpeningTheDoor:
        // Grab the leaf in the middle of the view and drag it open.
        if (dragged_open("no door leaf under the pointer")) {
            p.note("door open");
            capture_visit("05_the_door_open");
            enter(Phase::kEntering);
        }
        break;
    case Phase::kEntering:
        if (g_game_mode == kGameModeRooms && !g_in_laboratory && g_current_apartment != nullptr) {
            release_all();
            p.entry_room = g_current_room;
            p.note("entered ap" + std::to_string(g_current_apartment->file_number) + " in room " +
                   std::to_string(g_current_room));
            capture_visit("06_inside");
            enter(Phase::kToTheRoom);
            break;
        }
        // Straight on through the doorway, keeping to its middle.
        face({-p.door_out.x, -p.door_out.z}, 1.0f);
        press(kScanUp);
        if (now_us() - p.phase_started_us > 8000 * kMs) fail("the doorway did not lead in");
        break;
    case Phase::kToTheRoom: {
        if (g_game_mode != kGameModeRooms) {
            fail("left the apartment on the way");
            break;
        }
        int target = g_ideas[p.idea].room;
        if (!walk_to_room(target, "no way to room " + std::to_string(target))) break;
        release_all();
        enter(Phase::kPlacing);
        break;
    }
    case Phase::kPlacing: {
        // Find the empty stand, look at it and click it.
        if (g_ideas[p.idea].placed) {
            // (The pump may run while the click's work is still going on:
            // what it did is looked at a little later.)
            if (p.placed_at_us == 0) {
                if (p.button_down) action_button(false);
                p.note("placed, score " + std::to_string(g_ideas_score));
                p.placed_at_us = now_us();
            }
            // A look at the stand a little later, then on.
            if (now_us() - p.placed_at_us > 600 * kMs) {
                struct Find {
                    static Clump* placed(Clump* c, void* out) {
                        if (RwGetClumpTag(c) == kExhibitTagBase + g_pilot->idea) *static_cast<Clump**>(out) = c;
                        return c;
                    }
                };
                Clump* stand = nullptr;
                RwForAllClumpsInSceneWithPointer(g_current_scene, Find::placed, &stand);
                Polygon* face = stand != nullptr ? RwFindClumpPolygonByTag(stand, 0) : nullptr;
                p.stand_textured = face != nullptr && RwGetPolygonTexture(face) != nullptr;

                capture_visit("07_placed");
                enter(Phase::kToTheWayOut);
            }
            break;
        }
        if (p.button_down) {
            action_button(false);
            break;
        }
        ApartmentRecord* a = g_current_apartment;
        RwV3d at{};
        bool seen = false;
        Clump* found = empty_stand_in(a->room_scenes[g_current_room]);
        if (found == nullptr) {
            fail("no empty stand in the Idea's room");
            break;
        }
        at = clump_middle(found);
        if (!face({at.x - here().x, at.z - here().z}, 3.0f)) break;
        int sx = 0, sy = 0;
        seen = find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) / 1000 == 5; }, &sx, &sy);
        if (!seen) {
            if (now_us() - p.phase_started_us > 6000 * kMs)
                fail("the stand at " + std::to_string(at.x) + " " + std::to_string(at.z) + " is not in view from " +
                     std::to_string(here().x) + " " + std::to_string(here().z));
            break;
        }
        capture_visit("06_the_stand");
        mouse(sx, sy);
        action_button(true);
        break;
    }
    case Phase::kToTheWayOut: {
        if (!walk_to_room(p.entry_room, "no way back to the entrance")) break;
        // The front door is in wall 1 of the entrance room.
        Point door{};
        if (!find_opening(g_current_room, 1, true, &door)) {
            fail("no front door");
            break;
        }
        p.way_out = door;
        Point before = {door.x, door.z - 2.2f};
        if (unstick()) break;
        if (walk_to(before, 0.2f, false) && face({0.0f, 1.0f}, 1.0f)) {
            release_all();
            capture_visit("09_the_front_door");
            enter(Phase::kOpeningTheWayOut);
        }
        break;
    }
    case Phase::kOpeningTheWayOut:
        if (dragged_open("no front door under the pointer")) enter(Phase::kLeaving);
        break;
    case Phase::kLeaving:
        if (g_game_mode == kGameModeCity) {
            release_all();
            RwV3d look;
            RwGetCameraLookAt(g_main_camera, &look);
            p.out_at = here();
            p.out_look = {look.x, look.z};
            p.score = g_ideas_score;
            p.placed = g_ideas[p.idea].placed;
            p.inventory_after = g_inventory[0];
            enter(Phase::kBackInTheStreet);
            break;
        }
        face({0.0f, 1.0f}, 1.0f);
        press(kScanUp);
        if (now_us() - p.phase_started_us > 8000 * kMs) fail("the front door did not lead out");
        break;
    case Phase::kBackInTheStreet:
        // The street as it is drawn again, then the operation ends: Esc and
        // yes, and a key for whatever the end shows.
        if (now_us() - p.phase_started_us > 800 * kMs) {
            capture_visit("09_back_in_the_street");
            tap(kScanEsc, 200);
            tap(kScanY, 900);
            for (int k = 0; k < 20; ++k) tap(kScanEnter, 2000 + 1500 * static_cast<uint64_t>(k));
            enter(Phase::kDone);
        }
        break;
    case Phase::kDone:
        break;
    }
}

void pilot_pump() {
    Pilot& p = *g_pilot;
    // Once a pass (every 3 ticks) and when the last steps were delivered.
    if (p.phase == Phase::kDone || p.failed) {
        if (p.failed) g_leave_cycle = 1;
        return;
    }
    if (g_tick_count - p.last_tick < 3 || !test_mode_script_done()) return;
    if (g_game_mode == kGameModePaused) return;
    p.last_tick = g_tick_count;
    if (now_us() > p.deadline_us) {
        fail("out of time");
        return;
    }
    p.events.clear();
    pilot_pass();
    if (!p.events.empty()) {
        std::stable_sort(p.events.begin(), p.events.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
        test_mode_load_script(p.events);
    }
}

class CityVisitTest : public PlayTest {
protected:
    void TearDown() override {
        platform_remove_pump_hook(pilot_pump);
        g_pilot = nullptr;
        g_driver = nullptr;
        g_cheat_mode = 0;
        PlayTest::TearDown();
    }
};

}  // namespace

TEST_F(CityVisitTest, FromThePracticeObjectAnIdeaIsCaughtPlacedInItsRoomAndThePlayerWalksOut) {
    g_cheat_mode = 1;
    Pilot pilot;
    g_pilot = &pilot;
    g_driver = &pilot;
    pilot.phase_started_us = now_us();
    pilot.deadline_us = now_us() + 600ull * 1000 * kMs;
    pilot.reached.push_back(Phase::kLaboratory);
    platform_add_pump_hook(pilot_pump);
    g_display_mode = -1;
    run_cycle();

    std::string story;
    for (const std::string& n : pilot.notes) story += "  " + n + "\n";
    ASSERT_FALSE(pilot.failed) << pilot.failure << "\n" << story;
    ASSERT_EQ(pilot.phase, Phase::kDone) << story;
    // Placed on its stand: half the score of two Ideas, and out of the
    // inventory.
    EXPECT_EQ(pilot.placed, 1);
    EXPECT_NEAR(pilot.score, 100.0 / g_idea_count, 1e-6);
    EXPECT_EQ(pilot.inventory_after, -1);
    EXPECT_TRUE(pilot.stand_textured) << story;
    // Back in the street before the door, facing away from it.
    EXPECT_LT(distance(pilot.out_at, pilot.door), 4.0f) << story;
    EXPECT_GT(pilot.out_look.x * pilot.door_out.x + pilot.out_look.z * pilot.door_out.z, 0.7f) << story;
}