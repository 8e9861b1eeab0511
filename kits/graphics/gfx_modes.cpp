/*
 * Maps the kit's mode numbers onto the platform's VGA modes and keeps the kit's own state in step
 * with the mode. Setting a mode, or adopting the current one, runs reset_kit_state. That rehooks
 * page clearing, returns to active page 0, closes any virtual page, and resets the graphics
 * position and the clip region. The active page is only recorded here, for drawing code to read;
 * the displayed page and the DAC go straight to the platform.
 */
#include "kits/graphics/gfx_modes.h"

#include <algorithm>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/text_screen.h"
#include "platform/vga_screen.h"

namespace {

// The page that drawing goes to; set back to 0 on every mode change.
int g_active_page = 0;

// False for numbers the kit does not know. Both text numbers map to the one text mode.
bool mode_of_number(int number, VgaMode* mode) {
    switch (number) {
        case kGfxModeText:
        case kGfxModeMonoText: *mode = VgaMode::kText; return true;
        case kGfxMode320x200: *mode = VgaMode::k320x200; return true;
        case kGfxMode320x240: *mode = VgaMode::k320x240; return true;
        case kGfxMode640x480: *mode = VgaMode::k640x480; return true;
        default: return false;
    }
}

int number_of_mode(VgaMode mode) {
    switch (mode) {
        case VgaMode::kText: return kGfxModeText;
        case VgaMode::k320x200: return kGfxMode320x200;
        case VgaMode::k320x240: return kGfxMode320x240;
        case VgaMode::k640x480: return kGfxMode640x480;
    }
    // Reached only for a VgaMode value outside the cases above, which falls back to text.
    return kGfxModeText;
}

// Kit state that follows the mode.
void reset_kit_state() {
    // GfxClearPage belongs to the text screen; in graphics modes it hands
    // the clearing to the kit.
    text_screen_set_graphics_page_clearer(gfx_clear_graphics_page);
    g_active_page = 0;
    // Any open virtual page is closed but not released, so its handle stays defined.
    GfxCloseVirtualPage();
    GfxMoveTo(0, 0);
    GfxResetClipRegion();
}

}  // namespace

// Always reports a VESA adapter; the argument is ignored.
int GfxDetectSvga(int /*vesa_first*/) { return 1; }

int GfxIsModeAvailable(int mode, int extra_pages) {
    VgaMode m;
    if (!mode_of_number(mode, &m)) return 0;
    // Text mode has no extra pages.
    if (m == VgaMode::kText) return extra_pages == 0 ? 1 : 0;
    return extra_pages >= 0 && extra_pages < kVgaPageCount ? 1 : 0;
}

int GfxSetVideoMode(int mode) {
    if (mode == kGfxModeAdopt) {
        reset_kit_state();
        // Adopting leaves the screen untouched and reports the mode it is already in.
        return number_of_mode(vga_mode());
    }
    VgaMode m;
    if (!mode_of_number(mode, &m)) return -1;
    vga_set_mode(m);
    reset_kit_state();
    // Mono text is reported as colour text, because both map to VgaMode::kText.
    return mode == kGfxModeMonoText ? kGfxModeText : mode;
}

int GfxGetVideoMode() { return number_of_mode(vga_mode()); }

int GfxGetMaxX() { return vga_is_graphics() ? vga_width() - 1 : 79; }
int GfxGetMaxY() { return vga_is_graphics() ? vga_height() - 1 : 24; }

int GfxSetDisplayedPage(int page) {
    // In text mode only page 0 is accepted.
    if (page < 0 || page >= kVgaPageCount || (!vga_is_graphics() && page != 0)) return -1;
    vga_set_display_page(page);
    return 0;
}

int GfxSetActivePage(int page) {
    if (page < 0 || page >= kVgaPageCount || (!vga_is_graphics() && page != 0)) return -1;
    g_active_page = page;
    return 0;
}

int GfxGetActivePage() { return g_active_page; }

void GfxSetDacRegisters(int first, int count, const uint8_t* rgb) { vga_set_dac(first, count, rgb); }

void GfxGetDacRegisters(int first, int count, uint8_t* rgb) {
    if (rgb == nullptr) return;
    const uint8_t* dac = vga_dac();
    // Only the entries that exist: from max(first, 0) to min(first + count, 256).
    int64_t begin = std::max<int64_t>(first, 0), end = std::min<int64_t>(int64_t{first} + std::max(count, 0), 256);
    for (int64_t entry = begin; entry < end; ++entry) {
        int64_t i = entry - first;
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = dac[entry * 3 + c];
    }
}
