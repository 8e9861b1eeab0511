/*
 * Tests fade planning and timing, placing PCX pictures from the image archive with the palette
 * their mode asks for, the compass dial, and the time panel. Tests that start the system rely on
 * TearDown to stop it, so no state is left for the next test. colours_in gathers the palette
 * indexes in an inclusive rectangle, so a test can ask which colours were drawn without fixing
 * their positions. The compass and time-panel tests set the display mode, game mode and due flags
 * directly before each update call.
 */
#include "game/screen/pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "demo/demo_palettes.h"
#include "game/career/patients.h"
#include "game/screen/panels_2d.h"
#include "game/screen/system_stage.h"
#include "game/screen/tick.h"
#include "game/shell/play_state.h"
#include "game/vorn/play_cycle.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class PictureTest : public DemoDriveFixture {
protected:
    void TearDown() override {
        stop_system();
        DemoDriveFixture::TearDown();
    }
    // The palette indexes in a screen rectangle.
    std::set<int> colours_in(int x0, int y0, int x1, int y1) {
        std::set<int> found;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) found.insert(pixel(x, y));
        return found;
    }
};

TEST_F(PictureTest, FadePlans) {
    struct Case {
        int brightest, steps, interval;
    } cases[] = {{10, 10, 2}, {63, 63, 0}, {31, 31, 1}, {1, 1, 16}, {0, 0, 32}};
    // Only one byte is nonzero, so it is the brightest component. Steps equal it, and the
    // intervals fit 32 / (brightest + 1) in integer division: 10 gives 32 / 11 = 2, and 63 gives
    // 0.
    for (const Case& c : cases) {
        uint8_t palette[768] = {};
        palette[100] = static_cast<uint8_t>(c.brightest);
        FadePlan plan = plan_fade(palette);
        EXPECT_EQ(plan.steps, c.steps) << c.brightest;
        EXPECT_EQ(plan.interval, c.interval) << c.brightest;
    }
    // Interval 2 moves on the odd steps only.
    FadePlan plan{10, 2};
    EXPECT_FALSE(fade_step_moves(plan, 0));
    EXPECT_TRUE(fade_step_moves(plan, 1));
}

TEST_F(PictureTest, FadesTakeTheirStepsAndEndWhereTheyShould) {
    std::vector<uint8_t> vorn = demo_palette_dac(kDemoVorn);
    GfxSetDacRegisters(0, 256, vorn.data());
    GfxSetColor(5);
    GfxFillRect(0, 0, 639, 479);
    uint64_t before = clock_now_us();
    // After this fade the centre pixel is black and the DAC holds Vorn again; the time is allowed
    // 1 ms of drift a step.
    fade_out(1);
    // 63 steps of 15 ms.
    EXPECT_NEAR(static_cast<double>(clock_now_us() - before), 63 * 15000.0, 63 * 1000.0);
    EXPECT_EQ(pixel(320, 240), 0);
    EXPECT_EQ(std::memcmp(vga_dac(), vorn.data(), 768), 0);

    // With 0 the DAC stays dark (entry 15's red is 0) until fade_in brings back the given palette.
    fade_out(0);
    EXPECT_EQ(vga_dac()[15 * 3], 0);
    fade_in(vorn.data());
    EXPECT_EQ(std::memcmp(vga_dac(), vorn.data(), 768), 0);

    // A black palette fades in no steps.
    uint8_t black[768] = {};
    before = clock_now_us();
    // The brightest component is 0, which plans zero steps, so this returns within 5 ms.
    fade_in(black);
    EXPECT_LT(clock_now_us() - before, 5000u);
}

TEST_F(PictureTest, PicturesGoWhereTheyAreToldWithThePaletteOfTheirMode) {
    load_kept_palettes();
    // The picture's top-left lands at (578,424), leaving (577,423) black. kGfxKeepPalette leaves
    // the Dalv palette set by load_kept_palettes.
    show_pcx_from_archive("busse.pcx", kArchiveIma, 578, 424, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(vga_dac(), g_dalv_palette, 768), 0);  // kept
    EXPECT_EQ(pixel(577, 423), 0);
    EXPECT_NE(pixel(578, 424), 0);  // the dial's backdrop from its top-left corner

    show_pcx_from_archive("dalvek.pcx", kArchiveIma, 0, 0, kPaletteVorn, 0, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(vga_dac(), g_vorn_palette, 768), 0);
    EXPECT_NE(pixel(320, 470), 0);

    // Without the keep flag and with kPaletteNone, the picture's own palette is loaded, which here
    // equals the demo Vorn DAC.
    show_pcx_from_archive("h1.pcx", kArchiveIma, 0, 0, kPaletteNone, 0, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(vga_dac(), demo_palette_dac(kDemoVorn).data(), 768), 0);  // the picture's own
}

TEST_F(PictureTest, AMissingPictureIsFatalError2) {
    EXPECT_EXIT(
        {
            arm_fatal_report();
            show_pcx_from_archive("nothere.pcx", kArchiveIma, 0, 0, kPaletteDalv, 0, nullptr, nullptr);
        },
        testing::ExitedWithCode(0), "Error opening PCX file\\.");
}

TEST_F(PictureTest, CompassSectors) {
    struct Case {
        int mode, heading, sector;
    } cases[] = {{1, 0, 0},   {1, 22, 0},  {1, 23, 0},  {1, 24, 1},  {1, 45, 1},  {1, 90, 2},
                 {1, 180, 4}, {1, 338, 7}, {1, 339, 0}, {1, 359, 0}, {2, 90, 8},  {5, 0, 8}};
    // Mode 1 splits headings into eight sectors that fit (heading + 21) / 45 modulo 8: 23 gives 44
    // / 45 = 0, 24 gives 1, and 339 gives 360 / 45 = 8, which wraps to 0. Modes 2 and 5 give 8.
    for (const Case& c : cases) EXPECT_EQ(compass_sector(c.mode, c.heading), c.sector) << c.heading;
}

TEST_F(PictureTest, TheCompassIsDrawnOnlyWhenItsSectorChanges) {
    start_system(kVideoMode640x480);
    g_display_mode = 0;
    g_game_mode = kGameModeRooms;
    update_compass(0);
    EXPECT_NE(pixel(600, 440), 0);
    GfxSetColor(0);
    GfxFillRect(578, 424, 639, 479);
    // The due flag with an unchanged sector draws nothing but is still cleared.
    g_compass_due = 1;
    update_compass(0);
    EXPECT_EQ(pixel(600, 440), 0);  // "buss.pcx" once, then nothing
    EXPECT_EQ(g_compass_due, 0);
    g_game_mode = kGameModeCity;
    // Heading 90 is sector 2, a change, so the dial is drawn again.
    update_compass(90);
    EXPECT_NE(pixel(600, 440), 0);
    // Mode 1 is the full view, where even a new sector draws no dial.
    g_display_mode = 1;
    GfxFillRect(578, 424, 639, 479);
    update_compass(180);
    EXPECT_EQ(pixel(600, 440), 0);  // not in the full view
}

TEST_F(PictureTest, TimePanelClockColoursAndFlatTraceAtZero) {
    g_title_shown = 0;
    start_system(kVideoMode640x480);
    g_display_mode = 0;
    // With max_time 1200, 601 seconds left shows yellow and 600 shows red, so the colour switches
    // between those two values.
    g_operation_config.max_time = 1200;
    struct Case {
        int seconds, colour;
    } cases[] = {{601, kColourYellow}, {600, kColourRed}};
    for (const Case& c : cases) {
        g_operation_config.time_left = c.seconds;
        g_eeg_panel_due = 1;
        update_time_panel();
        EXPECT_EQ(g_eeg_panel_due, 0);
        std::set<int> shown = colours_in(453, 324, 582, 348);
        EXPECT_TRUE(shown.count(c.colour)) << c.seconds;
        EXPECT_FALSE(shown.count(c.colour == kColourRed ? kColourYellow : kColourRed)) << c.seconds;
    }

    // At 0 s the trace is flat: every new point sits on the middle row.
    g_operation_config.time_left = 0;
    for (int i = 0; i < 40; ++i) update_time_panel();
    // After 40 updates at 0 s, rows 325 to 345 of the first five columns hold no olive, while row
    // 346 does.
    std::set<int> trace = colours_in(453, 349 - 25 + 1, 457, 349 - 25 + 21);
    EXPECT_FALSE(trace.count(kColourTraceOlive));
    EXPECT_TRUE(colours_in(453, 324 + 22, 457, 324 + 22).count(kColourTraceOlive));
}

}  // namespace
