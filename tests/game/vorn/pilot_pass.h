// The played operation's pilot a pass at a time: what has changed is
// noticed, the watches over the whole operation kept, then its phase's
// step taken. The pump runs a pass about every frame and hands the pass's
// events to the test mode's script.
#pragma once

#include <string>

#include "game/shell/play_state.h"
#include "tests/game/vorn/pilot_apartment.h"
#include "tests/game/vorn/pilot_career_screens.h"
#include "tests/game/vorn/pilot_city.h"
#include "tests/game/vorn/pilot_monsters.h"
#include "tests/game/vorn/pilot_senses.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

inline void pilot_pass() {
    Pilot& p = *g_pilot;
    learn_turns();
    notice_the_changes();
    if (in_phase_ms() > 90000 && p.phase != Phase::kChoosing && p.phase != Phase::kHunting && p.phase != Phase::kSolving)
        fail("no way on");
    if (p.phase > Phase::kChoosing && p.phase < Phase::kOutcome && (in_the_laboratory() || g_city == nullptr))
        fail("the operation ended with " + std::to_string(p.placed) + " Ideas placed");
    if (walked_in_on_the_way()) return;
    switch (p.phase) {
    case Phase::kTitle: at_the_title(); break;
    case Phase::kToTheRegister: to_the_register(); break;
    case Phase::kRegistering: registering(); break;
    case Phase::kToThePatients: to_the_patients(); break;
    case Phase::kChoosing: choosing(); break;
    case Phase::kHunting: hunting(); break;
    case Phase::kLookingAtTheMap: looking_at_the_map(); break;
    case Phase::kSolving: solving(); break;
    case Phase::kReadingTheBars: reading_the_bars(); break;
    case Phase::kToTheDoor: to_the_door(); break;
    case Phase::kOpeningTheDoor: opening_the_door(); break;
    case Phase::kEntering: entering(); break;
    case Phase::kSearchingTheRooms: searching_the_rooms(); break;
    case Phase::kPlacing: placing(); break;
    case Phase::kToTheWayOut: to_the_way_out(); break;
    case Phase::kOpeningTheWayOut: opening_the_way_out(); break;
    case Phase::kLeaving: leaving(); break;
    case Phase::kFighting: fighting(); break;
    case Phase::kOutcome: outcome(); break;
    case Phase::kQuitting:
    case Phase::kDone: break;
    }
}

inline void pilot_pump() {
    Pilot& p = *g_pilot;
    if (p.phase == Phase::kDone) return;
    if (!pass_due()) return;
    if (p.phase == Phase::kQuitting) {
        enter(Phase::kDone);
        return;
    }
    p.events.clear();
    pilot_pass();
    hand_in_events();
}

}  // namespace played_pilot
