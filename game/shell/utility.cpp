/*
 * Small shared helpers: rounding, min and max, inclusive range tests, trigonometry in degrees
 * through the game's kFullTurn, bounded random numbers, a heap trim, a delay scaled by
 * g_delay_speed, a black rectangle fill and a camera raster show.
 */
#include "game/shell/utility.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/rw_camera_update.h"
#include "game/shell/standard_colours.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/run_time.h"

int32_t g_delay_speed = 0;

namespace {

constexpr double kDegreesToTurns = 0.0027777777777777775;  // 1 / 360
constexpr double kTurnsToUnit = 0.15915494309644432;        // 1 / kFullTurn

// degrees x kFullTurn / 360: 180 gives 3.1415926535, half of kFullTurn.
double to_radians(double degrees) { return degrees * kFullTurn * kDegreesToTurns; }

}  // namespace

double round_to_decimals(double x, int16_t n) {
    double factor = 1.0;
    for (int i = 0; i < n; ++i) factor *= 10.0;
    // Halves round up: round_to_decimals(1.25, 1) is floor(12.5 + 0.5) / 10 = 1.3, and -1.25 gives
    // -1.2. An n of 0 or less rounds to a whole number.
    return std::floor(x * factor + 0.5) / factor;
}

int min_int(int a, int b) { return a < b ? a : b; }
int max_int(int a, int b) { return a > b ? a : b; }
int min3_int(int a, int b, int c) { return min_int(min_int(a, b), c); }
int max3_int(int a, int b, int c) { return max_int(max_int(a, b), c); }

int is_in_range(double x, double lo, double hi) { return lo <= x && x <= hi ? 1 : 0; }

int is_point_in_rect(double x, double y, double x0, double x1, double y0, double y1) {
    return x0 <= x && x <= x1 && y0 <= y && y <= y1 ? 1 : 0;
}

double cos_deg(double degrees) { return std::cos(to_radians(degrees)); }
double sin_deg(double degrees) { return std::sin(to_radians(degrees)); }

// Takes x first: atan2_deg(0, 1) is 90.
double atan2_deg(double x, double y) { return std::atan2(y, x) * 360.0 * kTurnsToUnit; }

int random_int(int a, int b) {
    if (b < a) return b;
    // Widen before the subtraction so that extreme bounds cannot overflow.
    int64_t span = static_cast<int64_t>(b) - a + 1;
    // random_int(1, 6): span 6, so 1 + rand % 6 gives 1 to 6.
    return static_cast<int>(a + rt_rand() % span);
}

void check_heap() { malloc_trim(0); }

void delay_ms(int milliseconds) {
    // Units per second are g_delay_speed x 18.2; with a speed of 10, delay_ms(3) gives 182 x 3 x
    // 0.001 = 0.546, cut to 0 units, so short delays can wait nothing.
    int32_t units_per_second = static_cast<int32_t>(static_cast<float>(g_delay_speed) * 18.2f);
    auto units = static_cast<int32_t>(static_cast<double>(units_per_second) * milliseconds * 0.001);
    GfxDelay(units);
}

void clear_screen_rect(int x, int y, int w, int h) {
    // The fill takes its corners in either order: an empty rectangle would
    // come back as one or two lines.
    if (w <= 0 || h <= 0) return;
    auto last = [](int from, int size) {
        // The inclusive last corner, x + w - 1, is held at INT_MAX so a large x or w cannot
        // overflow.
        return static_cast<int>(std::min<int64_t>(int64_t{from} + size - 1, INT_MAX));
    };
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(x, y, last(x, w), last(y, h));
}

void show_camera(Camera* camera) { RwShowCameraRaster(camera, 0); }
