/*
 * Shared helpers for the laboratory's monitor screens. A screen opens with open_monitor_screen,
 * which hides the cursor and returns whether it was shown, draws while the screen is black, comes
 * up with fade_in_monitor, polls a LeftClicks in its loop and ends with close_monitor_screen given
 * that returned value. Each drawing helper hides the cursor around its own drawing and puts it
 * back as it was. LeftClicks turns the sampled left button into one click per press.
 */
#include "game/career/monitor_screens.h"

#include "game/career/career_records.h"
#include "game/screen/common_keys.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/text_drawing.h"
#include "game/shell/archives.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/clock.h"
#include "platform/timer.h"

namespace {

const char* const kLevelNames[] = {"Student", "Assistant", "Professor", "Guru"};

constexpr int kTitleX = 320;
constexpr int kTitleY = 395;

}  // namespace

const char* level_name(int level) {
    // Clamped first so that the index level - kStudent stays within the four names; a level of 9
    // reads as "Guru".
    if (level < kStudent) level = kStudent;
    if (level > kGuru) level = kGuru;
    return kLevelNames[level - kStudent];
}

void draw_screen_button(ScreenButton* button, int on) {
    // Any non-zero on becomes 1 so that it can equal a stored state; on = 5 on a lit button draws
    // nothing.
    on = on ? 1 : 0;
    // A state of -1 matches neither 0 nor 1, so the first call after the states are reset always
    // draws.
    if (button->state == on) return;
    button->state = static_cast<int16_t>(on);
    const char* picture = button->kind == kFullWidthButton ? (on ? "mbut1on.pcx" : "mbut1off.pcx")
                                                           : (on ? "mbut3on.pcx" : "mbut3off.pcx");
    show_pcx_from_archive(picture, kArchiveIma, button->x, kButtonTop, kPaletteNone, kGfxKeepPalette, nullptr,
                          nullptr);
    int was_shown = hide_cursor_if_shown();
    draw_text(button->label, kFontTitle, button->label_x, kButtonLabelY, on ? kColourAlarmRed : kColourDarkGrey,
              kStyleNone, kColourBlack, 0, 0, 1);
    show_cursor_again(was_shown);
}

int button_clicked(const ScreenButton& button, int x, int y) {
    // A button that is off or was never drawn takes no clicks, wherever the point lies.
    return button.state == 1 && x >= button.x0 && x <= button.x1 && y >= kButtonTop && y <= kButtonBottom;
}

int open_monitor_screen(const char* title) {
    int was_shown = hide_cursor_if_shown();
    select_cursor(0);
    clip_cursor_to_screen();
    fade_out(0);
    show_pcx_from_archive("monitor.pcx", kArchiveIma, 0, 0, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    draw_text(title, kFontTitle, kTitleX, kTitleY, kColourAlarmRed, kStyleNone, kColourBlack, 0, 0, 1);
    return was_shown;
}

void fade_in_monitor() {
    fade_in(g_lab_palette);
    resolve_standard_colours();
}

void show_monitor_cursor() { show_cursor(); }

void close_monitor_screen(int cursor_was_shown) {
    fade_out(1);
    // Puts back the visibility that open_monitor_screen returned.
    if (cursor_was_shown) show_cursor();
    else hide_cursor();
}

void draw_screen_text(const char* text, int x, int y, int colour) {
    int was_shown = hide_cursor_if_shown();
    draw_text(text, kFontPanel, x, y, colour, kStyleNone, kColourBlack, -1, 1, 1);
    show_cursor_again(was_shown);
}

void type_screen_text(const char* text, int x, int y, int colour) { typewriter_text(text, kFontPanel, x, y, colour); }

void clear_area(int x0, int y0, int x1, int y1) {
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(x0, y0, x1, y1);
    show_cursor_again(was_shown);
}

// The message band lies over the lower rows of the card area, so clearing the card also clears
// most of the band.
void clear_card_area() { clear_area(41, 41, 598, 337); }
void clear_message_band() { clear_area(41, 301, 600, 337); }

void LeftClicks::start() {
    read_mouse();
    held = g_input.mouse_buttons & kMouseFirstButton;
}

int LeftClicks::next(int* x, int* y) {
    handle_common_key(poll_key());
    read_mouse();
    platform_idle();
    int32_t now = g_input.mouse_buttons & kMouseFirstButton;
    // Only the change from up to down counts: a button kept down gives one click, not one per
    // poll.
    int clicked = now && !held ? 1 : 0;
    held = now;
    *x = g_input.mouse_x;
    *y = g_input.mouse_y;
    // A click caught by wait replaces this poll's result and position, so it is reported once even
    // if the button has already been let go.
    if (kept) {
        kept = 0;
        clicked = 1;
        *x = kept_x;
        *y = kept_y;
    }
    return clicked;
}

void LeftClicks::wait(int milliseconds) {
    // A deadline in microseconds: wait(300) ends 300000 us after the call.
    const uint64_t end = clock_now_us() + static_cast<uint64_t>(milliseconds) * 1000;
    while (clock_now_us() < end) {
        platform_wake_by(end);
        platform_idle();
        read_mouse();
        int32_t now = g_input.mouse_buttons & kMouseFirstButton;
        // Only the first press is kept. Keys are not polled here, only the mouse.
        if (now && !held && !kept) {
            kept = 1;
            kept_x = g_input.mouse_x;
            kept_y = g_input.mouse_y;
        }
        // Updating held here stops a press caught during the wait from counting a second time at
        // the next poll.
        held = now;
    }
}
