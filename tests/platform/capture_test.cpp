/*
 * Tests frame capture. A PNG of the current screen is written, read back and compared pixel by
 * pixel against the palette. Numbered captures are made into the folder named by
 * DALVEK_CAPTURE_DIR. Each test gets a fresh temporary folder and a reset capture state. Tear-down
 * clears the variable so that no folder carries into later tests.
 */
#include "platform/frame_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/text_screen.h"
#include "platform/vga_screen.h"
#include "tests/kits/graphics/gfx_test_support.h"

namespace {

class CaptureTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Reset before each test so the capture numbering starts again from 1.
        frame_capture_reset();
    }
    void TearDown() override {
        unsetenv("DALVEK_CAPTURE_DIR");
        frame_capture_reset();
        std::filesystem::remove_all(folder_);
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

}  // namespace

TEST_F(CaptureTest, APictureReadsBackAsTheScreenThroughTheDac) {
    gfx_test::fresh_screen(kGfxMode320x200);
    std::vector<uint8_t> dac = gfx_test::test_dac();
    GfxSetDacRegisters(0, 256, dac.data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) vga_page_pixels(0)[y * 320 + x] = static_cast<uint8_t>(x + 3 * y);
    ASSERT_TRUE(frame_capture_write_png(path("screen.png")));
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(gfx_test::read_png(path("screen.png"), &w, &h, &rgb));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Masking with 255 repeats the uint8_t cut made when the screen was filled.
            int i = (x + 3 * y) & 255;
            // The expected pixel packs the red, green and blue DAC entries, each widened to 8
            // bits, as 0xRRGGBB.
            uint32_t want = (uint32_t{vga_dac_to_8bit(dac[i * 3])} << 16) |
                            (uint32_t{vga_dac_to_8bit(dac[i * 3 + 1])} << 8) | vga_dac_to_8bit(dac[i * 3 + 2]);
            ASSERT_EQ(rgb[y * 320 + x], want) << x << "," << y;
        }
    // The 6-bit DAC range is stretched to full scale: 63 gives 255 and 0 gives 0.
    EXPECT_EQ(vga_dac_to_8bit(63), 255);
    EXPECT_EQ(vga_dac_to_8bit(0), 0);
}

TEST_F(CaptureTest, CapturesAreNumberedInTheirFolderAndTheExitOneIsTakenOnce) {
    gfx_test::fresh_screen(kGfxModeText);
    EXPECT_EQ(frame_capture_request(), 0);  // no folder: nothing taken
    setenv("DALVEK_CAPTURE_DIR", folder_.c_str(), 1);
    EXPECT_EQ(frame_capture_request(), 1);
    GfxSetVideoMode(kGfxMode640x480);
    EXPECT_EQ(frame_capture_request(), 2);
    // The second exit call takes nothing, which is why frame_0004 must not exist.
    frame_capture_at_exit();
    frame_capture_at_exit();
    int w, h;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(gfx_test::read_png(path("frame_0001.png"), &w, &h, &rgb));
    EXPECT_EQ(w, 640);
    // The capture of a text screen is rendered as pixels, not stored as characters.
    EXPECT_EQ(h, 400);  // text mode: 80 x 25 characters of 8 x 16
    ASSERT_TRUE(gfx_test::read_png(path("frame_0002.png"), &w, &h, &rgb));
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(std::filesystem::exists(path("frame_0003.png")));
    EXPECT_FALSE(std::filesystem::exists(path("frame_0004.png")));
    // A folder not there yet is made, nested too; one that cannot be (under
    // a file) fails the capture.
    setenv("DALVEK_CAPTURE_DIR", path("missing/deeper").c_str(), 1);
    // Numbering goes on from 3 instead of restarting in the new folder.
    EXPECT_EQ(frame_capture_request(), 4);
    EXPECT_TRUE(std::filesystem::exists(path("missing/deeper/frame_0004.png")));
    setenv("DALVEK_CAPTURE_DIR", path("frame_0001.png/below").c_str(), 1);
    // A path below the file frame_0001.png cannot become a folder, so the request returns -1.
    EXPECT_EQ(frame_capture_request(), -1);
}
