#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

TEST(Terminal, KeysBecomeDosKeys) {
    struct Case {
        int code;
        bool function_key;
        int scan, character;  // -1: no DOS key
    };
    const Case cases[] = {
        {KEY_UP, true, kScanUp, 0},          {KEY_DOWN, true, kScanDown, 0},
        {KEY_LEFT, true, kScanLeft, 0},      {KEY_RIGHT, true, kScanRight, 0},
        {KEY_HOME, true, kScanHome, 0},      {KEY_END, true, kScanEnd, 0},
        {KEY_PPAGE, true, kScanPageUp, 0},   {KEY_NPAGE, true, kScanPageDown, 0},
        {KEY_IC, true, kScanInsert, 0},      {KEY_DC, true, kScanDelete, 0},
        {KEY_F(1), true, kScanF1, 0},        {KEY_F(10), true, kScanF10, 0},
        {KEY_F(11), true, kScanF11, 0},      {KEY_F(12), true, kScanF12, 0},
        {KEY_BACKSPACE, true, kScanBackspace, 8}, {KEY_ENTER, true, kScanEnter, 13},
        {KEY_MOUSE, true, -1, -1},
        {'\r', false, kScanEnter, 13},       {'\n', false, kScanEnter, 13},
        {27, false, kScanEsc, 27},           {127, false, kScanBackspace, 8},
        {'\t', false, kScanTab, 9},          {'a', false, kScanA, 'a'},
        {'Q', false, kScanQ, 'Q'},           {'7', false, kScan1 + 6, '7'},
        {'?', false, kScanSlash, '?'},       {1, false, kScanA, 1},
        {0x00E9, false, 0, 0x82},            {0x2591, false, 0, 0xB0},  // é and a shade, by code page 437
        {0x4E2D, false, -1, -1},
    };
    for (const Case& c : cases) {
        uint8_t scan = 99, character = 99;
        bool ok = terminal_translate_key(c.code, c.function_key, &scan, &character);
        if (c.scan < 0) {
            EXPECT_FALSE(ok) << c.code;
            continue;
        }
        ASSERT_TRUE(ok) << c.code;
        EXPECT_EQ(scan, c.scan) << c.code;
        EXPECT_EQ(character, c.character) << c.code;
    }
}

TEST(Terminal, TextColoursFallBackToTheNearestStandardColour) {
    // The default text colours land on their usual terminal colours
    // (ncurses numbers red as bit 0, text mode blue as bit 0).
    EXPECT_EQ(terminal_nearest_colour({0, 0, 42}, 16), 4);   // blue
    EXPECT_EQ(terminal_nearest_colour({42, 21, 0}, 16), 3);  // brown as dark yellow
    EXPECT_EQ(terminal_nearest_colour({63, 63, 21}, 16), 11);
    EXPECT_EQ(terminal_nearest_colour({21, 21, 21}, 16), 8);
    EXPECT_EQ(terminal_nearest_colour({40, 44, 41}, 8), 7);
    EXPECT_EQ(terminal_nearest_colour({4, 6, 26}, 16), 4);   // the tools' own dark blue
}

namespace {

// A text screen whose rows are given as (text, attribute); the rest blank.
struct Screen {
    TextCell cells[kTextRows * kTextColumns] = {};
    void put(int row, const std::string& text, uint8_t attribute = 0x07) {
        for (int x = 0; x < kTextColumns; ++x)
            cells[row * kTextColumns + x] = {static_cast<uint8_t>(x < static_cast<int>(text.size()) ? text[x] : ' '),
                                             attribute};
    }
};

std::vector<int> rows_of(int from, int to, int skip = -1) {
    std::vector<int> rows;
    for (int y = from; y <= to; ++y)
        if (y != skip) rows.push_back(y);
    return rows;
}

}  // namespace

TEST(Terminal, AShortTerminalLeavesOutRepeatedRowsBeforeItScrolls) {
    // The tools' screens: banner, header rows, a framed menu on the
    // background, the help line on row 24.
    Screen menu;
    menu.put(0, "   DALVEK in the Quellmark - Setup 1.00", 0x3B);
    menu.put(1, "   configuration", 0x3B);
    menu.put(2, "", 0x3B);
    menu.put(3, "", 0x3B);
    for (int y = 4; y < 24; ++y) menu.put(y, std::string(30, '\xB1') + "item " + std::to_string(y), 0x37);
    menu.put(24, " Select input device (Mouse,Joystick)", 0x3B);
    // Every row different: only scrolling can fit it.
    Screen full;
    for (int y = 0; y < kTextRows; ++y) full.put(y, "row " + std::to_string(y));
    // A fatal report: one line at the top of a cleared screen.
    Screen report;
    report.put(0, "Error opening file.");
    // A field with the cursor on a row that repeats the one above it.
    Screen field = full;
    field.put(17, "same");
    field.put(18, "same");

    struct Case {
        const char* what;
        const Screen* screen;
        int terminal_rows, cursor_row;
        std::vector<int> shown;
        bool cut;
    };
    const Case cases[] = {
        {"menu, 80 x 24", &menu, 24, -1, rows_of(0, 24, 3), false},
        {"menu, 80 x 25", &menu, 25, -1, rows_of(0, 24), false},
        {"menu, 80 x 40", &menu, 40, -1, rows_of(0, 24), false},
        {"distinct rows keep the last one", &full, 24, -1, rows_of(1, 24), true},
        {"distinct rows keep the cursor", &full, 24, 0, rows_of(0, 23), true},
        {"fatal report", &report, 24, -1, rows_of(0, 24, 2), false},
        {"cursor on a repeated row", &field, 24, 18, rows_of(0, 24, 17), false},
        {"a tiny terminal", &report, 3, -1, {0, 1, 24}, false},
    };
    for (const Case& c : cases) {
        int shown[kTextRows];
        bool cut = !c.cut;
        int count = terminal_map_rows(c.screen->cells, c.terminal_rows, c.cursor_row, shown, &cut);
        EXPECT_EQ(std::vector<int>(shown, shown + count), c.shown) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
    }
}
