/*
 * Shows the hall of fame on the monitor screen. The table is reloaded from its file first, then
 * its ten row lines are typed out beneath fixed headings. The screen waits for a click on its
 * single button.
 */
#include "game/career/hall_of_fame_screen.h"

#include <cstdio>

#include "game/career/career_records.h"
#include "game/career/monitor_screens.h"
#include "game/screen/palettes.h"

namespace {

constexpr int kRowTop = 130;
constexpr int kRowStep = 20;

}  // namespace

// A row at or past g_hall_of_fame_count gets only its number and a dash; the level and money texts
// stay empty.
HallOfFameRowTexts hall_of_fame_row_texts(int i) {
    HallOfFameRowTexts texts = {};
    if (i < g_hall_of_fame_count) {
        const HallOfFameEntry& row = g_hall_of_fame[i];
        std::snprintf(texts.number_and_name, sizeof texts.number_and_name, "%2d.   %.*s", i + 1, kSurgeonNameMax,
                      row.name);
        std::snprintf(texts.level, sizeof texts.level, "%s", level_name(row.level));
        std::snprintf(texts.money, sizeof texts.money, "%7d", row.money);
    } else {
        std::snprintf(texts.number_and_name, sizeof texts.number_and_name, "%2d.       -", i + 1);
    }
    return texts;
}

void run_hall_of_fame_screen() {
    // Reloads the table so the count matches the file, not a stale copy in memory.
    g_hall_of_fame_count = static_cast<int16_t>(load_hall_of_fame());
    ScreenButton back = {kFullWidthButton, 0, 320, 0, 639, "BACK TO LAB", -1};
    int cursor_was_shown = open_monitor_screen("HALL OF FAME");
    draw_screen_button(&back, 0);
    fade_in_monitor();
    type_screen_text("Computing the High Score Table for VS List", 150, 60, kColourLightGreen);
    type_screen_text("******************************************", 150, 80, kColourLightGreen);
    type_screen_text(" N.   Name", 80, 100, kColourLightGreen);
    type_screen_text("LEVEL", 330, 100, kColourLightGreen);
    type_screen_text("  MONEY", 450, 100, kColourLightGreen);
    for (int i = 0; i < kHallOfFameRows; ++i) {
        HallOfFameRowTexts texts = hall_of_fame_row_texts(i);
        // Rows are 20 pixels apart from y 130, so the tenth is typed at 310.
        int y = kRowTop + kRowStep * i;
        type_screen_text(texts.number_and_name, 80, y, kColourLightGreen);
        type_screen_text(texts.level, 330, y, kColourLightGreen);
        type_screen_text(texts.money, 450, y, kColourLightGreen);
    }
    draw_screen_button(&back, 1);
    show_monitor_cursor();

    LeftClicks clicks;
    clicks.start();
    int x = 0, y = 0;
    // Polls without pause; clicks outside the button are ignored.
    for (;;) {
        if (clicks.next(&x, &y) && button_clicked(back, x, y)) break;
    }
    close_monitor_screen(cursor_was_shown);
}
