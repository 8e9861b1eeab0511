/*
 * Tracks the screen extents after every mode change, switches modes while keeping the mouse
 * cursor's shape, returns to text mode, and clears the 3D view area.
 */
#include "game/screen/video_modes.h"

#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/text_screen.h"

int32_t g_screen_max_x = 0;
int32_t g_screen_max_y = 0;
PanelLayout g_panel_layout = kDefaultPanelLayout;

void store_screen_size() {
    g_screen_max_x = GfxGetMaxX();
    g_screen_max_y = GfxGetMaxY();
}

void set_video_mode(int mode) {
    int was_shown = hide_cursor_if_shown();
    GfxSetVideoMode(mode);
    if (g_cursor.set_up) {
        // The device forgets the shape with the mode; choose it again.
        int shape = g_cursor.current;
        g_cursor.current = -1;
        select_cursor(shape);
    }
    show_cursor_again(was_shown);
    // Extents are read after the switch, so the maxima describe the mode just set.
    store_screen_size();
}

void restore_text_mode() {
    int was_shown = hide_cursor_if_shown();
    GfxSetDisplayedPage(0);
    show_cursor_again(was_shown);
    GfxSetActivePage(0);
    // Colour text mode when the kit reports it available, otherwise the monochrome text mode.
    GfxSetVideoMode(GfxIsModeAvailable(kGfxModeText, 0) ? kGfxModeText : kGfxModeMonoText);
    text_screen_set_active(true);
    GfxSetTextAttribute(0, 0);
    GfxSetColor(7);
    GfxSetTextAttribute(7, 0);
    GfxClearPage();
    GfxSetTextCursor(0, 0);
    GfxShowTextCursor(1);
    store_screen_size();
}

void clear_view_area() {
    if (g_display_mode != 0) {
        GfxClearPage();
        return;
    }
    const LayoutRect& view = g_panel_layout.view_window;
    int colour = GfxGetColor();
    GfxSetColor(g_standard_colours[kColourBlack]);
    // Ends are inclusive, so the default window at (20,20), 400 x 300, fills up to (419,319); the
    // caller's colour is then put back.
    GfxFillRect(view.x, view.y, view.x + view.width - 1, view.y + view.height - 1);
    GfxSetColor(colour);
}
