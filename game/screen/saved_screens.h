// Video save slots: whole-screen copies with their palette that dialogs
// take before they draw and put back when they close. Fixed roles: slot 0
// the line prompt, 1 the yes/no question, 2 the help pages, 3 message boxes
// and the volume popup.
#pragma once

#include <cstdint>

constexpr int kVideoSlotCount = 4;
enum VideoSlotRole {
    kSlotPrompt = 0,
    kSlotQuestion = 1,
    kSlotHelp = 2,
    kSlotMessage = 3,
};

// Fatal error 14 for a slot outside 0 to 3, 9 when there is no memory.
// Saving a slot in use replaces its copy.
void save_screen(int slot);
// Puts the copy and its palette back and frees the slot; a free slot does
// nothing.
void restore_screen(int slot);
void release_screen(int slot);
int screen_slot_used(int slot);
// The four video slots and the three palette slots marked free.
void clear_screen_slots();
void release_all_screens();
