// The 3D view's own keys: leaving, the map and Ideas screens, the
// inventory, the weapon, the scan, the display mode and size of the view,
// and levelling the view.
#include "engine/core/rw_camera.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/pictures.h"
#include "game/screen/prompts.h"
#include "game/screen/tick.h"
#include "game/shell/archives.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/areas.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/map_screen.h"
#include "game/world/play/motion.h"
#include "game/world/play/operation_end.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_pcx.h"

namespace {

// Only ASCII capitals are folded, so 'H' and 'h' reach the same case; every other code passes
// through unchanged.
int lower_case(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// Puts a key picture from the IMA archive at (x, y) and leaves the current palette as it is.
void show_key_picture(const char* name, int x, int y) {
    show_pcx_from_archive(name, kArchiveIma, x, y, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
}

// The question is asked with the game paused.
int ask_paused(const char* question) {
    // The mode is restored to the saved value whatever the answer, so a city or rooms mode comes
    // back after the question.
    int32_t mode = g_game_mode;
    g_game_mode = kGameModePaused;
    int yes = ask_yes_no(question);
    g_game_mode = mode;
    return yes;
}

// In the laboratory, a yes quits the program. In an operation, a yes ends the operation and sets
// g_leave_cycle, which stops run_cycle's loop after the current pass.
void leave_by_escape() {
    if (g_in_laboratory) {
        if (ask_paused("Exit to DOS?(Y/N)")) quit_from_laboratory();
        return;
    }
    if (ask_paused("Exit to lab?(Y/N)")) {
        hide_cursor();
        end_operation();
        g_leave_cycle = 1;
    }
}

// The Ideas screen is shown in display mode 0, so the old mode is remembered and put back
// afterwards, and the F4 and F3 pictures swap on and off around it. g_mode_under_overlay holds the
// game mode only while the screen runs. If the screen left the cycle, nothing is restored.
void open_ideas_screen_from_view() {
    int remembered = g_display_mode;
    set_display_mode(0);
    show_key_picture("f4on.pcx", 165, 350);
    show_key_picture("f3off.pcx", 20, 350);
    set_view_size(-1);
    set_cursor_clip(20, 420, 20, 320);
    g_mode_under_overlay = g_game_mode;
    run_ideas_screen();
    g_mode_under_overlay = -1;
    if (g_leave_cycle) return;
    if (g_main_camera != nullptr) apply_viewport(g_main_camera);
    show_key_picture("f4off.pcx", 165, 350);
    show_key_picture("f3on.pcx", 20, 350);
    set_view_size(-1);
    set_display_mode(remembered);
}

// The row and column of the quarter holding (x, z); 2 past the last.
void quarter_holding(const CityRecord* city, float x, float z, int* row, int* column) {
    *row = kQuartersPerSide;
    *column = kQuartersPerSide;
    // The scan runs from the last index down, so the smallest index whose upper bound passes the
    // value wins. With row bounds of 50 and 100 and z = 70, row 1 is set and then kept, because 50
    // > 70 fails. With z = 120 the row stays kQuartersPerSide. Rows are read from column 0 and
    // columns from row 0, and null quarters are skipped.
    for (int i = kQuartersPerSide - 1; i >= 0; --i)
        if (city->quarters[i][0] != nullptr && city->quarters[i][0]->bounds[3] > z) *row = i;
    for (int j = kQuartersPerSide - 1; j >= 0; --j)
        if (city->quarters[0][j] != nullptr && city->quarters[0][j]->bounds[2] > x) *column = j;
}

// The map may move g_last_camera_x and g_last_camera_z. In the city the camera follows that new
// place, and when the quarter holding it differs from the current one, that quarter is activated
// and city mode is set again for its camera set-up. Anywhere else the saved place is put back, so
// a move on the map is discarded.
void open_map_from_view() {
    float x = g_last_camera_x, z = g_last_camera_z;
    show_key_picture("f3off.pcx", 20, 350);
    show_key_picture("tabon.pcx", 310, 350);
    g_mode_under_overlay = g_game_mode;
    run_map_screen(&g_last_camera_x, &g_last_camera_z);
    g_mode_under_overlay = -1;
    if (g_leave_cycle) return;
    show_key_picture("f3on.pcx", 20, 350);
    show_key_picture("taboff.pcx", 310, 350);
    if (g_main_camera != nullptr) apply_viewport(g_main_camera);
    if (g_game_mode == kGameModeCity && g_city != nullptr && g_main_camera != nullptr) {
        RwSetCameraPosition(g_main_camera, g_last_camera_x, kEyeHeight, g_last_camera_z);
        int row = 0, column = 0;
        quarter_holding(g_city, g_last_camera_x, g_last_camera_z, &row, &column);
        if (row != g_city->current_row || column != g_city->current_column) {
            set_active_quarter(row, column);
            set_game_mode(kGameModeCity);
        }
    } else {
        g_last_camera_x = x;
        g_last_camera_z = z;
    }
}

}  // namespace

void handle_cycle_key(int key) {
    switch (lower_case(key)) {
        case kKeyEsc: leave_by_escape(); break;
        case kKeyTab:
            // The map opens only outside the laboratory and in the control-panel layout.
            if (!g_in_laboratory && g_display_mode == 0) open_map_from_view();
            break;
        case kKeyF4:
            if (!g_in_laboratory && selected_idea() >= 0) open_ideas_screen_from_view();
            break;
        case kKeyF5:
            if (g_display_mode == 0) refresh_inventory_panels(kStepPrevious);
            break;
        case kKeyF6:
            if (g_display_mode == 0) refresh_inventory_panels(kStepNext);
            break;
        case kKeyF7:
        case ' ':
            if (g_game_mode == kGameModeCity) {
                // Disarming always works, but arming needs ammunition, and the weapon only toggles
                // in the city.
                if (g_weapon_mode) g_weapon_mode = 0;
                else if (has_ammunition()) g_weapon_mode = 1;
            }
            break;
        case kKeyF8:
            // A scan spends one charge, and only in mode 0, outside the laboratory, with the
            // proximity countdown at zero and a non-empty inventory.
            if (g_display_mode == 0 && !g_in_laboratory && g_proximity_countdown == 0 && !inventory_empty())
                use_scan_charge(1);
            break;
        case 'h': {
            // The modes cycle 0, 1, 2, 0. In the laboratory mode 0 is skipped, so 2 goes to 1.
            int next = (g_display_mode + 1) % 3;
            if (g_in_laboratory && next == 0) next = 1;
            set_display_mode(next);
            break;
        }
        case 'w': {
            // The view size cycles through steps 0 to 4 and is stored per display mode, so
            // set_display_mode brings back each mode's own size.
            int step = (g_view_size_step + 1) % 5;
            set_view_size(step);
            if (g_display_mode >= 0 && g_display_mode <= 2) g_mode_view_steps[g_display_mode] = static_cast<int16_t>(step);
            break;
        }
        case 'r':
        case kKeyInsert:
            // Motion is stopped first, so the levelled view is not tilted or turned again by
            // leftover speed.
            stop_motion();
            if (g_main_camera != nullptr) level_view(g_main_camera);
            break;
        default: break;
    }
}
