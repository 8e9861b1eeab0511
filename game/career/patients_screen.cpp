/*
 * Runs the patients list of the laboratory monitor. Without a current surgeon the screen only
 * shows a message and BACK TO LAB. Otherwise the patients are loaded and shown ten rows at a time.
 * A click on a row selects it and lights INFO, and lights START only for a patient not yet
 * operated. INFO opens a card over a saved copy of the screen, with its own loop. START, from the
 * list or from the card, reads the patient's operation file, plays the two films and enters the
 * city. g_buttons, g_scroll and g_selected_patient are shared by all these steps.
 */
#include "game/career/patients_screen.h"

#include <cstdio>

#include "engine/core/rw_texture.h"
#include "game/career/career_records.h"
#include "game/career/monitor_screens.h"
#include "game/career/patients.h"
#include "game/career/world_calls.h"
#include "game/screen/cursor.h"
#include "game/screen/films.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/saved_screens.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"
#include "kits/graphics/gfx_pcx.h"

namespace {

// Row r is drawn at y = 120 + 20r, so row 9 stands at 300.
constexpr int kRowTop = 120;
constexpr int kRowStep = 20;
// Both arrows are 20 by 20 at x 490..509: up over y 120..139, down over y 289..308.
constexpr int kArrowX = 490;
constexpr int kUpArrowY = 120;
constexpr int kDownArrowY = 289;
constexpr int kArrowSize = 20;
// Pause after a handled click, so that one press is not acted on twice.
constexpr int kClickMs = 150;
constexpr int kTextureDitheringAuto = 3;

// Each entry gives the picture's left edge, the label's centre and the click range. The state -1
// forces the first draw.
ScreenButton g_buttons[3] = {
    {kThirdWidthButton, 1, 106, 1, 212, "BACK TO LAB", -1},
    {kThirdWidthButton, 214, 320, 214, 425, "INFO", -1},
    {kThirdWidthButton, 427, 532, 427, 638, "START", -1},
};
// Index of the patient in row 0, kept between 0 and last_scroll().
int g_scroll = 0;

int row_y(int row) { return kRowTop + kRowStep * row; }

// With 14 patients the last scroll is 4, showing patients 4..13; with 10 or fewer the list never
// scrolls.
int last_scroll() { return g_patient_count > kPatientRows ? g_patient_count - kPatientRows : 0; }

// The current surgeon's status of a patient (0 not operated).
int patient_status(int patient) {
    // No current surgeon or an index outside the list reads as not operated.
    int surgeon = current_surgeon_slot();
    if (surgeon < 0 || patient < 0 || patient >= g_patient_count) return kNotOperated;
    // The status table is indexed by the patient's index + 1, and load_patients sets index to the
    // list position.
    return g_surgeons[surgeon].status[g_patients[patient].index + 1];
}

bool in_box(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

void draw_card_label(const char* label, const char* value, int y) {
    draw_screen_text(label, 100, y, kColourYellow);
    draw_screen_text(value, 200, y, kColourLightGreen);
}

// The film's path starts with the data drive letter; snprintf cuts it to size, which is 40 bytes
// at the callers.
void film_path(char* path, size_t size, const char* name) {
    std::snprintf(path, size, "%c:\\dalvek\\fli\\%s", g_data_drive, name);
}

}  // namespace

void draw_patient_button(int index, int on) {
    // Indexes above START are ignored.
    if (index < 0 || index > kPatientStart) return;
    draw_screen_button(&g_buttons[index], on);
}

void draw_patient_row(int patient, int row, int selected) {
    if (patient < 0 || patient >= g_patient_count) return;
    const PatientRecord& record = g_patients[patient];
    int status = patient_status(patient);
    int y = row_y(row);
    // The row's whole band, y - 2 to y + 18, is cleared first so that text in its old colour does
    // not show through.
    clear_area(140, y - 2, 485, y + 18);
    // A patient already operated stays dark grey, selected or not.
    int colour = status != kNotOperated ? kColourDarkGrey : selected ? kColourAlarmRed : kColourLightGreen;
    char number[8];
    // Numbered from 1 in two columns: index 4 gives " 5.".
    std::snprintf(number, sizeof number, "%2d.", record.index + 1);
    draw_screen_text(number, 160, y, colour);
    draw_screen_text(record.name, 193, y, colour);
    draw_screen_text(level_name(record.level), 368, y, colour);
    // The small status box is black for a death, green for a survival and paper colour otherwise,
    // with a white outline.
    int box = status == kPatientDied ? kColourBlack : status == kPatientSurvived ? kColourGreen : kColourPaper;
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[box]);
    GfxFillRect(148, y + 1, 154, y + 7);
    GfxSetColor(g_standard_colours[kColourWhite]);
    GfxDrawBox(148, y + 1, 154, y + 7);
    show_cursor_again(was_shown);
}

void draw_patient_list(int scroll, int clear_first) {
    // The clear covers all ten row bands, 138..489 by 118..318. Scrolling needs it because every
    // row changes.
    if (clear_first) clear_area(138, row_y(0) - 2, 489, row_y(kPatientRows - 1) + 18);
    // Each arrow takes its "on" picture only when there is somewhere to scroll in its direction.
    show_pcx_from_archive(scroll == 0 ? "frecupof.pcx" : "frecupon.pcx", kArchiveIma, kArrowX, kUpArrowY,
                          kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    show_pcx_from_archive(scroll < last_scroll() ? "frecdwon.pcx" : "frecdwof.pcx", kArchiveIma, kArrowX,
                          kDownArrowY, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    // Stops at the last patient, so with 3 patients only rows 0..2 are drawn.
    for (int row = 0; row < kPatientRows && scroll + row < g_patient_count; ++row)
        draw_patient_row(scroll + row, row, scroll + row == g_selected_patient ? 1 : 0);
}

void start_operation(int patient) {
    if (patient < 0 || patient >= g_patient_count) return;
    int was_shown = hide_cursor_if_shown();
    // The patient's index is the n of "diff%d.cfg"; a missing or out-of-range file ends in a fatal
    // error inside this call.
    load_operation_config(g_patients[patient].index);
    g_display_mode = -1;
    set_video_mode(kVideoMode320x240);
    GfxClearPage();
    char path[40];
    film_path(path, sizeof path, "lab.flc");
    // Both films play in the 320x240 mode set above; the page is cleared first so no trace of the
    // monitor screen remains.
    play_film(path, 0, 0, 1, 15, 0, 200, 320, 240);
    // Faded to black between the two films.
    fade_out(0);
    world_set_display_mode(0);
    film_path(path, sizeof path, "brainsca.flc");
    play_film(path, 60, 50, 1, 15, 0, 120, 320, 240);
    RwSetTextureDithering(kTextureDitheringAuto);
    clip_cursor_to_view();
    world_enter_virtual_city();
    // The cursor gets back the visibility it had when the operation started, after the call into
    // the city.
    show_cursor_again(was_shown);
}

int show_patient_card(int patient) {
    if (patient < 0 || patient >= g_patient_count) return 0;
    const PatientRecord& record = g_patients[patient];
    // The list is saved before the card covers it, so that INFO can bring it back as it was.
    save_screen(kSlotPrompt);
    clear_card_area();
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[kColourLightGrey]);
    GfxDrawBox(438, 60, 573, 225);
    show_cursor_again(was_shown);
    // The patient's picture comes from the patient archive and sits inside the grey frame drawn
    // above.
    show_pcx_from_archive(record.picture, kArchivePaz, 441, 63, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    draw_card_label("Name:", record.name, 100);
    draw_card_label("Level:", level_name(record.level), 150);
    draw_screen_text("Notes:", 100, 250, kColourYellow);
    for (int i = 0; i < kPatientNoteLines; ++i)
        draw_screen_text(record.notes[i], 200, 250 + 20 * i, kColourLightGreen);
    // START stays off for a patient who has already been operated, so it can take no click.
    int can_start = patient_status(patient) == kNotOperated ? 1 : 0;
    draw_patient_button(kPatientBack, 1);
    draw_patient_button(kPatientInfo, 1);
    draw_patient_button(kPatientStart, can_start);

    LeftClicks clicks;
    // The press on INFO that opened the card may still be down; start keeps it from counting as a
    // click.
    clicks.start();
    int x = 0, y = 0;
    for (;;) {
        if (!clicks.next(&x, &y)) continue;
        if (button_clicked(g_buttons[kPatientBack], x, y)) {
            // Clearing the selection tells run_patients_screen that the card was left with BACK TO
            // LAB, so it puts the cursor back itself.
            g_selected_patient = -1;
            release_screen(kSlotPrompt);
            fade_out(1);
            return 1;
        }
        if (button_clicked(g_buttons[kPatientInfo], x, y)) {
            // The restored list already shows the buttons as they were saved. These calls draw
            // only a button whose state differs.
            restore_screen(kSlotPrompt);
            draw_patient_button(kPatientBack, 1);
            draw_patient_button(kPatientInfo, 1);
            draw_patient_button(kPatientStart, can_start);
            return 0;
        }
        if (button_clicked(g_buttons[kPatientStart], x, y)) {
            // The selection stays set here, so the caller leaves the cursor alone; start_operation
            // restores the cursor itself.
            fade_out(0);
            release_screen(kSlotPrompt);
            start_operation(patient);
            return 1;
        }
    }
}

void run_patients_screen() {
    // g_buttons outlives the screen, so the states are reset to -1 to make the three buttons draw
    // again on each visit.
    g_selected_patient = -1;
    for (ScreenButton& button : g_buttons) button.state = -1;
    int cursor_was_shown = open_monitor_screen("PATIENTS LIST");
    // All three buttons start off; INFO and START light up only once a row has been selected.
    for (int i = 0; i <= kPatientStart; ++i) draw_patient_button(i, 0);
    fade_in_monitor();

    LeftClicks clicks;
    int x = 0, y = 0;
    if (current_surgeon_slot() < 0) {
        type_screen_text("Please, select a VS to operate first!!!", 160, 60, kColourLightGreen);
        draw_patient_button(kPatientBack, 1);
        show_monitor_cursor();
        clicks.start();
        for (;;) {
            // The only way out of this loop is BACK TO LAB.
            if (clicks.next(&x, &y) && button_clicked(g_buttons[kPatientBack], x, y)) break;
        }
        close_monitor_screen(cursor_was_shown);
        return;
    }

    // Patients are loaded only after a current surgeon has been found, since the list depends on
    // that surgeon's level.
    load_patients();
    type_screen_text(" Please, select next patient to operate ", 160, 60, kColourLightGreen);
    type_screen_text("****************************************", 160, 80, kColourLightGreen);
    type_screen_text(" N. Name                  Level", 160, 100, kColourLightGreen);
    g_scroll = 0;
    draw_patient_list(g_scroll, 0);
    // Only BACK TO LAB is lit until a row is selected.
    draw_patient_button(kPatientBack, 1);
    show_monitor_cursor();

    clicks.start();
    for (;;) {
        if (!clicks.next(&x, &y)) continue;
        if (button_clicked(g_buttons[kPatientBack], x, y)) {
            g_selected_patient = -1;
            close_monitor_screen(cursor_was_shown);
            return;
        }
        if (button_clicked(g_buttons[kPatientInfo], x, y)) {
            if (show_patient_card(g_selected_patient)) {
                // BACK TO LAB on the card has faded the screen out; START
                // has left the laboratory with the cursor as it found it.
                if (g_selected_patient < 0) {
                    if (cursor_was_shown) show_cursor();
                    else hide_cursor();
                }
                return;
            }
            // After the card is closed with INFO the button may still be down; start keeps that
            // press from reading as a new click.
            clicks.start();
            delay_ms(kClickMs);
        } else if (button_clicked(g_buttons[kPatientStart], x, y)) {
            // START is clickable only when lit, which takes a selected patient not yet operated,
            // so the selection is valid here.
            fade_out(0);
            start_operation(g_selected_patient);
            return;
        } else if (in_box(x, y, kArrowX, kUpArrowY, kArrowX + kArrowSize - 1, kUpArrowY + kArrowSize - 1)) {
            // The whole list moves by one row, so it is redrawn with the rows cleared.
            if (g_scroll > 0) draw_patient_list(--g_scroll, 1);
            delay_ms(kClickMs);
        } else if (in_box(x, y, kArrowX, kDownArrowY, kArrowX + kArrowSize - 1, kDownArrowY + kArrowSize - 1)) {
            if (g_scroll < last_scroll()) draw_patient_list(++g_scroll, 1);
            delay_ms(kClickMs);
        } else {
            for (int row = 0; row < kPatientRows; ++row) {
                // Row r takes clicks over y 118 + 20r to 129 + 20r; for row 2 that is 158..169.
                // Clicks between bands select nothing.
                if (!in_box(x, y, 140, 118 + kRowStep * row, 485, 129 + kRowStep * row)) continue;
                // Rows below the last patient are empty: nothing to select.
                int patient = g_scroll + row;
                if (patient >= g_patient_count) break;
                g_selected_patient = static_cast<int16_t>(patient);
                // Redrawn without a full clear, since each row clears its own band; the old
                // selection goes back to its normal colour.
                draw_patient_list(g_scroll, 0);
                draw_patient_button(kPatientBack, 1);
                draw_patient_button(kPatientInfo, 1);
                // START follows the status of the row just picked.
                draw_patient_button(kPatientStart, patient_status(patient) == kNotOperated ? 1 : 0);
                delay_ms(kClickMs);
                break;
            }
        }
    }
}
