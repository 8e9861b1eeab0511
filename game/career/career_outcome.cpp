/*
 * Settles the current surgeon's register slot when an operation ends, then plays the matching
 * pictures and film. Both record functions decide up front whether anything is recorded. They
 * update the counters while the end picture is still pending, and only afterwards apply promotion,
 * the award or striking off. They work on the shared g_surgeons table, g_current_surgeon and
 * g_selected_patient. Each full-screen picture sets g_display_mode to -1 before it switches to 640
 * x 480. Both functions finish by saving the register.
 */
#include "game/career/career_outcome.h"

#include <cstdint>
#include <cstdio>

#include "game/career/career_records.h"
#include "game/career/end_screens.h"
#include "game/career/patients.h"
#include "game/career/register_screen.h"
#include "game/career/world_calls.h"
#include "game/screen/cursor.h"
#include "game/screen/films.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"

namespace {

// Offsets of the fee text from the 3D window's corner, drawn over the survived picture.
constexpr int kFeeX = 241;
constexpr int kFeeY = 186;
constexpr int kFilmLastFrame = 150;

// Indexed by the level just reached, 2 to 4; a promotion starts below guru, so entries 0 and 1 are
// never read.
const char* const kPromotionPictures[5] = {nullptr, nullptr, "assistan.pcx", "professo.pcx", "guru.pcx"};

// Keeps a damaged level inside 1 to 4 so the level tables are never indexed out of range.
int clamped_level(int level) { return level < kStudent ? kStudent : level > kGuru ? kGuru : level; }

// The operation's patient, or nullptr.
const PatientRecord* selected_patient() {
    // Any index outside 0 to g_patient_count - 1, including -1, yields nullptr.
    int n = g_selected_patient;
    return n >= 0 && n < g_patient_count ? &g_patients[n] : nullptr;
}

// "live.flc" or "dead.flc" at 320 x 240.
void play_outcome_film(const char* name) {
    set_video_mode(kVideoMode320x240);
    GfxClearPage();
    char path[40];
    std::snprintf(path, sizeof path, "%c:\\dalvek\\fli\\%s", g_data_drive, name);
    play_film(path, 0, 0, 1, 15, 0, kFilmLastFrame, 320, 240);
    fade_out(0);
}

// A full-screen picture of the career, faded in with the vorn palette and
// held until any input.
void show_career_picture(const char* name) {
    set_video_mode(kVideoMode640x480);
    show_pcx_from_archive(name, kArchiveIma, 0, 0, kPaletteVorn, 0, nullptr, nullptr);
    wait_any_input();
    fade_out(0);
}

// Adds in 64 bits and clamps to 0 .. INT32_MAX: 100 - 300 gives 0, and INT32_MAX - 10 + 1000 gives
// INT32_MAX.
int32_t money_plus(int32_t money, int64_t change) {
    int64_t sum = static_cast<int64_t>(money) + change;
    if (sum < 0) return 0;
    if (sum > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(sum);
}

}  // namespace

void award_step() {
    int slot = current_surgeon_slot();
    if (slot < 0) return;
    SurgeonRecord& surgeon = g_surgeons[slot];
    if (!surgeon.award_candidate) {
        surgeon.award_candidate = 1;
        g_display_mode = -1;
        show_career_picture("candidat.pcx");
    }
    // The streak grows on every call, so the prize shows only at exactly 4; later calls show
    // nothing.
    surgeon.award_streak = static_cast<int16_t>(surgeon.award_streak + 1);
    if (surgeon.award_streak == kAwardStreak) {
        g_display_mode = -1;
        show_career_picture("prize.pcx");
    }
}

void strike_off_surgeon(int slot) {
    g_display_mode = -1;
    show_career_picture("radiato.pcx");
    clear_surgeon_record(slot);
    g_current_surgeon = -1;
    g_register_selection = -1;
}

void check_all_patients_done() {
    int slot = current_surgeon_slot();
    if (slot < 0) return;
    const SurgeonRecord& surgeon = g_surgeons[slot];
    // Entries 1 to 64 hold the patients; one not yet operated ends the check.
    for (int entry = 1; entry < kPatientStatusEntries; ++entry)
        if (surgeon.status[entry] == kNotOperated) return;
    g_display_mode = -1;
    show_career_picture("finiti.pcx");
    // The surgeon leaves the register at the next save.
    clear_surgeon_record(slot);
}

void record_patient_survived() {
    int was_shown = hide_cursor_if_shown();
    delay_ms(100);
    int slot = current_surgeon_slot();
    const PatientRecord* patient = selected_patient();
    // The practice run, and an operation without a surgeon or a patient to
    // credit, record nothing.
    bool records = !g_simulator_run && slot >= 0 && patient != nullptr;
    int64_t fee = 0;
    if (records) {
        SurgeonRecord& surgeon = g_surgeons[slot];
        // The fee scales with the surgeon's level, so a 500 fee at level 3 credits and shows 1500;
        // unrecorded runs show 0.
        fee = static_cast<int64_t>(patient->fee) * surgeon.level;
        ++surgeon.operated;
        surgeon.status[patient->index + 1] = kPatientSurvived;
        surgeon.money = money_plus(surgeon.money, fee);
        ++surgeon.survived;
    }

    show_end_screen(kEndScreenSurvived);
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(fee));
    // The cursor is hidden again around the drawing, even though it was hidden on entry.
    int cursor = hide_cursor_if_shown();
    draw_text(text, kFontPlaza, g_panel_layout.view_window.x + kFeeX, g_panel_layout.view_window.y + kFeeY,
              kColourYellow, kStyleNone, kColourBlack, -1, -1, 1);
    show_cursor_again(cursor);
    wait_any_input();
    fade_out(0);
    if (!records) {
        show_cursor_again(was_shown);
        return;
    }

    play_outcome_film("live.flc");
    SurgeonRecord& surgeon = g_surgeons[slot];
    // Only patients of the surgeon's own level count toward promotion.
    if (patient->level == surgeon.level) {
        ++surgeon.level_survived;
        int level = clamped_level(surgeon.level);
        // At level 2 the sixth such survival raises the surgeon to 3, resets both level counters
        // and shows "professo.pcx"; at guru each survival from the fifteenth on is an award step.
        if (surgeon.level_survived >= kPromotionSurvivals[level]) {
            if (level == kGuru) {
                award_step();
            } else {
                surgeon.level_survived = 0;
                surgeon.level_died = 0;
                surgeon.level = static_cast<int16_t>(level + 1);
                show_career_picture(kPromotionPictures[level + 1]);
            }
        }
    }
    // The hall of fame is updated after the fee is credited, since it compares money.
    if (update_hall_of_fame()) save_hall_of_fame(g_hall_of_fame_count);
    // The all-patients check runs before saving, so a finished career is saved already cleared.
    check_all_patients_done();
    save_register();
    show_cursor_again(was_shown);
}

void record_patient_died() {
    int was_shown = hide_cursor_if_shown();
    int slot = current_surgeon_slot();
    const PatientRecord* patient = selected_patient();
    bool records = !g_simulator_run && slot >= 0 && patient != nullptr;
    if (records) {
        SurgeonRecord& surgeon = g_surgeons[slot];
        ++surgeon.operated;
        surgeon.status[patient->index + 1] = kPatientDied;
        // The plain fee, whatever the level; never below 0.
        surgeon.money = money_plus(surgeon.money, -static_cast<int64_t>(patient->fee));
        ++surgeon.died;
        ++surgeon.level_died;
    }

    world_set_display_mode(0);
    show_end_screen(kEndScreenDied);
    wait_any_input();
    fade_out(0);
    if (!records) {
        show_cursor_again(was_shown);
        return;
    }

    play_outcome_film("dead.flc");
    SurgeonRecord& surgeon = g_surgeons[slot];
    // Only a candidate's streak is reset by a death.
    if (surgeon.award_candidate) surgeon.award_streak = 0;
    int level = clamped_level(surgeon.level);
    // A death counts toward both limits: at level 1 the second death in all strikes off; at level
    // 3 it takes 11 in all or 7 at the level.
    if (surgeon.died >= kDeathsInAll[level] || surgeon.level_died >= kDeathsAtLevel[level]) {
        strike_off_surgeon(slot);
    } else {
        check_all_patients_done();
    }
    save_register();
    show_cursor_again(was_shown);
}
