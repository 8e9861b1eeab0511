// The driver's table init, the display open, probe and close, the mode
// list, queries and controls, the palette and the colour conversions.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "drivers/rez8/rez8_cursor.h"
#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"
#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_raster.h"
#include "platform/vga_screen.h"
#include "platform/vga_text_font.h"

// The driver's state shared across its files; this file keeps in it the chosen mode's index,
// whether the display is open, and the camera, which closing clears.
Rez8State g_rez8;

// Cost words: bits per pixel, nothing, the texture edge; capacity: pixels of
// the largest screen.
const DeviceCaps kRez8DeviceCaps = {
    .name = "REZ8DDOS",
    .unread = {1, 0, 0, 0},
    .cost1 = 8,
    .cost2 = 0,
    .cost3 = kRez8TextureSize,
    .capacity = 640 * 480,
    .capabilities = 0,
    .capability_masks = {},
    .preference_masks = {},
};

namespace {

// One screen mode: its size, the VGA mode set for it, and the graphics kit's number that control 4
// reports.
struct Mode {
    int32_t width, height;
    VgaMode vga;
    int32_t kit_mode;
};

// The graphics kit's numbers for the modes (gfx_modes.h).
constexpr Mode kModes[] = {
    {640, 480, VgaMode::k640x480, 25},
    {320, 200, VgaMode::k320x200, 19},
    {320, 240, VgaMode::k320x240, 22},
};
// Bounds the mode index for controls 3 and 4 and is the answer to the mode-count query.
constexpr int kModeCount = static_cast<int>(sizeof kModes / sizeof kModes[0]);

// Key 1 carries no value here; it is only marked as accepted along with the size and depth keys.
enum : int32_t { kKeyDefault = 1, kKeyWidth = 1001, kKeyHeight = 1002, kKeyDepth = 1003 };

// Strips the accepted bit, so a key already marked by an earlier call (say a probe before the
// open) still matches.
int32_t unmarked(int32_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key) & ~kRwOptionAccepted); }

// The mode the options ask for (640 x 480 at 8 bits unless they say
// otherwise), or -1. Marks the keys it understood when the mode exists.
int choose_mode(int32_t* status, int32_t count, DisplayOption* options) {
    // A later option overrides an earlier one with the same key, so the last width, height or
    // depth given wins.
    int32_t width = 640, height = 480, depth = 8;
    for (int32_t i = 0; i < count; ++i) {
        switch (unmarked(options[i].key)) {
        case kKeyWidth: width = options[i].value; break;
        case kKeyHeight: height = options[i].value; break;
        case kKeyDepth: depth = options[i].value; break;
        default: break;
        }
    }
    // Any depth other than 8 skips the loop and leaves found at -1; width 320, height 240 and
    // depth 8 find mode 2.
    int found = -1;
    for (int m = 0; m < kModeCount && depth == 8; ++m)
        if (kModes[m].width == width && kModes[m].height == height) found = m;
    if (found < 0) {
        if (status != nullptr) *status = 1;   // the adapter cannot show it
        return -1;
    }
    // Keys are marked only once a mode exists, so a refused request leaves the options as they
    // were.
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = unmarked(options[i].key);
        if (key == kKeyDefault || key == kKeyWidth || key == kKeyHeight || key == kKeyDepth)
            options[i].key = static_cast<int32_t>(static_cast<uint32_t>(options[i].key) | kRwOptionAccepted);
    }
    if (status != nullptr) *status = 0;
    return found;
}

// Whether the cursor was shown is read before the mode switch, and the saved pixels are forgotten
// before the drop, so no stale pixels are put back onto the new screen.
void set_mode(int m) {
    bool shown = rez8_cursor_shown();
    vga_set_mode(kModes[m].vga);
    g_rez8.mode = m;
    rez8_cursor_forget_screen();
    if (shown) rez8_cursor_drop();
}

int32_t open_display(DeviceTable*, int32_t* status, int32_t count, DisplayOption* options) {
    // Held polygons are drawn before the mode changes, while their target is still the old screen.
    rez8_finish_held();
    int m = choose_mode(status, count, options);
    // choose_mode has already set status to 1 here.
    if (m < 0) return 0;
    set_mode(m);
    // Rebuilds the palette-derived tables from the DAC the new mode left.
    rez8_palette_refresh();
    rez8_cursor_start();
    g_rez8.display_open = true;
    return 1;
}

// Makes the same choice as the open, but only marks keys and sets status; the screen is untouched.
int32_t probe_display(DeviceTable*, int32_t* status, int32_t count, DisplayOption* options) {
    return choose_mode(status, count, options) >= 0 ? 1 : 0;
}

void close_display(DeviceTable*) {
    // Held polygons are drawn before the depth buffer and the held stores they use are released
    // below.
    rez8_finish_held();
    rez8_cursor_stop();
    rez8_release_depth();
    rez8_release_held();
    rez8_palette_release();
    g_rez8.camera = nullptr;
    g_rez8.display_open = false;
}

void release_device(DeviceTable* table) { close_display(table); }

// Answers of 2 or 3 bytes are 16-bit (the game reads the screen size so).
int32_t answer(void* buffer, int32_t size, int32_t value) {
    if (buffer == nullptr) return 0;
    if (size >= 4) {
        std::memcpy(buffer, &value, sizeof value);
        return 1;
    }
    if (size >= 2) {
        int16_t small = static_cast<int16_t>(value);
        std::memcpy(buffer, &small, sizeof small);
        return 1;
    }
    return 0;
}

int32_t screen_size(bool height) {
    // In graphics the answer is the screen's actual size; otherwise it comes from the mode table
    // at g_rez8.mode.
    if (vga_is_graphics()) return height ? vga_height() : vga_width();
    return height ? kModes[g_rez8.mode].height : kModes[g_rez8.mode].width;
}

int32_t query(int32_t code, void* buffer, int32_t size) {
    switch (code) {
    // Every query except the two screen sizes needs a 4-byte buffer.
    case kRwQueryDepth: return size >= 4 ? answer(buffer, size, 8) : 0;
    case 2: return size >= 4 ? answer(buffer, size, 0) : 0;
    case kRwQueryPaletteSettable: return size >= 4 ? answer(buffer, size, 1) : 0;
    case kRwQueryFirstPaletteEntry: return size >= 4 ? answer(buffer, size, 0) : 0;
    case kRwQueryLastPaletteEntry: return size >= 4 ? answer(buffer, size, 255) : 0;
    case kRwQueryCaps: {
        const DeviceCaps* caps = &kRez8DeviceCaps;
        // The caps query answers the address of kRez8DeviceCaps, so the buffer needs room for a
        // pointer, not for the struct.
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof caps)) return 0;
        std::memcpy(buffer, &caps, sizeof caps);
        return 1;
    }
    case kRwQueryModeCount: return size >= 4 ? answer(buffer, size, kModeCount) : 0;
    case kRwQueryScreenWidth: return answer(buffer, size, screen_size(false));
    case kRwQueryScreenHeight: return answer(buffer, size, screen_size(true));
    default: return 0;
    }
}

uint8_t colour_byte(float value) {
    // The negated test also sends NaN to 0; 0.5 gives 0.5 * 255 + 0.5 = 128.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Text on the screen in the 8 x 16 font.
int32_t draw_text(const Rez8TextRecord& record) {
    // Writes straight into the displayed page and marks the written rectangle dirty.
    uint8_t* page = vga_page_pixels(vga_display_page());
    if (page == nullptr) return 0;
    int32_t width = vga_width(), height = vga_height();
    int length = 0;
    while (length < static_cast<int>(sizeof record.text) && record.text[length] != 0) ++length;
    int32_t x0 = std::max(record.x, 0), y0 = std::max(record.y, 0);
    // With 64-bit sums, a position near INT32_MAX cannot overflow. For x = -4 and two letters, x0
    // = 0 and x1 = -4 + 16 = 12.
    int32_t x1 = std::min<int64_t>(int64_t{record.x} + length * kVgaFontWidth, width);
    int32_t y1 = std::min<int64_t>(int64_t{record.y} + kVgaFontHeight, height);
    // Text wholly off the screen still counts as drawn, and the cursor is not lifted.
    if (x0 >= x1 || y0 >= y1) return 1;
    // Lifting the cursor first keeps the pixels it saved in step with the screen beneath it.
    bool lifted = rez8_cursor_lift();
    uint8_t colour = static_cast<uint8_t>(record.colour);
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* line = page + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = x0; x < x1; ++x) {
            // Column and row are measured from the text's own origin, so clipped letters keep
            // their shape; bit 0x80 is a glyph row's leftmost pixel.
            int32_t column = x - record.x;
            uint8_t bits = vga_font_glyph(static_cast<uint8_t>(record.text[column / kVgaFontWidth]))[y - record.y];
            if (bits & (0x80 >> (column % kVgaFontWidth))) line[x] = colour;
            else if (record.background >= 0) line[x] = static_cast<uint8_t>(record.background);
        }
    }
    vga_mark_dirty(x0, y0, x1 - x0, y1 - y0);
    if (lifted) rez8_cursor_drop();
    return 1;
}

// Without a buffer to fill, the buttons are not read (short_press.h).
int32_t mouse_answer(void* buffer, int32_t size) {
    int32_t reading[3];
    // Buttons are read only when the buffer holds all three ints; otherwise only the position
    // moves the cursor.
    bool answered = buffer != nullptr && size >= static_cast<int32_t>(sizeof reading);
    rez8_cursor_read(&reading[0], &reading[1], answered ? &reading[2] : nullptr);
    if (answered) std::memcpy(buffer, reading, sizeof reading);
    return 1;
}

int32_t control(int32_t code, int32_t index, void* buffer, int32_t size) {
    // Every control first draws what is held, so no held polygon lands after a mode change, a text
    // or a cursor update.
    rez8_finish_held();
    switch (code) {
    case kRez8ControlSetMode:
        if (index < 0 || index >= kModeCount) return 0;
        set_mode(index);
        return 1;
    case kRez8ControlDescribeMode: {
        if (index < 0 || index >= kModeCount || buffer == nullptr || size < static_cast<int32_t>(sizeof(Rez8ModeRecord)))
            return 0;
        // All three modes report depth 8 and the same page count.
        Rez8ModeRecord record{kModes[index].width, kModes[index].height, 8, kModes[index].kit_mode, kVgaPageCount};
        std::memcpy(buffer, &record, sizeof record);
        return 1;
    }
    case kRez8ControlColour: {
        float rgb[3];
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof rgb)) return 0;
        std::memcpy(rgb, buffer, sizeof rgb);
        // Refreshed first, so the index is matched against the DAC as it is now.
        rez8_palette_refresh();
        return rez8_nearest_index(colour_byte(rgb[0]), colour_byte(rgb[1]), colour_byte(rgb[2]));
    }
    case kRez8ControlText: {
        Rez8TextRecord record;
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof record)) return 0;
        std::memcpy(&record, buffer, sizeof record);
        return draw_text(record);
    }
    case kRez8ControlCursorClip: {
        int32_t rect[4];
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof rect)) return 0;
        std::memcpy(rect, buffer, sizeof rect);
        rez8_cursor_set_clip(rect[0], rect[1], rect[2], rect[3]);
        return 1;
    }
    case kRez8ControlCursorMove: {
        int32_t position[2];
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof position)) return 0;
        std::memcpy(position, buffer, sizeof position);
        rez8_cursor_move(position[0], position[1]);
        return 1;
    }
    case kRez8ControlMouseRead:
        // Twelve bytes: x, y and buttons, as three int32.
        if (buffer == nullptr || size < 12) return 0;
        return mouse_answer(buffer, size);
    case kRez8ControlCursorShape: {
        const Raster* shape = nullptr;
        // The buffer holds a pointer to the raster, not the raster itself.
        if (buffer == nullptr || size < static_cast<int32_t>(sizeof shape)) return 0;
        std::memcpy(&shape, buffer, sizeof shape);
        return rez8_cursor_set_shape(shape) ? 1 : 0;
    }
    case kRez8ControlCursorHide: rez8_cursor_hide(); return 1;
    case kRez8ControlCursorShow:
        mouse_answer(buffer, size);   // the position first, so the cursor appears where the pointer is
        rez8_cursor_show();
        return 1;
    default: return 0;
    }
}

// Palette entries are 4 bytes: red, green, blue (0..255), unused.
int32_t set_palette(int32_t first, int32_t count, const uint8_t* entries) {
    rez8_finish_held();
    // The count is then clipped to the palette's end: first 250 with count 10 writes 6 entries.
    if (entries == nullptr || first < 0 || first > 255 || count < 1) return 0;
    count = std::min(count, 256 - first);
    uint8_t dac[768];
    for (int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) dac[i * 3 + c] = static_cast<uint8_t>(entries[i * kRwPaletteEntryBytes + c] >> 2);
    vga_set_dac(first, count, dac);
    // The shade, blend and colour tables follow the new DAC.
    rez8_palette_refresh();
    return 1;
}

int32_t get_palette(int32_t first, int32_t count, uint8_t* entries) {
    // Reads the DAC as it is now, converting each 6-bit value back to 8 bits, under the same
    // clipping as set_palette.
    if (entries == nullptr || first < 0 || first > 255 || count < 1) return 0;
    count = std::min(count, 256 - first);
    const uint8_t* dac = vga_dac();
    for (int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) entries[i * kRwPaletteEntryBytes + c] = vga_dac_to_8bit(dac[(first + i) * 3 + c]);
    return 1;
}

void palette_changed(Camera*) {
    // Held polygons drawn with the old tables are finished before the tables are rebuilt.
    rez8_finish_held();
    rez8_palette_refresh();
}

int32_t nearest_colour(const uint8_t* rgb) {
    if (rgb == nullptr) return 0;
    rez8_palette_refresh();
    return rez8_nearest_index(rgb[0], rgb[1], rgb[2]);
}

// A device colour is the packed RGB, matched to the palette only when drawn; a null input gives 0.
uint32_t colour_to_device(const int32_t* rgb) { return rgb == nullptr ? 0 : rez8_pack_colour(rgb); }

void device_to_colour(uint32_t value, int32_t* rgb) {
    if (rgb != nullptr) rez8_unpack_colour(value, rgb);
}

}  // namespace

// Puts the display, query, control, palette and colour operations, and drawing holds, into the
// engine's table.
void rez8_install_display(DeviceTable* table) {
    table->openDisplay = open_display;
    table->probeDisplay = probe_display;
    table->closeDisplay = close_display;
    table->releaseDevice = release_device;
    table->query = query;
    table->control = control;
    table->setPalette = set_palette;
    table->getPalette = get_palette;
    table->paletteChanged = palette_changed;
    table->nearestColorIndex = nearest_colour;
    table->colorToDevice = colour_to_device;
    table->deviceToColor = device_to_colour;
    table->holdDrawing = rez8_hold_drawing;
}

// Sets the fixed depth, vertex limit and texture size, then installs every group of operations;
// always answers 1.
int32_t rez8_driver_init(DeviceTable* table) {
    table->depth = 8;
    table->driver_value = 8;
    table->maxPolygonVertices = kRez8MaxPolygonVertices;
    table->textureWidth = kRez8TextureSize;
    table->textureHeight = kRez8TextureSize;
    table->deviceFlags = 0;
    rez8_install_display(table);
    rez8_install_camera(table);
    rez8_install_rasters(table);
    rez8_install_renderers(table);
    rez8_install_transform(table);
    return 1;
}
