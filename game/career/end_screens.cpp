/*
 * Shows the end-of-operation picture for a kind, where any kind other than 0 or 1 shows
 * "over.pcx". The picture is drawn at the 3D window's corner, or centred over a grey box in
 * display modes 1 and 2.
 */
#include "game/career/end_screens.h"

#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/play_state.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"

void show_end_screen(int kind) {
    const char* name = kind == kEndScreenEnded      ? "endgame0.pcx"
                       : kind == kEndScreenSurvived ? "endgame1.pcx"
                                                    : "over.pcx";
    int x = g_panel_layout.view_window.x;
    int y = g_panel_layout.view_window.y;
    if (g_display_mode == 1 || g_display_mode == 2) {
        int was_shown = hide_cursor_if_shown();
        // A grey frame a few pixels wide around the picture.
        GfxSetColor(g_standard_colours[kColourLightGrey]);
        GfxFillRect(117, 87, 523, 393);
        show_cursor_again(was_shown);
        // With a 640 x 480 screen this gives 120, 90, so the picture spans 120..519 by 90..389
        // inside the grey box.
        x = (g_screen_max_x + 1 - kEndPictureWidth) / 2;
        y = (g_screen_max_y + 1 - kEndPictureHeight) / 2;
    }
    show_pcx_from_archive(name, kArchiveIma, x, y, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
}
