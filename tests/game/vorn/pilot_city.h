// The pilot's phases in the city: the hunt for Ideas (in sight, or where
// the map last showed them, or on patrol), the looks at the map, the
// puzzle solved from the screen, the proximity bars read to rule doors
// out, and the way to a marked door, dragged open and walked through.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "game/screen/tick.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/inventory.h"
#include "tests/game/vorn/pilot_inventory.h"
#include "tests/game/vorn/pilot_monsters.h"
#include "tests/game/vorn/pilot_moves.h"
#include "tests/game/vorn/pilot_senses.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// ---- the map ----

inline void start_the_map_look() {
    release_all();
    tap(kScanTab, 1);
    g_pilot->map_looks++;
    enter(Phase::kLookingAtTheMap);
}

// Tab, a look, Tab: true when the map is closed again. The map is read
// just before it closes, when its dots have blinked in (every half
// second).
inline bool map_look_done() {
    Pilot& p = *g_pilot;
    if (p.map_step == 0) {
        if (!screen_up(kGameModeMapScreen, "the map did not open")) return false;
        p.map_up_us = now_us();
        schedule("at 600 tap TAB\n");
        p.map_step = 1;
        return false;
    }
    if (p.map_step == 1 && now_us() >= p.map_up_us + 520 * kMs) {
        if (g_game_mode != kGameModeMapScreen) fail("the map closed before it was read");
        read_the_map();
        capture();
        p.map_step = 2;
        return false;
    }
    return p.map_step == 2 && g_game_mode != kGameModeMapScreen && in_phase_ms() > 800;
}

// A look at the map when an Idea has just popped in, after a look round
// before the first, or when the Idea it showed was not reached in time;
// one charge is kept for the bars while doors are many.
inline bool map_look_worth() {
    Pilot& p = *g_pilot;
    int keep = p.map.doors.size() > 1 || !p.map.taken ? 1 : 0;
    // An Idea the map showed, not reached within 45 s, has wandered on
    // (the same message popping in twice reads as one).
    bool stale = p.has_target && p.target_from_map_us != 0 && now_us() > p.target_from_map_us + 45000 * kMs;
    bool worth = (p.idea_popped && now_us() > p.popped_us + 1500 * kMs) || (!p.map.taken && p.turned > 2.0f * kPi) || stale;
    return worth && g_scan_charges > keep;
}

// ---- the marked doors and the bars ----

inline float city_diagonal() {
    const QuarterRecord* low = g_city->quarters[0][0];
    const QuarterRecord* high = g_city->quarters[1][1];
    return std::hypot(high->bounds[2] - low->bounds[0], high->bounds[3] - low->bounds[1]);
}

// Whether a door at distance e from the player can show that many bars.
inline bool bars_fit(int bars, float e) {
    float half = 0.5f * city_diagonal();
    const float slack = 3.0f;
    if (bars == 0) return e >= half - slack;
    if (bars >= 12) return e < 10.0f + slack;
    float low = half * (1.0f - bars / 11.0f), high = half * (1.0f - (bars - 1) / 11.0f);
    return e >= low - slack && e < high + slack;
}

inline Point door_point(const MarkedDoor& d) { return {d.apartment->door_x, d.apartment->door_z}; }

// The marked doors still possible for the Idea being brought home:
// indexes into the map's doors.
inline std::vector<size_t> candidates() {
    Pilot& p = *g_pilot;
    std::vector<size_t> left;
    for (size_t i = 0; i < p.map.doors.size(); ++i)
        if (std::find(p.ruled_out.begin(), p.ruled_out.end(), p.map.doors[i].apartment) == p.ruled_out.end())
            left.push_back(i);
    return left;
}

inline void head_for_the_nearest_candidate() {
    Pilot& p = *g_pilot;
    float best = 1e9f;
    const MarkedDoor* chosen = nullptr;
    std::vector<size_t> left = candidates();
    for (size_t c : left) {
        float d = distance(here(), door_point(p.map.doors[c]));
        if (d < best) {
            best = d;
            chosen = &p.map.doors[c];
        }
    }
    if (chosen == nullptr) fail("no door left for Idea " + std::to_string(p.idea));
    p.door_apartment = chosen->apartment;
    p.door = chosen->place;
    p.note("to the door of building side " + std::to_string(p.door.side) + " (" + std::to_string(left.size()) +
           " possible)");
    enter(Phase::kToTheDoor);
}

// The doors whose distance does not fit the selected Idea's bars are
// ruled out (unless none fits); then on to the nearest left.
inline void read_the_bars() {
    Pilot& p = *g_pilot;
    int bars = bars_of_slot(slot_of(p.idea));
    std::vector<size_t> all = candidates(), misfits;
    for (size_t c : all)
        if (!bars_fit(bars, distance(here(), door_point(p.map.doors[c])))) misfits.push_back(c);
    p.note(std::to_string(bars) + " bars: " + std::to_string(all.size() - misfits.size()) + " of " +
           std::to_string(all.size()) + " doors fit");
    if (misfits.size() < all.size())
        for (size_t c : misfits) p.ruled_out.push_back(p.map.doors[c].apartment);
    p.read_at = here();
    head_for_the_nearest_candidate();
}

// ---- the hunt ----

// The patrol's next way point: the middles of the quarters in turn.
inline Point patrol_point() {
    const QuarterRecord* q = g_city->quarters[(g_pilot->patrol / 2) % 2][((g_pilot->patrol + 1) / 2) % 2];
    Point centre{0.5f * (q->bounds[0] + q->bounds[2]), 0.5f * (q->bounds[1] + q->bounds[3])};
    // The lattice point nearest to it.
    Point best = centre;
    float d = 1e9f;
    for (Point n : g_pilot->streets.nodes)
        if (distance(n, centre) < d) {
            d = distance(n, centre);
            best = n;
        }
    return best;
}

// An Idea carried: solved first (F4, the puzzle), then brought home, by
// the bars while doors are many and a scan charge is left.
inline void solve_or_bring() {
    Pilot& p = *g_pilot;
    int unsolved = carried_unsolved();
    if (unsolved >= 0) {
        if (!slot_selected(unsolved)) return;
        release_all();
        capture();
        tap(kScanF4, 300);
        p.solver = puzzle_eye::Solver{};
        enter(Phase::kSolving);
        return;
    }
    if (!choose_the_idea_to_bring()) return;
    if (!p.map.taken) {
        start_the_map_look();
        return;
    }
    if (candidates().size() > 1 && g_scan_charges > 0) {
        release_all();
        enter(Phase::kReadingTheBars);
        return;
    }
    head_for_the_nearest_candidate();
}

inline void hunting() {
    Pilot& p = *g_pilot;
    if (selected_idea() >= 0 && p.has_target) p.has_target = false;
    if (watch_for_monsters()) return;
    if (selected_idea() >= 0 && (carried_unsolved() >= 0 || choose_the_idea_to_bring())) {
        solve_or_bring();
        return;
    }
    Point seen{};
    if (idea_in_sight(&seen)) {
        p.has_target = true;
        p.target = seen;
        p.target_from_map_us = 0;
        p.turned = 0.0f;
    } else {
        if (map_look_worth()) {
            p.idea_popped = false;
            start_the_map_look();
            return;
        }
        if (p.has_target && distance(here(), p.target) < 6.0f) p.has_target = false;
        // No plan of the streets yet: the Ideas are looked for round about.
        if (!p.has_target && !p.map.taken) {
            look_round();
            return;
        }
    }
    Point to = p.has_target ? p.target : patrol_point();
    if (!p.has_target && distance(here(), to) < 4.0f) ++p.patrol;
    if (no_progress(to) || shake_loose() || unstick()) return;
    walk_to(p.streets.next_step(here(), to), 0.5f, true);
}

// The map looked at: on toward the nearest Idea it showed.
inline void looking_at_the_map() {
    Pilot& p = *g_pilot;
    if (!map_look_done()) return;
    p.last_place = here();
    p.has_target = false;
    float best = 1e9f;
    for (Point a : p.map.ideas)
        if (distance(here(), a) < best) {
            best = distance(here(), a);
            p.target = a;
            p.has_target = true;
            p.target_from_map_us = now_us();
        }
    p.note("map: " + std::to_string(p.map.ideas.size()) + " Ideas, " + std::to_string(p.map.monsters.size()) +
           " monsters, " + std::to_string(p.map.doors.size()) +
           " doors");
    enter(Phase::kHunting);
}

// The puzzle screen up, solved a step a pass by the eye, then F3 back to
// the city.
inline void solving() {
    Pilot& p = *g_pilot;
    if (p.map_step == 0) {
        if (!screen_up(kGameModeIdeasScreen, "the puzzle did not open")) return;
        p.solver.start();
        p.map_step = 1;
        return;
    }
    if (p.map_step == 1) {
        if (p.solver.step()) {
            p.note("solved Idea " + std::to_string(selected_idea()) + " in " + std::to_string(p.solver.clicks) +
                   " clicks");
            schedule("at 800 capture\nat 1000 tap F3\n");
            p.map_step = 2;
        } else if (in_phase_ms() > 300000) {
            fail("the puzzle was not solved");
        }
        return;
    }
    if (g_game_mode == kGameModeCity) {
        p.last_place = here();
        enter(Phase::kHunting);
    }
}

// F8 (a scan charge), a still second for the bars, then the doors whose
// distance fits them.
inline void reading_the_bars() {
    Pilot& p = *g_pilot;
    if (p.map_step == 0) {
        if (g_proximity_countdown <= 0) tap(kScanF8, 1);
        p.map_step = 1;
        return;
    }
    if (in_phase_ms() < 2300) return;
    read_the_bars();
    capture();
}

// ---- the door ----

inline void to_the_door() {
    Pilot& p = *g_pilot;
    if (watch_for_monsters()) return;
    Point at = here();
    // While the bars still show and doors are many: a still second
    // every so often for another reading.
    if (candidates().size() > 1 && g_proximity_countdown > 1 && distance(at, p.read_at) > 15.0f) {
        if (p.reading_since_us == 0) {
            release_all();
            p.reading_since_us = now_us();
            return;
        }
        if (now_us() - p.reading_since_us < 1200 * kMs) return;
        p.reading_since_us = 0;
        read_the_bars();
        return;
    }
    if (no_progress(p.door.before_door) || shake_loose() || unstick()) return;
    if (before_the_door(p.streets, p.door.before_door, p.door.door_out)) {
        release_all();
        enter(Phase::kOpeningTheDoor);
    }
}

inline void opening_the_door() {
    if (watch_for_monsters()) return;
    if (weapon_put_away()) return;
    if (in_phase_ms() > 20000) fail("the door did not open");
    switch (drag_door_open()) {
    case DoorDrag::kGoing:
        break;
    case DoorDrag::kNothingGrabbed:
        // Nothing to drag: the door stands open already.
        if (in_phase_ms() > 1500) {
            action_button(false);
            enter(Phase::kEntering);
        }
        break;
    case DoorDrag::kOpen:
        enter(Phase::kEntering);
        break;
    }
}

// Through the doorway until the apartment is about: its rooms' search
// starts where it was entered.
inline void entering() {
    Pilot& p = *g_pilot;
    if (g_game_mode == kGameModeRooms && !g_in_laboratory && g_current_apartment != nullptr) {
        release_all();
        p.entry_room = g_current_room;
        p.rooms_done.clear();
        p.search_room = -1;
        capture();
        enter(Phase::kSearchingTheRooms);
        return;
    }
    walk_on_through({-p.door.door_out.x, -p.door.door_out.z}, "the doorway did not lead in");
}

}  // namespace played_pilot
