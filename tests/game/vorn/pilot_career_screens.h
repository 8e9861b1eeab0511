// The pilot's phases before and after the city: from the title to the
// register (a new surgeon types a name; a registered one is chosen), the
// patients list scrolled to the patient's row, the city awaited; and the
// outcome, its figures noted, the program left.
#pragma once

#include <algorithm>
#include <string>

#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/career/patients_screen.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/play/laboratory.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

inline constexpr const char* kSurgeon = "VERDI";

inline void at_the_title() {
    if (laboratory_settled()) enter(Phase::kToTheRegister);
}

inline void to_the_register() {
    Pilot& p = *g_pilot;
    if (!click_lab_object(kRegisterTag)) return;
    // The first row: an empty slot where a new surgeon types a name, or
    // the surgeon already in the register; then OK.
    if (p.patient == 0)
        schedule(click_at(7000, 200, 124) + "at 8500 tap V\nat 8650 tap E\nat 8800 tap R\nat 8950 tap D\n"
                 "at 9100 tap I\nat 9600 tap ENTER\n" + click_at(13000, 532, 445) + "at 15000 mouse 320 240\n");
    else
        schedule(click_at(7000, 200, 124) + click_at(8500, 532, 445) + "at 10000 mouse 320 240\n");
    enter(Phase::kRegistering);
}

inline void registering() {
    if (!in_the_laboratory()) return;
    if (current_surgeon_slot() < 0 || std::string(g_surgeons[current_surgeon_slot()].name) != kSurgeon)
        fail("no surgeon registered");
    enter(Phase::kToThePatients);
}

inline void to_the_patients() {
    Pilot& p = *g_pilot;
    if (!click_lab_object(kPatientsTag)) return;
    // The list scrolled down (its arrow) until the patient's row shows,
    // the row clicked, START.
    const int scroll = std::max(0, p.patient - (kPatientRows - 1));
    std::string clicks;
    int t = 7000;
    for (int i = 0; i < scroll; ++i, t += 300) clicks += click_at(t, 499, 298);
    clicks += click_at(t, 300, 124 + 20 * (p.patient - scroll)) + click_at(t + 1500, 532, 445);
    schedule(clicks);
    enter(Phase::kChoosing);
}

// The films, then the city: the operation's clock starts.
inline void choosing() {
    Pilot& p = *g_pilot;
    if (g_game_mode == kGameModeCity && g_city != nullptr && !g_in_laboratory) {
        if (g_selected_patient != p.patient) fail("patient " + std::to_string(g_selected_patient) + " chosen");
        capture();
        p.last_place = here();
        p.city_entered_us = now_us();
        p.note("patient " + std::to_string(g_selected_patient) + ", " + std::to_string(g_idea_count) + " Ideas, " +
               std::to_string(g_scan_charges) + " scan charges, " + std::to_string(g_operation_config.time_left) +
               " s");
        enter(Phase::kHunting);
    } else if (in_phase_ms() > 60000) {
        fail("no city");
    }
}

// Every Idea placed: the outcome's screens passed until the laboratory is
// back, the operation's figures noted, then Esc and yes to leave.
inline void outcome() {
    Pilot& p = *g_pilot;
    if (p.operation_ended_us == 0) p.operation_ended_us = now_us();
    if (!laboratory_back("at 1500 tap SPACE\n")) return;
    capture();
    p.note("operation: " + std::to_string((p.operation_ended_us - p.city_entered_us) / 1000000) +
           " s on the clock, struck " + std::to_string(p.strikes) + " times, " + std::to_string(p.shots) +
           " amulets thrown, " + std::to_string(p.obliterated) + " monsters obliterated of " +
           std::to_string(p.monsters_met) + " met, " + std::to_string(p.map_looks) + " map looks");
    schedule("at 500 tap ESC\nat 1500 tap Y\nat 15000 tap ENTER\nat 20000 tap ENTER\n");
    enter(Phase::kQuitting);
}

}  // namespace played_pilot
