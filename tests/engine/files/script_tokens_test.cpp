#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/rw_error.h"
#include "engine/files/rw_big_endian.h"
#include "engine/files/rw_script_tokens.h"

namespace {

// A read-only stream over the text.
struct TextFile {
    explicit TextFile(const std::string& text) {
        file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    ~TextFile() { std::fclose(file); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    FILE* file;
};

TEST(ScriptTokenTest, LineFeedsEndStatements) {
    TextFile t("vertex 1 2.5 -3\nnext");
    char buffer[100];
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "vertex");
    float x = 0, y = 0, z = 0;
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
    EXPECT_EQ(RwReadToken(t.file, buffer, sizeof buffer), 0);
    char small[25];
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
    EXPECT_EQ(RwScanTokens(t.file, "%f%d%s", &f, &i, s), 3);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, 7);
    EXPECT_STREQ(s, "name");
    RwTakeLastError();
    EXPECT_EQ(RwScanTokens(t.file, "%x", &i), 0);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 104);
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
    EXPECT_EQ(RwSwapUnits(block, 8, 4), 1);
    EXPECT_EQ(block[0], 4);
    EXPECT_EQ(block[4], 8);
    EXPECT_EQ(RwSwapUnits(block, 8, 2), 1);
    EXPECT_EQ(block[0], 3);
    RwTakeLastError();
    EXPECT_EQ(RwSwapUnits(block, 8, 3), 0);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 105);

    TextFile t(std::string("\x12\x34\x56\x78", 4));
    uint32_t word = 0;
    EXPECT_EQ(RwReadBigEndianBlock(t.file, &word, 4, 4), 4u);
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_EQ(RwReadBigEndianBlock(t.file, &word, 4, 4), 0u);
    EXPECT_EQ(RwTakeLastError(), 10);
}

}  // namespace
