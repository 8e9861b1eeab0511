// The seven-slot inventory of caught Ideas with its selection, the two
// counters (scan charges and ammunition), the time bonus, and the panel
// displays of the Idea box and the two counters.
#pragma once

#include "game/shell/idea_records.h"

// The Idea in the selected slot, or -1.
int selected_idea();
int inventory_empty();
int inventory_has_room();
// The first slot holding -1, or -1 when all seven are filled.
int first_free_slot();
// The filled slot before or after the selection, cyclically; the
// selection itself when slot 0 is empty or no other slot is filled.
int previous_filled_slot();
int next_filled_slot();

// Into the first free slot, which becomes selected; nothing with the
// inventory full.
void catch_idea(int idea);
// Empties the slot and closes the gap; the selection becomes slot 0 (-1
// when the inventory is left empty). Slots outside 0..6 are ignored.
void remove_inventory_slot(int slot);
void swap_inventory_slots(int a, int b);

// Steps of refresh_inventory_panels: 1 the next Idea, 3 the previous one,
// any other value keeps the selection.
enum InventoryStep { kStepNext = 1, kStepKeep = 2, kStepPrevious = 3 };
// Moves the selection, then redraws the Idea box, the inventory panel, the
// progress bar and both counters.
void refresh_inventory_panels(int step);
// In display mode 0: the selected Idea's view in the Idea box, or "Empty
// location..."; then the inventory panel.
void draw_idea_box();

int has_scan_charge();
int scan_charges_below_max();
// One charge fewer when there is one; a non-zero start also starts the
// proximity display's countdown.
void use_scan_charge(int start);
void add_scan_charge();
int has_ammunition();
int ammunition_below_max();
void use_ammunition();
void add_ammunition();
// A picked-up bonus: more time left, never above the operation's maximum.
void add_time_bonus();

void draw_scan_charges();
void draw_ammunition();
