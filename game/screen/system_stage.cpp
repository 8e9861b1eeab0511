/*
 * Brings the 2D system up for a play cycle and takes it down again. start_system calibrates the
 * delay, checks for SVGA, sets the mode and takes over the keyboard. It then builds the fonts,
 * buffers, screen slots and brain film, and seeds the random generator. stop_system releases them
 * in roughly reverse order, guarded by the flags below.
 */
#include "game/screen/system_stage.h"

#include <cstdio>

#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/message_line.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/palettes.h"
#include "game/screen/panels_2d.h"
#include "game/screen/prompts.h"
#include "game/screen/saved_screens.h"
#include "game/screen/text_drawing.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/idea_records.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/run_time.h"
#include "platform/text_screen.h"

int16_t g_title_shown = 0;

namespace {

// What the start made, so that the stop undoes only that.
int16_t g_locks_saved = 0;
int16_t g_fonts_loaded = 0;

}  // namespace

void start_system(int mode) {
    g_input.mouse_x = g_input.mouse_y = g_input.mouse_buttons = 0;
    g_proximity_countdown = 0;

    // Three speed readings are averaged, so one stray reading moves the calibration by only a
    // third of its error.
    g_delay_speed = (GfxMeasureSpeed() + GfxMeasureSpeed() + GfxMeasureSpeed()) / 3;
    if (GfxDetectSvga(1) == 0) fatal_error(kErrorGraphicsCard, "svga");
    set_video_mode(mode);

    // This runs only before the title has been shown; later cycles keep their palettes and the
    // picture on screen.
    if (g_title_shown == 0) {
        GfxClearPage();
        load_kept_palettes();
    }

    save_and_clear_lock_keys();
    g_locks_saved = 1;
    attach_keyboard_handler();

    clear_text_slots();
    clear_inventory();

    if (g_input_device == 1) init_joystick();
    init_cursor();

    // The flag is set before loading, so stop_system calls free_fonts even after a load that
    // failed part way.
    g_fonts_loaded = 1;
    load_fonts();

    make_time_panel_buffer();
    draw_time_panel_background();
    clear_screen_slots();

    make_info_buffer();
    make_proximity_buffer();
    reset_compass();
    make_prompt_buffer();
    open_map_buffer(kMapPageWidth, kMapPageHeight);

    char path[64];
    if (dos_access("brain.flc") == 0) {
        std::snprintf(path, sizeof path, "brain.flc");
    } else {
        std::snprintf(path, sizeof path, "%c:\\dalvek\\fli\\brain.flc", get_data_drive());
    }
    open_brain_film(path, kBrainFilmX, kBrainFilmY);
    start_brain_film();

    DosDateTime now = dos_get_date_time();
    // The seed comes from the time of day and stays below 65000: 14:30:20.50 gives 14000 + 9*30*20
    // + 50 = 19450.
    rt_srand(static_cast<uint32_t>((1000 * now.hour + 9 * now.minute * now.second + now.hundredths) % 65000));
}

void stop_system() {
    close_brain_film();
    free_map_buffer();
    free_prompt_buffer();
    free_proximity_buffer();
    free_info_buffer();
    release_all_screens();
    free_time_panel_buffer();
    if (g_fonts_loaded) {
        g_fonts_loaded = 0;
        free_fonts();
    }
    release_cursor();
    // The flag is cleared after removal, so a second stop skips this step.
    if (g_keys.handler_installed) {
        GfxSetKeyboardHandler(0);
        g_keys.handler_installed = 0;
    }
    if (g_locks_saved) {
        g_locks_saved = 0;
        restore_lock_keys();
    }
}
