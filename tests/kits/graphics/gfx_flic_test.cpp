/*
 * Checks the FLIC player from header to last frame: opening, playing and skipping frames, clipping
 * to the mode and to a virtual page, palette handling, pacing, and refusal of damaged files. SetUp
 * puts the clock on virtual time, sets a fresh 320x240 screen, and encodes a 33 x 7 sample film to
 * a temporary drive, so each test opens its own player on the same bytes. Results are checked by
 * sampling screen or page pixels against the film's own frame pixels.
 */
#include "kits/graphics/gfx_flic.h"

#include <gtest/gtest.h>

#include <vector>

#include "kits/graphics/flic_writer.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/clock.h"
#include "tests/kits/graphics/flic_test_films.h"
#include "tests/kits/graphics/gfx_test_support.h"

namespace {

constexpr int kW = 33, kH = 7;

class GfxFlicTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);  // films that pace themselves do not wait for real
        gfx_test::fresh_screen(kGfxMode320x240);
        film_ = flic_test::sample_film(false, kW, kH);
        file_ = flic_encode(film_);
        drive_.write("film.flc", file_);
        path_ = drive_.dos("FILM.FLC");
    }
    static uint8_t screen(int x, int y) { return vga_page_pixels(0)[y * vga_width() + x]; }
    uint8_t frame_pixel(size_t frame, int x, int y) const { return film_.frames[frame].pixels[y * kW + x]; }

    gfx_test::TempDrive drive_;
    FlicFilm film_;
    std::vector<uint8_t> file_;
    std::string path_;
};

}  // namespace

TEST_F(GfxFlicTest, FramesPlayInTurnAtThePositionUntilTheEnd) {
    FlicHeader header;
    // The header's frame count equals the film's frames; the loop frame at the end is not counted.
    ASSERT_EQ(GfxReadFlicHeader(path_.c_str(), &header), 0);
    EXPECT_EQ(header.frames, film_.frames.size());
    GfxFlic* film = GfxOpenFlic(path_.c_str());
    ASSERT_NE(film, nullptr);
    int w, h;
    GfxGetFlicSize(film, &w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // Only calls passing kGfxAtPosition draw at this point; the others draw at the top-left
    // corner, as the call after the rewind below shows.
    GfxMoveTo(60, 50);
    for (size_t i = 0; i < film_.frames.size(); ++i) {
        ASSERT_EQ(GfxPlayFlicFrames(film, 1, kGfxAtPosition | kGfxKeepPalette), 1) << i;
        EXPECT_EQ(screen(60, 50), frame_pixel(i, 0, 0)) << i;
        EXPECT_EQ(screen(60 + kW - 1, 50 + kH - 1), frame_pixel(i, kW - 1, kH - 1)) << i;
    }
    EXPECT_EQ(GfxPlayFlicFrames(film, 1, kGfxAtPosition), 0);  // the end: the loop frame is not shown
    // A skip of -1 takes the film back to its start: after skipping 3 more, the frame played is
    // frame 3.
    ASSERT_EQ(GfxSkipFlicFrames(film, -1), 0);
    ASSERT_EQ(GfxSkipFlicFrames(film, 3), 0);
    ASSERT_EQ(GfxPlayFlicFrames(film, 1, kGfxKeepPalette), 1);
    EXPECT_EQ(screen(kW - 1, 0), frame_pixel(3, kW - 1, 0));
    GfxCloseFlic(film);
    GfxCloseFlic(nullptr);
}

TEST_F(GfxFlicTest, FramesAreCutToTheModeAndToAnOpenPage) {
    GfxSetVideoMode(kGfxMode640x480);
    GfxFlic* film = GfxOpenFlic(path_.c_str());
    ASSERT_NE(film, nullptr);
    // Only columns 620..639 and rows 476..479 fit, so the screen's corner shows frame pixel (19,
    // 3).
    GfxMoveTo(620, 476);
    ASSERT_EQ(GfxPlayFlicFrames(film, 1, kGfxAtPosition | kGfxKeepPalette), 1);
    EXPECT_EQ(screen(639, 479), frame_pixel(0, 19, 3));
    gfx_test::GuardedPage page(10, 4);
    GfxOpenVirtualPage(page.handle());
    // At (-20, -3) the page's (0, 0) takes frame pixel (20, 3) and its (9, 3) takes (29, 6); this
    // second play draws frame 1.
    GfxMoveTo(-20, -3);
    ASSERT_EQ(GfxPlayFlicFrames(film, 1, kGfxAtPosition | kGfxKeepPalette), 1);
    GfxCloseVirtualPage();
    EXPECT_EQ(page.at(0, 0), frame_pixel(1, 20, 3));
    EXPECT_EQ(page.at(9, 3), frame_pixel(1, 29, 6));
    EXPECT_TRUE(page.guards_intact());
    GfxCloseFlic(film);
}

TEST_F(GfxFlicTest, ColoursReachTheDacUnlessKeptAndSkippedFramesCount) {
    GfxFlic* film = GfxOpenFlic(path_.c_str());
    ASSERT_NE(film, nullptr);
    uint8_t before[768], dac[768];
    GfxGetDacRegisters(0, 256, before);
    ASSERT_EQ(GfxPlayFlicFrames(film, 1, kGfxKeepPalette), 1);
    GfxGetDacRegisters(0, 256, dac);
    // kGfxKeepPalette leaves the DAC as it was, yet the film's palette is still read, as the next
    // check shows.
    EXPECT_EQ(0, std::memcmp(before, dac, 768));
    EXPECT_EQ(0, std::memcmp(GfxGetFlicPalette(film), film_.frames[0].palette, 768));
    // Frame 4 changes colours; skipping it does not lose them.
    ASSERT_EQ(GfxSkipFlicFrames(film, 4), 0);
    // The skip passes frames 1 to 4; with flags 0 this frame's colours, including those frame 4
    // changed, go to the DAC.
    ASSERT_EQ(GfxPlayFlicFrames(film, 1, 0), 1);
    GfxGetDacRegisters(0, 256, dac);
    EXPECT_EQ(0, std::memcmp(dac, film_.frames[5].palette, 768));
    GfxCloseFlic(film);
}

TEST_F(GfxFlicTest, SeveralFramesArePacedByTheFilmsSpeed) {
    GfxFlic* film = GfxOpenFlic(path_.c_str());
    ASSERT_NE(film, nullptr);
    uint64_t start = clock_now_us();
    // Three frames on the virtual clock take two 50000 us waits, none before the first frame.
    EXPECT_EQ(GfxPlayFlicFrames(film, 3, kGfxKeepPalette), 3);
    uint64_t took = clock_now_us() - start;
    EXPECT_GE(took, 2 * 50000u);
    EXPECT_LT(took, 2 * 50000u + 5000u);
    // Asked for more frames than are left, the film ends without a wait.
    start = clock_now_us();
    // N - 3 frames are left, with N - 4 waits: the first frame of a call is not held back and no
    // wait follows the last.
    EXPECT_EQ(GfxPlayFlicFrames(film, 100, kGfxKeepPalette), static_cast<int>(film_.frames.size()) - 3);
    took = clock_now_us() - start;
    EXPECT_GE(took, (film_.frames.size() - 4) * 50000u);
    EXPECT_LT(took, (film_.frames.size() - 4) * 50000u + 5000u);
    GfxCloseFlic(film);
}

TEST_F(GfxFlicTest, BrokenFilmsAreRefusedWithoutHarm) {
    EXPECT_EQ(GfxOpenFlic(drive_.dos("none.flc").c_str()), nullptr);
    FlicHeader header;
    EXPECT_EQ(GfxReadFlicHeader(drive_.dos("none.flc").c_str(), &header), kGfxReadError);
    // 100 bytes cannot hold the header: the open fails and the header read gives kGfxBadImage, not
    // kGfxReadError.
    drive_.write("short.flc", std::vector<uint8_t>(file_.begin(), file_.begin() + 100));
    EXPECT_EQ(GfxOpenFlic(drive_.dos("short.flc").c_str()), nullptr);
    EXPECT_EQ(GfxReadFlicHeader(drive_.dos("short.flc").c_str(), &header), kGfxBadImage);
    // Cut inside the loop frame, which is never shown: the film plays whole.
    drive_.write("cut.flc", std::vector<uint8_t>(file_.begin(), file_.end() - 1));
    GfxFlic* whole = GfxOpenFlic(drive_.dos("cut.flc").c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(GfxPlayFlicFrames(whole, 100, kGfxKeepPalette), static_cast<int>(film_.frames.size()));
    GfxCloseFlic(whole);
    // Cut inside a frame: the frames before it play, then a refusal.
    for (size_t n : {file_.size() / 2, size_t{200}}) {
        drive_.write("cut.flc", std::vector<uint8_t>(file_.begin(), file_.begin() + static_cast<std::ptrdiff_t>(n)));
        GfxFlic* film = GfxOpenFlic(drive_.dos("cut.flc").c_str());
        ASSERT_NE(film, nullptr) << n;
        int result = 1, played = 0;
        while ((result = GfxPlayFlicFrames(film, 1, kGfxKeepPalette)) == 1) ++played;
        // The first refusal ends the loop with a negative code, after fewer frames than the film
        // has.
        EXPECT_LT(result, 0) << n;
        EXPECT_LT(played, static_cast<int>(film_.frames.size())) << n;
        GfxCloseFlic(film);
    }
    // A frame claiming to run past the end of the file.
    std::vector<uint8_t> lying = file_;
    // Byte 131 is the top byte of the little-endian size of the chunk after the 128-byte header;
    // 0x7F makes that chunk claim far more bytes than the file holds.
    lying[128 + 3] = 0x7F;
    drive_.write("lying.flc", lying);
    GfxFlic* film = GfxOpenFlic(drive_.dos("lying.flc").c_str());
    ASSERT_NE(film, nullptr);
    // The open still succeeds; the claim is caught only when the frame is played.
    EXPECT_EQ(GfxPlayFlicFrames(film, 1, 0), kGfxBadImage);
    GfxCloseFlic(film);
}
