/*
 * Tests the single-line text editor by scripting keys that end with Enter and checking the text
 * that comes back. One table of cases checks editing of a default text, and a second test checks
 * what is drawn on the screen and where the cursor ends up. The field is placed at row 17 from
 * column 11, and its width is the maximum length.
 */
#include <gtest/gtest.h>

#include "tests/tools/tool_test_support.h"
#include "tools/tui/text_field.h"
#include "tools/tui/text_mode.h"

namespace {

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_tool_test();
        set_text_mode();
    }
    // Enter is appended to every list so that the edit finishes. out starts as "untouched", so a
    // result that still held it would show the editor never wrote its result.
    std::string edit(const std::vector<Key>& list, int maximum, const char* default_text) {
        script_keys(list + std::vector<Key>{key(kScanEnter)});
        std::string out = "untouched";
        // The default text is what the field starts with: a case with no keys returns the default
        // as it is.
        edit_text_field(&out, maximum, 17, 11, 15, 0, default_text);
        return out;
    }
};

TEST_F(TextFieldTest, EditsTheDefaultText) {
    struct Case {
        std::vector<Key> keys;
        int maximum;
        const char* default_text;
        const char* expected;
    } cases[] = {
        {{}, 58, "C:\\DALVEK", "C:\\DALVEK"},
        {text_keys("\\X"), 58, "C:\\DALVEK", "C:\\DALVEK\\X"},
        {keys(kScanBackspace, 6) + text_keys("GAME"), 58, "C:\\DALVEK", "C:\\GAME"},
        {keys(kScanBackspace, 20), 58, "C:\\DALVEK", ""},
        // Left stops at 0; Delete removes the character under the cursor.
        {keys(kScanLeft, 20) + keys(kScanDelete, 1) + text_keys("D"), 58, "C:\\DALVEK", "D:\\DALVEK"},
        // Right stops at the end of the text.
        {keys(kScanLeft, 3) + keys(kScanRight, 9) + text_keys("!"), 58, "ABC", "ABC!"},
        // A blank cannot be typed; a default may hold one.
        {text_keys(" x"), 58, "A B", "A Bx"},
        // Nothing is taken beyond the field's width.
        {text_keys("123456"), 4, "", "1234"},
        {keys(kScanLeft, 1) + text_keys("9"), 4, "12", "192"},
    };
    // SCOPED_TRACE labels any failure with the expected text, because the cases have no names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The last case shows that typing inserts at the cursor rather than overwriting: from
        // "12", Left puts the cursor at 1 and "9" gives "192".
        EXPECT_EQ(edit(c.keys, c.maximum, c.default_text), c.expected);
    }
}

TEST_F(TextFieldTest, DrawsTheFieldAndShowsTheCursor) {
    edit(text_keys("Z"), 10, "AB");
    std::string row;
    // Reads the ten cells of a field that is 10 wide, columns 11 to 20 of row 17.
    for (int x = 11; x < 21; ++x) row += static_cast<char>(cell(x, 17).character);
    EXPECT_EQ(row, "ABZ       ");
    EXPECT_EQ(cell(11, 17).attribute, kAttrHeader);
    EXPECT_EQ(cell(20, 17).attribute, kAttrHeader);
    // Column 21 lies just past the field, so it keeps the plain text-mode attribute.
    EXPECT_EQ(cell(21, 17).attribute, 0x07);
    int cursor_row = 0, cursor_column = 0;
    bool shown = false;
    text_screen_cursor(&cursor_row, &cursor_column, &shown);
    EXPECT_EQ(cursor_row, 17);
    // After typing "Z" onto "AB" the cursor stands after three characters: 11 + 3 = 14.
    EXPECT_EQ(cursor_column, 14);
    EXPECT_TRUE(shown);
}

}  // namespace
