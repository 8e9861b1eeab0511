/*
 * Tests for reading BMP and Sun raster image files into rasters, and for finding image files along
 * the shape path. Each test writes bytes built by the image_writers helpers to a temporary drive
 * mounted as "T:", reads them back through RwReadImageFile, RwReadTextureRaster or
 * RwReadMaskRaster, and checks the raster's depth, stride, rows and palette. Bad files are checked
 * for a null raster and for the error code left behind. Reads with kRwLoadFit are checked against
 * the fixture's 64 x 64 texture size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_file.h"
#include "engine/files/rw_shape_path.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/engine/files/image_writers.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// An engine on the null device with 64 x 64 textures, and a shape path of "T:" pointing at the
// test's temporary drive. TearDown empties the path again so later tests don't search the drive.
class ImageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_rw_engine->device.textureWidth = 64;
        g_rw_engine->device.textureHeight = 64;
        RwSetShapePath("T:", 1);
    }
    void TearDown() override {
        RwSetShapePath("", 1);
        EngineTest::TearDown();
    }
    // Writes the bytes under the name and reads them back by that same name, so every read goes
    // through the path search.
    Raster* read(const std::string& name, const std::vector<uint8_t>& bytes, int32_t flags = 0) {
        drive.write(name, bytes);
        return RwReadImageFile(name.c_str(), flags);
    }
    // Reads a file that must be refused with the given error.
    void expect_refused(const std::vector<uint8_t>& bytes, int32_t error, const char* what, int32_t flags = 0) {
        // Clears any earlier error first, so the code checked afterwards comes from this read
        // only.
        RwTakeLastError();
        Raster* r = read("bad.bmp", bytes, flags);
        EXPECT_EQ(r, nullptr) << what;
        // Frees a raster that was wrongly returned, so a failing case doesn't leak it.
        if (r) RwDestroyRaster(r);
        EXPECT_EQ(RwTakeLastError(), error) << what;
    }
    // Row 0 is the top of the picture; BMP rows, stored bottom-up, must come out flipped.
    static const uint8_t* row(const Raster* r, int y) { return r->pixels + y * r->stride; }
    TempDrive drive;
};

// An 8-bit file keeps its indices as they are. The palette grows to 256 entries of three bytes
// (768), even though only three colours are used. The width of 3 gives a stride of 4, and the
// stored top row 0, 1, 2 lands in row 0.
TEST_F(ImageTest, Bmp8BitKeepsIndicesAndPalette) {
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    s.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    s.colours_used = 3;
    s.pixels = {2, 1, 0, 0, /* bottom row */ 0, 1, 2, 0 /* top row */};
    Raster* r = read("eight.bmp", bmp_file(s));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->depth, 8);
    EXPECT_EQ(r->width, 3);
    EXPECT_EQ(r->stride, 4);
    EXPECT_EQ(row(r, 0)[0], 0);
    EXPECT_EQ(row(r, 1)[0], 2);
    EXPECT_EQ(r->palette[3], 40);
    EXPECT_EQ(r->palette[5], 60);
    EXPECT_EQ(r->palette_size, 768);
    RwDestroyRaster(r);
}

// The expected rows give a worked example for each depth. 1-bit: 0xa0 0x40 is 1010 0000 0100 0000,
// and its first ten bits are the ten indices. 4-bit: 0x1f 0x20 splits into 1, 15, 2. 24-bit and
// 32-bit files store blue, green, red, which comes out as red, green, blue; the fourth byte, 99,
// is dropped. A negative height means the first stored row is the top one.
TEST_F(ImageTest, BmpEveryDepth) {
    struct Case {
        const char* what;
        BmpLayout layout;
        int32_t depth;
        std::vector<uint8_t> top_row;
    } cases[] = {
        {"1-bit OS/2", {.width = 10, .height = 1, .bits = 1, .os2 = true, .palette = {0, 0, 0, 9, 9, 9}, .pixels = {0xa0, 0x40, 0, 0}},
         8, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"4-bit", {.width = 3, .height = 1, .bits = 4, .palette = std::vector<uint8_t>(48, 1), .pixels = {0x1f, 0x20, 0, 0}}, 8, {1, 15, 2}},
        {"24-bit", {.width = 2, .height = 1, .bits = 24, .pixels = {1, 2, 3, 4, 5, 6, 0, 0}}, 24, {3, 2, 1, 6, 5, 4}},
        {"32-bit", {.width = 1, .height = 1, .bits = 32, .pixels = {1, 2, 3, 99}}, 24, {3, 2, 1}},
        {"top-down", {.width = 1, .height = -2, .bits = 24, .pixels = {1, 2, 3, 0, 4, 5, 6, 0}}, 24, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        // Today's tools write the same rows after a 124-byte header.
        for (uint32_t info_size : {40u, 124u}) {
            // The OS/2 layout has its own header, so only the 40-byte pass is built for it.
            if (c.layout.os2 && info_size != 40) continue;
            BmpLayout layout = c.layout;
            layout.info_size = info_size;
            Raster* r = read("depth.bmp", bmp_file(layout));
            ASSERT_NE(r, nullptr) << c.what << " " << info_size;
            EXPECT_EQ(r->depth, c.depth) << c.what << " " << info_size;
            EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + c.top_row.size()), c.top_row) << c.what << " " << info_size;
            RwDestroyRaster(r);
        }
    }
}

// The run-length bytes are traced on each row. On the bottom row, "2 7" is a run of two 7s, then
// "0 3" starts an absolute stretch of 1 2 3, padded with a 0 to an even length, and "0 0" ends the
// row. The middle row is only an end of line, so it stays zero. The top row is a run of five 9s,
// and "0 1" ends the image.
TEST_F(ImageTest, BmpRunLengthRows) {
    BmpLayout s;
    s.width = 5;
    s.height = 3;
    s.compression = 1;
    s.palette = std::vector<uint8_t>(768, 0);
    s.pixels = {2, 7, 0, 3, 1, 2, 3, 0, 0, 0,   // bottom row: two 7s, then 1 2 3 as an absolute stretch (padded)
                0, 0,                     // an empty middle row
                5, 9, 0, 1};              // top row, then the end of the image
    Raster* r = read("rle.bmp", bmp_file(s));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 2), row(r, 2) + 5), (std::vector<uint8_t>{7, 7, 1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(row(r, 1), row(r, 1) + 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 5), (std::vector<uint8_t>{9, 9, 9, 9, 9}));
    RwDestroyRaster(r);

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    } bad[] = {
        {"delta", {0, 2, 1, 1, 0, 1}},
        {"more rows than the image", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a run after the last row", {0, 0, 0, 0, 0, 0, 2, 7, 0, 1}},
        {"a stretch after the last row", {0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}},
        {"no end of image", {5, 1, 0, 0}},
        {"a stretch cut short", {0, 4, 1, 2}},
    };
    // Every bad stream, including a delta, which this reader refuses, is rejected with error 10.
    for (const Case& c : bad) {
        s.pixels = c.data;
        expect_refused(bmp_file(s), 10, c.what);
    }
}

// Run-length files as common tools write them: every row coded at its
// padded length and ended by an end-of-line, the last one too, then the
// end of the image.
TEST_F(ImageTest, BmpRunLengthRowsOfCommonTools) {
    // The width of 70 pads to 72 bytes a row. Each row below therefore codes 72 pixels, and
    // anything past pixel 70 falls into the padding.
    BmpLayout s{.width = 70, .height = 3, .compression = 1, .palette = std::vector<uint8_t>(768, 0)};
    s.pixels = {72, 4, 0, 0,                              // bottom row: 70 pixels and the 2 of padding
                0, 6, 9, 8, 7, 6, 5, 4, 66, 3, 0, 0,      // middle row: a stretch of 6, then a run into the padding
                60, 1, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0,   // top row: a stretch past the width
                0, 1};
    Raster* r = read("tools.bmp", bmp_file(s));
    ASSERT_NE(r, nullptr) << RwPeekLastError();
    EXPECT_EQ(r->width, 70);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 2), row(r, 2) + 70), std::vector<uint8_t>(70, 4));
    std::vector<uint8_t> middle = {9, 8, 7, 6, 5, 4};
    middle.resize(70, 3);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 1), row(r, 1) + 70), middle);
    std::vector<uint8_t> top(70, 1);
    // The top row is a run of 60 ones, then a stretch of 12. Only its first 10 values, 1 to 10,
    // fit before the width of 70.
    for (int i = 0; i < 10; ++i) top[static_cast<size_t>(60 + i)] = static_cast<uint8_t>(1 + i);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 70), top);
    RwDestroyRaster(r);

    // Fitted to the texture size the same rows go through the box filter.
    r = read("tools.bmp", bmp_file(s), kRwLoadFit);
    ASSERT_NE(r, nullptr) << RwPeekLastError();
    EXPECT_EQ(r->depth, 24);
    RwDestroyRaster(r);
}

// 32-bit files of today's tools: a 108- or 124-byte header, or a 40-byte
// one followed by the masks, with bit-field compression.
TEST_F(ImageTest, Bmp32BitWithBitFieldsAndLaterHeaders) {
    // Only the red mask varies. A red mask of 0x000000ff, or a 16-bit style 0xf800, is refused
    // with error 70, while the standard layout reads the same under every header size.
    struct Case {
        const char* what;
        uint32_t info_size;
        uint32_t compression;
        uint32_t red_mask;
        int32_t error;   // 0: read
    } cases[] = {
        {"124-byte header, bit fields", 124, 3, 0x00ff0000, 0},
        {"108-byte header, bit fields", 108, 3, 0x00ff0000, 0},
        {"124-byte header, plain rows", 124, 0, 0x00ff0000, 0},
        {"40-byte header, bit fields", 40, 3, 0x00ff0000, 0},
        {"red and blue masks exchanged", 124, 3, 0x000000ff, 70},
        {"a 16-bit layout of masks", 40, 3, 0x0000f800, 70},
    };
    for (const Case& c : cases) {
        BmpLayout s{.width = 2, .height = 2, .bits = 32, .compression = c.compression,
                    .pixels = {1, 2, 3, 255, 4, 5, 6, 255, /* top row */ 7, 8, 9, 0, 10, 11, 12, 128},
                    .info_size = c.info_size};
        s.masks[0] = c.red_mask;
        if (c.error) {
            expect_refused(bmp_file(s), c.error, c.what);
            continue;
        }
        Raster* r = read("today.bmp", bmp_file(s));
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->depth, 24) << c.what;
        // Stored blue, green, red, with the fourth byte of 0 or 128 ignored. The second stored
        // row, 7 8 9 and 10 11 12, is the top row.
        EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 6), (std::vector<uint8_t>{9, 8, 7, 12, 11, 10})) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(row(r, 1), row(r, 1) + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4})) << c.what;
        RwDestroyRaster(r);
    }
    // An 8-bit file with a 124-byte header: the palette follows the header.
    BmpLayout indexed{.width = 2, .height = 1, .bits = 8, .colours_used = 2, .palette = {10, 20, 30, 40, 50, 60},
                      .pixels = {1, 0, 0, 0}, .info_size = 124};
    Raster* r = read("indexed.bmp", bmp_file(indexed));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(row(r, 0)[0], 1);
    EXPECT_EQ(std::vector<uint8_t>(r->palette, r->palette + 6), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
    RwDestroyRaster(r);
}

// Each case starts from a valid 2 x 2, 24-bit file and spoils one thing. Byte 14 is the low byte
// of the info-header size, just after the 14-byte file header, so setting it to 64 gives a header
// size the reader refuses. Truncation cases expect 10, while the other bad fields, apart from
// 4-bit run-length, expect 70.
TEST_F(ImageTest, MalformedBmpHeaders) {
    BmpLayout base;
    base.width = 2;
    base.height = 2;
    base.bits = 24;
    base.pixels = std::vector<uint8_t>(16, 0);
    struct Case {
        const char* what;
        void (*spoil)(BmpLayout&, std::vector<uint8_t>&);
        int32_t error;
    } cases[] = {
        {"4-bit run-length", [](BmpLayout& s, std::vector<uint8_t>& f) { s.bits = 4; s.compression = 2; f = bmp_file(s); }, 10},
        {"bit fields", [](BmpLayout& s, std::vector<uint8_t>& f) { s.compression = 3; f = bmp_file(s); }, 70},
        {"header size", [](BmpLayout&, std::vector<uint8_t>& f) { f[14] = 64; }, 70},
        {"zero width", [](BmpLayout& s, std::vector<uint8_t>& f) { s.width = 0; f = bmp_file(s); }, 70},
        {"huge", [](BmpLayout& s, std::vector<uint8_t>& f) { s.width = 0x40000000; s.height = 0x40000000; f = bmp_file(s); }, 70},
        {"16-bit", [](BmpLayout& s, std::vector<uint8_t>& f) { s.bits = 16; f = bmp_file(s); }, 70},
        {"2-bit", [](BmpLayout& s, std::vector<uint8_t>& f) { s.bits = 2; f = bmp_file(s); }, 70},
        {"palette of 300", [](BmpLayout& s, std::vector<uint8_t>& f) { s.bits = 32; s.colours_used = 300; f = bmp_file(s); }, 70},
        {"truncated pixels", [](BmpLayout&, std::vector<uint8_t>& f) { f.resize(f.size() - 3); }, 10},
        {"truncated header", [](BmpLayout&, std::vector<uint8_t>& f) { f.resize(20); }, 10},
    };
    for (const Case& c : cases) {
        BmpLayout s = base;
        std::vector<uint8_t> file = bmp_file(s);
        c.spoil(s, file);
        expect_refused(file, c.error, c.what);
    }
}

// Sun rows are stored top first, each padded to an even length: width 3 takes 4 bytes. The colour
// map is stored as all reds, then all greens, then all blues. The raster palette interleaves them,
// so entry 1 is 20, 21, 22.
TEST_F(ImageTest, SunRasterFiles) {
    SunLayout s;
    s.width = 3;
    s.height = 2;
    s.map_type = 1;
    s.map = {10, 20, 30, 11, 21, 31, 12, 22, 32};   // reds, greens, blues of 3 entries
    s.data = {0, 1, 2, 0, 2, 1, 0, 0};               // rows padded to even lengths
    Raster* r = read("pic.ras", sun_file(s));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->depth, 8);
    EXPECT_EQ(row(r, 1)[0], 2);
    EXPECT_EQ(r->palette[3], 20);   // entry 1: red 20, green 21, blue 22
    EXPECT_EQ(r->palette[4], 21);
    EXPECT_EQ(r->palette[5], 22);
    RwDestroyRaster(r);

    // The bytes "0x80 3 5" are a run of count + 1 = 4 fives: three fill row 0 and the fourth is
    // its padding byte. "0x80 0" gives a literal 0x80, which starts row 1, followed by 1 and 2;
    // the 3 is row 1's padding.
    s.type = 2;   // byte-encoded: four 5s, a literal 0x80, then 1 2 3
    s.data = {0x80, 3, 5, 0x80, 0, 1, 2, 3};
    r = read("runs.ras", sun_file(s));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 3), (std::vector<uint8_t>{5, 5, 5}));
    EXPECT_EQ(std::vector<uint8_t>(row(r, 1), row(r, 1) + 3), (std::vector<uint8_t>{0x80, 1, 2}));
    RwDestroyRaster(r);

    // Type 3 keeps the stored order, red, green, blue. The 0 pads the 3-byte row to an even
    // length.
    SunLayout rgb{.width = 1, .height = 1, .depth = 24, .type = 3, .data = {1, 2, 3, 0}};
    r = read("rgb.ras", sun_file(rgb));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 3), (std::vector<uint8_t>{1, 2, 3}));
    RwDestroyRaster(r);
    rgb.type = 1;   // standard rows are blue, green, red
    r = read("bgr.ras", sun_file(rgb));
    EXPECT_EQ(std::vector<uint8_t>(row(r, 0), row(r, 0) + 3), (std::vector<uint8_t>{3, 2, 1}));
    RwDestroyRaster(r);

    // Bit 0 becomes black and bit 1 white. Fitting 2 pixels to 64 repeats each one 32 times, so
    // the last pixel, at byte 63 * 3, is white.
    SunLayout mono{.width = 2, .height = 1, .depth = 1, .data = {0x40, 0}};
    r = read("mono.ras", sun_file(mono), kRwLoadFit);
    ASSERT_NE(r, nullptr);   // fitted: black then white
    EXPECT_EQ(r->depth, 24);
    EXPECT_EQ(row(r, 0)[0], 0);
    EXPECT_EQ(row(r, 0)[63 * 3], 255);
    RwDestroyRaster(r);

    // An unknown type is not read, yet no error is left, unlike the malformed cases.
    SunLayout odd{.width = 1, .height = 1, .type = 9, .data = {0, 0}};
    RwTakeLastError();
    EXPECT_EQ(read("odd.ras", sun_file(odd)), nullptr);
    EXPECT_EQ(RwTakeLastError(), 0);
}

// The same picture as a BMP and as a paletted Sun raster: the Sun file's
// colour map is red, green, blue, so both fit to the same texture.
TEST_F(ImageTest, PalettedSunRasterAndBmpFitToTheSameTexture) {
    // BMP palettes here and Sun colour maps are laid out differently, so both are built from one
    // table of red, green, blue entries.
    const std::vector<uint8_t> colours = {200, 100, 10, 5, 60, 250, 30, 220, 90};   // r, g, b of 3 entries
    const std::vector<uint8_t> indices = {0, 1, 2, 1, /* second row */ 2, 2, 0, 1};   // top row first
    BmpLayout bmp{.width = 4, .height = 2, .bits = 8, .colours_used = 3, .palette = colours};
    // BMP rows are bottom-up, so the second row of indices is stored first.
    bmp.pixels.insert(bmp.pixels.end(), indices.begin() + 4, indices.end());   // bottom-up
    bmp.pixels.insert(bmp.pixels.end(), indices.begin(), indices.begin() + 4);
    SunLayout sun{.width = 4, .height = 2, .map_type = 1, .data = indices};
    // Regroups the interleaved table into the Sun map's plane order: the three reds, then the
    // greens, then the blues.
    for (int channel = 0; channel < 3; channel++)
        for (int entry = 0; entry < 3; entry++) sun.map.push_back(colours[entry * 3 + channel]);

    for (int32_t flags : {int32_t{0}, int32_t{kRwLoadFit}}) {
        Raster* from_bmp = read("same.bmp", bmp_file(bmp), flags);
        Raster* from_sun = read("same.ras", sun_file(sun), flags);
        ASSERT_NE(from_bmp, nullptr);
        ASSERT_NE(from_sun, nullptr);
        ASSERT_EQ(from_bmp->height, from_sun->height);
        ASSERT_EQ(from_bmp->stride, from_sun->stride);
        EXPECT_EQ(std::vector<uint8_t>(from_bmp->pixels, from_bmp->pixels + from_bmp->stride * from_bmp->height),
                  std::vector<uint8_t>(from_sun->pixels, from_sun->pixels + from_sun->stride * from_sun->height))
            << flags;
        // The top-left index is 0, so the fitted 24-bit row starts with entry 0's colour.
        if (flags == kRwLoadFit) {
            EXPECT_EQ(std::vector<uint8_t>(row(from_sun, 0), row(from_sun, 0) + 3), (std::vector<uint8_t>{200, 100, 10}));
        }
        RwDestroyRaster(from_bmp);
        RwDestroyRaster(from_sun);
    }
}

// 771 bytes is 257 entries, one more than a 256-entry palette, and a grey map of 257 is too long
// in the same way. In "run past the image", "0x80 5 1" asks for six 1s in a 2-byte row. Four bytes
// can't fill two rows of 4. Both of these expect 10, the header faults 70.
TEST_F(ImageTest, MalformedSunRasters) {
    struct Case {
        const char* what;
        SunLayout layout;
        int32_t error;
    } cases[] = {
        {"map not in threes", {.width = 1, .height = 1, .map_type = 1, .map = {1, 2}, .data = {0, 0}}, 70},
        {"map longer than the palette", {.width = 1, .height = 1, .map_type = 1, .map = std::vector<uint8_t>(771, 0), .data = {0, 0}}, 70},
        {"grey map too long", {.width = 1, .height = 1, .map_type = 2, .map = std::vector<uint8_t>(257, 0), .data = {0, 0}}, 70},
        {"zero height", {.width = 1, .height = 0, .data = {}}, 70},
        {"depth 16", {.width = 1, .height = 1, .depth = 16, .data = {0, 0}}, 70},
        {"run past the image", {.width = 2, .height = 1, .type = 2, .data = {0x80, 5, 1}}, 10},
        {"truncated rows", {.width = 4, .height = 2, .data = {1, 2, 3, 4}}, 10},
    };
    for (const Case& c : cases) expect_refused(sun_file(c.layout), c.error, c.what);
}

TEST_F(ImageTest, BoxFilterHalvesAndSplitsFrames) {
    // 128 x 128, each 2 x 2 block of the same four values.
    BmpLayout s;
    s.width = 128;
    s.height = 128;
    s.bits = 24;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            // The file stores blue, green, red as v, 255 - v, 0, so the raster holds red 0, green
            // 255 - v and blue v. Halving averages one 2 x 2 block of 10, 20, 30 and 41 into each
            // texel.
            uint8_t v = (y % 2) ? (x % 2 ? 41 : 30) : (x % 2 ? 20 : 10);
            s.pixels.insert(s.pixels.end(), {v, static_cast<uint8_t>(255 - v), 0});
        }
    Raster* r = read("big.bmp", bmp_file(s), kRwLoadFit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 64);
    EXPECT_EQ(r->height, 64);
    // 64 texels of 3 bytes each.
    EXPECT_EQ(r->stride, 192);
    EXPECT_EQ(row(r, 0)[2], 25);    // (10 + 20 + 30 + 41) / 4, truncated
    EXPECT_EQ(row(r, 63)[1], 229);  // (245 + 235 + 225 + 214) / 4
    EXPECT_EQ(row(r, 31)[0], 0);
    RwDestroyRaster(r);

    // A width equal to the texture's and a height of two textures stay as two stacked frames, so
    // no halving happens.
    s.width = 64;
    s.height = 128;
    s.pixels.assign(64 * 128 * 3, 200);
    r = read("frames.bmp", bmp_file(s), kRwLoadFit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->height, 128);   // two frames
    EXPECT_EQ(row(r, 127)[191], 200);
    RwDestroyRaster(r);

    // 96 rows are one and a half frames; the fitted raster keeps a single 64-row frame.
    s.height = 96;
    s.pixels.assign(64 * 96 * 3, 7);
    r = read("tall.bmp", bmp_file(s), kRwLoadFit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->height, 64);    // 1.5 frames make one
    EXPECT_EQ(row(r, 40)[100], 7);
    RwDestroyRaster(r);

    // Upscaling repeats each pixel.
    s.width = 32;
    s.height = 32;
    s.pixels.assign(32 * 32 * 3, 0);
    // The file's first pixel is the bottom-left one, and its first byte is blue. Doubling 32 to 64
    // spreads it over rows 62 and 63, at bytes 2 and 5, while row 61 comes from the next source
    // row.
    s.pixels[0] = 90;   // bottom-left pixel, blue
    r = read("small.bmp", bmp_file(s), kRwLoadFit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(row(r, 63)[2], 90);
    EXPECT_EQ(row(r, 62)[5], 90);
    EXPECT_EQ(row(r, 61)[2], 0);
    RwDestroyRaster(r);

    // An 8-bit image of the texture's width keeps its indices.
    BmpLayout indexed{.width = 64, .height = 64, .bits = 8, .palette = std::vector<uint8_t>(768, 3)};
    indexed.pixels.assign(64 * 64, 5);
    r = read("indexed.bmp", bmp_file(indexed), kRwLoadFit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->depth, 8);
    EXPECT_EQ(row(r, 0)[0], 5);
    RwDestroyRaster(r);
}

// A bare name is found as stored or with an extension added. Once tex.ras exists it is found
// instead of tex.bmp. A name that already has an extension is looked up only as given.
TEST_F(ImageTest, FindingFilesAlongThePath) {
    drive.write_text("tex.bmp", "x");
    drive.write_text("plain", "x");
    EXPECT_STREQ(RwFindImageFile("tex"), "T:\\tex.bmp");
    EXPECT_STREQ(RwFindImageFile("plain"), "T:\\plain");
    drive.write_text("tex.ras", "x");
    EXPECT_STREQ(RwFindImageFile("tex"), "T:\\tex.ras");
    EXPECT_EQ(RwFindImageFile("tex.png"), nullptr);   // never extended
    RwTakeLastError();
    // A name that can't be found is refused with error 43. A file found but not an image is
    // refused with no error.
    EXPECT_EQ(RwReadImageFile("missing", 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 43);
    EXPECT_EQ(RwReadImageFile("plain", 0), nullptr);   // not an image: no error
    EXPECT_EQ(RwTakeLastError(), 0);
    // These flag values, and this pair of texture flags, are refused with error 61 before any
    // image is returned.
    EXPECT_EQ(RwReadImageFile("tex", 3), nullptr);
    EXPECT_EQ(RwTakeLastError(), 61);
    EXPECT_EQ(RwReadImageFile("tex", 0x40), nullptr);
    EXPECT_EQ(RwTakeLastError(), 61);
    EXPECT_EQ(RwReadTextureRaster("tex", kRwLoadIndices | kRwLoadDitherTrueColour), nullptr);
    EXPECT_EQ(RwTakeLastError(), 61);
}

// Writes over the stack where a finished call's locals were.
__attribute__((noinline)) void scribble_over_the_stack() {
    // volatile keeps the writes, and noinline gives the function its own frame, so it reuses the
    // stack area that the previous call's locals had.
    volatile char junk[4096];
    for (char& c : const_cast<char(&)[4096]>(junk)) c = 'X';
}

TEST_F(ImageTest, AbsoluteNamesWithAndWithoutExtensions) {
    BmpLayout s{.width = 1, .height = 1, .bits = 24, .pixels = {1, 2, 3, 0}};
    drive.write("abs.bmp", bmp_file(s));
    for (const char* name : {"T:\\abs", "T:\\abs.bmp"}) {
        const char* found = RwFindImageFile(name);
        // Called between the lookup and the use of its result: the name found must still read back
        // correctly after the stack has been overwritten.
        scribble_over_the_stack();
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found, "T:\\abs.bmp") << name;
        Raster* r = RwReadImageFile(name, 0);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(row(r, 0)[0], 3);
        RwDestroyRaster(r);
        r = RwReadTextureRaster(name, kRwLoadFit);
        EXPECT_NE(r, nullptr) << name;
        if (r) RwDestroyRaster(r);
    }
    EXPECT_EQ(RwFindImageFile("T:\\absent"), nullptr);
}

// Both pixels and the palette are chosen so the shift can be seen: 255 comes out as 0 and 4 as 5,
// a shift of one that wraps at 256. The palette itself is dropped.
TEST_F(ImageTest, TextureRastersInIndexModeShiftIndices) {
    BmpLayout s{.width = 2, .height = 1, .bits = 8, .palette = std::vector<uint8_t>(768, 1), .pixels = {255, 4, 0, 0}};
    drive.write("shift.bmp", bmp_file(s));
    // The null device answers neither palette query: first 0, last 0.
    Raster* r = RwReadTextureRaster("shift", kRwLoadPaletteOffset);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->depth, 8);
    EXPECT_EQ(r->palette, nullptr);
    EXPECT_EQ(row(r, 0)[0], 0);
    EXPECT_EQ(row(r, 0)[1], 5);
    RwDestroyRaster(r);
    // Converted through the driver: a raster at the device depth.
    r = RwReadTextureRaster("shift", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 2);
    EXPECT_EQ(r->depth, 8);
    RwDestroyRaster(r);
    r = RwReadMaskRaster("shift");
    ASSERT_NE(r, nullptr);
    RwDestroyRaster(r);
    // A driver whose conversion misses the device depth.
    g_rw_engine->device.depth = 16;
    // The replacement conversion always reports depth 8, which no longer matches the device depth
    // of 16. The read must then fail, leaving error 95 and the raw error 106.
    g_rw_engine->device.convertRaster = [](Raster*, Raster* d, int32_t) {
        d->depth = 8;
        return d;
    };
    RwTakeLastError();
    EXPECT_EQ(RwReadTextureRaster("shift", 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 106);
    // Puts the device depth back to 8, the value the earlier reads in this test ran with.
    g_rw_engine->device.depth = 8;
}

}  // namespace
