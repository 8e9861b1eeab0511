// Camera rasters: sizing, clearing, backdrop tiles, the show of damaged
// rectangles with the cursor kept on top, and copying the camera image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/drivers/rez8/rez8_test_support.h"

using rez8_test::TestCamera;

namespace {

// Counts calls to the presenter installed in SetUp, so a test can tell when a frame has been
// handed to the screen.
int g_presents = 0;
void count_present() { ++g_presents; }

class Rez8CameraTest : public rez8_test::DriverTest {
protected:
    // Each test starts on the ramp palette, with the counter at zero and count_present as the
    // presenter. The palette indexes expected below depend on that palette.
    void SetUp() override {
        DriverTest::SetUp();
        rez8_test::use_ramp_palette();
        g_presents = 0;
        vga_set_presenter(count_present);
    }
};

}  // namespace

TEST_F(Rez8CameraTest, ACameraGetsAnEightBitRasterOfItsSizeFromTheDevice) {
    // The rectangle is the viewport inside the 640 x 480 raster, as x, y, width and height; later
    // tests offset viewport coordinates by its corner.
    TestCamera c(&table_, 640, 480, {20, 20, 400, 300});
    ASSERT_TRUE(c.created);
    EXPECT_EQ(c.raster.width, 640);
    EXPECT_EQ(c.raster.height, 480);
    EXPECT_EQ(c.raster.depth, 8);
    EXPECT_EQ(c.raster.stride, 640);
    EXPECT_NE(c.raster.pixels, nullptr);
    EXPECT_TRUE(c.raster.flags & kRwRasterDevicePixels);
    // device_rows holds one pointer per raster row; row 479 starts 479 strides into the pixels.
    auto rows = static_cast<uint8_t**>(c.camera.device_rows);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[479], c.raster.pixels + 479 * 640);
    // Odd widths get rows rounded up to four bytes.
    TestCamera odd(&table_, 101, 3, {0, 0, 101, 3});
    // 101 bytes round up to 104, the next multiple of four.
    EXPECT_EQ(odd.raster.stride, 104);
    // A raster that already has pixels is drawn into as it is.
    std::vector<uint8_t> own(16 * 16);
    Raster given{};
    given.pixels = own.data();
    given.width = given.height = 16;
    given.depth = 8;
    given.stride = 16;
    Camera camera{};
    camera.raster = &given;
    // Although 640 x 480 is asked for, the driver keeps the caller's buffer and 16 x 16 size and
    // still returns 1.
    EXPECT_EQ(table_.createCamera(&camera, 640, 480), 1);
    EXPECT_EQ(given.pixels, own.data());
    EXPECT_EQ(given.width, 16);
    table_.destroyCamera(&camera);
}

TEST_F(Rez8CameraTest, ClearingFillsOnlyTheViewportPartOfTheRectangleWithTheBackground) {
    TestCamera c(&table_, 640, 480, {20, 20, 400, 300});
    int32_t red[3] = {65535, 0, 0};
    c.camera.background_colour = table_.colorToDevice(red);
    // The rectangle is in viewport coordinates. Its x from 384 to 415 is cut at the viewport width
    // 400, and its y from -8 to 23 is cut at 0. That leaves 16 x 24 pixels at screen x 404 to 419
    // and y 20 to 43. Index 127 is the ramp palette's full red.
    RwRect rect{384, -8, 32, 32};   // reaches past the viewport's right and top
    table_.fillRectangle(&c.camera, &rect);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= 20 + 384 && x < 20 + 400 && y >= 20 && y < 20 + 24;
            ASSERT_EQ(c.pixel(x, y), inside ? 127 : 0) << x << "," << y;
        }
}

TEST_F(Rez8CameraTest, BackdropTilesAreCopiedToTheirPlaceInTheViewportAndCut) {
    TestCamera c(&table_, 64, 48, {4, 2, 50, 40});
    std::vector<uint8_t> pixels(100 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) pixels[y * 100 + x] = static_cast<uint8_t>(1 + x + y * 3);
    Raster backdrop{};
    backdrop.pixels = pixels.data();
    backdrop.width = 100;
    backdrop.height = 30;
    backdrop.depth = 8;
    backdrop.stride = 100;
    c.camera.backdrop = &backdrop;
    // The tile is a rectangle of the backdrop, and the two numbers after it place its corner in
    // the viewport. So screen (4 + 5 + i, 2 + 6 + j) gets backdrop (70 + i, 10 + j).
    RwRect tile{70, 10, 30, 20};
    table_.copyBackdropTile(&c.camera, &tile, 5, 6);
    int copied = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            int vx = x - 4, vy = y - 2;
            bool inside = vx >= 5 && vx < 35 && vy >= 6 && vy < 26;
            uint8_t want = inside ? pixels[(10 + vy - 6) * 100 + 70 + vx - 5] : 0;
            ASSERT_EQ(c.pixel(x, y), want) << x << "," << y;
            copied += inside;
        }
    EXPECT_EQ(copied, 30 * 20);
    // A tile placed across the viewport's corner, and one reaching out of
    // the backdrop, only copy what lies inside both.
    RwRect edge{0, 0, 30, 20};
    // Placed at (40, 35) in a 50 x 40 viewport, only 10 x 5 pixels fit, so the viewport's last
    // pixel (49, 39) gets backdrop (9, 4).
    table_.copyBackdropTile(&c.camera, &edge, 40, 35);
    EXPECT_EQ(c.pixel(4 + 49, 2 + 39), pixels[4 * 100 + 9]);
    RwRect beyond{95, 25, 30, 20};
    // The backdrop ends at x 100 and y 30, so only the 5 x 5 corner from (95, 25) is copied, to
    // the viewport's origin.
    table_.copyBackdropTile(&c.camera, &beyond, 0, 0);
    EXPECT_EQ(c.pixel(4, 2), pixels[25 * 100 + 95]);
    EXPECT_EQ(c.pixel(4 + 5, 2), 0) << "nothing is copied from beyond the backdrop";
}

TEST_F(Rez8CameraTest, OnlyTheShownRectanglesReachTheScreenAndTheEndPresentsTheFrame) {
    TestCamera c(&table_, 640, 480, {20, 20, 400, 300});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) c.pixel(x, y) = static_cast<uint8_t>(1 + (x + y) % 250);
    RwRect a{0, 0, 32, 32}, b{96, 64, 64, 32};
    table_.showRectangle(&c.camera, &a, 0);
    table_.showRectangle(&c.camera, &b, 0);
    EXPECT_EQ(g_presents, 0);
    // A zero-sized rectangle ends the frame, and it is the only call that reaches the presenter.
    RwRect end{0, 0, 0, 0};
    table_.showRectangle(&c.camera, &end, 0);
    EXPECT_EQ(g_presents, 1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int vx = x - 20, vy = y - 20;
            bool in_a = vx >= 0 && vx < 32 && vy >= 0 && vy < 32;
            bool in_b = vx >= 96 && vx < 160 && vy >= 64 && vy < 96;
            // Shown rectangles are in viewport coordinates too. So a covers screen 20 to 51, and b
            // covers screen x 116 to 179 and y 84 to 115.
            ASSERT_EQ(screen(x, y), in_a || in_b ? c.pixel(x, y) : 0) << x << "," << y;
        }
}

TEST_F(Rez8CameraTest, AShowOverTheCursorKeepsTheCursorOnTopAndLeavesNoStaleMark) {
    std::vector<uint8_t> shape_pixels(8 * 8, 250);
    Raster shape{};
    shape.pixels = shape_pixels.data();
    shape.width = shape.height = 8;
    shape.depth = 8;
    shape.stride = 8;
    const Raster* pointer = &shape;
    // The shape control takes the address of a Raster pointer and that pointer's size.
    control(kRez8ControlCursorShape, 0, &pointer, sizeof pointer);
    int32_t position[3] = {60, 60, 0};
    control(kRez8ControlCursorMove, &position);
    int32_t reading[3];
    control(kRez8ControlCursorShow, &reading);
    ASSERT_EQ(screen(60, 60), 250);

    TestCamera c(&table_, 640, 480, {0, 0, 640, 480});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) c.pixel(x, y) = 17;
    RwRect damaged{32, 32, 64, 64}, end{0, 0, 0, 0};
    table_.showRectangle(&c.camera, &damaged, 0);
    table_.showRectangle(&c.camera, &end, 0);
    // The damaged rectangle covers the 8 x 8 cursor at 60 to 67, yet after the show the cursor is
    // still drawn over the camera's 17.
    EXPECT_EQ(screen(60, 60), 250);
    EXPECT_EQ(screen(67, 67), 250);
    EXPECT_EQ(screen(68, 68), 17);
    // Hiding puts back what lay under the cursor as of the last show. That is the camera's 17, not
    // the screen from before it.
    control(kRez8ControlCursorHide, 0, nullptr, 0);
    for (int y = 32; y < 96; ++y)
        for (int x = 32; x < 96; ++x) ASSERT_EQ(screen(x, y), 17) << x << "," << y;
}

TEST_F(Rez8CameraTest, TheCameraImageIsItsViewportCopied) {
    TestCamera c(&table_, 64, 48, {8, 4, 20, 10});
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) c.pixel(x, y) = static_cast<uint8_t>(x + y * 64);
    std::vector<uint8_t> pixels(24 * 12, 0);
    Raster image{};
    image.pixels = pixels.data();
    image.width = 24;
    image.height = 12;
    image.depth = 8;
    image.stride = 24;
    // The image is larger than the 20 x 10 viewport, so only its top-left 20 x 10 is written and
    // the rest keeps its 0.
    EXPECT_EQ(table_.copyCameraImage(&c.camera, &image), &image);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(pixels[y * 24 + x], x < 20 && y < 10 ? c.pixel(8 + x, 4 + y) : 0) << x << "," << y;
}

TEST_F(Rez8CameraTest, ConvertedRastersBecomePaletteIndexesOrGreyMasks) {
    // A 24-bit 3 x 2 image: pure red, blue, white; black, mid grey, green.
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 130, 130, 130, 0, 255, 0};
    Raster source{};
    source.pixels = rgb.data();
    source.width = 3;
    source.height = 2;
    source.depth = 24;
    source.stride = 9;
    Raster converted{};
    ASSERT_EQ(table_.convertRaster(&source, &converted, 0), &converted);
    EXPECT_EQ(converted.depth, 8);
    // Width 3 rounds up to stride 4. The driver allocates the pixels, and the test frees them with
    // std::free.
    EXPECT_EQ(converted.stride, 4);
    // Black is entry 0 and also entry 64 (red at level 0): texel 0 lets
    // the background through, so opaque black takes 64.
    const uint8_t expected[] = {127, 255, 63, 64, 32, 191};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(converted.pixels[(i / 3) * 4 + i % 3], expected[i]) << i;
    std::free(converted.pixels);
    Raster mask{};
    // Flag 4 makes a grey mask instead. White becomes 255 and black 0, red falls below half and
    // green reaches at least half.
    ASSERT_EQ(table_.convertRaster(&source, &mask, 4), &mask);
    EXPECT_EQ(mask.pixels[2], 255);
    EXPECT_EQ(mask.pixels[4], 0);
    EXPECT_LT(mask.pixels[0], 128);
    EXPECT_GE(mask.pixels[4 + 2], 128);
    std::free(mask.pixels);
    // An 8-bit image with its own palette is matched through it.
    std::vector<uint8_t> indexes = {0, 1, 1, 0};
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 255;   // entry 1 red
    Raster paletted{};
    paletted.pixels = indexes.data();
    paletted.width = paletted.height = 2;
    paletted.depth = 8;
    paletted.stride = 2;
    paletted.palette = palette.data();
    paletted.palette_size = 768;
    Raster matched{};
    ASSERT_EQ(table_.convertRaster(&paletted, &matched, 0), &matched);
    // Index 0 of this palette is black and index 1 red, so the first two pixels match to 64 and
    // 127.
    EXPECT_EQ(matched.pixels[0], 64);
    EXPECT_EQ(matched.pixels[1], 127);
    std::free(matched.pixels);
    // Dithered or gamma-corrected, and with no other black in the palette,
    // black still never becomes entry 0: the nearest other entry it is.
    std::vector<uint8_t> dac = rez8_test::ramp_dac();
    // The term i / 64 - 1 picks the red, green and blue byte of entries 64, 128 and 192. Each
    // colour ramp's bottom then becomes full colour, leaving entry 0 the only black.
    for (int i : {64, 128, 192}) dac[i * 3 + i / 64 - 1] = 63;   // full red, green, blue
    vga_set_dac(0, 256, dac.data());
    rez8_palette_refresh();
    for (int32_t flags : {0, 1, 2}) {
        Raster dark{};
        ASSERT_EQ(table_.convertRaster(&paletted, &dark, flags), &dark);
        EXPECT_EQ(dark.pixels[0], 65) << flags;   // red at level 1, the first of the nearest
        // pixels[4 + 1] is row 1, column 1 of the 2 x 2 result, which is index 0, black, again.
        EXPECT_EQ(dark.pixels[4 + 1], 65) << flags;
        std::free(dark.pixels);
    }
    rez8_test::use_ramp_palette();
    Raster odd{};
    odd.depth = 4;
    odd.width = odd.height = 1;
    Raster nothing{};
    // A 4-bit source is not converted and gives nullptr.
    EXPECT_EQ(table_.convertRaster(&odd, &nothing, 0), nullptr);
    int32_t size = table_.readDeviceRaster(nullptr, 0, &nothing);
    EXPECT_EQ(size, 0);
}
