/*
 * Runs the operation screen's message line. show_info_line always records the text, but draws only
 * in display mode 0 once the info page exists. It copies the line's current pixels to the top of
 * the off-screen page and draws the new text below them. It then copies a sliding window of that
 * page back to the screen a row at a time, so the old message moves up and the new one follows.
 * make_info_buffer must run before drawing, and free_info_buffer releases the page.
 */
#include "game/screen/message_line.h"

#include <cstring>

#include "game/screen/cursor.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/palettes.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"

namespace {

constexpr int kScrollStepMs = 3;

char g_last_info_line[kInfoLineMaxChars + 1] = "";

}  // namespace

const char* last_info_line() { return g_last_info_line; }

void make_info_buffer() {
    const LayoutRect& line = g_panel_layout.info_line;
    make_offscreen_page(&g_info_page, line.width, line.height + 40, "info buffer", "info handle");
    // The page is cleared to black only when it opens. A page the kit cannot open is left as
    // allocated.
    if (GfxOpenVirtualPage(g_info_page.handle) == 0) {
        GfxSetColor(g_standard_colours[kColourBlack]);
        GfxFillRect(0, 0, g_info_page.width - 1, g_info_page.height - 1);
        GfxCloseVirtualPage();
    }
}

void free_info_buffer() { free_offscreen_page(&g_info_page); }

void show_info_line(const char* text) {
    // Longer texts are cut to 49 characters, and the terminator is written because strncpy adds
    // none when it cuts.
    std::strncpy(g_last_info_line, text, kInfoLineMaxChars);
    g_last_info_line[kInfoLineMaxChars] = '\0';
    // The text is recorded before this check, so last_info_line holds it even when nothing is
    // drawn.
    if (g_display_mode != 0 || !g_info_page.made) return;
    const LayoutRect& line = g_panel_layout.info_line;
    int w = line.width, h = line.height;
    int was_shown = hide_cursor_if_shown();
    char shown[kInfoLineMaxChars + 1];
    std::strncpy(shown, text, kInfoLineMaxChars);
    shown[kInfoLineMaxChars] = '\0';

    GfxOpenVirtualPage(g_info_page.handle);
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(0, 0, g_info_page.width - 1, g_info_page.height - 1);
    GfxCopyToVirtualPage(line.x, line.y, line.x + w - 1, line.y + h - 1, 0, h - 1);
    // Centred horizontally, at about 1.17 line heights. With h = 12 that is y = 14, in the part of
    // the page below the copied old line.
    draw_text(shown, kFontPanel, w / 2, static_cast<int>(h * 1.1667), kColourYellow, kStyleNone, kColourWhite, 0, 0,
              1);
    // Each step copies the h rows starting at row i, then waits 3 ms. With h = 12 there are six
    // steps, from row 0 to row 5.
    for (int i = 0; i < h / 3 + 2; ++i) {
        GfxCopyFromVirtualPage(0, i, w - 1, i + h - 1, line.x, line.y + h - 1);
        delay_ms(kScrollStepMs);
    }
    GfxCloseVirtualPage();
    show_cursor_again(was_shown);
}
