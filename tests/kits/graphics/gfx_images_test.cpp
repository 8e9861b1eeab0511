// GIF and pixel-run pictures: their readers over the kit's own writers and
// over bytes made by hand, and the kit's calls that draw them from an open
// file within a byte budget; films played from inside a larger file.
#include "kits/graphics/gfx_images.h"

#include <gtest/gtest.h>

#include <vector>

#include "kits/graphics/flic_writer.h"
#include "kits/graphics/gfx_flic.h"
#include "kits/graphics/gfx_pcx.h"
#include "kits/graphics/gif_image.h"
#include "kits/graphics/pixel_runs.h"
#include "platform/clock.h"
#include "tests/kits/graphics/flic_test_films.h"
#include "tests/kits/graphics/gfx_test_support.h"

namespace {

// Noise over every index, runs and a gradient: enough codes to fill the
// LZW table several times, so the codes grow to 12 bits and are cleared.
std::vector<uint8_t> busy_picture(int width, int height) {
    // Widening to size_t before the multiply keeps large sizes from overflowing int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    // A fixed seed makes every call return the same picture, so decoded output can be compared
    // with a fresh copy.
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Rows cycle in threes: noise from bits 16..23 of the seed, a gradient that steps
            // every 7 columns, then a constant run of 42. The seed advances for every pixel, used
            // or not.
            uint8_t v = y % 3 == 0 ? static_cast<uint8_t>(seed >> 16) : y % 3 == 1 ? static_cast<uint8_t>(x / 7) : 42;
            pixels[static_cast<size_t>(y) * width + x] = v;
        }
    return pixels;
}

std::vector<uint8_t> ramp_palette() {
    std::vector<uint8_t> palette(768);
    // i * 7 wraps modulo 256; the DAC check further down expects each of these bytes shifted right
    // by 2.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 7);
    return palette;
}

TEST(GifImage, WhatTheWriterWritesGiflibReadsBackExactly) {
    std::vector<uint8_t> palette = ramp_palette();
    struct Case {
        int width, height;
        bool interlaced;
    } cases[] = {{1, 1, false}, {300, 200, false}, {37, 19, true}, {5, 1, true}, {640, 3, false}};
    // The cases reach a 1 x 1 picture, heights of 19 and 1 that are not multiples of the
    // interlace's 8-row pass, and rows of 640.
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels = busy_picture(c.width, c.height);
        std::vector<uint8_t> file = gif_encode(c.width, c.height, pixels.data(), palette.data(), c.interlaced);
        ASSERT_FALSE(file.empty());
        GifPicture picture;
        ASSERT_TRUE(gif_decode(file.data(), file.size(), &picture)) << c.width << "x" << c.height;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // Interlaced files must come back with their rows in display order.
        EXPECT_EQ(picture.pixels, pixels) << c.width << "x" << c.height << (c.interlaced ? " interlaced" : "");
        EXPECT_EQ(picture.colours, 256);
        EXPECT_EQ(std::vector<uint8_t>(picture.palette, picture.palette + 768), palette);
    }
}

// A GIF87a file of 3 x 2 pixels made by hand: a global table of 4 entries,
// then one image of 2-bit pixels: codes 4 (clear), 0, 1, 2 in 3 bits, then,
// the table having reached 8 entries, 3, 3, 0 and 5 (end) in 4 bits, least
// significant bit first.
TEST(GifImage, AHandMadeFileAndBrokenOnes) {
    // Byte 10, 0x81, sets the global table flag with size field 1, giving 2^(1+1) = 4 entries in
    // bytes 13..24; the image descriptor starts at 25 with its width at 30..31 and height at
    // 32..33, then minimum code size 2 and one 4-byte block of codes.
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '7', 'a', 3, 0, 2, 0, 0x81, 0, 0,
                                 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120,
                                 0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0,
                                 2, 4, 0x44, 0x34, 0x03, 0x05, 0, 0x3B};
    GifPicture picture;
    ASSERT_TRUE(gif_decode(file.data(), file.size(), &picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{0, 1, 2, 3, 3, 0}));
    EXPECT_EQ(picture.colours, 4);
    // Entry 3's blue is the last byte of the table.
    EXPECT_EQ(picture.palette[3 * 3 + 2], 120);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
        {"no image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
        {"cut in the codes", std::vector<uint8_t>(file.begin(), file.end() - 5)},
        {"an image of width 0", [&] {
             std::vector<uint8_t> b = file;
             // Byte 30 is the low byte of the image width, which was 3.
             b[30] = 0;
             return b;
         }()},
        {"an image wider than the limit", [&] {
             std::vector<uint8_t> b = file;
             // The width becomes 65535.
             b[30] = 0xFF;
             b[31] = 0xFF;
             return b;
         }()},
    };
    for (const Case& c : bad) {
        GifPicture broken;
        EXPECT_FALSE(gif_decode(c.bytes.data(), c.bytes.size(), &broken)) << c.what;
        // A refused file leaves no pixels behind.
        EXPECT_TRUE(broken.pixels.empty()) << c.what;
    }
}

TEST(PixelRuns, TheEntrysWidthCutsTheRunsIntoRows) {
    struct Case {
        const char* what;
        // kRuns data is (count, index) pairs. kPacked uses a signed control byte n: n >= 0 copies
        // the next n + 1 bytes, a negative n repeats the next byte 1 - n times, and a trailing
        // 0x80 adds nothing, as the packed case shows: 1 copies 5 and 6, and 0xFE (-2) gives three
        // 8s.
        PixelRunForm form;
        std::vector<uint8_t> data;
        int width;
        bool ok;
        int height;
        std::vector<uint8_t> pixels;
        // Pixels the data covered; pixels holds whole rows with the rest of a short last row zero,
        // as in {4, 1} at width 3: 6 pixels, 4 filled.
        size_t filled;
    } cases[] = {
        {"runs over a row end", PixelRunForm::kRuns, {3, 7, 2, 9, 1, 4}, 3, true, 2, {7, 7, 7, 9, 9, 4}, 6},
        {"a last row partly filled", PixelRunForm::kRuns, {4, 1}, 3, true, 2, {1, 1, 1, 1, 0, 0}, 4},
        {"a count of 0", PixelRunForm::kRuns, {2, 1, 0, 5}, 3, false, 0, {}, 0},
        {"an odd byte at the end", PixelRunForm::kRuns, {2, 1, 3}, 3, false, 0, {}, 0},
        {"width 0", PixelRunForm::kRuns, {2, 1}, 0, false, 0, {}, 0},
        {"nothing", PixelRunForm::kRuns, {}, 3, false, 0, {}, 0},
        {"packed stretch and run", PixelRunForm::kPacked, {1, 5, 6, 0xFE, 8, 0x80}, 5, true, 1, {5, 6, 8, 8, 8}, 5},
        {"packed longest run", PixelRunForm::kPacked, {0x81, 2}, 64, true, 2, [] {
             // 0x81 is -127, a run of 1 - (-127) = 128 copies of 2: two rows at width 64.
             std::vector<uint8_t> p(128, 2);
             return p;
         }(), 128},
        {"packed stretch cut short", PixelRunForm::kPacked, {3, 1, 2}, 4, false, 0, {}, 0},
        {"packed run without its index", PixelRunForm::kPacked, {0xFE}, 4, false, 0, {}, 0},
        {"more rows than the limit", PixelRunForm::kRuns, [] {
             std::vector<uint8_t> d;
             // Each {1, 0} pair is one pixel, so at width 1 each adds a row, one more than
             // kPixelRunMaxSide.
             for (int i = 0; i < kPixelRunMaxSide + 1; ++i) d.insert(d.end(), {1, 0});
             return d;
         }(), 1, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        PixelRunImage image;
        // Refused data leaves height 0, no pixels and nothing filled.
        ASSERT_EQ(pixel_runs_decode(c.data.data(), c.data.size(), c.width, c.form, &image), c.ok) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.pixels, c.pixels) << c.what;
        EXPECT_EQ(image.filled, c.filled) << c.what;
    }
    // Both writers' output reads back.
    std::vector<uint8_t> pixels = busy_picture(61, 13);
    for (PixelRunForm form : {PixelRunForm::kRuns, PixelRunForm::kPacked}) {
        std::vector<uint8_t> data = pixel_runs_encode(pixels.data(), pixels.size(), form);
        PixelRunImage image;
        ASSERT_TRUE(pixel_runs_decode(data.data(), data.size(), 61, form, &image));
        EXPECT_EQ(image.pixels, pixels);
    }
}

class GfxImagesTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);
        gfx_test::fresh_screen(kGfxMode640x480);
    }
    static uint8_t screen(int x, int y) { return vga_page_pixels(0)[y * vga_width() + x]; }
    // The bytes inside a file with others before and after them, opened
    // and positioned at them.
    int open_inside(const std::vector<uint8_t>& bytes, uint32_t before = 100) {
        // The 0xEE padding on both sides means a reader that strays outside the member reads wrong
        // bytes rather than meeting a file end; the 50 bytes after are what a budget one byte too
        // large overruns.
        std::vector<uint8_t> file(before, 0xEE);
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.insert(file.end(), 50, 0xEE);
        drive_.write("members.lib", file);
        int handle = dos_open(drive_.dos("members.lib").c_str(), kDosRead);
        EXPECT_GE(handle, 0);
        // The handle is left at the member's first byte, where each show call starts reading.
        dos_seek(handle, before, kDosSeekSet);
        return handle;
    }
    gfx_test::TempDrive drive_;
};

TEST_F(GfxImagesTest, GifAndPixelRunMembersAreDrawnFromTheFileWithinTheirBudget) {
    const int w = 23, h = 9;
    std::vector<uint8_t> pixels = busy_picture(w, h);
    std::vector<uint8_t> palette = ramp_palette();
    std::vector<uint8_t> gif = gif_encode(w, h, pixels.data(), palette.data());
    std::vector<uint8_t> runs = pixel_runs_encode(pixels.data(), pixels.size(), PixelRunForm::kRuns);
    std::vector<uint8_t> packed = pixel_runs_encode(pixels.data(), pixels.size(), PixelRunForm::kPacked);
    struct Case {
        const char* what;
        const std::vector<uint8_t>& bytes;
        int (*show)(int handle, int flags, uint32_t budget);
    } cases[] = {
        {"GIF", gif, [](int handle, int flags, uint32_t budget) { return GfxImageShowGif(handle, flags, budget); }},
        {"pixel runs", runs, [](int handle, int flags, uint32_t budget) { return GfxImageShowPixelRuns(handle, flags, budget, 23); }},
        {"packed pixel runs", packed,
         [](int handle, int flags, uint32_t budget) { return GfxImageShowPackedPixelRuns(handle, flags, budget, 23); }},
    };
    for (const Case& c : cases) {
        gfx_test::fresh_screen(kGfxMode640x480);
        int handle = open_inside(c.bytes);
        GfxMoveTo(200, 100);
        // The budget equals the member, and kGfxAtPosition places it at (200, 100).
        ASSERT_EQ(c.show(handle, kGfxAtPosition | kGfxKeepPalette, static_cast<uint32_t>(c.bytes.size())), 0) << c.what;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(screen(200 + x, 100 + y), pixels[y * w + x]) << c.what << " " << x << "," << y;
        // The pixels just right of and below the picture stay 0: nothing is drawn past 23 x 9.
        EXPECT_EQ(screen(200 + w, 100), 0) << c.what;
        EXPECT_EQ(screen(200, 100 + h), 0) << c.what;
        // A budget past the end of the file, and one that cuts the member
        // (a GIF needs no more than its image: its trailer may go).
        dos_seek(handle, 100, kDosSeekSet);
        // The file ends 50 bytes after the member, so this budget runs one byte past the end: a
        // read error, not a bad image.
        EXPECT_EQ(c.show(handle, 0, static_cast<uint32_t>(c.bytes.size()) + 51), kGfxReadError) << c.what;
        dos_seek(handle, 100, kDosSeekSet);
        // Dropping the last byte of pixel runs leaves a pair, stretch or run without its bytes; a
        // GIF's last byte is its trailer, so it is cut at half to reach the codes.
        uint32_t cut = c.bytes == gif ? static_cast<uint32_t>(c.bytes.size()) / 2 : static_cast<uint32_t>(c.bytes.size()) - 1;
        EXPECT_EQ(c.show(handle, 0, cut), kGfxBadImage) << c.what;
        dos_close(handle);
    }
    // The GIF's colours reach the DAC unless kept; in text mode nothing is drawn.
    int handle = open_inside(gif);
    ASSERT_EQ(GfxImageShowGif(handle, 0, static_cast<uint32_t>(gif.size())), 0);
    uint8_t dac[768];
    GfxGetDacRegisters(0, 256, dac);
    // The DAC holds 6 bits per component, the top 6 of each palette byte.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(dac[i], palette[i] >> 2) << i;
    GfxSetVideoMode(kGfxModeText);
    dos_seek(handle, 100, kDosSeekSet);
    // In text mode there is nothing to draw on, so the call returns kGfxNoTarget.
    EXPECT_EQ(GfxImageShowGif(handle, 0, static_cast<uint32_t>(gif.size())), kGfxNoTarget);
    dos_close(handle);
}

TEST_F(GfxImagesTest, AShortLastRowIsDrawnOnlyAsFarAsItGoes) {
    std::vector<uint8_t> runs = {5, 3, 2, 4};   // 7 pixels in rows of 4
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) vga_page_pixels(0)[y * 640 + x] = 9;
    int handle = open_inside(runs);
    // Budget 4 bytes, width 4: five 3s then two 4s give row 0 all 3 and row 1 as 3, 4, 4, leaving
    // (3, 1) untouched.
    ASSERT_EQ(GfxImageShowPixelRuns(handle, kGfxKeepPalette, 4, 4), 0);
    EXPECT_EQ(screen(3, 0), 3);
    EXPECT_EQ(screen(0, 1), 3);
    EXPECT_EQ(screen(2, 1), 4);
    EXPECT_EQ(screen(3, 1), 9) << "past the data the screen stays";
    EXPECT_EQ(screen(4, 0), 9);
    dos_close(handle);
}

TEST_F(GfxImagesTest, AFilmInsideALargerFileStaysInsideItsMember) {
    for (bool fli : {false, true}) {
        FlicFilm sample = flic_test::sample_film(fli, 33, 7);
        std::vector<uint8_t> film = flic_encode(sample);
        int handle = open_inside(film, 300);
        // The budget stands past the header; the member's size bounds the reads.
        GfxFlic* member = GfxOpenFlicMember(handle, 300 + 128, static_cast<uint32_t>(film.size()));
        ASSERT_NE(member, nullptr) << fli;
        int w = 0, h = 0;
        GfxGetFlicSize(member, &w, &h);
        EXPECT_EQ(w, 33);
        GfxMoveTo(10, 20);
        for (size_t i = 0; i < sample.frames.size(); ++i) {
            ASSERT_EQ(GfxPlayFlicFrames(member, 1, kGfxAtPosition | kGfxKeepPalette), 1) << fli << " " << i;
            // Each frame's bottom-right pixel, (32, 6), lands at (42, 26).
            EXPECT_EQ(screen(10 + 32, 20 + 6), sample.frames[i].pixels[6 * 33 + 32]) << fli << " " << i;
        }
        EXPECT_EQ(GfxPlayFlicFrames(member, 1, kGfxKeepPalette), 0);
        GfxCloseFlic(member);
        // The handle stays open for the archive.
        EXPECT_EQ(dos_seek(handle, 0, kDosSeekSet), 0);
        // A member cut short ends in a refused frame, not in the next member.
        member = GfxOpenFlicMember(handle, 300 + 128, static_cast<uint32_t>(film.size()) / 2);
        ASSERT_NE(member, nullptr);
        int shown = 0, result;
        while ((result = GfxPlayFlicFrames(member, 1, kGfxKeepPalette)) == 1) ++shown;
        // Reads stop at the halved size, so the first frame crossing it is refused with
        // kGfxBadImage.
        EXPECT_EQ(result, kGfxBadImage) << fli;
        EXPECT_LT(shown, static_cast<int>(sample.frames.size()));
        GfxCloseFlic(member);
        // 100 bytes is too small to be taken as a film, and the open is refused.
        EXPECT_EQ(GfxOpenFlicMember(handle, 300 + 128, 100), nullptr);
        // Offset 20 does not lead to the member's header, and the open is refused.
        EXPECT_EQ(GfxOpenFlicMember(handle, 20, static_cast<uint32_t>(film.size())), nullptr);
        dos_close(handle);
    }
}

}  // namespace
