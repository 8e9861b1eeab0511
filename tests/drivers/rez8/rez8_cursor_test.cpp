// The device-drawn mouse cursor: controls 1041 to 1054, following the
// pointer, and leaving no marks on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/rez8/rez8_cursor.h"
#include "drivers/rez8/rez8_palette.h"
#include "platform/timer.h"
#include "tests/drivers/rez8/rez8_test_support.h"

namespace {

class Rez8CursorTest : public rez8_test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // A screen where every pixel differs from its neighbours.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) screen(x, y) = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 200);
        background_.assign(vga_page_pixels(0), vga_page_pixels(0) + 640 * 480);
        // A 4 x 3 arrow-ish shape with one see-through pixel.
        shape_pixels_ = {250, 250, 250, 250, 250, 0, 251, 251, 252, 252, 252, 252};
        shape_.pixels = shape_pixels_.data();
        shape_.width = 4;
        shape_.height = 3;
        shape_.depth = 8;
        shape_.stride = 4;
        const Raster* shape = &shape_;
        ASSERT_EQ(control(kRez8ControlCursorShape, 0, &shape, sizeof shape), 1);
    }
    int32_t move(int32_t x, int32_t y) {
        int32_t position[3] = {x, y, 0};
        return control(kRez8ControlCursorMove, &position);
    }
    struct Reading {
        int32_t x, y, buttons;
    };
    Reading show() {
        Reading r{-99, -99, -99};
        EXPECT_EQ(control(kRez8ControlCursorShow, &r), 1);
        return r;
    }
    Reading read() {
        Reading r{-99, -99, -99};
        EXPECT_EQ(control(kRez8ControlMouseRead, &r), 1);
        return r;
    }
    // Pixels that differ from the background, outside the given shape box.
    int marks_outside(int x, int y) {
        int marks = 0;
        for (int sy = 0; sy < 480; ++sy)
            for (int sx = 0; sx < 640; ++sx) {
                bool in_shape = sx >= x && sx < x + 4 && sy >= y && sy < y + 3;
                if (!in_shape && screen(sx, sy) != background_[sy * 640 + sx]) ++marks;
            }
        return marks;
    }
    bool shape_at(int x, int y) {
        for (int sy = 0; sy < 3; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                uint8_t want = shape_pixels_[sy * 4 + sx];
                if (want == 0) want = background_[(y + sy) * 640 + x + sx];
                if (screen(x + sx, y + sy) != want) return false;
            }
        return true;
    }

    std::vector<uint8_t> background_;
    std::vector<uint8_t> shape_pixels_;
    Raster shape_{};
};

}  // namespace

TEST_F(Rez8CursorTest, ShownTheShapeCoversTheScreenExceptWhereItIsSeeThroughAndHiddenLeavesNoMark) {
    move(100, 50);
    EXPECT_EQ(marks_outside(-10, -10), 0) << "nothing is drawn while hidden";
    show();
    EXPECT_TRUE(shape_at(100, 50));
    EXPECT_EQ(marks_outside(100, 50), 0);
    ASSERT_EQ(control(kRez8ControlCursorHide, 0, nullptr, 0), 1);
    EXPECT_EQ(marks_outside(-10, -10), 0);
    // Moving while shown puts back what was under the old place.
    show();
    move(300, 200);
    EXPECT_TRUE(shape_at(300, 200));
    EXPECT_EQ(marks_outside(300, 200), 0);
    // A new shape replaces the old one in place.
    shape_pixels_ = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const Raster* shape = &shape_;
    ASSERT_EQ(control(kRez8ControlCursorShape, 0, &shape, sizeof shape), 1);
    EXPECT_TRUE(shape_at(300, 200));
    control(kRez8ControlCursorHide, 0, nullptr, 0);
    EXPECT_EQ(marks_outside(-10, -10), 0);
}

TEST_F(Rez8CursorTest, PositionsAreTheShapesCornerTheHotSpotLyingTwentyFourPixelsIn) {
    mouse_move_event(200, 120);
    mouse_button_event(1, true);
    Reading r = read();
    EXPECT_EQ(r.x, 200 - kRez8CursorHotSpot);
    EXPECT_EQ(r.y, 120 - kRez8CursorHotSpot);
    EXPECT_EQ(r.buttons, kRez8SecondButton);  // the right button
    mouse_button_event(0, true);
    mouse_button_event(2, true);
    EXPECT_EQ(read().buttons, kRez8FirstButton | kRez8SecondButton | kRez8ThirdButton);
    mouse_button_event(0, false);
    mouse_button_event(1, false);
    mouse_button_event(2, false);
    move(10, 20);
    int mx = 0, my = 0;
    uint32_t buttons = 0;
    mouse_read(&mx, &my, &buttons);
    EXPECT_EQ(mx, 10 + kRez8CursorHotSpot);
    EXPECT_EQ(my, 20 + kRez8CursorHotSpot);
    r = show();
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_TRUE(shape_at(10, 20));
}

TEST_F(Rez8CursorTest, ShowingTheCursorWithoutABufferLeavesAShortClickToTheNextRead) {
    // A click let go before the game read the mouse; the cursor shown again
    // after a drawing, the cursor following from the pump: neither reads
    // the buttons, so the game's next read has the click, once.
    mouse_button_event(1, true);
    mouse_button_event(1, false);
    EXPECT_EQ(control(kRez8ControlCursorShow, 0, nullptr, 0), 1);
    platform_poll();
    EXPECT_EQ(read().buttons, kRez8SecondButton);
    platform_idle();
    EXPECT_EQ(read().buttons, 0);
}

TEST_F(Rez8CursorTest, TheClipWindowConfinesThePositionAndTheCursorFollowsThePointerFromThePump) {
    // The game clips the hot spot to (20..419, 20..319): corner 24 less.
    int32_t clip[4] = {20 - 24, 20 - 24, 400, 300};
    ASSERT_EQ(control(kRez8ControlCursorClip, &clip), 1);
    move(1000, 1000);
    Reading r = read();
    EXPECT_EQ(r.x, 20 - 24 + 399);
    EXPECT_EQ(r.y, 20 - 24 + 299);
    show();
    EXPECT_TRUE(shape_at(r.x, r.y));
    mouse_move_event(150, 140);
    platform_poll();
    EXPECT_TRUE(shape_at(126, 116));
    EXPECT_EQ(marks_outside(126, 116), 0);
    mouse_move_event(5000, 5000);
    platform_poll();
    EXPECT_TRUE(shape_at(20 - 24 + 399, 20 - 24 + 299));
    control(kRez8ControlCursorHide, 0, nullptr, 0);
    mouse_move_event(200, 200);
    platform_poll();
    EXPECT_EQ(marks_outside(-10, -10), 0) << "a hidden cursor does not follow";
}

TEST_F(Rez8CursorTest, AtTheScreenEdgeOnlyTheVisiblePartIsDrawnAndPutBack) {
    int32_t clip[4] = {-24, -24, 680, 520};
    control(kRez8ControlCursorClip, &clip);
    move(-2, -1);
    show();
    EXPECT_EQ(screen(0, 0), 251);
    EXPECT_EQ(screen(0, 1), 252);
    move(638, 478);
    EXPECT_EQ(screen(639, 478), 250);
    EXPECT_EQ(screen(638, 479), 250);
    EXPECT_EQ(screen(639, 479), background_[479 * 640 + 639]);
    EXPECT_EQ(screen(0, 0), background_[0]);
    control(kRez8ControlCursorHide, 0, nullptr, 0);
    EXPECT_EQ(marks_outside(-10, -10), 0);
}

TEST_F(Rez8CursorTest, BadShapesAndShortBuffersAreRefused) {
    Raster deep{};
    deep.depth = 24;
    deep.width = deep.height = 2;
    const Raster* shape = &deep;
    EXPECT_EQ(control(kRez8ControlCursorShape, 0, &shape, sizeof shape), 0);
    Raster huge{};
    huge.depth = 8;
    huge.width = 300;
    huge.height = 2;
    huge.stride = 300;
    std::vector<uint8_t> pixels(600, 1);
    huge.pixels = pixels.data();
    shape = &huge;
    EXPECT_EQ(control(kRez8ControlCursorShape, 0, &shape, sizeof shape), 0);
    // The old shape stays.
    move(40, 40);
    show();
    EXPECT_TRUE(shape_at(40, 40));
    int32_t small[2] = {0, 0};
    EXPECT_EQ(control(kRez8ControlMouseRead, 0, small, sizeof small), 0);
    EXPECT_EQ(control(kRez8ControlCursorClip, 0, small, sizeof small), 0);
    EXPECT_EQ(control(kRez8ControlCursorShape, 0, small, 4), 0);
    // No shape: the driver's own arrow, its tip on the hot spot, in the
    // palette's black and white; hidden, it leaves no mark.
    shape = nullptr;
    EXPECT_EQ(control(kRez8ControlCursorShape, 0, &shape, sizeof shape), 1);
    uint8_t black = static_cast<uint8_t>(rez8_nearest_index(0, 0, 0));
    uint8_t white = static_cast<uint8_t>(rez8_nearest_index(255, 255, 255));
    EXPECT_EQ(screen(40 + kRez8CursorHotSpot, 40 + kRez8CursorHotSpot), black);
    EXPECT_EQ(screen(40 + kRez8CursorHotSpot + 1, 40 + kRez8CursorHotSpot + 3), white);
    EXPECT_EQ(screen(40, 40), background_[40 * 640 + 40]);
    control(kRez8ControlCursorHide, 0, nullptr, 0);
    EXPECT_EQ(marks_outside(-10, -10), 0);
}
