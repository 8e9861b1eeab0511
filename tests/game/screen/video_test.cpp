/*
 * Tests the 2D system's life cycle and its saved screens on the demo drive fixture. start_system
 * loads the palettes, fonts and off-screen pages and sets up the keyboard handler and the cursor.
 * stop_system takes them down again and puts back the player's caps lock. save_screen and
 * restore_screen keep a copy of the page together with its DAC in one of the numbered slots, and a
 * restore frees its slot. A slot number out of range ends the program through the fatal error
 * report.
 */
#include <gtest/gtest.h>

#include "demo/demo_palettes.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/panels_2d.h"
#include "game/screen/saved_screens.h"
#include "game/screen/system_stage.h"
#include "game/screen/text_drawing.h"
#include "game/vorn/play_cycle.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class VideoTest : public DemoDriveFixture {
protected:
    // Stops the system even after tests that never started it; a stop with nothing started touches
    // nothing.
    void TearDown() override {
        stop_system();
        DemoDriveFixture::TearDown();
    }
    // Fills the whole 640 x 480 page with one colour index, so that a single pixel shows which
    // page came back.
    void fill(int colour) {
        GfxSetColor(colour);
        GfxFillRect(0, 0, 639, 479);
    }
};

TEST_F(VideoTest, SavedScreensComeBackWithTheirPaletteOnce) {
    fill(7);
    uint8_t red[3] = {63, 0, 0};
    GfxSetDacRegisters(7, 1, red);
    save_screen(kSlotHelp);
    save_screen(kSlotHelp);  // saved again: the old copy is given up
    EXPECT_EQ(screen_slot_used(kSlotHelp), 1);
    fill(9);
    uint8_t blue[3] = {0, 0, 63};
    GfxSetDacRegisters(7, 1, blue);
    // The restore brings back both the pixels, index 7, and the DAC entry saved with them, red
    // over the blue set since.
    restore_screen(kSlotHelp);
    EXPECT_EQ(pixel(320, 240), 7);
    EXPECT_EQ(vga_dac()[7 * 3], 63);
    EXPECT_EQ(screen_slot_used(kSlotHelp), 0);

    fill(9);
    // Both slots are free, one freed by the restore and the other never used, so neither call
    // changes the page, still colour 9.
    restore_screen(kSlotHelp);  // freed by the restore: nothing happens
    restore_screen(kSlotMessage);
    EXPECT_EQ(pixel(0, 0), 9);
}

// Each call runs in a death-test child. arm_fatal_report must come first so the report's text is
// printed. The error exits with code 0.
TEST_F(VideoTest, SlotNumbersOutsideZeroToThreeAreFatalError14) {
    for (auto call : {save_screen, restore_screen, release_screen}) {
        EXPECT_EXIT(
            {
                arm_fatal_report();
                call(4);
            },
            testing::ExitedWithCode(0), "Error saving video page\\.");
    }
    EXPECT_EXIT(
        {
            arm_fatal_report();
            screen_slot_used(-1);
        },
        testing::ExitedWithCode(0), "Error saving video page\\.");
}

TEST_F(VideoTest, StartMakesTheSystemAndStopUndoesIt) {
    GfxSetCapsLock(1);
    g_title_shown = 0;
    g_input_device = 0;
    start_system(kVideoModeAdopt);
    EXPECT_EQ(g_screen_max_x, 639);
    // reset_platform set g_delay_speed from a measurement; start_system replaces it with the fixed
    // per-tick value.
    EXPECT_EQ(g_delay_speed, kGfxDelayUnitsPerTick);
    EXPECT_EQ(std::memcmp(g_vorn_palette, demo_palette_dac(kDemoVorn).data(), 768), 0);
    EXPECT_EQ(std::memcmp(g_dalv_palette, demo_palette_dac(kDemoDalv).data(), 768), 0);
    EXPECT_TRUE(kbd_handler_installed());
    EXPECT_EQ(GfxGetCapsLock(), 0);
    EXPECT_EQ(g_cursor.set_up, 1);
    EXPECT_NE(game_font_slot(kFontPanel), 0);
    EXPECT_EQ(g_time_panel_page.made, 1);
    EXPECT_EQ(g_info_page.width, 400);
    EXPECT_EQ(g_info_page.height, 91);
    EXPECT_EQ(g_prompt_page.made, 1);
    EXPECT_EQ(g_panel_page.made, 1);
    EXPECT_EQ(brain_film_open(), 1);

    stop_system();
    EXPECT_FALSE(kbd_handler_installed());
    EXPECT_EQ(GfxGetCapsLock(), 1);
    EXPECT_EQ(g_cursor.set_up, 0);
    EXPECT_EQ(game_font_slot(kFontPanel), 0);
    EXPECT_EQ(g_time_panel_page.made + g_info_page.made + g_prompt_page.made + g_panel_page.made, 0);
    EXPECT_EQ(brain_film_open(), 0);

    // A second stop, or a stop with nothing started, touches nothing.
    GfxSetCapsLock(0);
    stop_system();
    EXPECT_EQ(GfxGetCapsLock(), 0);
}

TEST_F(VideoTest, LaterCyclesKeepThePalettesOfTheFirst) {
    g_title_shown = 0;
    start_system(kVideoModeAdopt);
    stop_system();
    // Flips the lowest bit of one lab palette byte. With g_title_shown at 1 the second start does
    // not reload the palettes, so the flipped byte survives.
    uint8_t marker = g_lab_palette[100] ^= 1;
    g_title_shown = 1;
    start_system(kVideoModeAdopt);
    EXPECT_EQ(g_lab_palette[100], marker);
}

TEST_F(VideoTest, TextModeAtTheEnd) {
    restore_text_mode();
    EXPECT_FALSE(vga_is_graphics());
    int row, column;
    bool shown;
    text_screen_cursor(&row, &column, &shown);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(shown);
    // Back in text mode the cursor is at the top left and shown. The first cell has attribute
    // 0x07.
    EXPECT_EQ(text_screen_cells()[0].attribute, 0x07);
}

}  // namespace
