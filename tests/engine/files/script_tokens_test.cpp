/*
 * Tests the script reader's tokeniser and number conversions, the script-word reader that skips
 * comments, and the big-endian helpers. Each token test writes its text to a temporary file
 * through TextFile. It then reads the text back with the reader calls, checking the return value,
 * the buffer contents and where the stream is left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <climits>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/rw_error.h"
#include "engine/files/rw_big_endian.h"
#include "engine/files/rw_script_numbers.h"
#include "engine/files/rw_script_tokens.h"

namespace {

// A read-only stream over the text.
struct TextFile {
    // std::tmpfile opens for update, so the text can be written and then rewound to read from the
    // start.
    explicit TextFile(const std::string& text) {
        file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    ~TextFile() { std::fclose(file); }
    // Copying is deleted so that only one object closes the FILE.
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    FILE* file;
};

TEST(ScriptTokenTest, LineFeedsEndStatements) {
    TextFile t("vertex 1 2.5 -3\nnext");
    char buffer[100];
    // RwReadToken returns 1 for a token, 0 at a line feed (which stays unread), and -1 at the end
    // of the file.
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "vertex");
    float x = 0, y = 0, z = 0;
    // The return value is the number of values converted. %F also reads a real.
    EXPECT_EQ(RwScanTokens(t.file, "%f%F%f", &x, &y, &z), 3);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(z, -3.0f);
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 0);   // the line feed stays
    EXPECT_EQ(std::fgetc(t.file), '\n');
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "next");
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), -1);
}

TEST(ScriptTokenTest, QuotesEscapesAndLongTokens) {
    TextFile t("\"a b\\\"c\" \"\" " + std::string(40, 'x') + " y");
    char buffer[100];
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "a b\"c");
    // Empty quotes return 0 here rather than 1.
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 0);
    char small[25];
    // A 40-character token is cut to 24 characters plus the terminator in a 25-byte buffer. The
    // rest of it is consumed, since the next read gives "y".
    EXPECT_EQ(RwReadToken(t.file, small, sizeof small), 1);
    EXPECT_EQ(std::string(small), std::string(24, 'x'));
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "y");
}

TEST(ScriptTokenTest, NumbersAndFormats) {
    TextFile t("#1 1.5a 7 name");
    int32_t i = 0;
    float f = 0;
    char s[100];
    EXPECT_EQ(RwScanTokens(t.file, "%d", &i), 0);   // refused and consumed
    // "1.5a" converts as 1.5 despite the trailing letter.
    EXPECT_EQ(RwScanTokens(t.file, "%f%d%s", &f, &i, s), 3);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, 7);
    EXPECT_STREQ(s, "name");
    // This clears the error left by the refused "#1", so the next check sees only the %x failure.
    RwTakeLastError();
    EXPECT_EQ(RwScanTokens(t.file, "%x", &i), 0);
    EXPECT_EQ(RwTakeLastError(), 95);
    // An unknown conversion is reported as error 95, with the raw code 104 kept separately.
    EXPECT_EQ(RwGetRawLastError(), 104);
}

TEST(ScriptNumberTest, ConversionsAsTheCFormatsMakeThem) {
    const std::pair<const char*, float> reals[] = {
        {"1.5", 1.5f}, {"+2", 2.0f}, {"-0.25x", -0.25f}, {"1e3", 1000.0f}, {".5", 0.5f}, {"0x1p4", 16.0f},
    };
    // The reals parse as C's strtof would, with a leading dot, an exponent, hex floats and
    // trailing text allowed.
    for (const auto& [text, value] : reals) {
        float got = 0;
        EXPECT_TRUE(RwParseScriptReal(text, &got)) << text;
        EXPECT_EQ(got, value) << text;
    }
    // Integers drop any fraction and clamp to the int32_t range.
    const std::pair<const char*, int32_t> integers[] = {
        {"42", 42}, {"-7", -7}, {"+3", 3}, {"12.9", 12}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto& [text, value] : integers) {
        int32_t got = 0;
        EXPECT_TRUE(RwParseScriptInteger(text, &got)) << text;
        EXPECT_EQ(got, value) << text;
    }
    float f = 0;
    int32_t i = 0;
    // An empty string, a leading letter, a leading comma and a lone sign are refused by both
    // parsers.
    for (const char* bad : {"", "x1", ",5", "-"}) {
        EXPECT_FALSE(RwParseScriptReal(bad, &f)) << bad;
        EXPECT_FALSE(RwParseScriptInteger(bad, &i)) << bad;
    }
    char text[kRwScriptNumberBytes];
    // Values print with six decimals. The space flag puts a space in place of the sign of a
    // non-negative value, and -0.0 keeps its sign. 123.456f prints the float's nearest value,
    // 123.456001.
    const std::tuple<float, bool, const char*> printed[] = {
        {1.5f, false, "1.500000"},   {1.5f, true, " 1.500000"},      {-2.0f, true, "-2.000000"},
        {-0.0f, true, "-0.000000"},  {0.0000005f, false, "0.000000"}, {0.1f, false, "0.100000"},
        {123.456f, true, " 123.456001"},
    };
    for (const auto& [value, space, expected] : printed) {
        RwFormatScriptReal(text, value, space);
        EXPECT_STREQ(text, expected);
    }
    RwFormatScriptReal(text, -3.4e38f, true);
    // The sign, 39 integer digits, the point and six decimals make 47 characters, so text must
    // hold that plus the terminator.
    EXPECT_EQ(std::string(text).size(), 1 + 39 + 7u);
    RwFormatScriptInteger(text, INT32_MIN);
    EXPECT_STREQ(text, "-2147483648");
}

TEST(ScriptTokenTest, ScriptWordsSkipComments) {
    TextFile t("model # a comment here\n  begin\n#whole line\nend");
    char word[256];
    EXPECT_EQ(RwReadScriptWord(t.file, word), 1);
    EXPECT_STREQ(word, "model");
    EXPECT_EQ(RwReadScriptWord(t.file, word), 1);
    EXPECT_STREQ(word, "begin");
    EXPECT_EQ(RwReadScriptWord(t.file, word), 1);
    EXPECT_STREQ(word, "end");
    EXPECT_EQ(RwReadScriptWord(t.file, word), 0);
}

TEST(BigEndianTest, SwapsUnitsAndReads) {
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Bytes are reversed within each unit. With 4-byte units, 1..8 becomes 4 3 2 1 8 7 6 5. The
    // 2-byte swap after that makes block[0] equal to 3.
    EXPECT_EQ(RwSwapUnits(block, 8, 4), 1);
    EXPECT_EQ(block[0], 4);
    EXPECT_EQ(block[4], 8);
    EXPECT_EQ(RwSwapUnits(block, 8, 2), 1);
    EXPECT_EQ(block[0], 3);
    RwTakeLastError();
    // A unit size of 3 does not divide 8, so the call fails with error 95 and raw code 105.
    EXPECT_EQ(RwSwapUnits(block, 8, 3), 0);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 105);

    TextFile t(std::string("\x12\x34\x56\x78", 4));
    uint32_t word = 0;
    EXPECT_EQ(RwReadBigEndianBlock(t.file, &word, 4, 4), 4u);
    EXPECT_EQ(word, 0x12345678u);
    // At the end of the file nothing is read and error 10 is set.
    EXPECT_EQ(RwReadBigEndianBlock(t.file, &word, 4, 4), 0u);
    EXPECT_EQ(RwTakeLastError(), 10);
}

}  // namespace
