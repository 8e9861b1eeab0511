/*
 * Draws three operation-screen panels, and only in display mode 0: a looping FLIC in the brain
 * window, a compass picture chosen from the heading, and a clock with a brain-wave trace built on
 * an off-screen page. Each update that gets past its mode check clears its tick flag
 * (g_brain_frame_due, g_compass_due, g_eeg_panel_due), whether it draws or not. The time panel
 * needs make_time_panel_buffer, then draw_time_panel_background, which loads "vorn.pal" and resets
 * the trace, before update_time_panel has anything to draw on.
 */
#include "game/screen/panels_2d.h"

#include <cmath>
#include <cstdio>

#include "game/screen/cursor.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/text_drawing.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_flic.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/run_time.h"

// Set to 1 by open_brain_film; nothing in this file clears it.
int16_t g_brain_film_frames = 0;

namespace {

// ---- brain film window ----

struct BrainFilm {
    // Owned from open_brain_film until close_brain_film; open and running are separate flags, so
    // an open film shows nothing until start_brain_film.
    GfxFlic* film = nullptr;
    int x = kBrainFilmX;
    int y = kBrainFilmY;
    int16_t open = 0;
    int16_t running = 0;
};
BrainFilm g_brain;

// ---- compass ----

constexpr int kCompassX = 578;
constexpr int kCompassY = 424;
const char* const kCompassPictures[9] = {
    "busse.pcx", "bussn_e.pcx", "bussn.pcx", "bussn_o.pcx", "busso.pcx",
    "busss_o.pcx", "busss.pcx", "busss_e.pcx", "buss.pcx",
};
// -1 matches no sector (0 to 8), so the next update_compass always redraws.
int g_compass_sector = -1;
int16_t g_compass_enabled = 0;

// ---- time panel ----

constexpr int kTraceTop = 25;      // the trace's half of the buffer
constexpr int kTraceMiddle = 22;   // wave height of a flat trace
constexpr int kPanelWidth = 130;
constexpr int kPanelHalf = 25;
constexpr int kTimePanelX = 453;
constexpr int kTimePanelBottom = 348;
constexpr int kShortTime = 600;    // seconds from which the clock shows red
// The trace row of the previous step, where the next segment starts; 22 is the flat line, and
// smaller rows are higher peaks.
int g_last_wave = kTraceMiddle;
int g_wave_phase = 0;

void colour(int standard_colour) { GfxSetColor(g_standard_colours[standard_colour]); }

void play_brain_frame() {
    // Plays one frame without touching the palette; when no frame is played the film is at its
    // end, so it rewinds and plays the first frame, which loops the film.
    if (GfxPlayFlicFrames(g_brain.film, 1, kGfxKeepPalette | kGfxAtPosition) < 1) {
        GfxSkipFlicFrames(g_brain.film, -1);
        GfxPlayFlicFrames(g_brain.film, 1, kGfxKeepPalette | kGfxAtPosition);
    }
}

// A value from low to high inclusive, for example 3 and 5 give 3 + rand % 3; an empty range gives
// high.
int draw_between(int low, int high) { return low > high ? high : low + rt_rand() % (high - low + 1); }

}  // namespace

void open_brain_film(const char* path, int x, int y) {
    // Any earlier film is closed first, so only one is held at a time.
    close_brain_film();
    FlicHeader header;
    // The header read checks that the file is a readable FLIC before it is opened.
    if (GfxReadFlicHeader(path, &header) != 0) fatal_error(kErrorFlic, "brain");
    g_brain.film = GfxOpenFlic(path);
    if (g_brain.film == nullptr) fatal_error(kErrorFlic, "brain");
    g_brain.x = x;
    g_brain.y = y;
    g_brain.open = 1;
    g_brain.running = 0;
    g_brain_frame_due = 0;
    g_brain_film_frames = 1;
}

void rewind_brain_film() {
    if (g_brain.open) GfxSkipFlicFrames(g_brain.film, -1);
}

void start_brain_film() {
    g_brain.running = 1;
    // Rewinding after setting running makes every start show the film from its first frame.
    rewind_brain_film();
}

void stop_brain_film() { g_brain.running = 0; }

void close_brain_film() {
    if (!g_brain.open) return;
    GfxCloseFlic(g_brain.film);
    g_brain.film = nullptr;
    g_brain.open = 0;
    g_brain.running = 0;
}

int brain_film_open() { return g_brain.open; }

void draw_brain_frame() {
    if (g_display_mode != 0) return;
    if (g_brain.open && g_brain.running) {
        // The drawing position is saved and put back, because the frame is drawn by moving it to
        // the film's corner.
        int x = GfxGetX(), y = GfxGetY();
        int was_shown = hide_cursor_if_shown();
        GfxMoveTo(g_brain.x, g_brain.y);
        play_brain_frame();
        show_cursor_again(was_shown);
        GfxMoveTo(x, y);
    }
    // Cleared even when the film is closed or stopped, so the tick does not keep the call due.
    g_brain_frame_due = 0;
}

int compass_sector(int game_mode, int heading) {
    if (game_mode != kGameModeCity) return 8;
    // Rounds to the nearest 45 degrees, with a remainder above 23 rounding up: 68 gives 1, 69
    // gives 2, and 350 gives 8, which wraps to 0.
    return (heading / 45 + (heading % 45 > 23 ? 1 : 0)) % 8;
}

void update_compass(int heading) {
    if (g_display_mode != 0) return;
    int sector = compass_sector(g_game_mode, heading);
    // The picture is loaded only when the sector changes, and it keeps the current palette.
    if (sector != g_compass_sector) {
        g_compass_sector = sector;
        show_pcx_from_archive(kCompassPictures[sector], kArchiveIma, kCompassX, kCompassY, kPaletteNone,
                              kGfxKeepPalette, nullptr, nullptr);
    }
    g_compass_due = 0;
}

void forget_compass_sector() { g_compass_sector = -1; }

void reset_compass() {
    g_compass_enabled = 1;
    g_compass_due = 0;
    g_compass_sector = -1;
}

void disable_compass() { g_compass_enabled = 0; }

void make_time_panel_buffer() {
    make_offscreen_page(&g_time_panel_page, kTimePanelWidth, kTimePanelHeight, "eeg buffer", "eeg buffer");
}

void free_time_panel_buffer() { free_offscreen_page(&g_time_panel_page); }

void draw_time_panel_background() {
    // The palette is loaded first because colour() reads the standard colours that it resolves.
    load_palette("vorn.pal");
    if (GfxOpenVirtualPage(g_time_panel_page.handle) == 0) {
        colour(kColourPanelBlue);
        GfxFillRect(0, 0, kTimePanelWidth - 1, kTimePanelHeight - 1);
        colour(kColourLightBlue);
        // Two 130 x 25 boxes: the upper half is what goes on screen and the lower half holds the
        // trace; grid rows 31, 37 and 43 repeat rows 6, 12 and 18 one half lower.
        GfxDrawBox(0, 0, kPanelWidth - 1, kPanelHalf - 1);
        GfxDrawBox(0, kPanelHalf, kPanelWidth - 1, 2 * kPanelHalf - 1);
        for (int y : {6, 12, 18, 31, 37, 43}) GfxFillRect(0, y, kPanelWidth - 1, y);
        GfxCloseVirtualPage();
    }
    g_last_wave = kTraceMiddle;
    g_wave_phase = 0;
    g_eeg_panel_due = 0;
}

void update_time_panel() {
    if (g_display_mode != 0 || !g_time_panel_page.made) return;
    int32_t t = g_operation_config.time_left;
    int32_t m = g_operation_config.max_time;
    double u = m > 0 ? static_cast<double>(t) / m : 0.0;

    char text[32];
    int amplitude = 0;
    int period = 2;
    // More time left gives a larger amplitude and a shorter period. With u = 0.5: a = 5 and spread
    // = 1, so the amplitude is 4 to 6; p = 12 - 3 = 9, so the period is 7 to 11. With no time left
    // the amplitude is 0 and the trace stays flat.
    if (t >= 1) {
        // Hours, minutes and seconds: 3725 gives 01:02:05.
        std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", t / 3600, (t % 3600) / 60, t % 60);
        int a = static_cast<int>(std::ceil(10.0 * u));
        int spread = static_cast<int>(std::floor(2.0 * u));
        int low = max_int(0, a - random_int(0, spread));
        int high = min_int(10, a + random_int(0, spread));
        amplitude = draw_between(low, high);
        int p = static_cast<int>(12.0 - std::ceil(5.0 * u));
        low = max_int(7, p - rt_rand() % 3);
        high = min_int(12, p + random_int(0, 2));
        period = draw_between(low, high);
    } else {
        std::snprintf(text, sizeof text, "00:00:00");
    }

    GfxOpenVirtualPage(g_time_panel_page.handle);
    int y = kTraceMiddle;
    if (period >= 1) {
        // The wave runs from row 22 up to row 22 - 2 x amplitude, which is row 2 at amplitude 10;
        // the modulo also wraps the phase when the period gets shorter.
        y = static_cast<int>(kTraceMiddle - (std::cos(kFullTurn * g_wave_phase / period) + 1.0) * amplitude);
        g_wave_phase = (g_wave_phase + 1) % period;
    }
    colour(kColourTraceOlive);
    GfxMoveTo(3, g_last_wave + kTraceTop);
    // The new segment joins the last row to the new one across x 3 to 1 of the lower half.
    GfxLineTo(1, y + kTraceTop);
    g_last_wave = y;

    // The trace scrolls right: the new half goes on show, then moves two
    // pixels on to make room for the next step.
    int h = g_time_panel_page.handle;
    GfxCopyBetweenVirtualPages(h, h, 0, kTraceTop, kTimePanelWidth - 1, 2 * kPanelHalf - 1, 0, kPanelHalf - 1);
    GfxCopyBetweenVirtualPages(h, h, 1, 0, 126, kPanelHalf - 1, 3, 2 * kPanelHalf - 1);
    colour(kColourPanelBlue);
    // Columns 1 and 2 are cleared and the grid stubs at x 0 to 2 are redrawn, which leaves a clean
    // strip for the next segment.
    GfxFillRect(1, 26, 2, 48);
    colour(kColourLightBlue);
    for (int stub : {31, 37, 43}) GfxFillRect(0, stub, 2, stub);

    // The clock goes on the upper half after the copies, so the next step's copy from the lower
    // half covers it and it never scrolls with the trace; it turns red from 600 seconds left down.
    draw_text(text, kFontPanel, 65, 12, t <= kShortTime ? kColourRed : kColourYellow, kStyleNone, kColourBlack, 0,
              0, 1);

    int was_shown = hide_cursor_if_shown();
    // Only the upper 130 x 25 half reaches the screen, and the cursor is hidden while it is
    // copied.
    GfxCopyFromVirtualPage(0, 0, kPanelWidth - 1, kPanelHalf - 1, kTimePanelX, kTimePanelBottom);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
    g_eeg_panel_due = 0;
}
