/*
 * Asks yes/no questions and edits one line of text. A question saves the screen, shows a text box
 * and waits for the yes letter or 'N'. prompt_line draws a yellow box and runs line_editor inside
 * it. The editor keeps its text in fixed cells and redraws them on the off-screen prompt page,
 * made by make_prompt_buffer, after each handled key. While the editor runs, the game's keyboard
 * handler is swapped out for the BIOS keyboard.
 */
#include "game/screen/prompts.h"

#include <cstring>

#include "game/screen/cursor.h"
#include "game/screen/fonts.h"
#include "game/screen/input.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/palettes.h"
#include "game/screen/saved_screens.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/timer.h"

namespace {

// Marks an unused cell; it is not an editable character, so it can never be typed into the text,
// and show skips it.
constexpr char kEmptyCell = '#';

int ask(const char* question, int yes) {
    int was_shown = hide_cursor_if_shown();
    save_screen(kSlotQuestion);
    text_box(question, 1, 1, 0, 0, kFontTitle, kColourYellow, kColourPanelBlue, kColourLightGrey, kStyleShadow,
             kColourBlack, 1, kColourDarkGrey, kBoxStays);
    // Only the yes letter and 'N' end the wait, and the result is 1 only for the yes letter.
    const char answers[] = {static_cast<char>(yes), 'N', '\0'};
    int c = wait_key_char(answers);
    restore_screen(kSlotQuestion);
    show_cursor_again(was_shown);
    return c == yes ? 1 : 0;
}

// Lower-case letters are not accepted.
bool editable(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == ',';
}

// The editor's cells and how they are shown.
struct Editor {
    char cells[kEditorCells];
    int count = 0;
    int cursor = 0;
    int n, x, y, font, text_colour, background_colour;
    int u, t, d;  // cell width, text height, descent

    // Closes the gap at i; the last cell becomes empty.
    void remove_at(int i) {
        std::memmove(cells + i, cells + i + 1, static_cast<size_t>(kEditorCells - 1 - i));
        cells[kEditorCells - 1] = kEmptyCell;
    }
    // Opens a gap at i; whatever was in the last cell is dropped.
    void insert_at(int i, char c) {
        std::memmove(cells + i + 1, cells + i, static_cast<size_t>(kEditorCells - 1 - i));
        cells[i] = c;
    }

    void show() {
        GfxOpenVirtualPage(g_prompt_page.handle);
        GfxSetColor(g_standard_colours[background_colour]);
        GfxFillRect(0, 0, g_prompt_page.width - 1, g_prompt_page.height - 1);
        GfxSetColor(g_standard_colours[text_colour]);
        // The cursor is a two-row underline below the text, one cell of u pixels wide.
        GfxFillRect(cursor * u, t + d + 1, (cursor + 1) * u, t + d + 2);
        for (int i = 0; i < n; ++i) {
            if (cells[i] == kEmptyCell) continue;
            char one[2] = {cells[i], '\0'};
            // Each character is centred in its cell at u / 2 + i x u, so the text has a fixed
            // pitch set by the width of "W".
            draw_text(one, font, u / 2 + i * u, t + 1, text_colour, kStyleNone, kColourBlack, 0, -1, 1);
        }
        GfxCopyFromVirtualPage(0, 0, u * n, t + d + 2, x, y + t + d + 2);
        GfxCloseVirtualPage();
    }
};

}  // namespace

int ask_yes_no(const char* question) { return ask(question, 'Y'); }
int ask_si_no(const char* question) { return ask(question, 'S'); }

void make_prompt_buffer() { make_offscreen_page(&g_prompt_page, 640, 40, "input string buffer", "input string buffer"); }
void free_prompt_buffer() { free_offscreen_page(&g_prompt_page); }

void prompt_line(char* buffer, const char* prompt) {
    int was_shown = hide_cursor_if_shown();
    save_screen(kSlotPrompt);
    int16_t display_mode = g_display_mode;
    // Display mode -1 stops the panel updates, which draw only in mode 0, from drawing over the
    // prompt.
    g_display_mode = -1;
    GfxSetColor(g_standard_colours[kColourYellow]);
    GfxFillRect(10, 200, 630, 260);
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxDrawBox(10, 200, 630, 260);
    draw_text(prompt, kFontPanel, 320, 210, kColourBlack, kStyleNone, kColourBlack, 0, 1, 1);
    // Yellow text on black inside the yellow box, at most 74 characters.
    line_editor(buffer, kPromptLineMax, 23, 230, kFontPanel, kColourYellow, kColourBlack);
    restore_screen(kSlotPrompt);
    g_display_mode = display_mode;
    show_cursor_again(was_shown);
}

void line_editor(char* buffer, int max, int x, int y, int font, int text_colour, int background_colour) {
    int was_shown = hide_cursor_if_shown();
    // The editor reads the BIOS keyboard, with the lock keys as the player
    // had them.
    remove_keyboard_handler();

    Editor e;
    // n is max clamped to the range 0 to 80: 74 stays 74, 100 gives 80, and a negative max gives
    // 0.
    e.n = max < kEditorCells ? (max > 0 ? max : 0) : kEditorCells;
    e.x = x;
    e.y = y;
    e.font = font;
    e.text_colour = text_colour;
    e.background_colour = background_colour;
    clear_key_states();
    font_select(game_font_slot(font));
    e.u = font_text_width("W", 1);
    e.t = font_text_height("A", 1);
    e.d = font_get_descent();
    std::memset(e.cells, kEmptyCell, sizeof e.cells);
    // Without the prompt page, editing still works but nothing is shown.
    if (g_prompt_page.made) e.show();

    for (;;) {
        int c = read_key_char();
        // A value of 0 means no key has been pressed yet.
        if (c == 0) {
            platform_idle();
            continue;
        }
        if (c == kKeyEnter) break;
        bool changed = true;
        if (c == kKeyBackspace) {
            // Backspace removes the character before the cursor and moves onto its cell; at the
            // start of the line it does nothing.
            if (e.cursor >= 1) {
                --e.cursor;
                e.remove_at(e.cursor);
                --e.count;
            }
        } else if (c == kKeyCursorLeft) {
            e.cursor = e.cursor - 1 > 0 ? e.cursor - 1 : 0;
        } else if (c == kKeyCursorRight) {
            // The cursor moves right at most to the cell after the last character, and never past
            // cell n - 1: with count 3 and cursor 3 it stays at 3.
            int right = e.cursor + 1;
            if (right > e.count) right = e.count;
            if (right > e.n - 1) right = e.n - 1;
            e.cursor = right > 0 ? right : 0;
        } else if (c == kKeyDelete) {
            // Delete removes the character under the cursor, if there is one.
            if (e.cursor < e.count) {
                e.remove_at(e.cursor);
                --e.count;
            }
        } else if (e.count < e.n && editable(c)) {
            e.insert_at(e.cursor, static_cast<char>(c));
            e.count = e.count + 1 < e.n ? e.count + 1 : e.n;
            int next = e.cursor + 1;
            if (next > e.n - 1) next = e.n - 1;
            if (next > e.count) next = e.count;
            e.cursor = next;
        } else {
            changed = false;
        }
        // Any handled key redraws, even one that changed nothing.
        if (changed && g_prompt_page.made) e.show();
    }

    // Only the used cells are copied, so the buffer needs count + 1 bytes, which is at most n + 1.
    std::memcpy(buffer, e.cells, static_cast<size_t>(e.count));
    buffer[e.count] = '\0';
    // The lock keys are saved and cleared before the game's handler is attached again, and the key
    // states are cleared once more after it.
    save_and_clear_lock_keys();
    attach_keyboard_handler();
    clear_key_states();
    show_cursor_again(was_shown);
}
