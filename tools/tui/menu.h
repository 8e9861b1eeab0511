// A titled menu of up to 16 items with a help line each, drawn as a framed
// box in the middle of the screen.
#pragma once

#include <cstdint>

constexpr int kMenuMaxItems = 16;

struct MenuRecord {
    // The highlight: its initial value is the default, and it keeps the last
    // choice while the program runs.
    int32_t selected;
    char title[32];
    char item[kMenuMaxItems][32];  // the list ends at the first empty item
    char help[kMenuMaxItems][80];  // shown on row 24 for the highlighted item
};

// Fills a menu record: the title, the items and help lines (a null pointer
// ends the list) and the initial highlight. Texts too long are cut.
void menu_set_title(MenuRecord* menu, const char* title);
void menu_set_item(MenuRecord* menu, int index, const char* item, const char* help);
void menu_clear(MenuRecord* menu);

int menu_item_count(const MenuRecord& menu);

// Where draw_menu puts the box.
struct MenuGeometry {
    int inner_width;  // a: the widest of the title, the labels + 10 and the items
    int left;         // b: first column inside the frame
    int top;          // d: the frame's top row is d + 2
    int items;        // n
};
MenuGeometry menu_geometry(const MenuRecord& menu);

void draw_menu(const MenuRecord& menu);
// Runs the menu on the current screen until Enter; returns the index chosen.
// A menu of fewer than two items returns 0 at once, showing nothing.
int menu_loop(MenuRecord* menu);
// A fresh screen with the banner, the menu, then text mode again.
int run_menu_screen(MenuRecord* menu);
