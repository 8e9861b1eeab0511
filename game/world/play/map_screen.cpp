// The map's visit: its loop over the periodic refresh, the blinking, the
// keys, the zoom and the cheat's move.
#include "game/world/play/map_screen.h"

#include "game/screen/common_keys.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/due_work.h"
#include "game/world/view/display_modes.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/timer.h"

namespace {

constexpr int kPointerShape = 9;
// The pause after each accepted input, before it is acted on.
constexpr int kAfterInputMs = 150;

// Folds capitals so that 'B' and 'b' both count as map keys.
int lower_case(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// The keys that end the wait for input.
bool is_map_key(int key) {
    switch (key) {
        case 'b': case 'p': case 'm': case 'f':
        case kKeyF9: case kKeyF10: case kKeyTab: case kKeyF1: case kKeyF5:
        case kKeyF6: case kKeyF12: case kKeyF8: case kKeyF3:
            return true;
        default: return false;
    }
}

// Runs the due-work hook, if one is set, on every turn of both loops.
void refresh() {
    if (g_due_work_hook != nullptr) g_due_work_hook();
}

// What moves or zooms: the first button or Ctrl, the second or Alt.
struct MapInput {
    bool move;
    bool zoom;
};

MapInput read_map_input() {
    int32_t buttons = g_input.mouse_buttons;
    return {(buttons & kMouseFirstButton) != 0 || g_input.ctrl != 0,
            (buttons & kMouseSecondButton) != 0 || g_input.alt != 0};
}

void clip_cursor_to_map() {
    const LayoutRect& w = g_panel_layout.view_window;
    int rect[4];
    map_drawn_rect(rect);
    set_cursor_clip(w.x + rect[0], w.x + rect[2], w.y + rect[1], w.y + rect[3]);
}

// Recopies the clean page, which erases the last dots and marker, then draws the dots. The marker
// is drawn on every other blink, so it flashes.
void blink() {
    g_blink_due = 0;
    show_map_page();
    int was_shown = hide_cursor_if_shown();
    draw_agent_dots();
    draw_monster_dots();
    show_cursor_again(was_shown);
    g_map_visit.blink = static_cast<int16_t>(!g_map_visit.blink);
    if (g_map_visit.blink) draw_player_marker();
}

// The cheat's move: onto open ground under the pointer, in the streets.
void move_player_to_pointer() {
    // Works only in cheat mode and when the map was opened from the city. The new position goes
    // into g_map_visit alone and reaches the caller when the map closes.
    if (!g_cheat_mode || !g_map_visit.from_city) return;
    int sx = g_input.mouse_x, sy = g_input.mouse_y;
    if (!map_ground_under(sx, sy)) return;
    const LayoutRect& w = g_panel_layout.view_window;
    map_to_world(current_map_scale(), sx - w.x, sy - w.y, &g_map_visit.player_x, &g_map_visit.player_z);
}

// When zoomed, any zoom press returns to the city view. Otherwise the quarter under the pointer on
// the city map is shown, and a press off every quarter does nothing.
void toggle_zoom() {
    MapVisit& v = g_map_visit;
    if (v.zoomed) {
        v.zoomed = 0;
        return;
    }
    const LayoutRect& w = g_panel_layout.view_window;
    int row = 0, column = 0;
    if (!quarter_at_map_point(g_city, g_map_scales, g_input.mouse_x - w.x, g_input.mouse_y - w.y, &row, &column))
        return;
    v.zoomed = 1;
    v.row = static_cast<int16_t>(row);
    v.column = static_cast<int16_t>(column);
}

// Waits for a key of the map, a newly pressed button or a newly set Ctrl
// or Alt; blinks meanwhile. Returns the key, and in *pressed what went
// down; *held follows the buttons and modifiers.
int wait_for_map_input(MapInput* held, MapInput* pressed) {
    for (;;) {
        refresh();
        if (g_blink_due) blink();
        int key = lower_case(poll_key());
        read_input_state();
        MapInput now = read_map_input();
        *pressed = {now.move && !held->move, now.zoom && !held->zoom};
        *held = now;
        // Only a change from up to down counts, so a held button acts once. Leaving the cycle also
        // ends the wait.
        if (g_leave_cycle || pressed->move || pressed->zoom || is_map_key(key)) return key;
        platform_idle();
    }
}

}  // namespace

void run_map_screen(float* x, float* z) {
    // Refused in the laboratory, outside the city and the rooms, or without a scan charge;
    // otherwise use_scan_charge(0) is called as the map opens.
    if (g_in_laboratory || (g_game_mode != kGameModeCity && g_game_mode != kGameModeRooms) || !has_scan_charge())
        return;
    use_scan_charge(0);
    int32_t saved_game_mode = g_game_mode;
    g_game_mode = kGameModeMapScreen;
    int saved_display_mode = g_display_mode;
    if (g_display_mode != 0) set_display_mode(0);
    int saved_shape = get_cursor_shape();

    MapVisit& v = g_map_visit;
    v = MapVisit{};
    v.from_city = saved_game_mode == kGameModeCity;
    v.heading = get_player_heading(v.from_city, &v.player_x, &v.player_z);
    select_cursor(kPointerShape);
    show_cursor();
    clip_cursor_to_view();
    compute_map_scales(g_city, &g_map_scales);
    int row = 0, column = 0;
    if (quarter_holding_point(g_city, v.player_x, v.player_z, &row, &column)) {
        v.row = static_cast<int16_t>(row);
        v.column = static_cast<int16_t>(column);
    }

    read_input_state();
    // A button or modifier held as the map opens acts once let go and
    // pressed again.
    MapInput held = read_map_input();
    int key = 0;
    while (key != kKeyTab && key != kKeyF3 && !g_leave_cycle) {
        refresh();
        if (g_leave_cycle) break;
        // The page is redrawn on every turn because a zoom may have changed what it shows.
        draw_map_page();
        show_map_page();
        clip_cursor_to_map();

        MapInput pressed = {};
        key = wait_for_map_input(&held, &pressed);
        if (g_leave_cycle) break;
        delay_ms(kAfterInputMs);
        // The common keys act first; Tab and F3 end the loop at its test.
        handle_common_key(key);
        if (g_leave_cycle) break;
        if (key == kKeyF5) {
            refresh_inventory_panels(kStepPrevious);
        } else if (key == kKeyF6) {
            refresh_inventory_panels(kStepNext);
        } else if (key == kKeyF8) {
            // F8 calls use_scan_charge(1) only in display mode 0 outside the laboratory, with the
            // proximity countdown at zero and something in the inventory.
            if (g_display_mode == 0 && !g_in_laboratory && g_proximity_countdown == 0 && !inventory_empty())
                use_scan_charge(1);
        }
        if (pressed.move) {
            move_player_to_pointer();
        } else if (pressed.zoom) {
            toggle_zoom();
        }
    }

    select_cursor(saved_shape);
    clip_cursor_to_view();
    // When the cycle is being left, the view, position and display mode stay as they are; the
    // cursor shape, clip and game mode are restored in either case.
    if (!g_leave_cycle) {
        int was_shown = hide_cursor_if_shown();
        clear_view_area();
        show_cursor_again(was_shown);
        *x = v.player_x;
        *z = v.player_z;
        set_display_mode(saved_display_mode);
        show_cursor();
    }
    g_game_mode = saved_game_mode;
}
