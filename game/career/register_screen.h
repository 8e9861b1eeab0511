// The "VIRTUAL  SURGEON  REGISTER" screen of the laboratory: the player
// picks the surgeon who will operate, registers a new one in a free slot,
// deletes one (RESET) or reads one's statistics (INFO). It works on the
// register in memory; changes reach "albo.dat" at the next save.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/career/career_records.h"

constexpr int kRegisterRows = 9;
constexpr int kRegisterLastScroll = kRegisterSlots - kRegisterRows;  // 21

enum RegisterButton { kRegisterReset = 0, kRegisterInfo = 1, kRegisterOk = 2 };

// The slot highlighted on the screen, -1 none.
extern int16_t g_register_selection;

// Ends with OK: the selected slot becomes the current surgeon when it is in
// use, else there is none.
void run_register_screen();

// Draws the button only when its state changes.
void draw_register_button(int index, int on);
// The scroll arrows and the 9 rows of slots scroll .. scroll + 8.
void draw_register_list(int scroll, int clear_first);
void draw_register_row(int slot, int row, int selected);
// Asks "(Y/N)" in the message band: 1 when the surgeon was deleted.
int confirm_reset_surgeon(int slot);
// 1 when a surgeon in use has the first 20 characters of the name.
int surgeon_name_exists(const char* name);
// The name editor in the slot's row, until a new name is accepted.
void register_new_surgeon(int slot, int scroll);
// The INFO page over the list until OK.
void show_surgeon_info(int slot);

// The INFO page's progress line ("" when its number is not above 0), and
// whether the next death strikes the surgeon off.
void surgeon_progress_line(const SurgeonRecord& surgeon, char* text, size_t size);
int next_death_strikes_off(const SurgeonRecord& surgeon);
