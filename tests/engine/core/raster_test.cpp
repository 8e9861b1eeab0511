/*
 * Tests rasters on the null engine, which the fixture opens before each test. They cover the row
 * stride rule, creating, deep-copying and destroying rasters, and the error codes that null
 * arguments leave. They also cover rasters that draw pixels from caller memory and rasters that an
 * owner holds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class RasterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
    }
};

TEST_F(RasterTest, StrideRule) {
    struct Case {
        int32_t width, depth, stride;
    } cases[] = {{100, 8, 100}, {100, 15, 200}, {100, 16, 200}, {100, 24, 300}, {3, 8, 4}, {3, 32, 12}, {1, 1, 4}, {0, 8, 0}};
    // The table requires whole bytes per pixel times width, rounded up to a multiple of 4. For
    // example, 100 pixels at depth 15 take 2 bytes each, giving 200, and 3 pixels at depth 8 give
    // 3 bytes, padded to 4.
    for (const Case& c : cases) EXPECT_EQ(RwRasterStride(c.width, c.depth), c.stride) << c.width << "x" << c.depth;
}

TEST_F(RasterTest, CreateDuplicateDestroy) {
    Raster* r = RwCreateRaster(3, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->depth, 8);
    EXPECT_EQ(r->stride, 4);
    EXPECT_EQ(r->flags, 0x09);
    // Eight bytes is stride 4 times 2 rows, which is the whole pixel buffer of the 3 by 2 raster.
    std::memset(r->pixels, 7, 8);
    r->palette = static_cast<uint8_t*>(std::calloc(768, 1));
    r->palette_size = 768;
    r->palette[5] = 9;
    RwSetRasterUserData(r, r);
    // The duplicate must get its own pixel and palette buffers with the same contents, while the
    // user data pointer is carried over as it is.
    Raster* copy = RwDuplicateRaster(r);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pixels, r->pixels);
    EXPECT_EQ(copy->pixels[7], 7);
    EXPECT_NE(copy->palette, r->palette);
    EXPECT_EQ(copy->palette[5], 9);
    EXPECT_EQ(RwGetRasterUserData(copy), r);
    EXPECT_EQ(RwGetRasterWidth(copy), 3);
    EXPECT_EQ(RwDestroyRaster(copy), 1);
    EXPECT_EQ(RwDestroyRaster(r), 1);

    // Drains any pending error, so that the next take reports only the null call.
    RwTakeLastError();
    EXPECT_EQ(RwGetRasterHeight(nullptr), -1);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(RwDestroyRaster(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(RasterTest, OwnedRastersAndCallerPixels) {
    uint8_t pixels[16] = {};
    Raster* r = RwCreateRasterOverPixels(4, 4, 4, pixels);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, 0x0c);
    uint8_t other[32] = {};
    EXPECT_EQ(RwSetRasterCallerPixels(r, 8, other), r);
    EXPECT_EQ(r->pixels, other);

    r->owner = reinterpret_cast<Texture*>(r);   // held by a texture
    RwTakeLastError();
    // While owner is set, destroying and replacing pixels are both refused with their own error
    // codes, and the raster stays usable. Clearing owner lets the destroy succeed.
    EXPECT_EQ(RwDestroyRaster(r), 0);
    EXPECT_EQ(RwTakeLastError(), 67);
    EXPECT_EQ(RwSetRasterCallerPixels(r, 4, pixels), nullptr);
    EXPECT_EQ(RwTakeLastError(), 22);
    r->owner = nullptr;
    EXPECT_EQ(RwDestroyRaster(r), 1);   // caller pixels are not freed

    Raster* own = RwCreateRaster(2, 2);
    // A raster that allocated its own pixels refuses caller pixels and keeps its buffer.
    EXPECT_EQ(RwSetRasterCallerPixels(own, 4, pixels), nullptr);
    EXPECT_EQ(RwTakeLastError(), 91);
    EXPECT_EQ(RwGetRasterPixels(own), own->pixels);
    RwDestroyRaster(own);
}

}  // namespace
