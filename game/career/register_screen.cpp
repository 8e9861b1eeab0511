/*
 * Runs the surgeon register of the laboratory monitor. All slots are listed ten at a time. A click
 * on a used slot selects it and lights RESET, INFO and OK. A click on a free slot asks for a new
 * name at once and registers it there. RESET deletes the selected surgeon after a Y/N question,
 * INFO shows that surgeon's statistics over a saved copy of the screen, and OK leaves. On leaving,
 * the selected slot becomes the current surgeon if it is in use.
 */
#include "game/career/register_screen.h"

#include <cstdio>
#include <cstring>

#include "game/career/career_outcome.h"
#include "game/career/monitor_screens.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/prompts.h"
#include "game/screen/saved_screens.h"
#include "game/screen/text_drawing.h"
#include "game/shell/archives.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"

// The selected slot, -1 for none; it seeds g_current_surgeon when the screen closes.
int16_t g_register_selection = -1;

namespace {

// Row r stands at y = 120 + 20r.
constexpr int kRowTop = 120;
constexpr int kRowStep = 20;
// Both arrows are 20 by 20 at x 510..529: up over y 120..139, down over y 269..288.
constexpr int kArrowX = 510;
constexpr int kUpArrowY = 120;
constexpr int kDownArrowY = 269;
constexpr int kArrowSize = 20;
// Messages are typed in the message band, 301..337 high.
constexpr int kMessageY = 317;
constexpr int kMessageX = 160;
constexpr int kQuestionX = 120;
// Names are drawn and edited from this x, in the same place on the row.
constexpr int kNameX = 130;
constexpr int kClickMs = 150;

// Each entry gives the picture's left edge, the label's centre and the click range. The state -1
// forces the first draw.
ScreenButton g_buttons[3] = {
    {kThirdWidthButton, 1, 106, 1, 212, "RESET", -1},
    {kThirdWidthButton, 214, 320, 214, 425, "INFO", -1},
    {kThirdWidthButton, 427, 532, 427, 638, "OK", -1},
};
// Index of the slot in row 0, kept between 0 and kRegisterLastScroll.
int g_scroll = 0;

int row_y(int row) { return kRowTop + kRowStep * row; }

// Bounds are checked first, so a selection of -1 counts as not in use.
bool slot_in_use(int slot) { return slot >= 0 && slot < kRegisterSlots && g_surgeons[slot].in_use; }

void type_message(const char* text, int x) {
    // The band is cleared first so that a longer earlier message does not stay visible past the
    // new one.
    clear_message_band();
    type_screen_text(text, x, kMessageY, kColourYellow);
}

// Clears the place where line_editor writes the name on this row, 130..500 by 115 + 20r to 134 +
// 20r.
void blank_name_field(int row) { clear_area(kNameX, 115 + kRowStep * row, 500, 134 + kRowStep * row); }

void draw_label_value(const char* label, const char* value, int y) {
    draw_screen_text(label, 100, y, kColourYellow);
    if (value != nullptr) draw_screen_text(value, 280, y, kColourLightGreen);
}

// Money passes "%7d", which right-aligns 1500 as "   1500"; other numbers use plain "%d".
void draw_label_number(const char* label, int value, int y, const char* format = "%d") {
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    draw_label_value(label, text, y);
}

bool in_box(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// The clamp keeps the tables used below indexed only with kStudent..kGuru.
int clamped_level(int level) { return level < kStudent ? kStudent : level > kGuru ? kGuru : level; }

}  // namespace

void draw_register_button(int index, int on) {
    // Indexes above OK are ignored.
    if (index < 0 || index > kRegisterOk) return;
    draw_screen_button(&g_buttons[index], on);
}

void draw_register_row(int slot, int row, int selected) {
    if (slot < 0 || slot >= kRegisterSlots) return;
    int y = row_y(row);
    clear_area(85, y - 2, 500, y + 18);
    // The selected row is red, every other row light green.
    int colour = selected ? kColourAlarmRed : kColourLightGreen;
    char text[32];
    std::snprintf(text, sizeof text, "%2d.", slot + 1);
    draw_screen_text(text, 100, y, colour);
    const SurgeonRecord& surgeon = g_surgeons[slot];
    int marker = kColourYellow;
    if (surgeon.in_use) {
        draw_screen_text(surgeon.name, kNameX, y, colour);
        draw_screen_text(level_name(surgeon.level), 320, y, colour);
        std::snprintf(text, sizeof text, "%7d", surgeon.money);
        draw_screen_text(text, 430, y, colour);
        // The marker is yellow for a free slot, light green for a selected used slot and panel
        // blue for other used slots.
        marker = selected ? kColourLightGreen : kColourPanelBlue;
    } else {
        draw_screen_text("Register a new VS", kNameX, y, colour);
    }
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[marker]);
    GfxFillRect(88, y + 1, 94, y + 7);
    GfxSetColor(g_standard_colours[kColourWhite]);
    GfxDrawBox(88, y + 1, 94, y + 7);
    show_cursor_again(was_shown);
}

void draw_register_list(int scroll, int clear_first) {
    // The scroll is clamped, so the rows drawn start from a valid first slot.
    if (scroll < 0) scroll = 0;
    if (scroll > kRegisterLastScroll) scroll = kRegisterLastScroll;
    if (clear_first) clear_area(85, row_y(0) - 2, 500, row_y(kRegisterRows - 1) + 18);
    show_pcx_from_archive(scroll == 0 ? "frecupof.pcx" : "frecupon.pcx", kArchiveIma, kArrowX, kUpArrowY,
                          kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    // The down arrow's "off" picture shows only at the last scroll.
    show_pcx_from_archive(scroll > kRegisterLastScroll - 1 ? "frecdwof.pcx" : "frecdwon.pcx", kArchiveIma, kArrowX,
                          kDownArrowY, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    // All ten rows are always drawn, since the slots are a fixed table; free slots show the
    // invitation to register.
    for (int row = 0; row < kRegisterRows; ++row)
        draw_register_row(scroll + row, row, scroll + row == g_register_selection ? 1 : 0);
}

int confirm_reset_surgeon(int slot) {
    type_message("Are you sure you want to delete this VS?(Y/N)", kQuestionX);
    // Only 'Y' deletes; any other answer leaves the record as it is.
    int c = wait_key_char("YN");
    int deleted = 0;
    if (c == 'Y') {
        clear_surgeon_record(slot);
        // The deleted slot is no longer selected, so the caller turns off RESET and INFO.
        g_register_selection = -1;
        type_message("VS has been deleted from list.", kMessageX);
        // The confirmation stays for two seconds before the band is cleared.
        delay_ms(2000);
        deleted = 1;
    }
    clear_message_band();
    return deleted;
}

int surgeon_name_exists(const char* name) {
    // Only used slots are compared, so the free slot being filled never matches itself. The
    // comparison is case-sensitive and covers at most kSurgeonNameMax characters.
    for (const SurgeonRecord& surgeon : g_surgeons)
        if (surgeon.in_use && std::strncmp(surgeon.name, name, kSurgeonNameMax) == 0) return 1;
    return 0;
}

void register_new_surgeon(int slot, int scroll) {
    if (slot < 0 || slot >= kRegisterSlots) return;
    // The slot's row on screen; the slot was clicked in the visible rows, so the row is 0..9.
    int row = slot - scroll;
    // All buttons are off while the name is typed, so no button can take a click.
    for (int i = 0; i <= kRegisterOk; ++i) draw_register_button(i, 0);
    clear_message_band();
    blank_name_field(row);
    type_screen_text("Please, insert name of new VS", kMessageX, kMessageY, kColourYellow);

    char name[kSurgeonNameMax + 1];
    for (;;) {
        blank_name_field(row);
        // The editor writes at most kSurgeonNameMax characters into name, which holds one more for
        // the terminator.
        line_editor(name, kSurgeonNameMax, kNameX, 115 + kRowStep * row, kFontPanel, kColourYellow, kColourBlack);
        if (name[0] == '\0') {
            type_message("Please, re-enter name again.", kMessageX);
            delay_ms(1000);
            continue;
        }
        if (surgeon_name_exists(name)) {
            type_message("This Virtual Surgeon already exists!", kMessageX);
            delay_ms(2000);
            type_message("Please, re-enter name again.", kMessageX);
            delay_ms(2000);
            continue;
        }
        break;
    }

    // The record is cleared before the name is set, so a new surgeon starts with none of the
    // slot's old figures.
    clear_surgeon_record(slot);
    // The precision keeps the copy within kSurgeonNameMax characters whatever the editor returned.
    std::snprintf(g_surgeons[slot].name, sizeof g_surgeons[slot].name, "%.*s", kSurgeonNameMax, name);
    g_surgeons[slot].in_use = 1;
    clear_message_band();
    // Redrawn with the rows cleared, so the new name replaces "Register a new VS".
    draw_register_list(scroll, 1);
    type_message("New Virtual Surgeon has been registered.", kMessageX);
    delay_ms(1000);
    clear_message_band();
    draw_register_button(kRegisterReset, 0);
    draw_register_button(kRegisterInfo, 1);
    draw_register_button(kRegisterOk, 1);
}

void surgeon_progress_line(const SurgeonRecord& surgeon, char* text, size_t size) {
    text[0] = '\0';
    // The value is clamped before it indexes the tables; the level names and the progress follow
    // the same bounds.
    int level = clamped_level(surgeon.level);
    if (level < kGuru) {
        // Below Guru: survivals needed at this level minus those made. With a target of 5 and 3
        // made this gives "2 patients left to change level".
        int left = kPromotionSurvivals[level] - surgeon.level_survived;
        // Nothing is written when the target is already met, and an empty line is not drawn.
        if (left > 0) std::snprintf(text, size, "%d patients left to change level", left);
    } else if (!surgeon.award_candidate) {
        int left = kPromotionSurvivals[kGuru] - surgeon.level_survived;
        if (left > 0) std::snprintf(text, size, "%d patients left to candidate to DI Zorezev Irere", left);
    } else {
        // The award comes with the streak's 4th survival.
        int left = kAwardStreak - surgeon.award_streak;
        if (left > 0) std::snprintf(text, size, "%d patients left to receive DI Zorezev Irere", left);
    }
}

// Returns 1 when fewer than 2 deaths are left before either the level's limit or the overall
// limit. With a level limit of 3 and 2 deaths this gives 3 - 2 = 1, so the warning shows.
int next_death_strikes_off(const SurgeonRecord& surgeon) {
    int level = clamped_level(surgeon.level);
    return kDeathsAtLevel[level] - surgeon.level_died < 2 || kDeathsInAll[level] - surgeon.died < 2 ? 1 : 0;
}

void show_surgeon_info(int slot) {
    if (!slot_in_use(slot)) return;
    const SurgeonRecord& surgeon = g_surgeons[slot];
    // The list is saved before the card covers it, and restored when OK is clicked.
    save_screen(kSlotPrompt);
    clear_card_area();
    // All buttons go off, then only OK is lit, so OK is the one way back.
    for (int i = 0; i <= kRegisterOk; ++i) draw_register_button(i, 0);

    draw_label_value("Name:", surgeon.name, 60);
    draw_label_value("Level:", level_name(surgeon.level), 78);
    draw_label_number("Money:", surgeon.money, 96, "%7d");
    draw_label_value("General statistics:", nullptr, 120);
    draw_label_number("Patients operated:", surgeon.operated, 140);
    draw_label_number("Patients survived:", surgeon.survived, 158);
    draw_label_number("Patients dead:", surgeon.died, 176);
    draw_label_value("Actual level statistics:", nullptr, 200);
    draw_label_number("Patients survived:", surgeon.level_survived, 220);
    draw_label_number("Patients dead:", surgeon.level_died, 238);
    char progress[80];
    surgeon_progress_line(surgeon, progress, sizeof progress);
    if (progress[0] != '\0') draw_screen_text(progress, 100, 270, kColourLightGreen);
    if (next_death_strikes_off(surgeon))
        draw_screen_text("Be careful, if you kill the next patient, you'll be kicked out", 70, 290, kColourAlarmRed);

    draw_register_button(kRegisterOk, 1);
    LeftClicks clicks;
    // The press on INFO that opened the card may still be down; start keeps it from counting as a
    // click.
    clicks.start();
    int x = 0, y = 0;
    for (;;) {
        if (clicks.next(&x, &y) && button_clicked(g_buttons[kRegisterOk], x, y)) break;
    }
    restore_screen(kSlotPrompt);
    // After the card all three buttons are lit, since a used slot is still selected.
    for (int i = 0; i <= kRegisterOk; ++i) draw_register_button(i, 1);
}

void run_register_screen() {
    // The screen opens with the current surgeon selected, or -1.
    g_register_selection = static_cast<int16_t>(current_surgeon_slot());
    // g_buttons outlives the screen, so the states are reset to -1 to make every button draw again
    // on each visit.
    for (ScreenButton& button : g_buttons) button.state = -1;
    int cursor_was_shown = open_monitor_screen("VIRTUAL  SURGEON  REGISTER");
    for (int i = 0; i <= kRegisterOk; ++i) draw_register_button(i, 0);
    fade_in_monitor();
    type_screen_text("Please, select Virtual Surgeon from List", 160, 60, kColourLightGreen);
    type_screen_text("****************************************", 160, 80, kColourLightGreen);
    type_screen_text(" N.  Name", 100, 100, kColourLightGreen);
    type_screen_text("LEVEL", 320, 100, kColourLightGreen);
    type_screen_text("MONEY", 440, 100, kColourLightGreen);
    g_scroll = 0;
    draw_register_list(g_scroll, 0);
    draw_register_button(kRegisterOk, 1);
    // INFO lights up only when a surgeon was already selected on entry; RESET waits for a click on
    // a row.
    if (g_register_selection >= 0) draw_register_button(kRegisterInfo, 1);
    show_monitor_cursor();

    LeftClicks clicks;
    clicks.start();
    int x = 0, y = 0;
    for (;;) {
        if (!clicks.next(&x, &y)) continue;
        if (button_clicked(g_buttons[kRegisterReset], x, y)) {
            // The list and the buttons change only when the deletion was confirmed.
            if (confirm_reset_surgeon(g_register_selection)) {
                draw_register_list(g_scroll, 1);
                // Nothing is selected now: nothing to delete or show.
                draw_register_button(kRegisterReset, 0);
                draw_register_button(kRegisterInfo, 0);
            }
            delay_ms(kClickMs);
        } else if (button_clicked(g_buttons[kRegisterInfo], x, y)) {
            show_surgeon_info(g_register_selection);
            delay_ms(kClickMs);
        } else if (button_clicked(g_buttons[kRegisterOk], x, y)) {
            // The pause comes before leaving, so the OK press is not taken by the laboratory that
            // follows.
            delay_ms(kClickMs);
            break;
        } else if (in_box(x, y, kArrowX, kUpArrowY, kArrowX + kArrowSize - 1, kUpArrowY + kArrowSize - 1)) {
            // Rows clear their own bands, so scrolling needs no full clear.
            if (g_scroll > 0) draw_register_list(--g_scroll, 0);
            delay_ms(kClickMs);
        } else if (in_box(x, y, kArrowX, kDownArrowY, kArrowX + kArrowSize - 1, kDownArrowY + kArrowSize - 1)) {
            if (g_scroll < kRegisterLastScroll) draw_register_list(++g_scroll, 0);
            delay_ms(kClickMs);
        } else {
            for (int row = 0; row < kRegisterRows; ++row) {
                // Row r takes clicks over 86..500 by 118 + 20r to 129 + 20r; clicks between bands
                // select nothing.
                if (!in_box(x, y, 86, 118 + kRowStep * row, 500, 129 + kRowStep * row)) continue;
                int slot = g_scroll + row;
                // A free slot is selected too; registration below fills it before OK can be
                // clicked.
                g_register_selection = static_cast<int16_t>(slot);
                draw_register_list(g_scroll, 0);
                if (slot_in_use(slot)) {
                    for (int i = 0; i <= kRegisterOk; ++i) draw_register_button(i, 1);
                    delay_ms(kClickMs);
                    // Start is called after the pause, so a button still held then is not read as
                    // a new click.
                    clicks.start();
                } else {
                    draw_register_button(kRegisterReset, 0);
                    draw_register_button(kRegisterInfo, 0);
                    draw_register_button(kRegisterOk, 1);
                    // Returns only once a name that is neither empty nor already in use has been
                    // registered in this slot.
                    register_new_surgeon(slot, g_scroll);
                    draw_register_button(kRegisterReset, 1);
                    draw_register_button(kRegisterInfo, 1);
                    // The editor had the keyboard and the mouse may have
                    // moved. The buttons are lit: a click from now on
                    // counts, one made during the wait too; one made while
                    // they were off does not.
                    clicks.start();
                    // The wait lasts 300 ms; a click on a lit button made meanwhile is handled by
                    // the next poll.
                    clicks.wait(2 * kClickMs);
                }
                break;
            }
        }
    }

    // The cursor gets back its visibility before the current surgeon is set.
    close_monitor_screen(cursor_was_shown);
    // The current surgeon becomes the selection only if that slot is in use, so after a RESET it
    // is -1.
    g_current_surgeon = static_cast<int16_t>(slot_in_use(g_register_selection) ? g_register_selection : -1);
}
