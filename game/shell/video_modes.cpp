/*
 * Returns the display to a cleared text screen with its cursor shown at the top left.
 */
#include "game/shell/video_modes.h"

#include "platform/text_screen.h"

void restore_text_mode() {
    text_screen_reset();
    text_screen_set_active(true);
    GfxSetTextAttribute(0, 0);
    GfxSetTextAttribute(7, 0);
    GfxClearPage();
    GfxSetTextCursor(0, 0);
    GfxShowTextCursor(1);
}
