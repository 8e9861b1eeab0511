// The Ideas the pilot carries, as the inventory panel shows them: which
// slot holds the Idea, the one to solve or to bring home next, and the
// slot selected with F6 a tap at a time.
#pragma once

#include "game/shell/idea_records.h"
#include "game/world/ideas/inventory.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// The inventory slot holding the Idea (its bars are read there), or the
// selected one.
inline int slot_of(int idea) {
    for (int s = 0; s < kInventorySlots; ++s)
        if (g_inventory[s] == idea) return s;
    return g_selected_slot;
}

// F6 (the next slot) until the slot is selected, a tap at a time: one
// more before the last has shown would step past it, and a click on the
// stand then offers another Idea. True once it is selected and settled.
inline bool slot_selected(int slot) {
    Pilot& p = *g_pilot;
    if (now_us() < p.selecting_us + 300 * kMs) return false;
    if (g_selected_slot == slot) return true;
    tap(kScanF6, 1);
    p.selecting_us = now_us();
    return false;
}

inline int carried_unsolved() {
    for (int s = 0; s < kInventorySlots; ++s)
        if (g_inventory[s] >= 0 && !g_ideas[g_inventory[s]].solved) return s;
    return -1;
}

// The Idea to bring home next (solved, carried); false when none is
// carried.
inline bool choose_the_idea_to_bring() {
    Pilot& p = *g_pilot;
    for (int s = 0; s < kInventorySlots; ++s) {
        int idea = g_inventory[s];
        if (idea < 0 || !g_ideas[idea].solved) continue;
        if (p.idea != idea) {
            p.idea = idea;
            p.ruled_out.clear();
        }
        // Selected, so that the stand takes it and the bars are its own.
        return slot_selected(s);
    }
    return false;
}

// The Idea being brought home selected (F6, the next slot): one caught on
// the way takes the selection, and the stand takes only what is selected
// and the bars are the selected Idea's. True when it is.
inline bool bringing_selected() {
    Pilot& p = *g_pilot;
    return p.idea < 0 || slot_selected(slot_of(p.idea));
}

}  // namespace played_pilot
