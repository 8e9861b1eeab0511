#include "kits/graphics/gfx_pages.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/kits/graphics/gfx_test_support.h"

using gfx_test::GuardedPage;

namespace {

class GfxPagesTest : public testing::Test {
protected:
    void SetUp() override { gfx_test::fresh_screen(kGfxMode640x480); }

    static uint8_t screen(int x, int y) { return vga_page_pixels(0)[y * 640 + x]; }
};

}  // namespace

TEST_F(GfxPagesTest, PagesAreRefusedWhenTheBufferCannotHoldThem) {
    std::vector<uint8_t> buffer(100);
    EXPECT_EQ(GfxDefineVirtualPage(buffer.data(), buffer.size(), 10, 11), 0);
    EXPECT_EQ(GfxDefineVirtualPage(buffer.data(), buffer.size(), 0, 10), 0);
    EXPECT_EQ(GfxDefineVirtualPage(buffer.data(), buffer.size(), -10, -10), 0);
    EXPECT_EQ(GfxDefineVirtualPage(nullptr, 100, 10, 10), 0);
    EXPECT_EQ(GfxDefineVirtualPage(buffer.data(), buffer.size(), 65536, 65536), 0);
    int handle = GfxDefineVirtualPage(buffer.data(), buffer.size(), 10, 10);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(GfxOpenVirtualPage(handle + 1), -1);
    EXPECT_EQ(GfxReleaseVirtualPage(handle), 0);
    EXPECT_EQ(GfxReleaseVirtualPage(handle), -1);
    EXPECT_EQ(GfxOpenVirtualPage(handle), -1);
}

TEST_F(GfxPagesTest, DrawingFollowsTheOpenPageAndReturnsToTheScreen) {
    GuardedPage page(8, 8);
    GfxSetColor(5);
    ASSERT_EQ(GfxOpenVirtualPage(page.handle()), 0);
    EXPECT_EQ(GfxGetOpenVirtualPage(), page.handle());
    GfxFillRect(0, 0, 639, 479);
    EXPECT_EQ(page.at(7, 7), 5);
    EXPECT_EQ(screen(0, 0), 0);
    GfxCloseVirtualPage();
    GfxPutPixel(1, 1);
    EXPECT_EQ(screen(1, 1), 5);
    // Releasing the open page sends drawing back to the screen as well.
    GfxOpenVirtualPage(page.handle());
    GfxReleaseVirtualPage(page.handle());
    GfxPutPixel(2, 2);
    EXPECT_EQ(screen(2, 2), 5);
    // So does a change of mode.
    GuardedPage other(4, 4);
    GfxOpenVirtualPage(other.handle());
    GfxSetVideoMode(kGfxMode320x240);
    EXPECT_EQ(GfxGetOpenVirtualPage(), 0);
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(GfxPagesTest, CopiesPlaceTheLowerLeftCornerAndCutBothEnds) {
    GuardedPage page(6, 4);
    std::iota(page.pixels(), page.pixels() + 24, 1);  // row y holds 6y+1 .. 6y+6
    GfxOpenVirtualPage(page.handle());
    // Rows 0..2 of the page land with row 2 on screen row 20.
    ASSERT_EQ(GfxCopyFromVirtualPage(1, 0, 4, 2, 100, 20), 0);
    EXPECT_EQ(screen(100, 18), 2);
    EXPECT_EQ(screen(103, 18), 5);
    EXPECT_EQ(screen(100, 20), 14);
    EXPECT_EQ(screen(104, 20), 0);
    EXPECT_EQ(screen(100, 21), 0);
    EXPECT_EQ(screen(99, 18), 0);
    // Past the screen's corners only the part inside is copied.
    GfxCopyFromVirtualPage(0, 0, 5, 3, 637, 1);
    EXPECT_EQ(screen(637, 0), 13);
    EXPECT_EQ(screen(639, 1), 21);
    GfxCopyFromVirtualPage(0, 0, 5, 3, -3, 481);
    EXPECT_EQ(screen(0, 478), 4);
    EXPECT_EQ(screen(2, 479), 12);
    // A source rectangle beyond the page is cut to it, the place kept.
    GfxCopyFromVirtualPage(-2, -1, 7, 3, 200, 100);
    EXPECT_EQ(screen(200, 96), 0);
    EXPECT_EQ(screen(202, 97), 1);
    EXPECT_EQ(screen(207, 100), 24);
    // Screen to page, cut at the page.
    GfxSetColor(9);
    GfxCloseVirtualPage();
    GfxFillRect(0, 0, 639, 479);
    GfxOpenVirtualPage(page.handle());
    ASSERT_EQ(GfxCopyToVirtualPage(0, 0, 639, 479, -100, 200), 0);
    GfxCloseVirtualPage();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(page.pixels()[i], 9) << i;
    EXPECT_TRUE(page.guards_intact());
    EXPECT_EQ(GfxCopyToVirtualPage(0, 0, 1, 1, 0, 1), -1);  // no page open
}

TEST_F(GfxPagesTest, CopiesWithinOnePageReadTheRowsBeforeOverwritingThem) {
    // The time panel's scroll: rows 25..49 onto rows 0..24, then columns
    // 1..126 of rows 0..24 two pixels right into rows 25..49.
    constexpr int kW = 132, kH = 52;
    GuardedPage page(kW, kH);
    for (int i = 0; i < kW * kH; ++i) page.pixels()[i] = static_cast<uint8_t>(i * 31 + i / kW);
    std::vector<uint8_t> want = page.contents();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < kW; ++x) want[y * kW + x] = want[(y + 25) * kW + x];
    std::vector<uint8_t> top = want;
    for (int y = 0; y < 25; ++y)
        for (int x = 1; x <= 126; ++x) want[(y + 25) * kW + x + 2] = top[y * kW + x];
    int h = page.handle();
    ASSERT_EQ(GfxCopyBetweenVirtualPages(h, h, 0, 25, kW - 1, 49, 0, 24), 0);
    ASSERT_EQ(GfxCopyBetweenVirtualPages(h, h, 1, 0, 126, 24, 3, 49), 0);
    EXPECT_EQ(page.contents(), want);
    // Downwards within a page as well.
    std::vector<uint8_t> before = page.contents();
    ASSERT_EQ(GfxCopyBetweenVirtualPages(h, h, 0, 0, kW - 1, 40, 0, 51), 0);
    for (int y = 11; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(page.at(x, y), before[(y - 11) * kW + x]) << x << "," << y;
    EXPECT_TRUE(page.guards_intact());
    EXPECT_EQ(GfxCopyBetweenVirtualPages(h, 999, 0, 0, 1, 1, 0, 1), -1);
}
