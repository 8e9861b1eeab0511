/*
 * Checks the drawing kit's primitives on small guarded virtual pages. Each primitive is drawn
 * once, shifted, on a page big enough to hold all of it, and once on the 40 x 30 page under test.
 * The small page must equal the big one cut to its edges and, for calls that follow it, to the
 * clip region, with its guard bytes untouched. Further tests pin exact pixels the game relies on,
 * far-out coordinates, dirty rectangles on the displayed page, and clearing in graphics and text
 * modes.
 */
#include "kits/graphics/gfx_draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text_screen.h"
#include "tests/kits/graphics/gfx_test_support.h"

using gfx_test::GuardedPage;

namespace {

constexpr int kW = 40, kH = 30;   // the page under test
// The shapes below reach at most 26 pixels past the page; e.g. the radius-40 circle at (20,15)
// spans y = -25 to 55. A margin of 64 therefore holds them whole.
constexpr int kMargin = 64;       // room around it for the unclipped drawing

// Ten bytes for five rows: each 12-pixel row takes two bytes, pixels from the high bit down, with
// the last four bits unused.
const uint8_t kBitmap[] = {  // 12 x 5, bottom row first
    0xFF, 0xF0, 0x80, 0x10, 0xA5, 0x50, 0x80, 0x10, 0xF0, 0xF0,
};

struct Primitive {
    const char* name;
    bool follows_clip;  // false for the calls that only stop at the page
    // draw takes an offset so the same shape can land at (0,0) on the page under test and at
    // (kMargin, kMargin) on the large page.
    std::function<void(int dx, int dy)> draw;
};

std::vector<Primitive> primitives() {
    // Corners lie outside the 40 x 30 page, so each polygon is cut at the edges.
    static const int tri[] = {-10, -10, 50, 5, 5, 45};
    static const int quad[] = {30, 20, 60, 25, 55, 50, 28, 40};
    auto moved = [](const int* xy, int n, int dx, int dy) {
        std::vector<int> v(xy, xy + 2 * n);
        for (int i = 0; i < n; ++i) { v[2 * i] += dx; v[2 * i + 1] += dy; }
        return v;
    };
    return {
        {"fill rect", false, [](int dx, int dy) { GfxFillRect(-5 + dx, -5 + dy, 10 + dx, 8 + dy); }},
        {"fill rect far corner", false, [](int dx, int dy) { GfxFillRect(50 + dx, 40 + dy, 35 + dx, 25 + dy); }},
        {"fill rect clipped", true, [](int dx, int dy) { GfxFillRectClipped(-5 + dx, 12 + dy, 45 + dx, 14 + dy); }},
        {"box", true, [](int dx, int dy) {
             // Border widths persist between calls; the second box sets them back to 1,1, so the
             // next primitive does not inherit 3,2.
             GfxSetBoxBorderWidths(3, 2);
             GfxDrawBox(-3 + dx, -3 + dy, 42 + dx, 32 + dy);
             GfxSetBoxBorderWidths(1, 1);
             GfxDrawBox(30 + dx, 20 + dy, 45 + dx, 35 + dy);
         }},
        {"lines", true, [](int dx, int dy) {
             GfxMoveTo(-10 + dx, 5 + dy);
             GfxLineTo(50 + dx, 20 + dy);
             GfxLineTo(25 + dx, -10 + dy);
             GfxLineTo(20 + dx, 40 + dy);
         }},
        {"circles", true, [](int dx, int dy) {
             GfxDrawCircle(0 + dx, 0 + dy, 10);
             GfxDrawCircle(20 + dx, 15 + dy, 40);
             GfxFillCircle(39 + dx, 29 + dy, 12);
         }},
        {"polygons", true, [=](int dx, int dy) {
             std::vector<int> a = moved(tri, 3, dx, dy), b = moved(quad, 4, dx, dy);
             GfxFillPolygon(a.data(), 3);
             // The quad switches to colour 9; each primitive's caller sets 12 before drawing, so
             // this doesn't carry over to the next primitive.
             GfxSetColor(9);
             GfxDrawPolygon(b.data(), 4);
         }},
        {"mono bitmap", false, [](int dx, int dy) {
             GfxMoveTo(-5 + dx, 3 + dy);
             GfxDrawMonoBitmap(kBitmap, 12, 5);
             GfxMoveTo(33 + dx, 32 + dy);
             GfxDrawMonoBitmap(kBitmap, 12, 5);
         }},
        {"mono bitmap clipped", true, [](int dx, int dy) {
             GfxMoveTo(-5 + dx, 3 + dy);
             GfxDrawMonoBitmapClipped(kBitmap, 12, 5);
             GfxMoveTo(33 + dx, 32 + dy);
             GfxDrawMonoBitmapClipped(kBitmap, 12, 5);
         }},
        {"pixels", true, [](int dx, int dy) {
             // p = -1 and p = 40 fall just outside the page on each side. p * 29 / 39 maps 0..39
             // onto rows 0..29; e.g. 20 gives row 14, and -1 truncates to row 0.
             for (int p : {-1, 0, 20, 39, 40}) GfxPutPixel(p + dx, p * 29 / 39 + dy);
         }},
    };
}

// The same drawing on a page large enough to hold all of it, cut to the
// page under test and, for calls that follow it, to the clip region.
std::vector<uint8_t> expected(const Primitive& p, const GfxRect* clip) {
    GuardedPage big(kW + 2 * kMargin, kH + 2 * kMargin);
    GfxOpenVirtualPage(big.handle());
    // Only the page edges cut the reference drawing; the clip region is applied afterwards by the
    // mask below.
    GfxResetClipRegion();
    GfxSetColor(12);
    p.draw(kMargin, kMargin);
    GfxCloseVirtualPage();
    std::vector<uint8_t> out(kW * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Outside the clip the expected pixel stays 0 for calls that follow it. Calls that
            // only stop at the page keep every pixel on the page.
            bool inside = clip == nullptr || !p.follows_clip ||
                          (x >= clip->x0 && x <= clip->x1 && y >= clip->y0 && y <= clip->y1);
            if (inside) out[y * kW + x] = big.at(x + kMargin, y + kMargin);
        }
    return out;
}

class GfxDrawTest : public testing::Test {
protected:
    void SetUp() override { gfx_test::fresh_screen(kGfxMode320x200); }
};

}  // namespace

TEST_F(GfxDrawTest, EveryCallIsCutAtThePageEdgesAndNeverWritesOutside) {
    for (const Primitive& p : primitives()) {
        std::vector<uint8_t> want = expected(p, nullptr);
        GuardedPage page(kW, kH);
        GfxOpenVirtualPage(page.handle());
        GfxSetColor(12);
        p.draw(0, 0);
        GfxCloseVirtualPage();
        EXPECT_TRUE(page.guards_intact()) << p.name;
        EXPECT_EQ(page.contents(), want) << p.name;
        // A primitive that lands nothing on the page would match its all-zero reference trivially,
        // so at least one pixel is required.
        size_t drawn = 0;
        for (uint8_t v : want) drawn += v != 0;
        EXPECT_GT(drawn, 0u) << p.name << " draws nothing on the page";
    }
}

TEST_F(GfxDrawTest, TheClipRegionCutsEveryCallButTheUnclippedOnes) {
    const GfxRect clip = {6, 4, 31, 22};
    for (const Primitive& p : primitives()) {
        std::vector<uint8_t> want = expected(p, &clip);
        GuardedPage page(kW, kH);
        GfxOpenVirtualPage(page.handle());
        // The expected mask uses the corners in order (x 6..31, y 4..22), so a match shows the kit
        // sorts swapped corners.
        GfxSetClipRegion(clip.x1, clip.y1, clip.x0, clip.y0);  // corners in either order
        GfxSetColor(12);
        p.draw(0, 0);
        // The region is reset before the page closes so the next primitive starts unclipped.
        GfxResetClipRegion();
        GfxCloseVirtualPage();
        EXPECT_TRUE(page.guards_intact()) << p.name;
        EXPECT_EQ(page.contents(), want) << p.name;
    }
}

TEST_F(GfxDrawTest, FarCoordinatesAreCutWithoutWalkingThem) {
    GuardedPage page(kW, kH);
    GfxOpenVirtualPage(page.handle());
    GfxSetColor(7);
    // Walking this line pixel by pixel would take about four billion steps; the page must instead
    // show just row 15 filled edge to edge.
    GfxMoveTo(-2000000000, 15);
    GfxLineTo(2000000000, 15);
    // -2147483647 - 1 writes INT_MIN without an out-of-range literal.
    GfxFillRect(-2147483647 - 1, 29, 2147483647, 2147483647);
    // The triangle's top edge runs along row 2 from far left to far right, so row 2 fills across
    // the page while row 0 stays empty.
    int huge[] = {-2000000000, 2, 2000000000, 2, 0, 2000000000};
    GfxFillPolygon(huge, 3);
    GfxDrawCircle(20, 15, 2000000000);  // beyond the largest radius: nothing
    GfxSetBoxBorderWidths(2147483647, 2147483647);
    // This box lies on rows 40 to 50, below the 30-row page, so even with maximal border widths
    // nothing may land on it.
    GfxDrawBox(-2147483647 - 1, 40, 2147483647, 50);
    GfxCloseVirtualPage();
    EXPECT_TRUE(page.guards_intact());
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(page.at(x, 15), 7) << x;
        EXPECT_EQ(page.at(x, 29), 7) << x;
        EXPECT_EQ(page.at(x, 0), 0) << x;
        EXPECT_EQ(page.at(x, 2), 7) << x;
    }
}

TEST_F(GfxDrawTest, ShapesLandOnThePixelsTheGameCountsOn) {
    GuardedPage page(kW, kH);
    GfxOpenVirtualPage(page.handle());
    GfxSetColor(3);
    // A bitmap is placed by its lower-left corner; its first row is the bottom one.
    const uint8_t bits[] = {0xA0, 0x40};  // bottom: X.X  top: .X.
    GfxMoveTo(5, 5);
    GfxDrawMonoBitmap(bits, 3, 2);
    EXPECT_EQ(page.at(5, 5), 3);
    EXPECT_EQ(page.at(6, 5), 0);
    EXPECT_EQ(page.at(7, 5), 3);
    EXPECT_EQ(page.at(6, 4), 3);
    EXPECT_EQ(page.at(5, 4), 0);
    EXPECT_EQ(GfxGetX(), 5);  // the position stays
    // Border widths grow the frame inwards.
    GfxSetBoxBorderWidths(2, 2);
    // With widths 2,2 the frame of the 10..19 box covers rows and columns 10-11 and 18-19. So
    // (11,11) and (18,15) are frame pixels, while (12,12) is inside and stays 0.
    GfxDrawBox(10, 10, 19, 19);
    GfxSetBoxBorderWidths(1, 1);
    EXPECT_EQ(page.at(11, 11), 3);
    EXPECT_EQ(page.at(12, 12), 0);
    EXPECT_EQ(page.at(18, 15), 3);
    // The inventory mark: a filled triangle, edges included.
    int mark[] = {30, 8, 27, 12, 33, 12};
    GfxSetColor(14);
    GfxFillPolygon(mark, 3);
    EXPECT_EQ(page.at(30, 8), 14);
    for (int x = 27; x <= 33; ++x) EXPECT_EQ(page.at(x, 12), 14) << x;
    EXPECT_EQ(page.at(26, 12), 0);
    EXPECT_EQ(page.at(29, 8), 0);
    // A line includes both ends and moves the position to its end.
    GfxMoveTo(1, 25);
    GfxLineTo(4, 28);
    EXPECT_EQ(page.at(1, 25), 14);
    EXPECT_EQ(page.at(4, 28), 14);
    EXPECT_EQ(GfxGetX(), 4);
    EXPECT_EQ(GfxGetY(), 28);
    EXPECT_EQ(GfxGetPixel(4, 28), 14);
    // GfxGetPixel answers -1 for points outside the open page, on either side.
    EXPECT_EQ(GfxGetPixel(40, 0), -1);
    EXPECT_EQ(GfxGetPixel(0, -1), -1);
    GfxCloseVirtualPage();
}

TEST_F(GfxDrawTest, DrawingOnTheDisplayedPageReportsWhatChanged) {
    int x, y, w, h;
    // Earlier drawing may have left dirty rectangles; draining them makes the next one taken
    // belong to this fill.
    while (vga_take_dirty(&x, &y, &w, &h)) {
    }
    uint32_t before = vga_generation();
    GfxSetColor(4);
    // The fill is cut to the 320 x 200 screen, so the dirty rectangle is x 310..319, y 190..199:
    // 10 by 10.
    GfxFillRect(310, 190, 400, 300);
    ASSERT_TRUE(vga_take_dirty(&x, &y, &w, &h));
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 190);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    EXPECT_NE(vga_generation(), before);
    // The page that is not displayed changes nothing on the display.
    ASSERT_EQ(GfxSetActivePage(1), 0);
    before = vga_generation();
    GfxFillRect(0, 0, 10, 10);
    EXPECT_FALSE(vga_take_dirty(&x, &y, &w, &h));
    EXPECT_EQ(vga_generation(), before);
    EXPECT_EQ(vga_page_pixels(1)[0], 4);
    EXPECT_EQ(vga_page_pixels(0)[0], 0);
}

TEST_F(GfxDrawTest, ClearingThePageFillsTheTargetWithColourZero) {
    GfxSetColor(9);
    GfxFillRect(0, 0, 319, 199);
    GfxClearPage();
    // Every 97th pixel is sampled across the whole page.
    for (int i = 0; i < 320 * 200; i += 97) ASSERT_EQ(vga_page_pixels(0)[i], 0) << i;
    // In text mode the kit's colour is the text foreground.
    GfxSetVideoMode(kGfxModeText);
    GfxSetTextAttribute(0, 0);
    GfxSetColor(7);
    GfxClearPage();
    // The attribute was cleared to 0,0 first, so 0x07 shows colour 7 became the foreground of the
    // cleared cell.
    EXPECT_EQ(text_screen_cells()[0].attribute, 0x07);
}
