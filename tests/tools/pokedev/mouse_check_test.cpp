/*
 * Checks pokedev_main. With a mouse driver it returns 0 and leaves the whole screen blank, erasing
 * earlier text. Without one it returns 1 and prints the message on row 1.
 */
#include <gtest/gtest.h>

#include "tests/tools/tool_test_support.h"
#include "tools/pokedev/mouse_check.h"

namespace {

TEST(Pokedev, ExitCodeTellsWhetherAMouseDriverAnswers) {
    start_tool_test();
    GfxWriteText("old", 3);
    mouse_set_present(true);
    EXPECT_EQ(pokedev_main(), 0);
    std::string blank(kTextColumns, ' ');
    for (int y = 0; y < kTextRows; ++y) EXPECT_EQ(screen_row(y), blank) << y;

    mouse_set_present(false);
    EXPECT_EQ(pokedev_main(), 1);
    EXPECT_EQ(screen_row(0), blank);
    EXPECT_EQ(screen_row(1).substr(0, 25), "Mouse Driver not loaded. ");
    EXPECT_EQ(screen_row(2), blank);
    int row = 0, column = 0;
    bool shown = false;
    text_screen_cursor(&row, &column, &shown);
    // The message starts and ends with a newline, so it lands on row 1 and leaves the cursor at
    // the start of row 2.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    EXPECT_STREQ(kMouseMissingText, "\nMouse Driver not loaded.\n");
}

}  // namespace
