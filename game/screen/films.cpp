/*
 * Plays a film frame by frame. Each frame is decoded into an off-screen page and copied to the
 * screen at (x, y). The frame is then paced by BIOS ticks, and one key is polled and passed to the
 * shared key handler. The cursor stays hidden for the whole film and is shown again only if it was
 * shown before. The counter the film reached is kept for last_film_frame.
 */
#include "game/screen/films.h"

#include "game/screen/common_keys.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/offscreen_pages.h"
#include "game/shell/fatal_error.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_flic.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/clock.h"

namespace {

int g_last_frame = -1;

}  // namespace

void play_film(const char* name, int x, int y, int esc_allowed, int frames_per_second, int first_frame,
               int last_frame, int width, int height) {
    int was_shown = hide_cursor_if_shown();
    clear_key_states();
    int32_t frame_units = 0;
    if (frames_per_second > 0)
        frame_units = static_cast<int32_t>(static_cast<float>(g_delay_speed) * 18.2f) / frames_per_second;

    GfxFlic* film = GfxOpenFlic(name);
    if (film == nullptr) fatal_error(kErrorFlic, name);
    // If either width or height is 0 or less, the film's own size is used for both.
    if (width <= 0 || height <= 0) GfxGetFlicSize(film, &width, &height);
    OffscreenPage page;
    make_offscreen_page(&page, width, height, "fli buffer", "fli handle");

    if (GfxSkipFlicFrames(film, first_frame) < 0) fatal_error(kErrorFlic, name);
    // Starting one below first_frame makes the counter equal the number of the frame just shown
    // after each increment.
    int counter = first_frame - 1;
    clear_key_states();

    for (;;) {
        uint32_t before = GfxGetBiosTicks();
        GfxOpenVirtualPage(page.handle);
        GfxMoveTo(0, 0);
        int decoded = GfxPlayFlicFrames(film, 1, kGfxAtPosition);
        GfxCopyFromVirtualPage(0, 0, width - 1, height - 1, x, y + height - 1);
        GfxCloseVirtualPage();
        if (frames_per_second > 0) {
            uint32_t after = GfxGetBiosTicks();
            // When the tick count has not moved on, elapsed is 0 and the whole frame time is
            // waited.
            int32_t elapsed = after > before ? static_cast<int32_t>(after - before) * g_delay_speed : 0;
            if (frame_units - elapsed > 0) GfxDelay(frame_units - elapsed);
        }
        int key = poll_key();
        ++counter;
        handle_common_key(key);
        // With last_frame -1, as play_film_pair passes, a counter starting at frame 0 never
        // matches, so the film runs until a frame fails to decode.
        if ((key == kKeyEsc && esc_allowed) || counter == last_frame || decoded <= 0) break;
    }
    g_last_frame = counter;

    GfxCloseFlic(film);
    free_offscreen_page(&page);
    show_cursor_again(was_shown);
}

void play_film_pair(int x, int y, int frames_per_second) {
    play_film("fli\\prova1.flc", x, y, 0, frames_per_second, 0, -1, 0, 0);
    play_film("fli\\prova2.flc", x, y, 0, frames_per_second, 0, -1, 0, 0);
}

int last_film_frame() { return g_last_frame; }
