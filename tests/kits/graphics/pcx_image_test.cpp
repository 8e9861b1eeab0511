/*
 * Tests the PCX codec without any screen. pcx_encode builds a file from pixels and a 768-byte
 * palette, and pcx_decode, pcx_read_info and pcx_read_palette read it back. One picture, chosen to
 * reach the encoder's edge cases, must round-trip whole. Every prefix of a valid file, and every
 * header spoiled one field at a time, must be refused. A hand-built file shows that a single run
 * may span two rows.
 */
#include "kits/graphics/pcx_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;
    uint8_t palette[768];
};

// Runs longer than a code can hold, lone bytes that need a run code
// (0xC0 and above), and an odd width so rows are padded.
Picture sample_picture() {
    // A width of 131 is odd, which is why the rows need padding.
    Picture p{131, 17, {}, {}};
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Values are cut to 8 bits, e.g. x=5, y=1 gives 48 | 0xC0 = 0xF0. Rows where y is a
            // multiple of 3 are all 0x42, a run of 131.
            uint8_t v = y % 3 == 0 ? 0x42 : static_cast<uint8_t>((x * 7 + y * 13) | (x % 5 == 0 ? 0xC0 : 0));
            p.pixels[static_cast<size_t>(y) * p.width + x] = v;
        }
    // The bytes run from 255 down to 0 three times over, so palette byte 0 is 255 and byte 255 is
    // 0.
    for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<uint8_t>(255 - i % 256);
    return p;
}

// Writes a 16-bit little-endian value, as the PCX header stores its fields.
void put16(std::vector<uint8_t>& bytes, size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TEST(PcxImageTest, WrittenPicturesReadBackWhole) {
    Picture p = sample_picture();
    std::vector<uint8_t> file = pcx_encode(p.width, p.height, p.pixels.data(), p.palette);
    ASSERT_FALSE(file.empty());
    PcxImage image;
    ASSERT_TRUE(pcx_decode(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, p.width);
    EXPECT_EQ(image.height, p.height);
    EXPECT_EQ(image.pixels, p.pixels);
    EXPECT_EQ(std::vector<uint8_t>(image.palette, image.palette + 768), std::vector<uint8_t>(p.palette, p.palette + 768));
    int w = 0, h = 0;
    ASSERT_TRUE(pcx_read_info(file.data(), file.size(), &w, &h));
    EXPECT_EQ(w, 131);
    uint8_t palette[768], dac[768];
    ASSERT_TRUE(pcx_read_palette(file.data(), file.size(), palette));
    pcx_palette_to_dac(palette, dac);
    // Palette byte 0 is 255 and becomes 63 in the DAC, while byte 255 is 0 and stays 0.
    EXPECT_EQ(dac[0], 255 >> 2);
    EXPECT_EQ(dac[255], 0);
}

TEST(PcxImageTest, EveryTruncatedFileIsRefused) {
    Picture p = sample_picture();
    std::vector<uint8_t> file = pcx_encode(p.width, p.height, p.pixels.data(), p.palette);
    // Every length from empty up to one byte short of the whole file is tried, so cuts fall in the
    // header, the pixel data and the palette. A refused decode must also leave the pixels empty.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        PcxImage image;
        ASSERT_FALSE(pcx_decode(cut.data(), cut.size(), &image)) << n;
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(PcxImageTest, HeadersThatDoNotDescribeThePictureAreRefused) {
    Picture p = sample_picture();
    const std::vector<uint8_t> good = pcx_encode(p.width, p.height, p.pixels.data(), p.palette);
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"not a PCX", [](std::vector<uint8_t>& b) { b[0] = 11; }},
        {"not run-length", [](std::vector<uint8_t>& b) { b[2] = 0; }},
        {"4 bits a pixel", [](std::vector<uint8_t>& b) { b[3] = 4; }},
        {"three planes", [](std::vector<uint8_t>& b) { b[65] = 3; }},
        {"rows shorter than the width", [](std::vector<uint8_t>& b) { put16(b, 66, 100); }},
        {"right edge left of the left", [](std::vector<uint8_t>& b) { put16(b, 4, 200); }},
        {"far too wide", [](std::vector<uint8_t>& b) { put16(b, 8, 65535); put16(b, 66, 65535); }},
        {"more rows than coded", [](std::vector<uint8_t>& b) { put16(b, 10, 40); }},
        {"no palette marker", [](std::vector<uint8_t>& b) { b[b.size() - 769] = 0; }},
    };
    // Each case spoils a fresh copy of the good file, so only the named field is wrong. Offsets 4,
    // 8 and 10 are the first column, last column and last row, and 66 is bytes per row.
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        PcxImage image;
        EXPECT_FALSE(pcx_decode(bad.data(), bad.size(), &image)) << c.what;
    }
}

TEST(PcxImageTest, ARunMayCarryOverIntoTheNextRow) {
    // A 128-byte header of zeros is filled with the fields the decoder checks: marker 10, version
    // 5, run-length encoding and 8 bits in one plane.
    std::vector<uint8_t> file(128, 0);
    file[0] = 10; file[1] = 5; file[2] = 1; file[3] = 8; file[65] = 1;
    // Last column 3 and last row 1, counting from 0, give 4 pixels by 2 rows, with 4 bytes a row.
    put16(file, 8, 3);   // 4 wide
    put16(file, 10, 1);  // 2 high
    put16(file, 66, 4);
    // 0xC6 is 0xC0 plus a count of 6. Row 0 takes four 7s, and row 1 takes the other two followed
    // by the literal bytes 1 and 2.
    file.push_back(0xC6);  // six 7s: one row and half the next
    file.push_back(7);
    file.push_back(1);
    file.push_back(2);
    // 0x0C is the marker byte placed just before the 768-byte palette.
    file.push_back(0x0C);
    file.resize(file.size() + 768, 0);
    PcxImage image;
    ASSERT_TRUE(pcx_decode(file.data(), file.size(), &image));
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{7, 7, 7, 7, 7, 7, 1, 2}));
}
