/*
 * Checks the reading and writing of the three GENSETUP.CFG fields: an input number, a drive letter
 * and a sound number. Each field is read on its own after any whitespace and has its own has_
 * flag, which stays false when the field cannot be read. An input that is too large is read as
 * 2147483647.
 */
#include <gtest/gtest.h>

#include "tools/setup/general_setup_file.h"

namespace {

TEST(GeneralSetupFile, ReadsTheThreeFieldsAsTheGameDoes) {
    struct Case {
        const char* text;
        bool has_input;
        int input;
        char letter;
        bool has_sound;
        int sound;
    } cases[] = {
        {"0\r\nD\r\n1\r\n", true, 0, 'D', true, 1},
        {"1\ne\n0\n", true, 1, 'e', true, 0},
        {"  1  M 5", true, 1, 'M', true, 5},
        {"-3\nC\n-1\n", true, -3, 'C', true, -1},
        {"99999999999\nC\n0", true, 2147483647, 'C', true, 0},
        // A number that does not read leaves its character to the next read.
        {"x\n1\n", false, 0, 'x', true, 1},
        {"0\nD\n", true, 0, 'D', false, 0},
        {"", false, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GeneralSetupFields f = parse_general_setup(c.text);
        EXPECT_EQ(f.has_input, c.has_input);
        if (c.has_input) {
            EXPECT_EQ(f.input, c.input);
        }
        EXPECT_EQ(f.has_letter, c.letter != 0);
        if (c.letter != 0) {
            EXPECT_EQ(f.letter, c.letter);
        }
        EXPECT_EQ(f.has_sound, c.has_sound);
        if (c.has_sound) {
            EXPECT_EQ(f.sound, c.sound);
        }
    }
}

TEST(GeneralSetupFile, WritesDosTextLines) {
    EXPECT_EQ(format_general_setup(0, 1, 0), "0\r\nD\r\n0\r\n");
    // The letter is 'C' plus the second value: 0 gives C, 1 gives D, 10 gives M.
    EXPECT_EQ(format_general_setup(1, 10, 9), "1\r\nM\r\n1\r\n");
    EXPECT_EQ(format_general_setup(0, 0, -2), "0\r\nC\r\n-2\r\n");
}

}  // namespace
