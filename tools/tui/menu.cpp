/*
 * Draws and runs the fixed-size menu records. menu_geometry sizes and centres the box from the
 * title, the two program labels and the items. draw_menu paints the shadow, frame, title bar,
 * items and help row from that geometry. menu_loop redraws the whole screen after each key until
 * Enter. A field may fill its array without a terminator, so every read of it is bounded by the
 * field's capacity.
 */
#include "tools/tui/menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text_screen.h"
#include "tools/tui/keys.h"
#include "tools/tui/text_mode.h"

namespace {

int text_length(const char* text, int capacity) {
    return static_cast<int>(strnlen(text, static_cast<size_t>(capacity)));
}

// Copies a record text that may lack its terminator (a full field).
void copy_field(char* out, const char* field, int capacity) {
    // The output buffer needs capacity + 1 bytes; the 96- and 81-byte buffers used below cover the
    // 32- and 80-byte fields.
    int length = text_length(field, capacity);
    std::memcpy(out, field, static_cast<size_t>(length));
    out[length] = '\0';
}

void put_centered_in(int left, int width, int y, const char* field, int capacity, uint8_t attribute) {
    char text[96];
    copy_field(text, field, capacity);
    // Example: a 10-character title in a box 24 cells wide starting at column b is placed at b +
    // 7.
    put_text(left + (width - text_length(text, capacity)) / 2, y, text, attribute);
}

}  // namespace

void menu_set_title(MenuRecord* menu, const char* title) {
    std::snprintf(menu->title, sizeof menu->title, "%s", title);
}

void menu_set_item(MenuRecord* menu, int index, const char* item, const char* help) {
    if (index < 0 || index >= kMenuMaxItems) return;
    std::snprintf(menu->item[index], sizeof menu->item[index], "%s", item);
    std::snprintf(menu->help[index], sizeof menu->help[index], "%s", help);
}

void menu_clear(MenuRecord* menu) { std::memset(menu, 0, sizeof *menu); }

int menu_item_count(const MenuRecord& menu) {
    int n = 0;
    while (n < kMenuMaxItems && menu.item[n][0] != '\0') ++n;
    return n;
}

MenuGeometry menu_geometry(const MenuRecord& menu) {
    const TuiProgram& program = tui_program();
    MenuGeometry g;
    g.items = menu_item_count(menu);
    int labels = static_cast<int>(std::strlen(program.label_ok) + std::strlen(program.label_exit));
    // The labels set a minimum width: labels of 6 characters in total keep the box at least 16
    // wide, even when the title and items are shorter.
    g.inner_width = std::max(text_length(menu.title, sizeof menu.title), labels + 10);
    for (int i = 0; i < g.items; ++i)
        g.inner_width = std::max(g.inner_width, text_length(menu.item[i], sizeof menu.item[i]));
    // Example: an inner width of 20 and 5 items give left (74 - 20) / 2 + 1 = 28 and top (14 - 5)
    // / 2 = 4, so the frame's top row is 6.
    g.left = (74 - g.inner_width) / 2 + 1;
    g.top = (14 - g.items) / 2;
    return g;
}

void draw_menu(const MenuRecord& menu) {
    MenuGeometry g = menu_geometry(menu);
    int a = g.inner_width, b = g.left, d = g.top, n = g.items;

    // The shadow is drawn first, one row lower than the frame and a column wider, so two columns
    // of it show at the right and one row at the bottom. The title sits on row d + 3, the
    // separator on d + 4, and the items from d + 5.
    fill_cells(b, d + 3, a + 7, n + 4, kCharShadow, kAttrBackground);
    draw_titled_frame((74 - a) / 2, d + 2, a + 4, n, kAttrFrame);
    fill_cells(b, d + 3, a + 4, 1, kCharBlank, kAttrBar);
    put_centered_in(b, a + 4, d + 3, menu.title, sizeof menu.title, kAttrBar);

    for (int j = 0; j < n; ++j) {
        uint8_t attribute = kAttrItem;
        // Only the highlighted row gets a full-width bar; the other items are drawn on the frame's
        // blank interior.
        if (j == menu.selected) {
            fill_cells(b, d + 5 + j, a + 4, 1, kCharBlank, kAttrBar);
            attribute = kAttrBar;
        }
        put_centered_in(b, a + 4, d + 5 + j, menu.item[j], sizeof menu.item[j], attribute);
    }

    fill_cells(0, 24, kTextColumns, 1, kCharBlank, kAttrHeader);
    // Row 24 is cleared even when the highlight is out of range, which leaves it blank.
    if (menu.selected >= 0 && menu.selected < n) {
        char help[81];
        copy_field(help, menu.help[menu.selected], sizeof menu.help[menu.selected]);
        put_text(1, 24, help, kAttrHeader);
    }
}

int menu_loop(MenuRecord* menu) {
    int n = menu_item_count(*menu);
    if (n < 2) return 0;
    // A highlight left out of the list (a value the caller could not place)
    // starts on the first item.
    if (menu->selected < 0 || menu->selected >= n) menu->selected = 0;
    for (;;) {
        wait_retrace();
        draw_background();
        draw_menu(*menu);
        int key = read_key_or_abort();
        if (key == kKeyEnter) return menu->selected;
        if (key == kKeyUp && menu->selected > 0) --menu->selected;
        if (key == kKeyDown && menu->selected < n - 1) ++menu->selected;
    }
}

int run_menu_screen(MenuRecord* menu) {
    set_text_mode();
    hide_hardware_cursor();
    set_screen_colours();
    draw_background();
    draw_header(4);
    int chosen = menu_loop(menu);
    // Text mode is set again so the caller starts from a cleared screen.
    set_text_mode();
    return chosen;
}
