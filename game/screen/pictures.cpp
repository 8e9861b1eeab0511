/*
 * Shows PCX pictures from archives or plain files, either drawn straight onto the page or wrapped
 * in a fade: fade out to black, draw while the DAC is still black, then fade in to a palette
 * chosen by the mode. A fade steps a working copy (g_fade_palette) one unit per component, up
 * toward g_target_palette or down toward zero. Each step waits 15 ms and then writes all 256 DAC
 * entries. Also holds a palette test chart and page switching with the cursor hidden.
 */
#include "game/screen/pictures.h"

#include <cstdio>
#include <cstring>

#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/saved_screens.h"
#include "game/screen/text_drawing.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_pictures.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/text_screen.h"

namespace {

constexpr int kFadeStepMs = 15;

uint8_t g_fade_palette[kPaletteBytes];
// The palette a fade-in ends on; fade_in copies its argument here.
uint8_t g_target_palette[kPaletteBytes];

// The palette a fade-in of modes 1 to 6 ends on.
void take_target_palette(const char* picture, int mode, const char* palette_file, const uint8_t* buffer) {
    // Mode 6, and any value not listed, takes the dalv palette.
    switch (mode) {
        case kPaletteFromPcxFile:
            // A failed read is reported as a picture fault under the picture's name.
            if (GfxReadPcxPalette(palette_file, g_target_palette) < 0) fatal_error(kErrorPcx, picture);
            break;
        case kPaletteTextFile: read_text_palette(palette_file, g_target_palette); break;
        case kPaletteBuffer: std::memcpy(g_target_palette, buffer, kPaletteBytes); break;
        case kPaletteVorn: std::memcpy(g_target_palette, g_vorn_palette, kPaletteBytes); break;
        case kPaletteLaboratory: std::memcpy(g_target_palette, g_lab_palette, kPaletteBytes); break;
        default: std::memcpy(g_target_palette, g_dalv_palette, kPaletteBytes); break;
    }
}

using DrawPicture = int (*)(const char* what, int flags, int handle);

// Fits the plain-file show to the archive signature; a plain file has no handle.
int draw_pcx_file(const char* path, int flags, int /*handle*/) { return GfxShowPcxFile(path, flags); }

void show_picture(const char* what, int handle, int x, int y, int mode, int flags, const char* palette_file,
                  const uint8_t* buffer, DrawPicture draw) {
    if (mode == kPaletteNone) {
        GfxMoveTo(x, y);
        int was_shown = hide_cursor_if_shown();
        if (draw(what, flags | kGfxAtPosition, handle) != 0) fatal_error(kErrorPcx, what);
        show_cursor_again(was_shown);
        return;
    }
    int was_shown = hide_cursor_if_shown();
    // The fade-out clears the page and leaves the DAC black without restoring it, so the picture
    // is drawn unseen.
    fade_out(0);
    GfxMoveTo(x, y);
    take_target_palette(what, mode, palette_file, buffer);
    // The picture's own palette is not applied, so the DAC stays black until fade_in raises it.
    if (draw(what, kGfxKeepPalette | kGfxAtPosition, handle) != 0) fatal_error(kErrorPcx, what);
    fade_in(g_target_palette);
    show_cursor_again(was_shown);
}

// One step of a fade: every component that moves on this step goes one
// toward its goal.
void apply_fade_step(const FadePlan& plan, int step, const uint8_t* goal, bool rising) {
    if (!fade_step_moves(plan, step)) return;
    for (int i = 0; i < kPaletteBytes; ++i) {
        // Rising, a component stops at its goal; falling, it stops at zero.
        if (rising && g_fade_palette[i] < goal[i]) ++g_fade_palette[i];
        if (!rising && g_fade_palette[i] > 0) --g_fade_palette[i];
    }
}

}  // namespace

FadePlan plan_fade(const uint8_t* palette) {
    // 256 is larger than any interval a component can give, so the first component always replaces
    // it.
    FadePlan plan{0, 256};
    for (int i = 0; i < kPaletteBytes; ++i) {
        int v = palette[i];
        if (v > plan.steps) plan.steps = v;
        // Brighter components give shorter intervals: 63 gives 64 / 64 / 2 = 0, which moves on
        // every step, and 15 gives 2. The minimum over all components is kept, so the brightest
        // component sets it.
        int interval = 64 / (v + 1) / 2;
        if (interval < plan.interval) plan.interval = interval;
    }
    return plan;
}

bool fade_step_moves(const FadePlan& plan, int step) {
    // With interval 2, steps 1, 3, 5 and so on move; with any positive interval only some steps
    // move, so a fade can stop short of its goal.
    return plan.interval == 0 || step % plan.interval == plan.interval / 2;
}

void fade_in(const uint8_t* palette) {
    hide_cursor_if_shown();
    std::memcpy(g_target_palette, palette, kPaletteBytes);
    // The DAC is blacked and read back as the starting point of the rise.
    set_black_palette();
    get_palette(g_fade_palette);
    FadePlan plan = plan_fade(g_target_palette);
    for (int step = 0; step < plan.steps; ++step) {
        apply_fade_step(plan, step, g_target_palette, true);
        delay_ms(kFadeStepMs);
        GfxSetDacRegisters(0, kPaletteEntries, g_fade_palette);
    }
    // The final write puts the exact target in place, whatever the steps reached.
    GfxSetDacRegisters(0, kPaletteEntries, g_target_palette);
}

void fade_out(int restore) {
    hide_cursor_if_shown();
    uint8_t saved[kPaletteBytes];
    // The shown palette is kept both to plan the fall and for a restore.
    get_palette(saved);
    std::memcpy(g_fade_palette, saved, kPaletteBytes);
    FadePlan plan = plan_fade(saved);
    for (int step = 0; step < plan.steps; ++step) {
        apply_fade_step(plan, step, nullptr, false);
        delay_ms(kFadeStepMs);
        GfxSetDacRegisters(0, kPaletteEntries, g_fade_palette);
    }
    set_black_palette();
    GfxClearPage();
    // The page is already cleared, so a restore brings the palette back over a blank page.
    if (restore) GfxSetDacRegisters(0, kPaletteEntries, saved);
}

void set_black_palette() {
    uint8_t black[kPaletteBytes] = {};
    GfxSetDacRegisters(0, kPaletteEntries, black);
}

void show_pcx_from_archive(const char* name, int archive, int x, int y, int palette_mode, int flags,
                           const char* palette_file, const uint8_t* palette_buffer) {
    show_picture(name, archive_handle(archive), x, y, palette_mode, flags, palette_file, palette_buffer,
                 lib_show_pcx);
}

void show_pcx_file(const char* path, int x, int y, int palette_mode, int flags, const char* palette_file,
                   const uint8_t* palette_buffer) {
    show_picture(path, 0, x, y, palette_mode, flags, palette_file, palette_buffer, draw_pcx_file);
}

void show_palette_chart() {
    constexpr int kBoxWidth = 40;
    constexpr int kBoxHeight = 30;
    save_screen(kSlotQuestion);
    int was_shown = hide_cursor_if_shown();
    char label[16];

    GfxClearPage();
    // A 16 x 16 grid of 40 x 30 boxes fills 640 x 480; each box is drawn in its own entry and
    // labelled with its index.
    for (int i = 0; i < kPaletteEntries; ++i) {
        int x = (i % 16) * kBoxWidth;
        int y = (i / 16) * kBoxHeight;
        GfxSetColor(i);
        GfxFillRect(x, y, x + kBoxWidth - 1, y + kBoxHeight - 1);
        std::snprintf(label, sizeof label, "%d", i);
        draw_text(label, kFontSmall, x + 2, y + kBoxHeight - 4, kColourWhite, kStyleShadow, kColourBlack, -1, -1,
                  1);
    }
    wait_any_input();

    GfxClearPage();
    // Five boxes per row, each 128 x 64 and 96 rows apart; each label gives the standard colour's
    // number and the DAC entry it resolved to.
    for (int i = 0; i < kStandardColourCount; ++i) {
        int x = (i % 5) * 128;
        int y = (i / 5) * 96;
        GfxSetColor(g_standard_colours[i]);
        GfxFillRect(x, y, x + 127, y + 63);
        std::snprintf(label, sizeof label, "%d,%d", i, g_standard_colours[i]);
        draw_text(label, kFontSmall, x + 4, y + 80, kColourWhite, kStyleNone, kColourBlack, -1, -1, 1);
    }
    wait_any_input();

    show_cursor_again(was_shown);
    restore_screen(kSlotQuestion);
}

void set_displayed_page(int page) {
    int was_shown = hide_cursor_if_shown();
    GfxSetDisplayedPage(page);
    show_cursor_again(was_shown);
}

void set_active_page(int page) { GfxSetActivePage(page); }
