#include "platform/terminal.h"

#include <gtest/gtest.h>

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
