/*
 * Tests the two text slots, which load an archive member and hand it out line by line. The fixture
 * writes all ten archives to drive 4, with members only in sup.lib, and opens them. A test loads a
 * member into slot 0 or 1 with load_text_file and reads it with read_text_line. That returns 0 for
 * each line closed by a line end, and non-zero at the end of the text, leaving any unterminated
 * rest in the buffer. Unknown members, members larger than a slot, and a slot number out of range
 * end the process through the fatal report.
 */
#include <gtest/gtest.h>

#include "demo/demo_drive.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

namespace {

// Copies the characters as bytes, without a terminating zero.
std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A data drive D: with all ten archives; sup.lib holds the given members.
class TextSlotsTest : public testing::Test {
protected:
    void SetUp() override {
        // All ten archives are written, the others with no members.
        for (int i = 0; i < kArchiveCount; ++i) {
            std::vector<ArchiveMember> members;
            if (i == kArchiveSup) members = sup;
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(build_archive(members, &bytes, &error)) << error;
            drive.write(std::string("DALVEK/LIB/") + archive_name(i), bytes);
        }
        dos_map_drive(4, drive.str());
        g_data_drive = 'D';
        // Each test builds a fresh drive, and the cache is reset before the archives are opened on
        // it.
        lib_reset_cache();
        open_archives();
    }
    void TearDown() override { close_archives(); }

    // Reads slot 1 to the end of its text. The text left in the buffer when reading stops is not
    // one of the lines, so it is kept in `last`.
    std::vector<std::string> lines_of(const char* name, int max = 80) {
        load_text_file(name, kArchiveSup, 1);
        std::vector<std::string> lines;
        char buffer[200];
        while (read_text_line(buffer, 1, max) == 0) lines.push_back(buffer);
        last = buffer;
        return lines;
    }

    TempFolder drive;
    std::string last;
    std::vector<ArchiveMember> sup = {
        {"crlf.inf", bytes_of("abc\r\n\r\ndef"), 0, 0},
        {"empty.inf", bytes_of("\r\n\r\none\r\n\r\n\r\ntwo\r\n"), 0, 0},
        {"long.inf", bytes_of("abcdefghijklmnopqrst\r\nnext\r\n"), 0, 0},
        {"bytes.inf", bytes_of("a\tb\x80\x81" "c\x7F" "d\r\n"), 0, 0},
        {"ff.inf", bytes_of("one\r\n\xFFtwo\r\n"), 0, 0},
        {"big.inf", std::vector<uint8_t>(kTextSlotSize + 1, 'x'), 0, 0},
        {"fits.inf", std::vector<uint8_t>(kTextSlotSize, 'x'), 0, 0},
    };
};

}  // namespace

TEST_F(TextSlotsTest, LinesEndAtAnyControlByteAndEmptyLinesVanish) {
    EXPECT_EQ(lines_of("crlf.inf"), std::vector<std::string>{"abc"});
    EXPECT_EQ(last, "def");  // a last line without its line end is not delivered
    // Leading line ends give one empty line, the runs between lines vanish.
    EXPECT_EQ(lines_of("empty.inf"), (std::vector<std::string>{"", "one", "two"}));
    // Bytes outside 32 to 127 end a line too; 127 is kept.
    EXPECT_EQ(lines_of("bytes.inf"), (std::vector<std::string>{"a", "b", "c\x7F" "d"}));
}

TEST_F(TextSlotsTest, LongLinesAreCutToMaxMinusThree) {
    // With a max of 10, seven characters are kept and the rest of that line is dropped; the next
    // line is read whole.
    EXPECT_EQ(lines_of("long.inf", 10), (std::vector<std::string>{"abcdefg", "next"}));
}

TEST_F(TextSlotsTest, AByte0xFFEndsTheTextEvenAfterALineEnd) {
    // After "one" and its line end, the 0xFF stops the text, so "two" is never delivered.
    EXPECT_EQ(lines_of("ff.inf"), std::vector<std::string>{"one"});
}

TEST_F(TextSlotsTest, TheTwoSlotsReadIndependently) {
    // Slot 0 and slot 1 hold different members, and reading one does not move the other.
    load_text_file("crlf.inf", kArchiveSup, 0);
    load_text_file("long.inf", kArchiveSup, 1);
    char buffer[80];
    ASSERT_EQ(read_text_line(buffer, 1, 80), 0);
    EXPECT_STREQ(buffer, "abcdefghijklmnopqrst");
    ASSERT_EQ(read_text_line(buffer, 0, 80), 0);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_EQ(read_text_line(buffer, 1, 80), 0);
    EXPECT_STREQ(buffer, "next");
}

TEST_F(TextSlotsTest, AMemberOfExactlyTheSlotSizeFits) {
    load_text_file("fits.inf", kArchiveSup, 0);
    char buffer[80];
    // The member has no line end, so the read reports the end of the text, with 80 - 3 = 77
    // characters in the buffer.
    EXPECT_EQ(read_text_line(buffer, 0, 80), 1);
    EXPECT_EQ(std::string(buffer), std::string(77, 'x'));
}

TEST_F(TextSlotsTest, MemberExists) {
    EXPECT_EQ(member_exists("CRLF.INF", kArchiveSup), 1);
    // Names match whatever their case, but only within the archive that is given.
    EXPECT_EQ(member_exists("crlf.inf", kArchiveIma), 0);
}

using TextSlotsDeathTest = TextSlotsTest;

TEST_F(TextSlotsDeathTest, FailuresAreFatal) {
    EXPECT_EXIT(
        {
            fatal_report::arm();
            load_text_file("none.inf", kArchiveSup, 0);
        },
        testing::ExitedWithCode(0), "screen: \\[Error opening file\\.\\]");
    // A member larger than the slot is refused, never copied past it.
    EXPECT_EXIT(
        {
            fatal_report::arm();
            load_text_file("big.inf", kArchiveSup, 0);
        },
        testing::ExitedWithCode(0), "screen: \\[Error allocating memory\\.\\]");
    // Only slots 0 and 1 exist; slot 2 is fatal.
    EXPECT_EXIT(
        {
            fatal_report::arm();
            char buffer[80];
            read_text_line(buffer, 2, 80);
        },
        testing::ExitedWithCode(0), "screen: \\[Error opening library\\.\\]");
}
