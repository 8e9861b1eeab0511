/*
 * Decides when an operation is over and ends it only once. check_operation_end does nothing in the
 * laboratory or after an ending. Otherwise it ends the operation when every Idea has the placed
 * flag, or when the clock has run out. end_operation sets g_operation_ended before anything else,
 * records a survival only at 100 percent placed and a death otherwise, then leaves the cycle.
 */
#include "game/world/play/operation_end.h"

#include "game/career/career_outcome.h"
#include "game/screen/cursor.h"
#include "game/screen/panels_2d.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_layout.h"
#include "game/world/play/display_switch.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/display_modes.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"

int16_t g_operation_ended = 0;

int count_placed_ideas() {
    int placed = 0;
    // Also bounded by the table size, so an Idea count above it never reads past g_ideas.
    for (int i = 0; i < g_idea_count && i < kIdeaTableSize; ++i) placed += g_ideas[i].placed != 0;
    return placed;
}

int count_placed_by_rooms() {
    const CityRecord* city = g_city;
    if (city == nullptr) return 0;
    int placed = 0;
    for (int i = 0; i < city->apartment_count; ++i) {
        const ApartmentRecord* apartment = city->apartments[i];
        if (apartment == nullptr) continue;
        for (int r = 0; r < apartment->room_count && r < kApartmentRooms; ++r)
            placed += apartment->room_idea[r] >= 0 && apartment->exhibit_state[r] == apartment->room_idea[r];
    }
    return placed;
}

void check_operation_end() {
    if (g_in_laboratory || g_operation_ended) return;
    // With no Ideas, 0 equals 0 and the operation ends at once; end_operation then finds n of 0
    // and records a death.
    if (count_placed_ideas() == g_idea_count) {
        end_operation();
    } else if (g_operation_config.time_left <= 0) {
        // The time panel is refreshed before the ending so that it shows the expired clock.
        update_time_panel();
        end_operation();
    }
}

void end_operation() {
    if (g_operation_ended) return;
    g_operation_ended = 1;
    set_display_mode(0);
    int n = g_idea_count;
    // The division first: 100 only when every Idea is placed.
    int percent = n > 0 ? count_placed_ideas() / n * 100 : 0;
    count_placed_by_rooms();
    if (percent == 100) {
        record_patient_survived();
    } else {
        record_patient_died();
    }
    g_quit_program = 0;
    g_leave_cycle = 1;
    // The page is cleared with the cursor hidden, and the cursor comes back only if it was shown
    // before.
    int was_shown = hide_cursor_if_shown();
    GfxClearPage();
    show_cursor_again(was_shown);
}
