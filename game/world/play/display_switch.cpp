/*
 * Applies a display mode's layout, video mode, view size and pointer clip. Any new value is
 * stored, but a value outside 0..2 does nothing more. The cursor is hidden during the switch and
 * shown again only if it was shown before. Modes 0 and 1 share 640x480, so moving between them
 * skips the device switch, while mode 2 always switches to 320x200. Only mode 0 redraws the
 * control panel and inventory panels.
 */
#include "game/world/play/display_switch.h"

#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "game/shell/play_state.h"
#include "game/world/ideas/inventory.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"

void set_display_mode(int mode) {
    if (mode == g_display_mode) return;
    int previous = g_display_mode;
    g_display_mode = static_cast<int16_t>(mode);
    if (mode < 0 || mode > 2) return;
    int was_shown = hide_cursor_if_shown();
    switch (mode) {
        case 0:
            g_panel_shown = 1;
            GfxClearPage();
            if (previous != 1) switch_device_mode(640, 480);
            set_view_size(g_mode_view_steps[0]);
            clip_pointer_to_view();
            resolve_standard_colours();
            draw_control_panel();
            refresh_inventory_panels(kStepKeep);
            break;
        case 1:
            GfxClearPage();
            g_panel_shown = 0;
            if (previous != 0) switch_device_mode(640, 480);
            set_view_size(g_mode_view_steps[1]);
            clip_pointer_to_view();
            break;
        default:
            g_panel_shown = 0;
            GfxClearPage();
            switch_device_mode(320, 200);
            set_view_size(g_mode_view_steps[2]);
            clip_pointer_to_view();
            break;
    }
    show_cursor_again(was_shown);
}
