/*
 * Checks the emulated 80x25 text screen. GfxWriteText, GfxSetTextCursor and GfxClearPage change
 * cells through the current attribute, while snapshots, the cursor query, the DAC and a generation
 * counter read the screen back. Each test starts from grey on black with the screen active and
 * reset.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TextScreenTest : public testing::Test {
protected:
    void SetUp() override {
        GfxSetTextAttribute(7, 0);
        text_screen_set_active(true);
        text_screen_reset();
    }
    // Cells are stored row by row, kTextColumns per row, so (24, 79) is the last cell.
    static TextCell at(int row, int column) { return text_screen_cells()[row * kTextColumns + column]; }
    // Finds a row's line in a snapshot by skipping that many newlines.
    static std::string line(const std::string& snapshot, int row) {
        size_t start = 0;
        for (int i = 0; i < row; ++i) start = snapshot.find('\n', start) + 1;
        return snapshot.substr(start, snapshot.find('\n', start) - start);
    }
};

}  // namespace

TEST_F(TextScreenTest, ModeThreeIsBlankGreyWithTheCursorHome) {
    int row = -1, column = -1;
    bool shown = false;
    text_screen_cursor(&row, &column, &shown);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(at(24, 79).character, ' ');
    EXPECT_EQ(at(24, 79).attribute, 0x07);
    // DAC entries hold 6-bit values. text_screen_reset brings back the defaults, so entry 1's blue
    // returns to 42.
    DacColour brown = text_screen_dac(6);
    EXPECT_EQ(brown.red, 42);
    EXPECT_EQ(brown.green, 21);
    EXPECT_EQ(brown.blue, 0);
    text_screen_set_dac(1, {1, 4, 16});
    text_screen_set_dac(16, {63, 63, 63});  // out of range: ignored
    EXPECT_EQ(text_screen_dac(1).blue, 16);
    text_screen_reset();
    EXPECT_EQ(text_screen_dac(1).blue, 42);
}

TEST_F(TextScreenTest, WriteWrapsAtTheRowEndAndScrollsAtTheBottom) {
    // The attribute byte holds the background in its high nibble and the foreground in its low
    // one, so 14 on 1 is 0x1E. Writing past column 79 continues at column 0 of the next row.
    GfxSetTextAttribute(14, 1);
    GfxSetTextCursor(0, 78);
    GfxWriteText("abc", 3);
    EXPECT_EQ(at(0, 78).character, 'a');
    EXPECT_EQ(at(0, 79).character, 'b');
    EXPECT_EQ(at(1, 0).character, 'c');
    EXPECT_EQ(at(1, 0).attribute, 0x1E);
    int row, column;
    text_screen_cursor(&row, &column, nullptr);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);

    // The last cell written, the screen moves up a row at once and the new
    // bottom row is blank in the current attribute.
    GfxSetTextCursor(24, 79);
    // Writing 'x' into the last cell scrolls at once, so 'x' ends at (23, 79), 'y' at (24, 0), and
    // row 1's 'c' rises to row 0.
    GfxWriteText("xy", 2);
    EXPECT_EQ(at(0, 0).character, 'c');
    EXPECT_EQ(at(23, 79).character, 'x');
    EXPECT_EQ(at(24, 0).character, 'y');
    EXPECT_EQ(at(24, 1).character, ' ');
    EXPECT_EQ(at(24, 1).attribute, 0x1E);
    text_screen_cursor(&row, &column, nullptr);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 1);

    // Out-of-range cursors are held to the screen; nothing is written for
    // a negative length.
    GfxSetTextCursor(99, -5);
    text_screen_cursor(&row, &column, nullptr);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 0);
    GfxWriteText("zz", -1);
    EXPECT_EQ(at(24, 0).character, 'y');
}

TEST_F(TextScreenTest, ClearPageUsesTheCurrentAttribute) {
    GfxWriteText("hello", 5);
    GfxSetTextAttribute(15, 4);
    // With 15 on 4 the cleared cells take attribute 0x4F.
    GfxClearPage();
    EXPECT_EQ(at(0, 0).character, ' ');
    EXPECT_EQ(at(12, 40).attribute, 0x4F);
}

TEST_F(TextScreenTest, SnapshotDrawsCodePage437AsUnicode) {
    const char frame[] = {'\xDA', '\xC4', '\xBF', '\xB3', '\xB0', '\xB1', '\x01', 'A', '\x00', '\xE1'};
    GfxWriteText(frame, sizeof frame);
    std::string snapshot = text_screen_snapshot();
    // The seven box, shade and face glyphs take three UTF-8 bytes each and ß takes two. With 'A'
    // and the space shown for byte 0x00, the row's start is exactly 25 bytes.
    EXPECT_EQ(line(snapshot, 0).substr(0, 25), "┌─┐│░▒☺A ß");
    EXPECT_EQ(line(snapshot, 1), std::string(80, ' '));
    // 25 lines, each ended; trailing blanks kept.
    size_t lines = 0;
    for (char c : snapshot) lines += c == '\n';
    EXPECT_EQ(lines, 25u);
    EXPECT_EQ(snapshot.back(), '\n');
    EXPECT_EQ(cp437_to_unicode(0xFF), 0x00A0u);
    EXPECT_EQ(cp437_to_unicode(0x7F), 0x2302u);

    GfxSetTextAttribute(15, 1);
    GfxSetTextCursor(2, 0);
    GfxWriteText("x", 1);
    // The attribute snapshot writes two hex digits per cell, 160 per row: the 'x' at 0x1F, then
    // the untouched 0x07.
    std::string attributes = text_screen_attribute_snapshot();
    EXPECT_EQ(line(attributes, 2).substr(0, 4), "1F07");
    EXPECT_EQ(line(attributes, 2).size(), 160u);
}

TEST_F(TextScreenTest, GenerationSeesDirectCellWrites) {
    // The generation moves on the next read after a direct write into the cell array, never on
    // reads alone. A cursor change also moves it.
    uint32_t before = text_screen_generation();
    EXPECT_EQ(text_screen_generation(), before);  // reading changes nothing
    text_screen_cells()[5] = {'Q', 0x1F};
    uint32_t after = text_screen_generation();
    EXPECT_NE(after, before);
    EXPECT_EQ(text_screen_generation(), after);
    GfxShowTextCursor(0);
    EXPECT_NE(text_screen_generation(), after);
}
