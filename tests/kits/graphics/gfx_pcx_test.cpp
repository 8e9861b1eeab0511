/*
 * Tests showing PCX pictures through the graphics kit. The fixture encodes a 20x10 picture with
 * pcx_encode and writes it to a temporary C: drive. Each test then loads it, either by its DOS
 * path or from an open file handle, and compares screen or virtual-page pixels with the source
 * pixels. The tests cover placement at the drawing position, clipping at the screen and at a
 * virtual page, loading or keeping the palette, and the byte budget for a picture stored inside a
 * larger file. They also cover the error codes for no drawing target, a missing file and a short
 * budget.
 */
#include "kits/graphics/gfx_pcx.h"

#include <gtest/gtest.h>

#include <vector>

#include "kits/graphics/pcx_image.h"
#include "tests/kits/graphics/gfx_test_support.h"

namespace {

constexpr int kW = 20, kH = 10;

class GfxPcxTest : public testing::Test {
protected:
    void SetUp() override {
        gfx_test::fresh_screen(kGfxMode640x480);
        pixels_.resize(kW * kH);
        // Values run from 1 to 250 and are never 0, so a zero read from the cleared screen marks a
        // spot the picture did not cover.
        for (int i = 0; i < kW * kH; ++i) pixels_[i] = static_cast<uint8_t>(1 + i % 250);
        // Products above 255 are cut to 8 bits. The DAC later holds each byte shifted right by
        // two.
        for (int i = 0; i < 768; ++i) palette_[i] = static_cast<uint8_t>(i * 5);
        file_ = pcx_encode(kW, kH, pixels_.data(), palette_);
        drive_.write("pic.pcx", file_);
    }
    // Row stride 640 matches the 640x480 mode set above; page 0 is the visible screen.
    static uint8_t screen(int x, int y) { return vga_page_pixels(0)[y * 640 + x]; }
    uint8_t pixel(int x, int y) const { return pixels_[y * kW + x]; }

    gfx_test::TempDrive drive_;
    std::vector<uint8_t> pixels_;
    uint8_t palette_[768];
    std::vector<uint8_t> file_;
};

}  // namespace

TEST_F(GfxPcxTest, PicturesArePlacedByTheirTopLeftCornerAndCutAtTheScreen) {
    GfxMoveTo(100, 50);
    // The upper-case name still finds the file written as pic.pcx. With the corner at (100, 50),
    // picture (19, 9) lands at (119, 59), and the columns either side of the picture stay 0.
    ASSERT_EQ(GfxShowPcxFile(drive_.dos("PIC.PCX").c_str(), kGfxAtPosition | kGfxKeepPalette), 0);
    EXPECT_EQ(screen(100, 50), pixel(0, 0));
    EXPECT_EQ(screen(119, 59), pixel(19, 9));
    EXPECT_EQ(screen(120, 59), 0);
    EXPECT_EQ(screen(99, 50), 0);
    // Without the position flag the corner is (0, 0).
    ASSERT_EQ(GfxShowPcxFile(drive_.dos("pic.pcx").c_str(), kGfxKeepPalette), 0);
    EXPECT_EQ(screen(5, 5), pixel(5, 5));
    // Over the bottom-right corner.
    GfxMoveTo(630, 475);
    ASSERT_EQ(GfxShowPcxFile(drive_.dos("pic.pcx").c_str(), kGfxAtPosition | kGfxKeepPalette), 0);
    // Only 10 columns and 5 rows fit from (630, 475), so the screen corner (639, 479) shows
    // picture pixel (9, 4) and the rest is cut.
    EXPECT_EQ(screen(639, 479), pixel(9, 4));
    // In text mode there is nowhere to draw.
    GfxSetVideoMode(kGfxModeText);
    EXPECT_EQ(GfxShowPcxFile(drive_.dos("pic.pcx").c_str(), 0), kGfxNoTarget);
}

TEST_F(GfxPcxTest, ThePicturesPaletteIsLoadedUnlessKept) {
    uint8_t before[768], after[768];
    // With kGfxKeepPalette the DAC must read back byte for byte as it did before the load.
    GfxGetDacRegisters(0, 256, before);
    ASSERT_EQ(GfxShowPcxFile(drive_.dos("pic.pcx").c_str(), kGfxKeepPalette), 0);
    GfxGetDacRegisters(0, 256, after);
    EXPECT_EQ(0, std::memcmp(before, after, 768));
    ASSERT_EQ(GfxShowPcxFile(drive_.dos("pic.pcx").c_str(), 0), 0);
    GfxGetDacRegisters(0, 256, after);
    // Each palette byte reaches the DAC shifted right by two, e.g. entry 51 holds 255 and reads
    // back 63.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(after[i], palette_[i] >> 2) << i;
    uint8_t dac[768];
    ASSERT_EQ(GfxReadPcxPalette(drive_.dos("pic.pcx").c_str(), dac), 0);
    EXPECT_EQ(0, std::memcmp(dac, after, 768));
    // A file that cannot be opened is reported as kGfxReadError, not as a bad image.
    EXPECT_EQ(GfxReadPcxPalette(drive_.dos("none.pcx").c_str(), dac), kGfxReadError);
}

TEST_F(GfxPcxTest, AMemberIsReadWithinItsBudgetFromTheOpenFile) {
    // An archive-like file: other bytes before and after the member.
    std::vector<uint8_t> archive;
    archive.reserve(100 + file_.size() + 50);
    archive.assign(100, 0xEE);
    archive.insert(archive.end(), file_.begin(), file_.end());
    archive.insert(archive.end(), 50, 0xEE);
    drive_.write("pics.lib", archive);
    // The exact size succeeds and one byte less is a bad image. Size plus 51 reads one byte past
    // the 50 trailing bytes and becomes a read error. A zero budget is a bad image.
    uint32_t size = static_cast<uint32_t>(file_.size());
    struct Case {
        uint32_t budget;
        int result;
    } cases[] = {{size, 0}, {size - 1, kGfxBadImage}, {size + 51, kGfxReadError}, {0, kGfxBadImage}};
    for (const Case& c : cases) {
        int handle = dos_open(drive_.dos("pics.lib").c_str(), kDosRead);
        ASSERT_GE(handle, 0);
        // The file is reopened for each case so every read starts at offset 100, where the member
        // begins.
        dos_seek(handle, 100, kDosSeekSet);
        EXPECT_EQ(GfxImageShowPcx(handle, kGfxKeepPalette, c.budget), c.result) << c.budget;
        dos_close(handle);
    }
    // Into the open virtual page, cut at its edges.
    gfx_test::GuardedPage page(12, 6);
    int handle = dos_open(drive_.dos("pics.lib").c_str(), kDosRead);
    dos_seek(handle, 100, kDosSeekSet);
    // No virtual page is open yet, so there is no target. The next call reuses the handle without
    // seeking again.
    EXPECT_EQ(GfxImageLoadPcxToVirtualPage(handle, kGfxKeepPalette, size), kGfxNoTarget);
    GfxOpenVirtualPage(page.handle());
    // With the corner at (-3, -2), page (0, 0) shows picture (3, 2) and the 12x6 page ends at
    // picture (14, 7). The guards show that nothing outside the page was written.
    GfxMoveTo(-3, -2);
    EXPECT_EQ(GfxImageLoadPcxToVirtualPage(handle, kGfxKeepPalette | kGfxAtPosition, size), 0);
    GfxCloseVirtualPage();
    dos_close(handle);
    EXPECT_EQ(page.at(0, 0), pixel(3, 2));
    EXPECT_EQ(page.at(11, 5), pixel(14, 7));
    EXPECT_TRUE(page.guards_intact());
}
