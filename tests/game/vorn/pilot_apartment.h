// The pilot's phases in an apartment: the rooms searched for an empty
// stand, nearest first, the Idea placed on one (a stand that refuses it
// is another Idea's), and the way out by the front door; and an
// apartment walked into on the way, left again.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/screen/message_line.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/world/ideas/inventory.h"
#include "game/world/rooms/apartments.h"
#include "tests/game/vorn/pilot_inventory.h"
#include "tests/game/vorn/pilot_monsters.h"
#include "tests/game/vorn/pilot_moves.h"
#include "tests/game/vorn/pilot_room_floor.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// ---- between the rooms ----

// The rooms not yet searched, nearest first by the way through the
// doorways; -1 when all are searched.
inline int next_room_to_search() {
    Pilot& p = *g_pilot;
    ApartmentRecord* a = g_current_apartment;
    std::vector<int> order = {g_current_room};
    for (size_t i = 0; i < order.size(); ++i)
        for (int w = 0; w < 4; ++w) {
            int n = a->neighbours[order[i]][w];
            if (n >= 0 && n < a->room_count && std::find(order.begin(), order.end(), n) == order.end())
                order.push_back(n);
        }
    for (int r : order)
        if (std::find(p.rooms_done.begin(), p.rooms_done.end(), r) == p.rooms_done.end()) return r;
    return -1;
}

// Lined up with the opening and no farther from its wall than the place
// before it: straight on through from here. Lined up farther back, the
// straight way may cross the furniture.
inline bool at_the_opening(Point door, int wall) {
    Point at = here();
    float depth = std::fabs(wall % 2 == 0 ? at.x - door.x : at.z - door.z);
    return lined_up_with(door, wall) && depth < 1.5f;
}

// Through the doorways toward a room: false until in it.
inline bool walk_to_room(int target) {
    if (g_current_room == target) return true;
    Point door{};
    int wall = -1;
    if (!opening_toward(target, &door, &wall)) fail("no way to room " + std::to_string(target));
    // Straight there; round the furniture over the free floor once that
    // has failed for a while.
    Pilot& p = *g_pilot;
    if (p.room_walk_from != g_current_room || p.room_walk_to_room != target) {
        p.room_walk_from = g_current_room;
        p.room_walk_to_room = target;
        p.room_walk_since_us = now_us();
    }
    bool round_about = now_us() > p.room_walk_since_us + 10000 * kMs;
    if (round_about ? shake_loose() || unstick() : no_progress({door.x, door.z}) || shake_loose() || unstick()) return false;
    if (round_about && !at_the_opening(door, wall)) room_walk_to(in_front_of(door, wall), 0.2f);
    else walk_through_opening(door, wall);
    return false;
}

// Walked onto a door on the way (hunting, to another door, fighting):
// out again, and on with what it was doing. True when that begins.
inline bool walked_in_on_the_way() {
    Pilot& p = *g_pilot;
    if ((p.phase == Phase::kHunting || p.phase == Phase::kToTheDoor || p.phase == Phase::kFighting) &&
        g_game_mode == kGameModeRooms && !g_in_laboratory) {
        release_all();
        p.note("walked into an apartment on the way");
        p.entry_room = g_current_room;
        p.detour_from = p.phase == Phase::kToTheDoor ? Phase::kToTheDoor : Phase::kHunting;
        enter(Phase::kToTheWayOut);
        return true;
    }
    return false;
}

// ---- the stands ----

inline void searching_the_rooms() {
    Pilot& p = *g_pilot;
    if (g_game_mode != kGameModeRooms) fail("left the apartment on the way");
    if (p.search_room < 0 || std::find(p.rooms_done.begin(), p.rooms_done.end(), p.search_room) != p.rooms_done.end())
        p.search_room = next_room_to_search();
    if (p.search_room < 0) {
        // No stand here takes it: another door.
        p.note("no stand of this apartment takes Idea " + std::to_string(p.idea));
        p.ruled_out.push_back(p.door_apartment);
        enter(Phase::kToTheWayOut);
        return;
    }
    if (!walk_to_room(p.search_room)) return;
    release_all();
    if (empty_stand_in(g_current_apartment->room_scenes[g_current_room]) == nullptr) {
        p.rooms_done.push_back(g_current_room);
        return;
    }
    p.last_info = last_info_line();
    p.stand_clicks = 0;
    p.clicked_us = 0;
    enter(Phase::kPlacing);
}

inline void placing() {
    Pilot& p = *g_pilot;
    if (weapon_put_away()) return;
    if (g_ideas[p.idea].placed) {
        idea_placed(p.idea, &p.placed);
        p.rooms_done.push_back(g_current_room);
        p.idea = -1;
        // Its mark on the map turns: a door with no waiting room left is
        // no longer a door to try.
        for (MarkedDoor& d : p.map.doors)
            if (d.apartment == g_current_apartment) --d.waiting;
        std::erase_if(p.map.doors, [](const MarkedDoor& d) { return d.waiting <= 0; });
        enter(p.placed == g_idea_count ? Phase::kOutcome : Phase::kToTheWayOut);
        return;
    }
    if (p.button_down) {
        action_button(false);
        ++p.stand_clicks;
        p.clicked_us = now_us();
        return;
    }
    // Refused: the message comes in, or, where the line said so already,
    // two clicks leave the Idea in the inventory; with another Idea
    // selected the refusal was for that one, and the clicks start again.
    const bool sorry = std::string(last_info_line()) == "Sorry, you can't place the Idea!";
    if (sorry && selected_idea() != p.idea) {
        p.last_info = last_info_line();
        p.stand_clicks = 0;
    } else if (sorry && (p.last_info != last_info_line() || p.stand_clicks >= 2)) {
        p.note("the stand of room " + std::to_string(g_current_room) + " is not its own");
        p.rooms_done.push_back(g_current_room);
        p.last_info = last_info_line();
        enter(Phase::kSearchingTheRooms);
        return;
    }
    if (in_phase_ms() > 25000) fail("the stand is not in view");
    Clump* found = empty_stand_in(g_current_apartment->room_scenes[g_current_room]);
    if (found == nullptr) {
        p.rooms_done.push_back(g_current_room);
        enter(Phase::kSearchingTheRooms);
        return;
    }
    RwV3d at = clump_middle(found);
    if (!face({at.x - here().x, at.z - here().z}, 3.0f)) return;
    int sx = 0, sy = 0;
    if (!find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) / 1000 == 5; }, &sx, &sy)) {
        Point stand{at.x, at.z}, from = here();
        float d = distance(from, stand);
        if (d < 2.4f) return;
        if (no_progress(stand) || shake_loose() || unstick()) return;
        walk_to({stand.x + (from.x - stand.x) / d * 2.2f, stand.z + (from.z - stand.z) / d * 2.2f}, 0.2f, false);
        return;
    }
    release_all();
    // The Idea brought offered: one caught on the way took the selection.
    if (!bringing_selected()) return;
    if (now_us() < p.clicked_us + 600 * kMs) return;
    mouse(sx, sy);
    action_button(true);
}

// ---- the way out ----

inline void to_the_way_out() {
    Pilot& p = *g_pilot;
    if (g_game_mode != kGameModeRooms) fail("left the apartment on the way");
    if (walk_to_room(p.entry_room)) {
        release_all();
        enter(Phase::kOpeningTheWayOut);
    }
}

inline void opening_the_way_out() {
    Pilot& p = *g_pilot;
    if (g_current_room != p.entry_room) {
        // Pushed into the next room on the way: back again.
        release_all();
        enter(Phase::kToTheWayOut);
        return;
    }
    if (weapon_put_away()) return;
    if (p.map_step == 0) {
        Point before = before_the_front_door();
        if (no_progress(before) || shake_loose() || unstick()) return;
        // Straight there; round the furniture once that has failed a
        // while in this room (a step aside may push it out of the room
        // and back: the while goes on).
        if (p.way_out_since_us == 0) p.way_out_since_us = now_us();
        bool straight = now_us() < p.way_out_since_us + 10000 * kMs;
        bool there = straight ? walk_to(before, 0.4f, false) : room_walk_to(before, 0.2f);
        if (there && face({0.0f, 1.0f}, 1.5f)) {
            release_all();
            p.map_step = 1;
            p.before_the_way_out_ms = in_phase_ms();
        }
        return;
    }
    // The leaf has 20 s from when the pilot stands before it: the way there,
    // round the furniture, may take most of the phase.
    if (dragged_open(p.before_the_way_out_ms + 20000, "no front door under the pointer")) enter(Phase::kLeaving);
}

inline void leaving() {
    Pilot& p = *g_pilot;
    if (g_game_mode == kGameModeCity) {
        // Out, facing the street: a few steps away from the door first.
        release_all();
        schedule("at 0 press UP\nat 900 release UP\n");
        p.way_out_since_us = 0;
        p.last_place = here();
        enter(p.detour_from);
        p.detour_from = Phase::kHunting;
        return;
    }
    walk_on_through({0.0f, 1.0f}, "the front door did not lead out");
}

}  // namespace played_pilot
