// Shared pieces of the display driver tests: a known palette and a canvas
// with a guard border around its drawing area.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "drivers/rez8/rez8_palette.h"
#include "drivers/rez8/rez8_rasterizer.h"
#include "platform/vga_screen.h"

namespace rez8_test {

// Entries 0..63 a grey ramp, 64..127 red, 128..191 green, 192..255 blue
// (6-bit DAC values 0..63 each).
inline std::vector<uint8_t> ramp_dac() {
    std::vector<uint8_t> dac(768, 0);
    for (int i = 0; i < 256; ++i) {
        uint8_t level = static_cast<uint8_t>(i & 63);
        int part = i >> 6;
        for (int c = 0; c < 3; ++c) {
            bool on = part == 0 || part - 1 == c;
            dac[i * 3 + c] = on ? level : 0;
        }
    }
    return dac;
}

inline void use_ramp_palette() {
    std::vector<uint8_t> dac = ramp_dac();
    vga_set_dac(0, 256, dac.data());
    rez8_palette_refresh();
}

// A w x h drawing area inside a border of guard bytes, and a depth buffer
// over the whole of it.
class Canvas {
public:
    static constexpr int kBorder = 8;
    static constexpr uint8_t kGuard = 0xEE;

    Canvas(int width, int height, uint8_t fill = 0)
        : width_(width), height_(height), stride_(width + 2 * kBorder),
          pixels_(static_cast<size_t>(stride_) * (height + 2 * kBorder), kGuard),
          depth_(pixels_.size(), INT32_MIN) {
        clear(fill);
    }

    void clear(uint8_t fill) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = fill;
        std::fill(depth_.begin(), depth_.end(), INT32_MIN);
    }

    Rez8Target target() {
        Rez8Target t{};
        t.pixels = pixels_.data();
        t.stride = stride_;
        t.origin_x = kBorder;
        t.origin_y = kBorder;
        t.clip_x0 = 0;
        t.clip_y0 = 0;
        t.clip_x1 = width_;
        t.clip_y1 = height_;
        t.depth = depth_.data();
        t.depth_stride = stride_;
        return t;
    }

    uint8_t& at(int x, int y) { return pixels_[static_cast<size_t>(y + kBorder) * stride_ + x + kBorder]; }

    // True when nothing was written outside the drawing area.
    bool guard_intact() const {
        for (int y = 0; y < height_ + 2 * kBorder; ++y)
            for (int x = 0; x < stride_; ++x) {
                bool inside = x >= kBorder && x < kBorder + width_ && y >= kBorder && y < kBorder + height_;
                if (!inside && pixels_[static_cast<size_t>(y) * stride_ + x] != kGuard) return false;
            }
        return true;
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_, stride_;
    std::vector<uint8_t> pixels_;
    std::vector<int32_t> depth_;
};

// A vertex at a position in pixels.
inline Rez8Vertex at(double x, double y, int32_t shade = 31 << 16) {
    Rez8Vertex v{};
    v.x = static_cast<int32_t>(x * 65536.0);
    v.y = static_cast<int32_t>(y * 65536.0);
    v.shade = shade;
    v.z = 1.0f;
    v.depth = 0x1000000;
    return v;
}

// A plain style: full brightness of a palette colour.
inline Rez8Style plain(uint8_t colour) {
    Rez8Style s{};
    s.colour = colour;
    s.flat_level = 31;
    return s;
}

}  // namespace rez8_test

#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_raster.h"
#include "platform/pointer.h"

namespace rez8_test {

// The driver bound to a table of its own, its display open at 640 x 480.
class DriverTest : public testing::Test {
protected:
    void SetUp() override {
        vga_reset();
        pointer_reset();
        table_ = {};
        ASSERT_EQ(rez8_driver_init(&table_), 1);
        DisplayOption options[] = {{1003, 8}, {1001, 640}, {1002, 480}};
        int32_t status = -1;
        ASSERT_EQ(table_.openDisplay(&table_, &status, 3, options), 1);
    }
    void TearDown() override {
        table_.closeDisplay(&table_);
        table_.releaseDevice(&table_);
        vga_reset();
        pointer_reset();
    }
    int32_t control(int32_t code, int32_t index, void* buffer, int32_t size) {
        return table_.control(code, index, buffer, size);
    }
    template <class T>
    int32_t control(int32_t code, T* record) {
        return table_.control(code, 0, record, static_cast<int32_t>(sizeof *record));
    }
    uint8_t& screen(int x, int y) { return vga_page_pixels(vga_display_page())[y * vga_width() + x]; }

    DeviceTable table_{};
};

// A camera record as the engine makes it, over a raster the driver sizes,
// with a viewport; destroyed through the driver.
struct TestCamera {
    Raster raster{};
    Camera camera{};
    DeviceTable* table;

    TestCamera(DeviceTable* t, int32_t width, int32_t height, RwRect viewport) : table(t) {
        camera.raster = camera.creation_raster = &raster;
        camera.owns_raster = 1;
        camera.viewport = viewport;
        camera.projection = kRwPerspective;
        camera.projection_scale[0] = viewport.width * 65536.0f;
        camera.projection_scale[1] = viewport.height * 65536.0f;
        created = table->createCamera(&camera, width, height) != 0;
    }
    ~TestCamera() { table->destroyCamera(&camera); }
    uint8_t& pixel(int x, int y) { return raster.pixels[y * raster.stride + x]; }

    bool created = false;
};

}  // namespace rez8_test
