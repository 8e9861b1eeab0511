/*
 * Draws the volume picture centred over a saved copy of the screen. It loops on F9/F10 volume keys
 * until Esc or four seconds pass without one, then puts back the screen and the previous display
 * mode.
 */
#include "game/screen/volume_popup.h"

#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/saved_screens.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/timer.h"

namespace {

constexpr int kPopupWidth = 250;
constexpr int kPopupHeight = 66;
constexpr int kIdleSeconds = 4;

void draw_bar(int x, int y) {
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(x + 61, y + 45, x + 188, y + 52);
    // The bar is half the volume, rounded up: a volume of 99 gives (99 + 1) / 2 = 50 dark-grey
    // pixels on the 128-pixel black track from x+61 to x+188.
    int length = (get_master_volume() + 1) / 2;
    if (length > 0) {
        GfxSetColor(g_standard_colours[kColourDarkGrey]);
        GfxFillRect(x + 61, y + 45, x + 60 + length, y + 52);
    }
}

}  // namespace

void run_volume_popup(int key) {
    save_screen(kSlotMessage);
    int16_t display_mode = g_display_mode;
    g_display_mode = -1;
    int was_shown = hide_cursor_if_shown();

    int x = (g_screen_max_x - kPopupWidth) / 2;
    int y = (g_screen_max_y - kPopupHeight) / 2;
    show_pcx_from_archive(g_in_laboratory ? "volume2.pcx" : "volume.pcx", kArchiveIma, x, y, kPaletteNone,
                          kGfxKeepPalette, nullptr, nullptr);

    // The idle time counts ticks from the start and restarts on each volume key; at 70 ticks a
    // second, 280 ticks close the popup.
    int32_t start = g_tick_count;
    for (;;) {
        if (key == kKeyEsc) break;
        if ((g_tick_count - start) / kTicksPerSecond >= kIdleSeconds) break;
        if (key == kKeyF9 || key == kKeyF10) {
            change_master_volume(key == kKeyF10 ? kVolumeStep : -kVolumeStep);
            draw_bar(x, y);
            start = g_tick_count;
        }
        platform_idle();
        key = poll_key();
    }

    show_cursor_again(was_shown);
    restore_screen(kSlotMessage);
    g_display_mode = display_mode;
}
