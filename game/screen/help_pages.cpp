/*
 * Shows the help pages over a saved copy of the screen. show_help saves the screen in the help
 * slot and hides the cursor. It then shows each page in turn and waits for an input after each
 * one. At the end it clears the page, restores the saved screen and puts the cursor back as it
 * was. show_help_page places each picture by display mode: modes 0 and 1 draw it on a light grey
 * box, and mode 2 draws it at the origin of a cleared page.
 */
#include "game/screen/help_pages.h"

#include <cstdio>

#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/saved_screens.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"

void show_help() {
    save_screen(kSlotHelp);
    int was_shown = hide_cursor_if_shown();
    for (int page = 1; page <= kHelpPageCount; ++page) {
        show_help_page(page);
        wait_any_input();
        // poll_key reads the key that ended the wait. Only Esc skips the remaining pages; any
        // other input moves on to the next page.
        if (poll_key() == kKeyEsc) break;
    }
    // The page is cleared before the saved screen comes back, so nothing of the last picture is
    // left where the saved screen does not cover it.
    GfxClearPage();
    restore_screen(kSlotHelp);
    show_cursor_again(was_shown);
}

void show_help_page(int n) {
    char name[16];
    // Page 3 gives "h3.pcx". snprintf cuts the name to fit the 16 bytes instead of writing past
    // them.
    std::snprintf(name, sizeof name, "h%d.pcx", n);
    GfxSetColor(g_standard_colours[kColourLightGrey]);
    // Box borders are 2 pixels wide while the page is drawn and go back to 1 at the end of this
    // function.
    GfxSetBoxBorderWidths(2, 2);
    int was_shown = hide_cursor_if_shown();
    switch (g_display_mode) {
        case 0:
            clear_view_area();
            GfxSetColor(g_standard_colours[kColourLightGrey]);
            // The box starts 2 pixels left of and 1 pixel above the picture drawn next, so grey
            // shows around it.
            GfxFillRect(57, 68, 382, 271);
            show_pcx_from_archive(name, kArchiveIma, 59, 69, kPaletteNone, 0, nullptr, nullptr);
            break;
        case 1:
            GfxClearPage();
            GfxSetColor(g_standard_colours[kColourLightGrey]);
            GfxFillRect(157, 138, 480, 341);
            show_pcx_from_archive(name, kArchiveIma, 159, 140, kPaletteNone, 0, nullptr, nullptr);
            break;
        case 2:
            GfxClearPage();
            show_pcx_from_archive(name, kArchiveIma, 0, 0, kPaletteNone, 0, nullptr, nullptr);
            break;
        // Any other display mode draws nothing, but the border widths and the cursor are still
        // restored.
        default: break;
    }
    GfxSetBoxBorderWidths(1, 1);
    show_cursor_again(was_shown);
}
