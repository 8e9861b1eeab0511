/*
 * Tests that the message line and message boxes draw in the 640x480 panel layout. Before each test
 * the fixture starts the system with the Vorn kept palette and display mode 0, and it stops the
 * system after. screen() copies the whole first page so a test can compare the entire display.
 * info_line() copies the rectangle (20,409)–(419,459), where the line's text is compared. The
 * tests check that the info line draws nothing past 49 characters or outside mode 0, and that a
 * closing box restores the pixels beneath it.
 */
#include "game/screen/message_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/screen/saved_screens.h"
#include "game/screen/system_stage.h"
#include "game/screen/text_drawing.h"
#include "game/vorn/play_cycle.h"
#include "kits/graphics/gfx_draw.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class MessageTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        g_title_shown = 0;
        start_system(kVideoMode640x480);
        set_kept_palette(kKeptVorn);
        // Mode 0 is the panel layout in which show_info_line draws; the first test switches to 1
        // and 2 to see it draw nothing.
        g_display_mode = 0;
    }
    void TearDown() override {
        stop_system();
        DemoDriveFixture::TearDown();
    }
    std::vector<uint8_t> screen() const {
        const uint8_t* p = vga_page_pixels(0);
        return std::vector<uint8_t>(p, p + 640 * 480);
    }
    std::vector<uint8_t> info_line() const {
        std::vector<uint8_t> rows;
        for (int y = 409; y < 460; ++y)
            for (int x = 20; x < 420; ++x) rows.push_back(pixel(x, y));
        return rows;
    }
};

TEST_F(MessageTest, TheInfoLineShowsAtMost49CharactersAndOnlyInThePanelLayout) {
    std::string sixty(60, 'W');
    show_info_line(sixty.c_str());
    std::vector<uint8_t> long_text = info_line();
    EXPECT_NE(long_text, std::vector<uint8_t>(long_text.size(), 0));
    GfxClearPage();
    show_info_line(sixty.substr(0, 49).c_str());
    // Identical pixels for 60 and 49 characters show that the last 11 are never drawn.
    EXPECT_EQ(info_line(), long_text);

    for (int16_t mode : {1, 2}) {
        g_display_mode = mode;
        GfxClearPage();
        show_info_line("hello");
        EXPECT_EQ(screen(), std::vector<uint8_t>(640 * 480, 0));
    }
}

TEST_F(MessageTest, MessageBoxesPutTheScreenBackWhenTheyClose) {
    GfxSetColor(kColourBlue);
    GfxFillRect(0, 0, 639, 479);
    std::vector<uint8_t> before = screen();
    uint64_t start = clock_now_us();
    show_message("Sorry, Inventory is empty", kBoxWaitsSecond);
    // The waiting box blocks for about a second, with 10 ms of timing slack, before it puts back
    // the blue screen.
    EXPECT_GE(clock_now_us() - start, 990000u);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(screen_slot_used(kSlotMessage), 0);

    show_message("Stays", kBoxStays);
    std::vector<uint8_t> shown = screen();
    EXPECT_GT(std::count(shown.begin(), shown.end(), kColourLightGrey), 1000);  // the box's fill
    EXPECT_EQ(screen_slot_used(kSlotMessage), 0);
}

}  // namespace
