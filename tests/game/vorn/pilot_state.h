// What the played operation's pilot keeps: its phases, in the order an
// operation passes through them (the title and the career screens, the
// city, the apartments, the outcome), and its own record of what it has
// sensed and done. Each phase's step lies in the file of its concern
// (pilot_career_screens.h, pilot_city.h, pilot_monsters.h,
// pilot_apartment.h); pilot_pass.h runs them a pass at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/rooms/apartments.h"
#include "tests/game/vorn/operation_pilot.h"
#include "tests/game/vorn/puzzle_eye.h"

namespace played_pilot {

using namespace operation_pilot;

// The order counts: the phases between choosing and the outcome are the
// operation's own.
enum class Phase {
    kTitle,
    kToTheRegister,
    kRegistering,
    kToThePatients,
    kChoosing,
    kHunting,
    kLookingAtTheMap,
    kSolving,
    kReadingTheBars,
    kToTheDoor,
    kOpeningTheDoor,
    kEntering,
    kSearchingTheRooms,
    kPlacing,
    kToTheWayOut,
    kOpeningTheWayOut,
    kLeaving,
    kFighting,
    kOutcome,
    kQuitting,
    kDone,
};

inline const char* phase_name(Phase p) {
    static const char* const kNames[] = {
        "title",          "to the register", "registering",       "to the patients", "choosing",
        "hunting",        "map",             "solving",           "reading the bars", "to the door",
        "opening the door", "entering",      "searching the rooms", "placing",        "to the way out",
        "opening the way out", "leaving",    "fighting",          "outcome",         "quitting",
        "done"};
    return kNames[static_cast<int>(p)];
}

// A door seen on the map with a mark of a waiting room.
struct MarkedDoor {
    const ApartmentRecord* apartment;
    DoorPlace place;
    int waiting;  // its marks of rooms waiting for an Idea
};

// What the last look at the map showed, as the map draws it.
struct MapLook {
    bool taken = false;
    std::vector<MarkedDoor> doors;
    std::vector<Point> ideas;     // the wandering Ideas' dots
    std::vector<Point> monsters;  // the monsters' dots
};

struct Pilot : OperationPilot {
    int patient = 0;  // the list position chosen on the patients screen
    Phase phase = Phase::kTitle;
    Phase resume_phase = Phase::kHunting;  // where a fight goes back to
    Phase detour_from = Phase::kHunting;   // where leaving an apartment goes on
    Streets streets;
    int placed = 0;
    int strikes = 0;
    bool flash_seen = false;
    int shots = 0;
    int ammunition_seen = -1;  // the counter on the panel at the last pass
    int obliterated = 0;
    int monsters_met = 0;
    int map_looks = 0;
    uint64_t city_entered_us = 0, operation_ended_us = 0;
    MapLook map;
    uint64_t map_up_us = 0;
    float turned = 0.0f;  // how far it has looked round, radians
    float look_yaw = 0.0f;
    uint64_t look_pass_us = 0;
    bool has_target = false;
    Point target{};
    uint64_t target_from_map_us = 0;  // when the map showed the Idea walked to; 0 when in sight
    int patrol = 0;
    std::string last_info;
    bool idea_popped = false;
    uint64_t popped_us = 0;
    // The Idea being brought home, and the marked doors ruled out for it
    // (by the bars, or searched).
    int idea = -1;
    std::vector<const ApartmentRecord*> ruled_out;
    const ApartmentRecord* door_apartment = nullptr;
    Point read_at{};  // where the bars were last read
    int room_walk_from = -1, room_walk_to_room = -1;  // the way between rooms being walked
    uint64_t room_walk_since_us = 0;
    uint64_t reading_since_us = 0;
    DoorPlace door;
    int entry_room = -1;
    uint64_t way_out_since_us = 0;  // in the entrance room on the way out
    uint64_t before_the_way_out_ms = 0;  // into the phase, standing before the front door
    std::vector<int> rooms_done;
    int search_room = -1;
    uint64_t selecting_us = 0;  // F6 tapped
    int stand_clicks = 0;      // at the stand of this room
    uint64_t clicked_us = 0;   // the last of them
    // The monsters as sensed: the near sound (its voice playing at the
    // last pass, when last heard), and where the one fought was seen last.
    bool near_sound_on = false;
    uint64_t heard_us = 0;
    Point monster_seen_at{};
    uint64_t monster_seen_us = 0;
    float monster_low_y = 0.0f;  // the lowest its body's middle was seen at: a dragon-fly bobs
    bool fight_over = false;
    uint64_t weapon_key_us = 0;  // F7 tapped
    int down_key = kScanDown;
    bool tilt_tried = false, tilt_was_down = false;
    float pitch_before = 0.0f;
    Point progress_goal{};
    float best_distance = 1e9f;
    uint64_t progress_since_us = 0;
    int escapes = 0;
    puzzle_eye::Solver solver;
};

inline Pilot* g_pilot = nullptr;

inline void enter(Phase next) {
    enter_phase(phase_name(next));
    g_pilot->phase = next;
}

}  // namespace played_pilot
