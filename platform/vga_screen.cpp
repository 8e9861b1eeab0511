/*
 * Emulates a VGA adapter in file-scope state: the mode and its size, kVgaPageCount pages of one
 * byte per pixel, a 256-entry 6-bit DAC, and a dirty rectangle with a generation counter. Text
 * mode is handed to text_screen, whose active flag decides what vga_mode reports. Drawing code
 * calls vga_mark_dirty, and a presenter collects the area with vga_take_dirty and renders the
 * shown page or the text cells with vga_render_rgb. vga_generation adds the text screen's counter,
 * so a change on either side shows.
 */
#include "platform/vga_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text_screen.h"
#include "platform/vga_text_font.h"

namespace {

VgaMode g_mode = VgaMode::kText;  // the last mode set here
int g_width = 0;
int g_height = 0;
std::vector<uint8_t> g_pages[kVgaPageCount];
int g_display_page = 0;
// Holds 256 entries of red, green and blue. It is filled lazily, so every reader and writer calls
// ensure_dac first.
uint8_t g_dac[768];
bool g_dac_ready = false;

uint32_t g_generation = 0;
// When false, the bounds below are stale and not read.
bool g_dirty = false;
int g_dirty_x0 = 0, g_dirty_y0 = 0, g_dirty_x1 = 0, g_dirty_y1 = 0;  // inclusive

VgaPresenter g_presenter = nullptr;

// The EGA colours first, a grey ramp after them, black for the rest.
void load_default_dac() {
    std::memset(g_dac, 0, sizeof g_dac);
    for (int i = 0; i < 16; ++i) {
        uint8_t high = (i & 8) ? 21 : 0;
        uint8_t red = static_cast<uint8_t>(((i & 4) ? 42 : 0) + high);
        uint8_t green = static_cast<uint8_t>(((i & 2) ? 42 : 0) + high);
        uint8_t blue = static_cast<uint8_t>(((i & 1) ? 42 : 0) + high);
        if (i == 6) green = 21;  // brown, as the EGA shows it
        g_dac[i * 3] = red;
        g_dac[i * 3 + 1] = green;
        g_dac[i * 3 + 2] = blue;
    }
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Entries 16 to 31 get the grey ramp with all three components equal; entries 32 to 255 keep
    // the memset's zero.
    for (int i = 0; i < 16; ++i) std::memset(g_dac + (16 + i) * 3, kGreys[i], 3);
    g_dac_ready = true;
}

void ensure_dac() {
    if (!g_dac_ready) load_default_dac();
}

void mark_all_dirty() {
    ++g_generation;
    g_dirty = true;
    g_dirty_x0 = 0;
    g_dirty_y0 = 0;
    // When no graphics size has been set, width and height are 0; the max keeps the bounds at 0
    // instead of -1.
    g_dirty_x1 = std::max(g_width - 1, 0);
    g_dirty_y1 = std::max(g_height - 1, 0);
}

}  // namespace

void vga_mode_size(VgaMode mode, int* width, int* height) {
    int w = 0, h = 0;
    switch (mode) {
        case VgaMode::kText: break;
        case VgaMode::k320x200: w = 320; h = 200; break;
        case VgaMode::k320x240: w = 320; h = 240; break;
        case VgaMode::k640x480: w = 640; h = 480; break;
    }
    *width = w;
    *height = h;
}

// Text mode resets and activates the text screen but keeps the pages and size of the last graphics
// mode. A graphics mode reallocates every page, zero-filled at the new size. Both cases reset the
// display page and mark everything dirty.
void vga_set_mode(VgaMode mode) {
    ensure_dac();
    g_mode = mode;
    g_display_page = 0;
    if (mode == VgaMode::kText) {
        text_screen_reset();
        text_screen_set_active(true);
        mark_all_dirty();
        return;
    }
    vga_mode_size(mode, &g_width, &g_height);
    for (auto& page : g_pages) page.assign(static_cast<size_t>(g_width) * g_height, 0);
    text_screen_set_active(false);
    mark_all_dirty();
}

VgaMode vga_mode() {
    // The text screen's active flag wins, so this reports text even while g_mode still names a
    // graphics mode.
    if (g_mode == VgaMode::kText || text_screen_active()) return VgaMode::kText;
    return g_mode;
}

bool vga_is_graphics() { return vga_mode() != VgaMode::kText; }

int vga_width() { return vga_is_graphics() ? g_width : 0; }
int vga_height() { return vga_is_graphics() ? g_height : 0; }

uint8_t* vga_page_pixels(int page) {
    if (!vga_is_graphics() || page < 0 || page >= kVgaPageCount) return nullptr;
    return g_pages[page].data();
}

int vga_display_page() { return g_display_page; }

void vga_set_display_page(int page) {
    if (page < 0 || page >= kVgaPageCount || page == g_display_page) return;
    g_display_page = page;
    mark_all_dirty();
}

const uint8_t* vga_dac() {
    ensure_dac();
    return g_dac;
}

void vga_set_dac(int first, int count, const uint8_t* rgb) {
    ensure_dac();
    if (rgb == nullptr) return;
    int begin = std::max(first, 0);
    // The sum is taken in 64 bits so it cannot overflow an int, then capped at 256. A negative
    // first skips those entries together with their bytes in rgb. Example: first 250 and count 10
    // write entries 250 to 255 from rgb bytes 0 to 17.
    int end = static_cast<int>(std::min<int64_t>(int64_t{first} + std::max(count, 0), 256));
    bool changed = false;
    for (int i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            uint8_t value = rgb[(i - first) * 3 + c] & 63;
            if (g_dac[i * 3 + c] != value) {
                g_dac[i * 3 + c] = value;
                changed = true;
            }
        }
    }
    // Any changed entry may colour every pixel, hence the whole screen.
    if (changed) mark_all_dirty();
}

void vga_mark_dirty(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The area is clipped to the current size; an area lying wholly outside it is dropped without
    // bumping the generation.
    int x1 = std::min(x + width - 1, g_width - 1), y1 = std::min(y + height - 1, g_height - 1);
    if (x0 > x1 || y0 > y1) return;
    ++g_generation;
    if (!g_dirty) {
        g_dirty = true;
        g_dirty_x0 = x0; g_dirty_y0 = y0; g_dirty_x1 = x1; g_dirty_y1 = y1;
        return;
    }
    // Separate areas merge into one bounding box, so two small corners become the whole span
    // between them.
    g_dirty_x0 = std::min(g_dirty_x0, x0);
    g_dirty_y0 = std::min(g_dirty_y0, y0);
    g_dirty_x1 = std::max(g_dirty_x1, x1);
    g_dirty_y1 = std::max(g_dirty_y1, y1);
}

uint32_t vga_generation() { return g_generation + text_screen_generation(); }

bool vga_take_dirty(int* x, int* y, int* width, int* height) {
    if (!g_dirty) return false;
    g_dirty = false;
    *x = g_dirty_x0;
    *y = g_dirty_y0;
    *width = g_dirty_x1 - g_dirty_x0 + 1;
    *height = g_dirty_y1 - g_dirty_y0 + 1;
    return true;
}

void vga_set_presenter(VgaPresenter presenter) { g_presenter = presenter; }

void vga_present() {
    if (g_presenter != nullptr) g_presenter();
}

bool vga_render_rgb(uint32_t* out, int capacity, int* width, int* height) {
    ensure_dac();
    if (vga_is_graphics()) {
        int count = g_width * g_height;
        if (count == 0 || capacity < count) return false;
        uint32_t lookup[256];
        for (int i = 0; i < 256; ++i) {
            // Converts each entry once, so each pixel costs one lookup.
            lookup[i] = (uint32_t{vga_dac_to_8bit(g_dac[i * 3])} << 16) |
                        (uint32_t{vga_dac_to_8bit(g_dac[i * 3 + 1])} << 8) | vga_dac_to_8bit(g_dac[i * 3 + 2]);
        }
        const uint8_t* pixels = g_pages[g_display_page].data();
        for (int i = 0; i < count; ++i) out[i] = lookup[pixels[i]];
        *width = g_width;
        *height = g_height;
        return true;
    }
    constexpr int kTextWidth = kTextColumns * kVgaFontWidth, kTextHeight = kTextRows * kVgaFontHeight;
    if (capacity < kTextWidth * kTextHeight) return false;
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        DacColour c = text_screen_dac(i);
        colours[i] = (uint32_t{vga_dac_to_8bit(c.red)} << 16) | (uint32_t{vga_dac_to_8bit(c.green)} << 8) |
                     vga_dac_to_8bit(c.blue);
    }
    int cursor_row, cursor_column;
    bool cursor_shown;
    text_screen_cursor(&cursor_row, &cursor_column, &cursor_shown);
    const TextCell* cells = text_screen_cells();
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const TextCell& cell = cells[row * kTextColumns + column];
            uint32_t fg = colours[cell.attribute & 15];
            uint32_t bg = colours[(cell.attribute >> 4) & 7];  // bit 7 blinks on the real card
            const uint8_t* glyph = vga_font_glyph(cell.character);
            bool cursor_here = cursor_shown && row == cursor_row && column == cursor_column;
            for (int y = 0; y < kVgaFontHeight; ++y) {
                uint8_t bits = glyph[y];
                if (cursor_here && y >= 14) bits = 0xFF;  // the underline cursor of mode 3
                // Each cell covers kVgaFontWidth by kVgaFontHeight output pixels in rows
                // kTextWidth pixels long.
                uint32_t* line = out + (row * kVgaFontHeight + y) * kTextWidth + column * kVgaFontWidth;
                for (int x = 0; x < kVgaFontWidth; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    *width = kTextWidth;
    *height = kTextHeight;
    return true;
}

// Also drops the presenter and reloads the default DAC, and bumps the generation without leaving
// anything dirty.
void vga_reset() {
    g_mode = VgaMode::kText;
    g_width = g_height = 0;
    for (auto& page : g_pages) page.clear();
    g_display_page = 0;
    load_default_dac();
    g_dirty = false;
    g_presenter = nullptr;
    text_screen_reset();
    text_screen_set_active(true);
    ++g_generation;
}
