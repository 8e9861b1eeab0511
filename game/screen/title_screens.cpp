/*
 * Shows full-screen pictures from the ima archive in 640x480. The title comes with the title tick
 * and optional music, then the waiting picture, then two credit pictures, the second held until
 * input and faded out.
 */
#include "game/screen/title_screens.h"

#include "game/screen/input.h"
#include "game/screen/pictures.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/setup_files.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "platform/timer.h"

namespace {

constexpr int kTitleMs = 3000;

void show_full_screen(const char* name, int palette_mode) {
    show_pcx_from_archive(name, kArchiveIma, 0, 0, palette_mode, 0, nullptr, nullptr);
}

}  // namespace

void show_title() {
    set_video_mode(kVideoMode640x480);
    timer_set_callback(tick_title, kTickDivisor);
    if (g_sound_enabled && g_music_on) play_music(0);
    show_full_screen("dalvek.pcx", kPaletteDalv);
    // show_title returns only after this three-second hold.
    delay_ms(kTitleMs);
}

void show_wait_screen() {
    set_video_mode(kVideoMode640x480);
    show_full_screen("wait.pcx", kPaletteLaboratory);
}

void show_credits() {
    set_video_mode(kVideoMode640x480);
    show_full_screen("credits2.pcx", kPaletteDalv);
    delay_ms(kTitleMs);
    show_full_screen("credits.pcx", kPaletteVorn);
    wait_any_input();
    fade_out(0);
}
