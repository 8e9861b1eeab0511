/*
 * Keeps the caught Ideas in g_inventory, each slot holding an Idea number or -1, with
 * g_selected_slot marking the one shown, and keeps the scan-charge and ammunition counters between
 * 0 and kCounterMax. catch_idea fills the first free slot and remove_inventory_slot closes the gap
 * it leaves, so those two keep the filled slots at the front. inventory_empty and
 * inventory_has_room rely on that, reading only slot 0 and the last slot. Most changes redraw what
 * they touched, either the Idea box through show_selected_idea or a counter's value, and drawing
 * happens only in display mode 0.
 */
#include "game/world/ideas/inventory.h"

#include <cstdio>

#include "game/screen/cursor.h"
#include "game/screen/message_line.h"
#include "game/screen/palettes.h"
#include "game/screen/text_drawing.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/operation_config.h"
#include "game/shell/sound.h"
#include "game/world/ideas/idea_panels.h"
#include "game/world/ideas/ideas_screen.h"
#include "kits/graphics/gfx_draw.h"

namespace {

constexpr int kLastSlot = kInventorySlots - 1;

// A counter's pixel rectangle, x0..x1 by y0..y1 inclusive, plus the point its text is centred on,
// the rectangle's middle: (559 + 591) / 2 = 575 and (289 + 313) / 2 = 301.
struct CounterPlace {
    int x0, x1, y0, y1;
    int centre_x, centre_y;
};
constexpr CounterPlace kScanChargesPlace = {559, 591, 289, 313, 575, 301};
constexpr CounterPlace kAmmunitionPlace = {475, 507, 289, 313, 491, 301};

bool slot_in_range(int slot) { return slot >= 0 && slot < kInventorySlots; }

// The black fill wipes the previous digits before the new value is drawn centred, since a shorter
// number would not cover a longer one.
void draw_counter_value(const CounterPlace& place, int value) {
    if (g_display_mode != 0) return;
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(place.x0, place.y0, place.x1, place.y1);
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    draw_text(text, kFontPanel, place.centre_x, place.centre_y, kColourYellow, kStyleNone, kColourBlack, 0, 0, 1);
    show_cursor_again(was_shown);
}

}  // namespace

// Also gives -1 when the selection itself is -1, as it is once the inventory has been emptied.
int selected_idea() { return slot_in_range(g_selected_slot) ? g_inventory[g_selected_slot] : -1; }

int inventory_empty() { return g_inventory[0] == -1 ? 1 : 0; }

int inventory_has_room() { return g_inventory[kLastSlot] == -1 ? 1 : 0; }

int first_free_slot() {
    for (int slot = 0; slot < kInventorySlots; ++slot)
        if (g_inventory[slot] == -1) return slot;
    return -1;
}

// Walks forward from the selection, wrapping around. With seven slots, selection 5 and slot 6
// empty, d = 2 reaches slot 0.
int next_filled_slot() {
    if (g_inventory[0] == -1) return g_selected_slot;
    for (int d = 1; d < kInventorySlots; ++d) {
        int slot = (g_selected_slot + d + kInventorySlots) % kInventorySlots;
        if (g_inventory[slot] != -1) return slot;
    }
    return g_selected_slot;
}

int previous_filled_slot() {
    if (g_inventory[0] == -1) return g_selected_slot;
    for (int d = 1; d < kInventorySlots; ++d) {
        // Adding 2 * kInventorySlots keeps the left operand of % non-negative even from a
        // selection of -1, where % would otherwise give a negative remainder.
        int slot = (g_selected_slot - d + 2 * kInventorySlots) % kInventorySlots;
        if (g_inventory[slot] != -1) return slot;
    }
    return g_selected_slot;
}

void catch_idea(int idea) {
    // A filled last slot means every slot is filled; otherwise first_free_slot below finds a slot.
    if (g_inventory[kLastSlot] != -1) return;
    int slot = first_free_slot();
    g_inventory[slot] = static_cast<int16_t>(idea);
    g_selected_slot = static_cast<int16_t>(slot);
    draw_idea_box();
    play_effect(kEffectPickUp);
    show_info_line("Ok, Idea is now inside Inventory!");
}

void remove_inventory_slot(int slot) {
    if (!slot_in_range(slot)) return;
    g_inventory[slot] = -1;
    // The emptied slot is swapped toward the end one place at a time: removing slot 1 from [3, 4,
    // 8, 5] gives [3, -1, 8, 5], then [3, 8, -1, 5], then [3, 8, 5, -1].
    for (int s = slot; s < kLastSlot; ++s) {
        int16_t kept = g_inventory[s];
        g_inventory[s] = g_inventory[s + 1];
        g_inventory[s + 1] = kept;
    }
    g_selected_slot = static_cast<int16_t>(inventory_empty() ? -1 : 0);
    draw_idea_box();
}

void swap_inventory_slots(int a, int b) {
    if (a == b || !slot_in_range(a) || !slot_in_range(b)) return;
    int16_t kept = g_inventory[a];
    g_inventory[a] = g_inventory[b];
    g_inventory[b] = kept;
}

// Only kStepNext and kStepPrevious move the selection; any other step just redraws.
void refresh_inventory_panels(int step) {
    if (step == kStepNext) g_selected_slot = static_cast<int16_t>(next_filled_slot());
    if (step == kStepPrevious) g_selected_slot = static_cast<int16_t>(previous_filled_slot());
    draw_idea_box();
    draw_inventory_panel();
    draw_progress_bar();
    draw_scan_charges();
    draw_ammunition();
}

void draw_idea_box() {
    if (g_display_mode != 0) return;
    const LayoutRect& box = g_panel_layout.idea_box;
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
    if (selected_idea() >= 0) {
        show_selected_idea();
    } else {
        draw_text("Empty location...", kFontPanel, box.x + box.width / 2, box.y + box.height / 2, kColourYellow,
                  kStyleShadow, kColourDarkGrey, 0, 0, 1);
    }
    show_cursor_again(was_shown);
    draw_inventory_panel();
}

int has_scan_charge() { return g_scan_charges > 0 ? 1 : 0; }
int scan_charges_below_max() { return g_scan_charges < kCounterMax ? 1 : 0; }

void use_scan_charge(int start) {
    if (g_scan_charges <= 0) return;
    --g_scan_charges;
    // Starting a scan restarts the proximity countdown from the operation's configured time.
    if (start != 0) g_proximity_countdown = g_operation_config.proximity_time;
    draw_scan_charges();
}

void add_scan_charge() {
    if (g_scan_charges >= kCounterMax) return;
    ++g_scan_charges;
    draw_scan_charges();
}

int has_ammunition() { return g_ammunition > 0 ? 1 : 0; }
int ammunition_below_max() { return g_ammunition < kCounterMax ? 1 : 0; }

void use_ammunition() {
    if (g_ammunition <= 0) return;
    --g_ammunition;
    draw_ammunition();
}

void add_ammunition() {
    if (g_ammunition >= kCounterMax) return;
    ++g_ammunition;
    draw_ammunition();
}

void add_time_bonus() {
    OperationConfig& config = g_operation_config;
    // The sum is formed in 64 bits so a large bonus cannot overflow before it is capped. For
    // example, time_left 90, bonus 30 and max_time 100 give 100.
    int64_t more = static_cast<int64_t>(config.time_left) + config.time_bonus;
    config.time_left = static_cast<int32_t>(more < config.max_time ? more : config.max_time);
}

void draw_scan_charges() { draw_counter_value(kScanChargesPlace, g_scan_charges); }
void draw_ammunition() { draw_counter_value(kAmmunitionPlace, g_ammunition); }
