/*
 * Checks the emulated VGA through the graphics kit. It covers mode setting and sizes, adoption of
 * a mode set directly with vga_set_mode, and the DAC with its 6-bit entries. It also covers
 * separately drawn and shown pages, and text mode rendered to 640x400 RGB from the font and text
 * colours. Each test calls vga_reset first.
 */
#include "platform/vga_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "kits/graphics/gfx_modes.h"
#include "platform/text_screen.h"
#include "platform/vga_text_font.h"
#include "tests/kits/graphics/gfx_test_support.h"

// Mono text is set as ordinary text mode. The max X and Y are the last coordinates, one less than
// the width and height.
TEST(VgaScreenTest, ModesHaveTheirSizesAndTheKitAdoptsWhatWasSet) {
    struct Case {
        int mode;
        int max_x, max_y;
        bool graphics;
    } cases[] = {
        {kGfxMode640x480, 639, 479, true}, {kGfxMode320x240, 319, 239, true},
        {kGfxMode320x200, 319, 199, true}, {kGfxModeText, 79, 24, false}, {kGfxModeMonoText, 79, 24, false},
    };
    for (const Case& c : cases) {
        vga_reset();
        EXPECT_EQ(GfxIsModeAvailable(c.mode, 0), 1) << c.mode;
        EXPECT_EQ(GfxSetVideoMode(c.mode), c.mode == kGfxModeMonoText ? kGfxModeText : c.mode);
        EXPECT_EQ(GfxGetMaxX(), c.max_x) << c.mode;
        EXPECT_EQ(GfxGetMaxY(), c.max_y) << c.mode;
        EXPECT_EQ(vga_is_graphics(), c.graphics) << c.mode;
        EXPECT_EQ(text_screen_active(), !c.graphics) << c.mode;
    }
    EXPECT_EQ(GfxIsModeAvailable(99, 0), 0);
    EXPECT_EQ(GfxIsModeAvailable(kGfxMode640x480, 2), 0);
    EXPECT_EQ(GfxDetectSvga(1), 1);
    // An unknown mode changes nothing.
    EXPECT_EQ(GfxSetVideoMode(99), -1);
    // The last loop case left text mode, and the refused call keeps it.
    EXPECT_EQ(GfxGetVideoMode(), kGfxModeText);

    // The 3D driver sets its mode; the kit adopts it and the pixels stay.
    vga_set_mode(VgaMode::k640x480);
    vga_page_pixels(0)[5] = 77;
    // kGfxModeAdopt takes the mode vga_set_mode chose without clearing page 0, so the pixel
    // written before survives.
    EXPECT_EQ(GfxSetVideoMode(kGfxModeAdopt), kGfxMode640x480);
    EXPECT_EQ(GfxGetMaxX(), 639);
    EXPECT_EQ(vga_page_pixels(0)[5], 77);
    // Text mode set through the BIOS is seen as text mode.
    text_screen_set_active(true);
    EXPECT_EQ(GfxGetVideoMode(), kGfxModeText);
    // In text mode there are no page pixels, and adopting gives text mode.
    EXPECT_EQ(vga_page_pixels(0), nullptr);
    EXPECT_EQ(GfxSetVideoMode(kGfxModeAdopt), kGfxModeText);
}

TEST(VgaScreenTest, TheDacTakesSixBitValuesWithinItsEntriesAndSurvivesModes) {
    vga_reset();
    GfxSetVideoMode(kGfxMode320x200);
    std::vector<uint8_t> rgb(30);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(0xC1 + i);
    // 30 bytes would fill ten triples, but only six entries from 250 exist, so 18 bytes are
    // stored. Each is cut to its low six bits, so 0xC1 & 63 is 1.
    GfxSetDacRegisters(250, 10, rgb.data());  // only 250..255 exist
    uint8_t back[18];
    GfxGetDacRegisters(250, 6, back);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(back[i], (0xC1 + i) & 63) << i;
    GfxSetDacRegisters(-2, 3, rgb.data());  // entry 0 takes the third triple
    uint8_t around[9] = {99, 99, 99, 99, 99, 99, 99, 99, 99};
    // Entry -1 does not exist, so the first triple of around stays 99 and entry 0 lands at
    // around[3].
    GfxGetDacRegisters(-1, 3, around);
    EXPECT_EQ(around[0], 99);
    EXPECT_EQ(around[3], (0xC1 + 6) & 63);
    // A mode change keeps the DAC: entry 250 still reads 0xC1 & 63.
    GfxSetVideoMode(kGfxMode640x480);
    GfxGetDacRegisters(250, 1, back);
    EXPECT_EQ(back[0], 0xC1 & 63);
    EXPECT_EQ(vga_dac()[0], (0xC1 + 6) & 63);
}

TEST(VgaScreenTest, PagesAreShownAndDrawnApart) {
    vga_reset();
    GfxSetVideoMode(kGfxMode320x240);
    // Pages 2 and -1 are refused while page 1 is accepted.
    EXPECT_EQ(GfxSetDisplayedPage(2), -1);
    EXPECT_EQ(GfxSetActivePage(-1), -1);
    ASSERT_EQ(GfxSetActivePage(1), 0);
    GfxSetColor(6);
    GfxPutPixel(3, 3);
    ASSERT_EQ(GfxSetDisplayedPage(1), 0);
    EXPECT_EQ(vga_display_page(), 1);
    std::vector<uint32_t> rgb(kVgaMaxRenderPixels);
    int w, h;
    ASSERT_TRUE(vga_render_rgb(rgb.data(), kVgaMaxRenderPixels, &w, &h));
    const uint8_t* dac = vga_dac();
    // Colour 6 sits at DAC bytes 18 to 20, three per entry. Each byte is widened from 6 to 8 bits
    // and packed as red, green, blue from the high byte down.
    uint32_t brown = (uint32_t{vga_dac_to_8bit(dac[18])} << 16) | (uint32_t{vga_dac_to_8bit(dac[19])} << 8) |
                     vga_dac_to_8bit(dac[20]);
    // Only page 1 was drawn on, so pixel (3, 3) is brown and pixel 0 is black.
    EXPECT_EQ(rgb[3 * 320 + 3], brown);
    EXPECT_EQ(rgb[0], 0u);
}

TEST(VgaScreenTest, TextModeIsShownWithTheFontInTheTextColours) {
    vga_reset();
    GfxSetVideoMode(kGfxModeText);
    text_screen_cells()[81] = {'A', 0x1E};  // yellow on blue at row 1, column 1
    GfxShowTextCursor(0);
    std::vector<uint32_t> rgb(kVgaMaxRenderPixels);
    int w, h;
    ASSERT_TRUE(vga_render_rgb(rgb.data(), kVgaMaxRenderPixels, &w, &h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    auto colour = [](int index) {
        DacColour c = text_screen_dac(index);
        return (uint32_t{vga_dac_to_8bit(c.red)} << 16) | (uint32_t{vga_dac_to_8bit(c.green)} << 8) |
               vga_dac_to_8bit(c.blue);
    };
    const uint8_t* glyph = vga_font_glyph('A');
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Cell (1, 1) starts at pixel (8, 16) because cells are 8x16. Bit 0x80 is a glyph
            // row's leftmost pixel, drawn in colour 14 when set and colour 1 when clear.
            uint32_t want = (glyph[y] & (0x80 >> x)) ? colour(14) : colour(1);
            ink += (glyph[y] & (0x80 >> x)) != 0;
            ASSERT_EQ(rgb[(16 + y) * 640 + 8 + x], want) << x << "," << y;
        }
    // More than ten ink pixels show the glyph is not blank.
    EXPECT_GT(ink, 10);
    EXPECT_EQ(rgb[0], colour(0));
    // Every character has its own glyph.
    EXPECT_NE(std::vector<uint8_t>(vga_font_glyph('O'), vga_font_glyph('O') + 16),
              std::vector<uint8_t>(vga_font_glyph('0'), vga_font_glyph('0') + 16));
    EXPECT_EQ(vga_font_glyph(219)[0], 0xFF);
}
