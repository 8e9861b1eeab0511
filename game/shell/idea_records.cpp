/*
 * Defines the Idea table, inventory and counters, all starting empty; clear_inventory resets the
 * slots and selection.
 */
#include "game/shell/idea_records.h"

IdeaRecord g_ideas[kIdeaTableSize] = {};
int16_t g_idea_count = 0;
int16_t g_inventory[kInventorySlots] = {-1, -1, -1, -1, -1, -1, -1};
int16_t g_selected_slot = -1;
int16_t g_scan_charges = 0;
int16_t g_ammunition = 0;

void clear_inventory() {
    for (int16_t& slot : g_inventory) slot = -1;
    g_selected_slot = -1;
}
