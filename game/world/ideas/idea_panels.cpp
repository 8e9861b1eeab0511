/*
 * Draws the Ideas' head-up displays on the control panel, and only in display mode 0. The
 * proximity and inventory displays share the panel page. Each one clears the page to black, draws
 * its marks, copies a strip to its own place on the screen and closes the page. The inventory
 * display first redraws the proximity one and ends by rewriting the count of Ideas left. That
 * count and the progress bar are drawn straight onto the screen. Every screen write happens with
 * the pointer hidden, and the pointer is then restored to its earlier visibility.
 */
#include "game/world/ideas/idea_panels.h"

#include <cmath>
#include <cstdio>

#include "engine/core/rw_camera.h"
#include "game/screen/cursor.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/palettes.h"
#include "game/screen/text_drawing.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"

namespace {

// In both displays slot s starts at column 22 * s: its bars run 20 pixels from there and its
// inventory dot sits at 22 * s + 10.
constexpr int kSlotPitch = 22;  // pixels between two slots' columns
constexpr int kBarWidth = 20;
constexpr int kBarsBottom = 24;
constexpr int kProximityRight = 152, kProximityBottom = 27;
constexpr int kProximityX = 459, kProximityY = 266;  // lower-left on the screen
constexpr int kInventoryBottom = 12;
constexpr int kInventoryX = 459, kInventoryY = 277;
constexpr double kNearDoor = 10.0;  // closer than this earns the twelfth bar
constexpr int kBarSteps = 11;

void colour(int standard_colour) { GfxSetColor(g_standard_colours[standard_colour]); }

// Bars 0..3 are blue, 4..7 magenta and 8 and up red, so the colour climbs as the door comes
// nearer.
int bar_colour(int bar) { return bar <= 3 ? kColourBlue : bar <= 7 ? kColourMagenta : kColourRed; }

// The player's place in the city: the street position, or, inside an
// apartment (also under the Ideas or map screen), the door they came in by.
bool player_position(float* x, float* z) {
    int32_t mode = g_mode_under_overlay != -1 ? g_mode_under_overlay : g_game_mode;
    if (mode == kGameModeRooms) {
        *x = g_city_return_position[0];
        *z = g_city_return_position[2];
        return true;
    }
    // With no main camera the position is unknown, and the proximity display goes out blank.
    if (g_main_camera == nullptr) return false;
    RwV3d at;
    RwGetCameraPosition(g_main_camera, &at);
    *x = at.x;
    *z = at.z;
    return true;
}

// From the low corner of quarter [0][0] to the high corner of [1][1].
bool city_diagonal(double* diagonal) {
    if (g_city == nullptr) return false;
    const QuarterRecord* low = g_city->quarters[0][0];
    const QuarterRecord* high = g_city->quarters[kQuartersPerSide - 1][kQuartersPerSide - 1];
    if (low == nullptr || high == nullptr) return false;
    double dx = static_cast<double>(high->bounds[2]) - low->bounds[0];
    double dz = static_cast<double>(high->bounds[3]) - low->bounds[1];
    *diagonal = std::sqrt(dx * dx + dz * dz);
    return true;
}

// The door of the Idea's apartment in the city; none before the Idea has
// its apartment.
bool idea_door_position(const IdeaRecord& idea, float* x, float* z) {
    if (idea.apartment == nullptr) return false;
    *x = idea.apartment->door_x;
    *z = idea.apartment->door_z;
    return true;
}

void draw_bars(int slot, int bars) {
    for (int bar = 0; bar < bars; ++bar) {
        colour(bar_colour(bar));
        int y = kBarsBottom - 2 * bar;
        GfxFillRect(kSlotPitch * slot, y, kSlotPitch * slot + kBarWidth - 1, y);
    }
}

}  // namespace

// The distance is measured against half the diagonal and clamped there, and the remaining fraction
// of 11 steps is rounded up. With a diagonal of 400, a distance of 50 gives u = 0.25 and
// ceil(8.25) = 9 bars. A distance of 5 gives ceil(10.725) = 11, plus 1 for being under kNearDoor,
// so 12. A distance of 200 or more gives 0. A diagonal that is zero, negative or NaN gives 0.
int proximity_bar_count(double distance, double city_diagonal) {
    if (!(city_diagonal > 0.0)) return 0;
    double u = distance / (0.5 * city_diagonal);
    if (u > 1.0) u = 1.0;
    int bars = static_cast<int>(std::ceil((1.0 - u) * kBarSteps));
    if (distance < kNearDoor) ++bars;
    return bars;
}

// A score of 35 gives ceil(3.5) = 4 segments; scores below 0 or above 100 clamp to 0 and 10.
int progress_segments(double score) {
    int lit = static_cast<int>(std::ceil(score * 0.1));
    return lit < 0 ? 0 : lit > 10 ? 10 : lit;
}

void draw_proximity_panel() {
    if (g_display_mode != 0 || !g_panel_page.made) return;
    GfxOpenVirtualPage(g_panel_page.handle);
    colour(kColourBlack);
    GfxFillRect(0, 0, g_panel_page.width - 1, g_panel_page.height - 1);
    float px = 0.0f, pz = 0.0f;
    double diagonal = 0.0;
    // Bars are drawn only while the proximity countdown runs, the inventory holds something, and
    // both the player's place and the city's size are known; otherwise the strip goes out all
    // black.
    if (g_proximity_countdown > 0 && !inventory_empty() && player_position(&px, &pz) && city_diagonal(&diagonal)) {
        for (int slot = 0; slot < kInventorySlots; ++slot) {
            int idea = g_inventory[slot];
            float dx = 0.0f, dz = 0.0f;
            // Empty slots, and Ideas that have no apartment yet, get no bars and leave their
            // column black.
            if (idea < 0 || !idea_door_position(g_ideas[idea], &dx, &dz)) continue;
            double ex = static_cast<double>(dx) - px, ez = static_cast<double>(dz) - pz;
            draw_bars(slot, proximity_bar_count(std::sqrt(ex * ex + ez * ez), diagonal));
        }
    }
    int was_shown = hide_cursor_if_shown();
    GfxCopyFromVirtualPage(0, 0, kProximityRight, kProximityBottom, kProximityX, kProximityY);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
    g_proximity_panel_due = 0;
}

void draw_inventory_panel() {
    if (g_display_mode != 0 || !g_panel_page.made) return;
    // The proximity strip is drawn and copied first, because the page is cleared again below for
    // the inventory.
    draw_proximity_panel();
    GfxOpenVirtualPage(g_panel_page.handle);
    colour(kColourBlack);
    GfxFillRect(0, 0, g_panel_page.width - 1, g_panel_page.height - 1);
    if (!inventory_empty()) {
        for (int slot = 0; slot < kInventorySlots; ++slot) {
            int idea = g_inventory[slot];
            if (idea < 0) continue;
            colour(g_ideas[idea].solved ? kColourGreen : kColourRed);
            GfxFillCircle(10 + kSlotPitch * slot, 4, 2);
        }
        if (g_selected_slot >= 0 && g_selected_slot < kInventorySlots) {
            int s = g_selected_slot;
            const int mark[6] = {kSlotPitch * s + 10, 8, kSlotPitch * s + 7, 12, kSlotPitch * s + 13, 12};
            colour(kColourYellow);
            GfxFillPolygon(mark, 3);
        }
    }
    int was_shown = hide_cursor_if_shown();
    GfxCopyFromVirtualPage(0, 0, kProximityRight, kInventoryBottom, kInventoryX, kInventoryY);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
    draw_ideas_left();
}

void draw_ideas_left() {
    if (g_display_mode != 0) return;
    int was_shown = hide_cursor_if_shown();
    colour(kColourBlack);
    GfxFillRect(455, 203, 475, 219);
    char text[16];
    // Ideas left are the operation's total less those flagged as placed.
    std::snprintf(text, sizeof text, "%d", g_idea_count - placed_idea_count());
    draw_text(text, kFontBlock, 465, 211, kColourYellow, kStyleNone, kColourBlack, 0, 0, 1);
    show_cursor_again(was_shown);
}

void draw_progress_bar() {
    if (g_display_mode != 0) return;
    int lit = progress_segments(g_ideas_score);
    int was_shown = hide_cursor_if_shown();
    for (int i = 0; i < 10; ++i) {
        colour(i < lit ? kColourYellow : kColourBlack);
        GfxFillRect(598, 345 - 2 * i, 602, 345 - 2 * i);
    }
    show_cursor_again(was_shown);
}
