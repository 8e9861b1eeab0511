#include "game/screen/fonts.h"

#include <gtest/gtest.h>

#include "demo/demo_fonts.h"
#include "game/screen/text_drawing.h"
#include "kits/graphics/gfx_draw.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

// A font whose glyphs are width 5 and height 7 and solid, except "A"
// (two empty rows at its bottom) and "T" (only its top row set).
std::vector<uint8_t> test_font() {
    std::vector<FgfGlyph> glyphs(kFontGlyphs);
    for (int i = 0; i < kFontGlyphs; ++i) {
        FgfGlyph& g = glyphs[static_cast<size_t>(i)];
        g.width = 5;
        g.height = 7;
        g.rows.assign(7, 0xF8);
    }
    glyphs['A' - 32].rows[5] = glyphs['A' - 32].rows[6] = 0;
    glyphs['T' - 32].rows.assign(7, 0);
    glyphs['T' - 32].rows[0] = 0xF8;
    glyphs['_' - 32].width = 6;
    return fgf_encode(glyphs);
}

class FontTest : public testing::Test {
protected:
    void SetUp() override {
        reset_platform();
        font_free(-1);
        font_set_spacing(0);
        font_set_justification(-1, -1);
        memory = test_font();
        slot = font_register(memory.data(), memory.size());
        ASSERT_NE(slot, 0);
        GfxSetColor(9);
    }
    void TearDown() override { font_free(-1); }
    uint8_t pixel(int x, int y) const { return vga_page_pixels(0)[y * vga_width() + x]; }
    // The leftmost and rightmost columns holding a colour.
    std::pair<int, int> ink_columns(int colour) const {
        int left = 640, right = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y) == colour) left = std::min(left, x), right = std::max(right, x);
        return {left, right};
    }

    std::vector<uint8_t> memory;
    int slot = 0;
};

TEST_F(FontTest, RegistrationFindsTheDescentAndTurnsGlyphsUpright) {
    EXPECT_EQ(font_get_current(), slot);
    EXPECT_EQ(font_get_descent(), 2);
    GfxMoveTo(100, 50);
    font_draw("T", 1);
    // "T" stands on row 50 + descent; its only set row is its top one.
    EXPECT_EQ(pixel(100, 52 - 6), 9);
    EXPECT_EQ(pixel(100, 52), 0);
    EXPECT_EQ(GfxGetX(), 105);
    EXPECT_EQ(GfxGetY(), 50);

    // Registering the same memory again flips the rows back.
    std::vector<uint8_t> original = test_font();
    EXPECT_NE(memory, original);
    font_register(memory.data(), memory.size());
    EXPECT_EQ(memory, original);
}

TEST_F(FontTest, SlotsRunOutAfter32AndBrokenImagesAreRefused) {
    std::vector<std::vector<uint8_t>> fonts(kFontSlots, test_font());
    int last = 0;
    for (int i = 1; i < kFontSlots; ++i) last = font_register(fonts[static_cast<size_t>(i)].data(), fonts[0].size());
    EXPECT_EQ(last, kFontSlots);
    EXPECT_EQ(font_register(fonts[0].data(), fonts[0].size()), 0);
    font_unregister(-1);
    EXPECT_EQ(font_get_current(), 0);

    std::vector<uint8_t> font = test_font();
    EXPECT_EQ(font_register(font.data(), font.size() - 1), 0);  // short
    std::vector<uint8_t> big = test_font();
    big[kFgfHeaderSize + 'Q' - 32] = 9;  // 2 bytes x 7 rows do not fit a cell of 1 x 7
    EXPECT_EQ(font_register(big.data(), big.size()), 0);
    std::vector<uint8_t> empty_cell = test_font();
    empty_cell[0] = 0;
    EXPECT_EQ(font_register(empty_cell.data(), empty_cell.size()), 0);

    // An "A" without width has no descent rather than a division by zero.
    std::vector<uint8_t> thin = test_font();
    thin[kFgfHeaderSize + 'A' - 32] = 0;
    EXPECT_NE(font_register(thin.data(), thin.size()), 0);
    EXPECT_EQ(font_get_descent(), 0);
}

TEST_F(FontTest, EscapesSetColourAndUnderline) {
    const char text[] = "\x7f_ab\x7f_";
    font_set_spacing(1);
    GfxMoveTo(10, 100);
    font_draw(text, 6);
    // Two glyphs of 5 and the bar under them up to the last glyph's end.
    int underline_row = 102 - 2 + 2;
    EXPECT_EQ(pixel(10, underline_row), 9);
    EXPECT_EQ(pixel(10 + 10, underline_row), 9);
    EXPECT_EQ(pixel(10 + 11, underline_row), 0);
    EXPECT_EQ(font_text_width(text, 6), 12);

    GfxMoveTo(200, 100);
    font_draw("a\x7f\x04" "b", 4);
    EXPECT_EQ(pixel(200, 100), 9);
    EXPECT_EQ(pixel(206, 100), 4);

    // A 127 at the very end takes nothing past the string.
    std::vector<char> tail = {'a', '\x7f'};
    GfxMoveTo(300, 100);
    font_draw(tail.data(), 2);
    EXPECT_EQ(font_text_width(tail.data(), 2), 6);
}

TEST_F(FontTest, CentringIgnoresSpacingAndEmptyTextDrawsNothing) {
    font_set_justification(0, -1);
    GfxSetColor(3);
    GfxMoveTo(320, 100);
    font_draw("HHHH", 4);
    auto plain = ink_columns(3);
    EXPECT_EQ(plain.first, 320 - 19 / 2);
    GfxSetColor(0);
    GfxFillRect(0, 0, 639, 479);
    font_set_spacing(2);
    GfxSetColor(3);
    GfxMoveTo(320, 100);
    font_draw("HHHH", 4);
    auto spaced = ink_columns(3);
    EXPECT_EQ(spaced.first, plain.first);
    EXPECT_EQ(spaced.second, plain.second + 6);  // shifted right by the spacing

    GfxMoveTo(33, 44);
    font_draw("", 0);
    EXPECT_EQ(GfxGetX(), 33);
    EXPECT_EQ(GfxGetY(), 44);
}

class GameFontTest : public DemoDriveFixture {};

TEST_F(GameFontTest, LoadedFontsGiveSpacesTheWidthOfAnUnderscore) {
    font_set_spacing(0);
    load_palette("vorn.pal");
    load_fonts();
    font_select(game_font_slot(kFontPanel));
    EXPECT_EQ(font_text_width(" ", 1), font_text_width("_", 1));
    EXPECT_GT(font_text_width("_", 1), 0);
    draw_text("HELLO", kFontTitle, 320, 240, kColourYellow, kStyleShadow, kColourDarkGrey, 0, 0, 0);
    int yellow = 0, shadow = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 240; x < 400; ++x) {
            yellow += pixel(x, y) == kColourYellow;
            shadow += pixel(x, y) == kColourDarkGrey;
        }
    EXPECT_GT(yellow, 50);
    EXPECT_GT(shadow, 10);
    free_fonts();
    EXPECT_EQ(game_font_slot(kFontPanel), 0);
}

TEST_F(GameFontTest, MissingOrUnreadableFontIsFatalError8) {
    // sup.lib with the first font cut short at the end of the file, and
    // one without fonts.
    std::vector<uint8_t> cut, none;
    std::string error;
    ASSERT_TRUE(build_archive({{"CASINO19.FGF", demo_font(kFontTitle), 0, 0}}, &cut, &error));
    cut.resize(cut.size() - 100);
    ASSERT_TRUE(build_archive({}, &none, &error));
    for (const std::vector<uint8_t>* sup : {&cut, &none}) {
        TempFolder other;
        for (int i = 0; i < kArchiveCount; ++i)
            other.write(std::string("dalvek/lib/") + archive_name(i), i == kArchiveSup ? *sup : none);
        EXPECT_EXIT(
            {
                arm_fatal_report();
                close_archives();
                dos_map_drive(4, other.str());
                open_archives();
                load_fonts();
            },
            testing::ExitedWithCode(0), "Error loading font\\.");
    }
}

}  // namespace
