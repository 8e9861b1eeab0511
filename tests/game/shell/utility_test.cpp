/*
 * Checks the shell's small helpers against exact values: random numbers from the run-time's seeded
 * generator, inclusive range tests, rounding, trigonometry in degrees, clearing a screen rectangle
 * on the VGA page, and handing a camera's damaged areas to its device. The drawing tests first
 * fill the whole 640 x 480 page with colour 7, so any pixel that is not 7 was written by the call.
 */
#include "game/shell/utility.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "game/shell/standard_colours.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/run_time.h"
#include "platform/vga_screen.h"

TEST(Utility, RandomIntRanges) {
    // With seed 7, 200 draws must reach all four values from 6 to 9.
    rt_srand(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int r = random_int(6, 9);
        ASSERT_GE(r, 6);
        ASSERT_LE(r, 9);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(random_int(5, 5), 5);

    // Reversed bounds give b and draw nothing.
    rt_srand(1);
    // Reversed bounds return 6 and leave the generator as it was, so the next raw draw is still
    // the first one after seed 1, 16838.
    EXPECT_EQ(random_int(9, 6), 6);
    EXPECT_EQ(rt_rand(), 16838);

    rt_srand(1);
    // For 0 to 99 the result is that first raw draw modulo 100, 38.
    EXPECT_EQ(random_int(0, 99), 16838 % 100);
}

TEST(Utility, RangeTestsIncludeBothBounds) {
    EXPECT_EQ(is_in_range(1.0, 1.0, 2.0), 1);
    EXPECT_EQ(is_in_range(2.0, 1.0, 2.0), 1);
    EXPECT_EQ(is_in_range(2.0000001, 1.0, 2.0), 0);
    // The arguments are x, y, the x range, then the y range, edges included: (0, 5) lies on two
    // edges and counts as inside.
    EXPECT_EQ(is_point_in_rect(0, 5, 0, 10, 5, 6), 1);
    EXPECT_EQ(is_point_in_rect(11, 5, 0, 10, 5, 6), 0);
    EXPECT_EQ(is_point_in_rect(5, 4.9, 0, 10, 5, 6), 0);
}

TEST(Utility, RoundingGoesUpAtHalves) {
    EXPECT_EQ(round_to_decimals(2.5, 0), 3.0);
    // Halves go up towards positive infinity, so -2.5 gives -2, not -3.
    EXPECT_EQ(round_to_decimals(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(round_to_decimals(0.1256, 3), 0.126);
    EXPECT_EQ(round_to_decimals(7.6, -2), 8.0);
}

TEST(Utility, AnglesUseTheGamesFullTurn) {
    EXPECT_EQ(atan2_deg(1, 0), 0.0);
    // The results differ from exact degrees by a few parts in 10^11, so they are compared near the
    // values this conversion gives, and exactly 90 is ruled out.
    EXPECT_NEAR(atan2_deg(0, 1), 90.0000000026, 1e-10);
    EXPECT_NE(atan2_deg(0, 1), 90.0);
    EXPECT_NEAR(atan2_deg(-1, 0), 180.000000005, 1e-9);
    EXPECT_NEAR(cos_deg(90), 4.5e-11, 1e-11);
    EXPECT_NEAR(sin_deg(30), 0.5, 1e-9);
}

TEST(Utility, MinAndMax) {
    EXPECT_EQ(min_int(3, -4), -4);
    EXPECT_EQ(max_int(3, -4), 3);
    EXPECT_EQ(min3_int(3, 1, 2), 1);
    EXPECT_EQ(max3_int(3, 9, 2), 9);
}

TEST(Utility, ClearScreenRectFillsInStandardBlackUnclipped) {
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    GfxSetColor(7);
    GfxFillRect(0, 0, 639, 479);
    GfxSetClipRegion(0, 0, 5, 5);   // the unclipped fill goes past it
    int32_t saved = g_standard_colours[kColourBlack];
    // Black is set to 3 for the call, so the cleared area stands out from the fill of 7.
    g_standard_colours[kColourBlack] = 3;
    // x, y, width, height: the call clears 10..14 across and 20..23 down, and the checks below
    // look just past each edge.
    clear_screen_rect(10, 20, 5, 4);
    g_standard_colours[kColourBlack] = saved;
    const uint8_t* screen = vga_page_pixels(0);
    auto at = [&](int x, int y) { return screen[y * 640 + x]; };
    EXPECT_EQ(at(10, 20), 3);
    EXPECT_EQ(at(14, 23), 3);
    EXPECT_EQ(at(15, 20), 7);
    EXPECT_EQ(at(10, 24), 7);
    EXPECT_EQ(at(9, 20), 7);
    GfxResetClipRegion();
}

TEST(Utility, AnEmptyOrNegativeRectangleClearsNothing) {
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{100, 50, 0, 5}, {100, 50, 5, 0}, {100, 50, 0, 0}, {100, 50, -3, 5}, {100, 50, 5, -3},
                          {100, 50, INT_MIN, INT_MIN}};
    for (const Case& c : cases) {
        GfxSetColor(7);
        GfxFillRect(0, 0, 639, 479);
        clear_screen_rect(c.x, c.y, c.w, c.h);
        const uint8_t* screen = vga_page_pixels(0);
        int changed = 0;
        for (int i = 0; i < 640 * 480; ++i) changed += screen[i] != 7;
        EXPECT_EQ(changed, 0) << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
}

namespace {

// Holds the rectangles the hook receives. It is a function-local static because the hook is a
// lambda without captures and cannot hold them itself.
std::vector<RwRect>& shown_rects() {
    static std::vector<RwRect> rects;
    return rects;
}

}  // namespace

TEST(Utility, ShowCameraHandsTheDamagedAreasToTheDevice) {
    int32_t status = 0;
    ASSERT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 1);
    Camera* camera = RwCreateCamera(64, 48, nullptr);
    ASSERT_NE(camera, nullptr);
    RwSetCameraViewport(camera, 0, 0, 64, 48);
    // The null device's show hook is replaced so that every rectangle show_camera hands over is
    // recorded.
    g_rw_engine->device.showRectangle = [](Camera*, const RwRect* rect, int32_t) { shown_rects().push_back(*rect); };
    shown_rects().clear();
    RwDamageCameraRect(camera, 8, 8, 16, 16);
    show_camera(camera);
    // At least the damaged area plus the closing entry.
    ASSERT_GE(shown_rects().size(), 2u);
    const RwRect& first = shown_rects().front();
    EXPECT_LE(first.x, 8);
    EXPECT_LE(first.y, 8);
    EXPECT_GE(first.x + first.width, 24);
    EXPECT_EQ(shown_rects().back().width, 0);   // the end of the list
    RwDestroyCamera(camera);
    RwCloseEngine();
}
