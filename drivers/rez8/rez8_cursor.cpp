/*
 * Draws a software mouse cursor straight into the displayed VGA page. Before drawing it saves the
 * screen pixels beneath, and restore writes them back, so every move is a restore followed by a
 * draw. All state lives in the single global g. A pump hook added by rez8_cursor_start makes a
 * shown cursor follow the pointer, and the busy flag keeps that hook from interfering while any
 * public cursor call runs. Positions are the cursor's top-left corner, with the hot spot
 * kRez8CursorHotSpot pixels in. The camera code lifts the cursor while copying to the screen and
 * drops it back when the frame is presented.
 */
#include "drivers/rez8/rez8_cursor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"
#include "engine/core/rw_raster.h"
#include "platform/pointer.h"
#include "platform/timer.h"
#include "platform/vga_screen.h"

namespace {

// rez8_cursor_set_shape rejects shapes wider or taller than this.
constexpr int32_t kLargestShape = 256;

// The driver's own pointer, shown until a shape is given (and when a null
// shape is): an arrow whose tip is the hot spot. 'X' outline, '.' body.
constexpr const char* kArrow[] = {
    "X",          "XX",          "X.X",         "X..X",        "X...X",     "X....X",
    "X.....X",    "X......X",    "X.......X",   "X........X",  "X.....XXXXX", "X..X..X",
    "X.X X..X",   "XX  X..X",    "X    X..X",   "     X..X",   "      XX",
};
constexpr int32_t kArrowRows = static_cast<int32_t>(sizeof kArrow / sizeof kArrow[0]);
// This is the length of the longest arrow row, "X.....XXXXX".
constexpr int32_t kArrowColumns = 11;

// The pixels are packed at width bytes per row. The page is recorded so that restore writes back
// to the page the pixels came from.
struct Saved {
    bool valid = false;
    int page = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;   // on the screen, clipped
    std::vector<uint8_t> pixels;
};

struct CursorState {
    bool started = false;
    bool shown = false;
    bool busy = false;            // a cursor call is running; the pump leaves it alone
    bool own_arrow = true;        // no shape given: the driver's arrow
    std::vector<uint8_t> shape;
    std::vector<uint8_t> opaque;  // 1 where the shape covers the screen
    int32_t shape_width = 0, shape_height = 0;
    int32_t x = 0, y = 0;         // top-left corner
    int32_t clip_x = 0, clip_y = 0, clip_width = 0, clip_height = 0;
    Saved saved;                  // the screen beneath the drawn cursor
};

CursorState g;

// Sets busy for the lifetime of the object and then puts back the earlier value, so nested guards
// leave busy set until the outermost one ends.
struct Busy {
    bool was = g.busy;
    Busy() { g.busy = true; }
    ~Busy() { g.busy = was; }
};

void clip_to_screen() {
    int32_t width = std::max(vga_width(), 1), height = std::max(vga_height(), 1);
    // The clip starts at minus the hot spot, so the hot spot itself can reach pixel 0. The size is
    // at least 1, so confine's range is never inverted.
    g.clip_x = -kRez8CursorHotSpot;
    g.clip_y = -kRez8CursorHotSpot;
    g.clip_width = width;
    g.clip_height = height;
}

// Keeps the top-left corner within clip_x to clip_x + clip_width - 1, and likewise for y.
void confine(int32_t* x, int32_t* y) {
    *x = std::clamp(*x, g.clip_x, g.clip_x + g.clip_width - 1);
    *y = std::clamp(*y, g.clip_y, g.clip_y + g.clip_height - 1);
}

void restore() {
    if (!g.saved.valid) return;
    // The save is forgotten before writing, so a write that cannot happen (no page, or a screen
    // that has shrunk below the saved box) still discards it.
    g.saved.valid = false;
    uint8_t* page = vga_page_pixels(g.saved.page);
    int32_t width = vga_width(), height = vga_height();
    if (page == nullptr || g.saved.x + g.saved.width > width || g.saved.y + g.saved.height > height) return;
    for (int32_t row = 0; row < g.saved.height; ++row)
        std::memcpy(page + static_cast<ptrdiff_t>(g.saved.y + row) * width + g.saved.x,
                    g.saved.pixels.data() + static_cast<ptrdiff_t>(row) * g.saved.width,
                    static_cast<size_t>(g.saved.width));
    // The area is marked dirty only when the write went to the page being displayed.
    if (g.saved.page == vga_display_page()) vga_mark_dirty(g.saved.x, g.saved.y, g.saved.width, g.saved.height);
}

// The arrow in black and white of the palette as it is now.
void paint_arrow() {
    rez8_palette_refresh();
    uint8_t black = static_cast<uint8_t>(rez8_nearest_index(0, 0, 0));
    uint8_t white = static_cast<uint8_t>(rez8_nearest_index(255, 255, 255));
    // The shape is padded by the hot spot on the top and left, so the arrow's tip lands on the hot
    // spot. Since draw repaints it every time, its colours follow palette changes.
    g.shape_width = kRez8CursorHotSpot + kArrowColumns;
    g.shape_height = kRez8CursorHotSpot + kArrowRows;
    g.shape.assign(static_cast<size_t>(g.shape_width) * g.shape_height, 0);
    g.opaque.assign(g.shape.size(), 0);
    for (int32_t row = 0; row < kArrowRows; ++row)
        for (int32_t column = 0; kArrow[row][column] != 0; ++column) {
            char c = kArrow[row][column];
            if (c == ' ') continue;
            size_t at = static_cast<size_t>(kRez8CursorHotSpot + row) * g.shape_width + kRez8CursorHotSpot + column;
            g.shape[at] = c == 'X' ? black : white;
            g.opaque[at] = 1;
        }
}

void draw() {
    // Nothing is drawn while the cursor is hidden, or while a save is still held, which would
    // otherwise save the cursor over itself.
    if (!g.shown || g.saved.valid) return;
    if (g.own_arrow) paint_arrow();
    if (g.shape.empty()) return;
    int page_number = vga_display_page();
    uint8_t* page = vga_page_pixels(page_number);
    if (page == nullptr) return;
    int32_t width = vga_width(), height = vga_height();
    int32_t x0 = std::max(g.x, 0), y0 = std::max(g.y, 0);
    int32_t x1 = std::min(g.x + g.shape_width, width), y1 = std::min(g.y + g.shape_height, height);
    if (x0 >= x1 || y0 >= y1) return;
    Saved& s = g.saved;
    s.page = page_number;
    s.x = x0;
    s.y = y0;
    s.width = x1 - x0;
    s.height = y1 - y0;
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* line = page + static_cast<ptrdiff_t>(y) * width;
        std::memcpy(s.pixels.data() + static_cast<ptrdiff_t>(y - y0) * s.width, line + x0, static_cast<size_t>(s.width));
        // Subtracting g.x lets the inner loop index by screen x: the shape column is x - g.x.
        ptrdiff_t row = static_cast<ptrdiff_t>(y - g.y) * g.shape_width - g.x;
        const uint8_t* source = g.shape.data() + row;
        const uint8_t* opaque = g.opaque.data() + row;
        for (int32_t x = x0; x < x1; ++x)
            if (opaque[x]) line[x] = source[x];
    }
    s.valid = true;
    vga_mark_dirty(s.x, s.y, s.width, s.height);
}

void place(int32_t x, int32_t y) {
    confine(&x, &y);
    // An unchanged position skips the restore and redraw, along with their dirty marks.
    if (x == g.x && y == g.y) return;
    restore();
    g.x = x;
    g.y = y;
    draw();
}

// The pointer's position as the cursor's top-left corner.
void pointer(int32_t* x, int32_t* y, uint32_t* buttons) {
    int mx = 0, my = 0;
    mouse_read(&mx, &my, buttons);
    *x = mx - kRez8CursorHotSpot;
    *y = my - kRez8CursorHotSpot;
    confine(x, y);
}

// From the pump: a shown cursor follows the pointer.
void follow() {
    // Nothing happens while a cursor call runs or while the cursor is hidden.
    if (g.busy || !g.shown) return;
    Busy busy;
    int32_t x, y;
    pointer(&x, &y, nullptr);
    place(x, y);
}

}  // namespace

void rez8_cursor_start() {
    Busy busy;
    restore();
    g.shown = false;
    g.own_arrow = true;
    g.shape.clear();
    g.shape_width = g.shape_height = 0;
    // The cursor starts hidden, using the arrow, with its hot spot at pixel (0, 0). The pump hook
    // is added only once, however often this is called.
    g.x = g.y = -kRez8CursorHotSpot;
    clip_to_screen();
    if (!g.started) platform_add_pump_hook(follow);
    g.started = true;
}

void rez8_cursor_stop() {
    Busy busy;
    restore();
    g.shown = false;
    g.shape.clear();
    g.shape_width = g.shape_height = 0;
    if (g.started) platform_remove_pump_hook(follow);
    g.started = false;
}

bool rez8_cursor_set_shape(const Raster* shape) {
    Busy busy;
    if (shape != nullptr) {
        // Validation comes before restore, so a rejected shape leaves the cursor exactly as it
        // was.
        if (shape->depth != 8 || shape->width < 0 || shape->height < 0 || shape->width > kLargestShape ||
            shape->height > kLargestShape || shape->stride < shape->width ||
            (shape->pixels == nullptr && shape->width * shape->height > 0))
            return false;
    }
    restore();
    // A null shape brings back the arrow. A zero-sized shape leaves no shape at all, so draw shows
    // nothing.
    g.own_arrow = shape == nullptr;
    g.shape.clear();
    g.shape_width = g.shape_height = 0;
    if (shape != nullptr && shape->width > 0 && shape->height > 0) {
        g.shape_width = shape->width;
        g.shape_height = shape->height;
        g.shape.resize(static_cast<size_t>(shape->width) * shape->height);
        for (int32_t row = 0; row < shape->height; ++row)
            std::memcpy(g.shape.data() + static_cast<ptrdiff_t>(row) * shape->width,
                        shape->pixels + static_cast<ptrdiff_t>(row) * shape->stride, static_cast<size_t>(shape->width));
        g.opaque.resize(g.shape.size());
        // Pixel value 0 is transparent; every other value covers the screen.
        for (size_t i = 0; i < g.shape.size(); ++i) g.opaque[i] = g.shape[i] != 0;
    }
    draw();
    return true;
}

void rez8_cursor_set_clip(int32_t x, int32_t y, int32_t width, int32_t height) {
    Busy busy;
    g.clip_x = x;
    g.clip_y = y;
    g.clip_width = std::max(width, 1);
    g.clip_height = std::max(height, 1);
    // The cursor is moved back inside the new clip straight away.
    int32_t cx = g.x, cy = g.y;
    confine(&cx, &cy);
    place(cx, cy);
}

void rez8_cursor_move(int32_t x, int32_t y) {
    Busy busy;
    confine(&x, &y);
    // The pointer itself is moved too, in hot-spot coordinates.
    mouse_move_event(x + kRez8CursorHotSpot, y + kRez8CursorHotSpot);
    place(x, y);
}

void rez8_cursor_read(int32_t* x, int32_t* y, int32_t* buttons) {
    Busy busy;
    int32_t px, py;
    uint32_t pressed = 0;
    pointer(&px, &py, buttons != nullptr ? &pressed : nullptr);
    if (g.shown) place(px, py);
    else {
        g.x = px;
        g.y = py;
    }
    *x = px;
    *y = py;
    if (buttons == nullptr) return;
    // The game reads the first button as 2 and the second as 8 (the third
    // as 32), as a DOS mouse driver reports buttons going down.
    *buttons = static_cast<int32_t>((pressed & 1 ? kRez8FirstButton : 0) | (pressed & 2 ? kRez8SecondButton : 0) |
                                    (pressed & 4 ? kRez8ThirdButton : 0));
}

void rez8_cursor_hide() {
    Busy busy;
    restore();
    g.shown = false;
}

void rez8_cursor_show() {
    Busy busy;
    g.shown = true;
    draw();
}

bool rez8_cursor_shown() { return g.shown; }

bool rez8_cursor_lift() {
    // Reports whether the cursor was on the screen, then takes it off.
    bool drawn = g.saved.valid;
    restore();
    return drawn;
}

// Draws only when the cursor is shown and not already drawn.
void rez8_cursor_drop() { draw(); }

void rez8_cursor_forget_screen() {
    // Drops the saved pixels without writing them back, so the next draw saves whatever the screen
    // then holds. The position is then kept inside the clip.
    g.saved.valid = false;
    if (g.clip_width > 0) {
        int32_t cx = g.x, cy = g.y;
        confine(&cx, &cy);
        g.x = cx;
        g.y = cy;
    }
}
