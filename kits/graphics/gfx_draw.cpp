/*
 * A state-based 2D drawing kit over the current target surface from gfx_target. One DrawState
 * holds the colour, current position, clip region and box border sizes, and every call shares it.
 * Each drawing call takes the target and works out its writable rectangle: the page, cut by the
 * clip region unless the call ignores it. It then writes 8-bit pixels directly and reports the
 * changed rectangle through gfx_surface_written. Routines that plot single pixels gather their
 * bounds in a Touched and report once through finish. Shape coordinates are widened to 64 bits, so
 * sums for shapes far off the page do not overflow int.
 */
#include "kits/graphics/gfx_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kits/graphics/gfx_surface.h"
#include "platform/text_screen.h"

namespace {

// The defaults are colour 15, position (0, 0), an unbounded clip region and 1-pixel box borders.
struct DrawState {
    uint8_t colour = 15;
    int x = 0, y = 0;
    GfxRect clip = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    int border_width = 1, border_height = 1;
};

DrawState g_state;

// Circles with a larger radius draw nothing.
constexpr int kMaxRadius = 32767;

// The part of the target a call may write: the page, and the clip region
// unless the call ignores it.
GfxRect writable(const GfxSurface& s, bool use_clip) {
    GfxRect r = gfx_bounds(s);
    return use_clip ? gfx_intersect(r, g_state.clip) : r;
}

// Puts any two corners into inclusive min/max order.
GfxRect ordered(int x0, int y0, int x1, int y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// r is inclusive. It is cut to limit, then filled row by row; only the cut part is reported.
// Example: x0 10 and x1 19 give a run of 10 pixels. Rows are addressed as y * width, so the stride
// is the width.
void fill(const GfxSurface& s, const GfxRect& limit, GfxRect r) {
    r = gfx_intersect(r, limit);
    if (s.pixels == nullptr || r.empty()) return;
    size_t run = static_cast<size_t>(r.x1 - r.x0 + 1);
    for (int y = r.y0; y <= r.y1; ++y) std::memset(s.pixels + static_cast<size_t>(y) * s.width + r.x0, g_state.colour, run);
    gfx_surface_written(s, r);
}

// Collects the rectangle that a run of single pixels touched.
struct Touched {
    // The inverted start makes x0 > x1 until the first add, so finish can tell that nothing was
    // drawn.
    GfxRect r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    void add(int x, int y) {
        r.x0 = std::min(r.x0, x); r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x); r.y1 = std::max(r.y1, y);
    }
};

// The limit test is the only bounds check before the write; points outside are dropped one by one.
inline void plot(const GfxSurface& s, const GfxRect& limit, int64_t x, int64_t y, Touched* touched) {
    if (x < limit.x0 || x > limit.x1 || y < limit.y0 || y > limit.y1) return;
    s.pixels[y * s.width + x] = g_state.colour;
    touched->add(static_cast<int>(x), static_cast<int>(y));
}

// Draws the inclusive run x0..x1 on row y, cut to limit, and records both ends.
void span(const GfxSurface& s, const GfxRect& limit, int64_t x0, int64_t x1, int64_t y, Touched* touched) {
    if (y < limit.y0 || y > limit.y1) return;
    x0 = std::max<int64_t>(x0, limit.x0);
    x1 = std::min<int64_t>(x1, limit.x1);
    if (x0 > x1) return;
    std::memset(s.pixels + y * s.width + x0, g_state.colour, static_cast<size_t>(x1 - x0 + 1));
    touched->add(static_cast<int>(x0), static_cast<int>(y));
    touched->add(static_cast<int>(x1), static_cast<int>(y));
}

// Integer Bresenham: each step moves along the major axis and moves the other axis when the error
// term allows. It plots both endpoints. Each point is clipped on its own, so the cost follows the
// full length of the line.
void bresenham(const GfxSurface& s, const GfxRect& limit, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
               Touched* touched) {
    int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        plot(s, limit, x0, y0, touched);
        if (x0 == x1 && y0 == y1) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Cuts a line to a rectangle (Liang-Barsky); false when it misses it.
bool clip_line(double* x0, double* y0, double* x1, double* y1, const GfxRect& r) {
    double t0 = 0.0, t1 = 1.0;
    double dx = *x1 - *x0, dy = *y1 - *y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {*x0 - r.x0, r.x1 - *x0, *y0 - r.y0, r.y1 - *y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    double ax = *x0 + t0 * dx, ay = *y0 + t0 * dy, bx = *x0 + t1 * dx, by = *y0 + t1 * dy;
    *x0 = ax; *y0 = ay; *x1 = bx; *y1 = by;
    return true;
}

void line(const GfxSurface& s, const GfxRect& limit, int x0, int y0, int x1, int y1, Touched* touched) {
    if (s.pixels == nullptr || limit.empty()) return;
    int64_t steps = std::max(std::llabs(int64_t{x1} - x0), std::llabs(int64_t{y1} - y0));
    // Up to 4096 steps are walked directly. Longer lines are cut to the limit first, so a line
    // from far off the page does not walk millions of invisible points.
    if (steps <= 4096) {
        bresenham(s, limit, x0, y0, x1, y1, touched);
        return;
    }
    // A long line: walk only the part inside the limit.
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (!clip_line(&ax, &ay, &bx, &by, limit)) return;
    // Rounding the cut ends can move them by up to half a pixel; plot still drops any point
    // outside.
    bresenham(s, limit, std::llround(ax), std::llround(ay), std::llround(bx), std::llround(by), touched);
}

// Reports only when at least one pixel was plotted.
void finish(const GfxSurface& s, const Touched& touched) {
    if (touched.r.x0 <= touched.r.x1) gfx_surface_written(s, touched.r);
}

// One bit per pixel, high bit leftmost, with each row padded to whole bytes: width 10 uses 2 bytes
// per row. Row 0 is drawn at the current y and later rows go upward; the current x is the left
// edge. Clear bits leave the target as it was.
void mono_bitmap(const uint8_t* bits, int width, int height, bool use_clip) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || bits == nullptr || width <= 0 || height <= 0) return;
    GfxRect limit = writable(s, use_clip);
    int row_bytes = (width + 7) / 8;
    Touched touched;
    for (int row = 0; row < height; ++row) {
        int64_t y = int64_t{g_state.y} - row;
        if (y < limit.y0 || y > limit.y1) continue;
        const uint8_t* line_bits = bits + static_cast<size_t>(row) * row_bytes;
        for (int i = 0; i < width; ++i) {
            if (line_bits[i / 8] & (0x80 >> (i % 8))) plot(s, limit, int64_t{g_state.x} + i, y, &touched);
        }
    }
    finish(s, touched);
}

}  // namespace

void GfxSetColor(int colour) {
    // Only the low 8 bits are kept: 260 gives 4.
    g_state.colour = static_cast<uint8_t>(colour);
    // Text mode: the kit's colour is the text foreground (on black, the
    // only background the programs pair it with).
    if (text_screen_active()) GfxSetTextAttribute(colour & 15, 0);
}

int GfxGetColor() { return g_state.colour; }

void GfxMoveTo(int x, int y) {
    g_state.x = x;
    g_state.y = y;
}

int GfxGetX() { return g_state.x; }
int GfxGetY() { return g_state.y; }

// The clip is stored in order but not cut to the page; each call does that when it draws.
void GfxSetClipRegion(int x0, int y0, int x1, int y1) { g_state.clip = ordered(x0, y0, x1, y1); }

void GfxResetClipRegion() { g_state.clip = {INT_MIN, INT_MIN, INT_MAX, INT_MAX}; }

// Reports the clip cut to the current target. After a reset this is the page bounds. A null
// pointer skips its value.
void GfxGetClipRegion(int* x0, int* y0, int* x1, int* y1) {
    GfxRect r = gfx_intersect(g_state.clip, gfx_bounds(gfx_target()));
    if (x0 != nullptr) *x0 = r.x0;
    if (y0 != nullptr) *y0 = r.y0;
    if (x1 != nullptr) *x1 = r.x1;
    if (y1 != nullptr) *y1 = r.y1;
}

void GfxPutPixel(int x, int y) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr) return;
    Touched touched;
    plot(s, writable(s, true), x, y, &touched);
    finish(s, touched);
}

// Ignores the clip region; returns -1 outside the page or with no target.
int GfxGetPixel(int x, int y) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || x < 0 || y < 0 || x >= s.width || y >= s.height) return -1;
    return s.pixels[static_cast<size_t>(y) * s.width + x];
}

// The line includes both ends. The position moves to (x, y) even when nothing was drawn.
void GfxLineTo(int x, int y) {
    GfxSurface s = gfx_target();
    Touched touched;
    line(s, writable(s, true), g_state.x, g_state.y, x, y, &touched);
    finish(s, touched);
    g_state.x = x;
    g_state.y = y;
}

// Ignores the clip region and is limited only by the page; GfxFillRectClipped honours it.
void GfxFillRect(int x0, int y0, int x1, int y1) {
    GfxSurface s = gfx_target();
    fill(s, writable(s, false), ordered(x0, y0, x1, y1));
}

void GfxFillRectClipped(int x0, int y0, int x1, int y1) {
    GfxSurface s = gfx_target();
    fill(s, writable(s, true), ordered(x0, y0, x1, y1));
}

void GfxSetBoxBorderWidths(int side_width, int top_bottom_height) {
    // Sizes below 1 become 1, so a box always has a border.
    g_state.border_width = std::max(side_width, 1);
    g_state.border_height = std::max(top_bottom_height, 1);
}

// Draws four filled bands, each cut to the box. Example: a box from y 0 to 9 with height 3 fills
// rows 0..2 and 7..9. A border wider than half the box fills it solid.
void GfxDrawBox(int x0, int y0, int x1, int y1) {
    GfxSurface s = gfx_target();
    GfxRect limit = writable(s, true);
    GfxRect r = ordered(x0, y0, x1, y1);
    // 64-bit sums: a wide border on a box near the limits must not wrap.
    auto inner = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    int bw = g_state.border_width, bh = g_state.border_height;
    fill(s, limit, {r.x0, r.y0, r.x1, std::min(r.y1, inner(int64_t{r.y0} + bh - 1))});
    fill(s, limit, {r.x0, std::max(r.y0, inner(int64_t{r.y1} - bh + 1)), r.x1, r.y1});
    fill(s, limit, {r.x0, r.y0, std::min(r.x1, inner(int64_t{r.x0} + bw - 1)), r.y1});
    fill(s, limit, {std::max(r.x0, inner(int64_t{r.x1} - bw + 1)), r.y0, r.x1, r.y1});
}

// Midpoint circle: the loop walks one octant from (radius, 0) until x < y and plots the eight
// mirrored points of each step. err decides when x steps inward. Radius 0 plots the centre only.
void GfxDrawCircle(int cx, int cy, int radius) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || radius < 0 || radius > kMaxRadius) return;
    GfxRect limit = writable(s, true);
    Touched touched;
    int64_t x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        const int64_t points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points) plot(s, limit, cx + p[0], cy + p[1], &touched);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    finish(s, touched);
}

void GfxFillCircle(int cx, int cy, int radius) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || radius < 0 || radius > kMaxRadius) return;
    GfxRect limit = writable(s, true);
    Touched touched;
    // The same steps as the outline, filled between its left and right points.
    int64_t x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        // The four spans mirror the eight outline points as pairs on rows cy ± y and cy ± x.
        span(s, limit, cx - x, cx + x, cy + y, &touched);
        span(s, limit, cx - x, cx + x, cy - y, &touched);
        span(s, limit, cx - y, cx + y, cy + x, &touched);
        span(s, limit, cx - y, cx + y, cy - x, &touched);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    finish(s, touched);
}

// xy holds count (x, y) pairs, and the outline closes from the last point back to the first. Each
// row keeps the least and greatest x that any edge reaches on it, then fills between them. A row
// that crosses the outline more than twice is therefore filled solid between its outer crossings.
void GfxFillPolygon(const int* xy, int count) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || xy == nullptr || count < 1) return;
    GfxRect limit = writable(s, true);
    if (limit.empty()) return;
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        top = std::min<int64_t>(top, xy[2 * i + 1]);
        bottom = std::max<int64_t>(bottom, xy[2 * i + 1]);
    }
    // Only rows inside both the polygon's height and the limit get entries.
    int64_t first = std::max<int64_t>(top, limit.y0), last = std::min<int64_t>(bottom, limit.y1);
    if (first > last) return;
    size_t rows = static_cast<size_t>(last - first + 1);
    std::vector<double> left(rows, INFINITY), right(rows, -INFINITY);
    auto widen = [&](int64_t y, double a, double b) {
        if (y < first || y > last) return;
        size_t r = static_cast<size_t>(y - first);
        left[r] = std::min(left[r], std::min(a, b));
        right[r] = std::max(right[r], std::max(a, b));
    };
    for (int i = 0; i < count; ++i) {
        double ax = xy[2 * i], ay = xy[2 * i + 1];
        int j = (i + 1) % count;
        double bx = xy[2 * j], by = xy[2 * j + 1];
        if (ay > by) { std::swap(ax, bx); std::swap(ay, by); }
        if (ay == by) {
            // A horizontal edge widens only its own row.
            widen(static_cast<int64_t>(ay), ax, bx);
            continue;
        }
        // Every row the edge passes gets the stretch of x that the edge
        // covers within half a row of it, so shallow edges leave no gaps.
        int64_t y0 = std::max<int64_t>(static_cast<int64_t>(ay), first);
        int64_t y1 = std::min<int64_t>(static_cast<int64_t>(by), last);
        double slope = (bx - ax) / (by - ay);
        for (int64_t y = y0; y <= y1; ++y) {
            // Example: an edge from (0, 0) to (10, 2) has slope 5. Row 1 covers y 0.5..1.5, so it
            // widens to x 2.5..7.5.
            double lo = std::max(static_cast<double>(y) - 0.5, ay), hi = std::min(static_cast<double>(y) + 0.5, by);
            widen(y, ax + (lo - ay) * slope, ax + (hi - ay) * slope);
        }
    }
    Touched touched;
    for (size_t r = 0; r < rows; ++r) {
        // A row that no edge reached keeps +inf > -inf and is skipped.
        if (left[r] > right[r]) continue;
        span(s, limit, std::llround(left[r]), std::llround(right[r]), first + static_cast<int64_t>(r), &touched);
    }
    finish(s, touched);
}

// Draws the closed outline edge by edge. A single point draws a line from the point to itself,
// which plots that one pixel.
void GfxDrawPolygon(const int* xy, int count) {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr || xy == nullptr || count < 1) return;
    GfxRect limit = writable(s, true);
    Touched touched;
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        line(s, limit, xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], &touched);
    }
    finish(s, touched);
}

// The unclipped form ignores the clip region but still stops at the page.
void GfxDrawMonoBitmap(const uint8_t* bits, int width, int height) { mono_bitmap(bits, width, height, false); }

void GfxDrawMonoBitmapClipped(const uint8_t* bits, int width, int height) { mono_bitmap(bits, width, height, true); }

// Ignores the clip region, zeroes the whole target and reports the full page.
void gfx_clear_graphics_page() {
    GfxSurface s = gfx_target();
    if (s.pixels == nullptr) return;
    std::memset(s.pixels, 0, static_cast<size_t>(s.width) * s.height);
    gfx_surface_written(s, gfx_bounds(s));
}
