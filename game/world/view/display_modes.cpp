/*
 * Computes the 3D view's rectangle for each display mode and size step, picks the device's 8-bit
 * screen mode of a given size, confines the pointer and draws the panel of display mode 0.
 * set_view_size fills g_view_rect through view_rect_for_step and hands it to the main camera
 * through apply_viewport.
 */
#include "game/world/view/display_modes.h"

#include <cstring>

#include "engine/core/rw_device.h"
#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "game/screen/panels_2d.h"
#include "game/screen/pictures.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/play_state.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/text_screen.h"

int16_t g_view_size_step = 0;
int16_t g_mode_view_steps[3] = {1, 3, 0};

namespace {

constexpr int32_t kControlSetMode = 3;
constexpr int32_t kControlDescribeMode = 4;
constexpr int kSizeSteps = 20;  // a step takes a twentieth off each side

// The first three words of the device's 20-byte mode record.
struct DeviceMode {
    // rest pads the record to the 20 bytes the device is given.
    int32_t width, height, depth, rest[2];
};

void show_panel_picture(const char* name, int x, int y) {
    show_pcx_from_archive(name, kArchiveIma, x, y, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
}

// The cursor is hidden while clearing, then shown again only if it was shown before.
void clear_view_area_hidden() {
    int was_shown = hide_cursor_if_shown();
    clear_view_area();
    show_cursor_again(was_shown);
}

}  // namespace

bool view_rect_for_step(int display_mode, int step, int16_t rect[4]) {
    int s = step;
    int x, y, width, height;
    switch (display_mode) {
        case 0: {
            const LayoutRect& window = g_panel_layout.view_window;
            // These are integer steps of the panel's window, so a size not divisible by 20 leaves
            // the rect up to 19 pixels short even at step 0.
            int dx = window.width / kSizeSteps, dy = window.height / kSizeSteps;
            x = window.x + s * dx;
            y = window.y + s * dy;
            width = dx * (kSizeSteps - 2 * s);
            height = dy * (kSizeSteps - 2 * s);
            break;
        }
        // Mode 1 at step 2 gives x 64, y 48, width 32 * 16 = 512 and height 24 * 16 = 384. Step 0
        // fills 640 x 480.
        case 1: x = 32 * s, y = 24 * s, width = 32 * (kSizeSteps - 2 * s), height = 24 * (kSizeSteps - 2 * s); break;
        case 2: x = 16 * s, y = 10 * s, width = 16 * (kSizeSteps - 2 * s), height = 10 * (kSizeSteps - 2 * s); break;
        default: return false;
    }
    rect[0] = static_cast<int16_t>(x);
    rect[1] = static_cast<int16_t>(y);
    rect[2] = static_cast<int16_t>(width);
    rect[3] = static_cast<int16_t>(height);
    return true;
}

void set_view_size(int step) {
    if (step < -1 || step > 4) return;
    if (step >= 0) g_view_size_step = static_cast<int16_t>(step);
    // The old area is cleared before the rect changes, and the new area after.
    clear_view_area_hidden();
    view_rect_for_step(g_display_mode, g_view_size_step, g_view_rect);
    clear_view_area_hidden();
    if (g_main_camera != nullptr) apply_viewport(g_main_camera);
}

int select_device_mode(int width, int height) {
    int32_t count = 0;
    if (!RwQueryDevice(kRwQueryModeCount, &count, sizeof count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        DeviceMode mode;
        // Zeroed so that fields the device leaves unwritten cannot match by chance.
        std::memset(&mode, 0, sizeof mode);
        if (!RwControlDevice(kControlDescribeMode, i, &mode, sizeof mode)) continue;
        // The first matching mode that also accepts being set ends the search. A mode that refuses
        // to be set lets the search go on.
        if (mode.width == width && mode.height == height && mode.depth == 8 &&
            RwControlDevice(kControlSetMode, i, nullptr, 0))
            return 1;
    }
    return 0;
}

void switch_device_mode(int width, int height) {
    // The video mode is adopted whether or not a device mode was set.
    select_device_mode(width, height);
    set_video_mode(kVideoModeAdopt);
}

void clip_pointer_to_view() {
    if (g_display_mode != 0 && g_view_rect[2] > 0 && g_view_rect[3] > 0) {
        // Bounds are inclusive and given as left, right, top, bottom. A rect of 64, 48, 512, 384
        // clips x to 64..575 and y to 48..431.
        set_cursor_clip(g_view_rect[0], g_view_rect[0] + g_view_rect[2] - 1, g_view_rect[1],
                        g_view_rect[1] + g_view_rect[3] - 1);
        return;
    }
    clip_cursor_to_view();
}

void draw_control_panel() {
    // The pictures are drawn while the screen is faded out, and appear with the fade-in to the
    // vorn palette.
    fade_out(0);
    show_panel_picture("pan.pcx", 0, 0);
    show_panel_picture("f3on.pcx", 20, 350);
    show_panel_picture("f4off.pcx", 165, 350);
    show_panel_picture("taboff.pcx", 310, 350);
    fade_in(g_vorn_palette);
    load_palette("vorn.pal");
    resolve_standard_colours();
    rewind_brain_film();
    draw_brain_frame();
    // The panel covers the compass: it is drawn again even in the same sector.
    forget_compass_sector();
    g_panel_shown = 1;
}
