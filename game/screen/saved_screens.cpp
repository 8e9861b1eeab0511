/*
 * Holds whole-screen copies, each a heap pixel buffer that the graphics kit wraps as a virtual
 * page, together with the palette read at save time. save_screen sizes the buffer from the current
 * screen extents and copies the screen into it with the mouse cursor hidden. restore_screen clears
 * the screen, sets the saved palette, copies the pixels back and frees the slot, so each copy is
 * put back once.
 */
#include "game/screen/saved_screens.h"

#include <memory>
#include <new>

#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "game/screen/video_modes.h"
#include "game/shell/fatal_error.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/text_screen.h"

namespace {

struct VideoSlot {
    std::unique_ptr<uint8_t[]> pixels;
    int width = 0;
    int height = 0;
    int page = 0;  // the kit's page over the pixels
    uint8_t palette[kPaletteBytes] = {};
    int16_t used = 0;
};
VideoSlot g_slots[kVideoSlotCount];

void check_slot(int slot, const char* detail) {
    if (slot < 0 || slot >= kVideoSlotCount) fatal_error(kErrorVideoPage, detail);
}

// Releases the kit's page before the buffer under it; on a slot that is already free it changes
// nothing.
void free_slot(VideoSlot& s) {
    if (s.page != 0) GfxReleaseVirtualPage(s.page);
    s.page = 0;
    s.pixels.reset();
    s.used = 0;
}

}  // namespace

void save_screen(int slot) {
    check_slot(slot, "save video");
    VideoSlot& s = g_slots[slot];
    // A slot saved again gives up its old copy first.
    if (s.used) free_slot(s);
    // Max coordinates are inclusive: maxima of 639 and 479 give 640 x 480, which is 307200 bytes.
    s.width = g_screen_max_x + 1;
    s.height = g_screen_max_y + 1;
    s.used = 1;
    size_t bytes = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    s.pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (!s.pixels) fatal_error(kErrorVirtualPages, "save video");
    s.page = GfxDefineVirtualPage(s.pixels.get(), bytes, s.width, s.height);
    if (s.page == 0) fatal_error(kErrorVirtualPages, "save video");
    get_palette(s.palette);

    GfxOpenVirtualPage(s.page);
    int was_shown = hide_cursor_if_shown();
    GfxCopyToVirtualPage(0, 0, s.width - 1, s.height - 1, 0, s.height - 1);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
}

void restore_screen(int slot) {
    check_slot(slot, "restore video");
    VideoSlot& s = g_slots[slot];
    if (!s.used) return;
    // The palette is set before the pixels come back, so they appear in their saved colours.
    GfxClearPage();
    GfxSetDacRegisters(0, kPaletteEntries, s.palette);
    GfxOpenVirtualPage(s.page);
    int was_shown = hide_cursor_if_shown();
    GfxCopyFromVirtualPage(0, 0, s.width - 1, s.height - 1, 0, s.height - 1);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
    // The slot is freed after drawing, so a second restore of it finds it unused and returns.
    release_screen(slot);
}

void release_screen(int slot) {
    check_slot(slot, "release video");
    if (g_slots[slot].used) free_slot(g_slots[slot]);
}

int screen_slot_used(int slot) {
    check_slot(slot, "video number");
    return g_slots[slot].used;
}

void clear_screen_slots() {
    for (VideoSlot& s : g_slots) free_slot(s);
    clear_palette_slots();
}

void release_all_screens() {
    for (int slot = 0; slot < kVideoSlotCount; ++slot) release_screen(slot);
}
