/*
 * Checks scramble_text and unscramble_text, which rewrite a text in place under one of several
 * keys chosen by kind. Scrambling keeps each byte from 32 to 251 inside that range and
 * unscrambling restores it, while other bytes pass unchanged. The output for fixed inputs must
 * never change, so that stored files still read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/career/text_scrambler.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Takes the text by value so the caller's string is untouched; scramble_text works through data()
// in place, so the size cannot change.
std::string scrambled(std::string text, int kind) {
    scramble_text(text.data(), kind);
    return text;
}

}  // namespace

TEST(TextScramblerTest, EveryByteFrom32To251RoundTripsUnderEveryKey) {
    std::string all;
    for (int b = 32; b <= 251; ++b) all.push_back(static_cast<char>(b));
    // Twice over, so that every byte meets more than one key position.
    all += all;
    // Kind 7 lies outside 0 to 3, so it exercises the key that any other kind falls back to.
    for (int kind : {0, 1, 2, 3, 7}) {
        std::string text = scrambled(all, kind);
        ASSERT_EQ(text.size(), all.size());
        EXPECT_NE(text, all);
        for (char c : text) {
            auto b = static_cast<uint8_t>(c);
            EXPECT_TRUE(b >= 32 && b <= 251) << int(b);
        }
        unscramble_text(text.data(), kind);
        EXPECT_EQ(text, all) << "kind " << kind;
    }
}

TEST(TextScramblerTest, ControlBytesAndBytesAbove251StayAsTheyAre) {
    // Tab, CR, LF, 0xFC and 0xFF lie outside 32 to 251, so only 'a' and 'c' change. The literal is
    // split before "c" because "\xFFc" would read as a single hex escape.
    std::string text = "a\tb\r\n\xFC\xFF" "c";
    std::string out = scrambled(text, 0);
    EXPECT_EQ(out[1], '\t');
    EXPECT_EQ(out.substr(3, 4), "\r\n\xFC\xFF");
    EXPECT_NE(out[0], 'a');
    unscramble_text(out.data(), 0);
    EXPECT_EQ(out, text);
}

// The keys are part of the file format: files written before must read back.
TEST(TextScramblerTest, KeysAreFixed) {
    EXPECT_EQ(bytes_of(scrambled("Dr. Rossi", kScrambleName)),
              (std::vector<uint8_t>{0xF6, 0x45, 0xC3, 0xAC, 0x26, 0x6C, 0xE1, 0xCC, 0x36}));
    EXPECT_EQ(bytes_of(scrambled("2 1500", kScrambleNumbers)),
              (std::vector<uint8_t>{0x5A, 0xA6, 0xA2, 0x99, 0xED, 0x6F}));
    EXPECT_EQ(bytes_of(scrambled("1500", kScrambleMoney)), (std::vector<uint8_t>{0xC7, 0x77, 0xD3, 0xA7}));
    EXPECT_EQ(bytes_of(scrambled("abc", 3)), (std::vector<uint8_t>{0x34, 0x85, 0xF3}));
    EXPECT_EQ(scrambled("abc", 9), scrambled("abc", 3));  // any other kind takes the fourth key
}
