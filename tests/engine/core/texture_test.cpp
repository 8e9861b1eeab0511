/*
 * Tests the texture dictionary through the engine's public calls. It covers entering and finding
 * textures by base name, the stack of dictionaries and the search mode, and rasters that must fit
 * the device and are split into 64-row frames. It also covers masking, walking all textures, the
 * load-flag setters and loading from a file through the shape path. Each test builds textures with
 * the fixture's helper and checks results together with the error code read back by
 * RwTakeLastError or RwGetRawLastError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_shape_path.h"
#include "tests/engine/core/clump_fixtures.h"
#include "tests/engine/files/image_writers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

class TextureTest : public GeometryTest {
protected:
    void TearDown() override {
        // Several tests change the search mode and load flags, so TearDown puts back 2 and 0x15
        // before the base fixture tears down. LoadFlagSettersStayConsistent relies on starting
        // from 0x15.
        RwSetTextureSearchMode(2);
        RwSetTextureLoadFlags(0x15);
        GeometryTest::TearDown();
    }
    // A texture of the given number of 64-row frames, entered under name.
    static Texture* entered(const char* name, int32_t height = 64) {
        // The raster is 64 wide, so with the default height of 64 the texture has one frame. A
        // null name is allowed; EnteringRenamingAndDestroying uses it to make an unnamed texture.
        Texture* t = RwCreateTextureFromRaster(RwCreateRaster(64, height));
        EXPECT_NE(t, nullptr);
        return RwAddTextureToDictionary(name, t);
    }
};

TEST_F(TextureTest, NamesMatchByBaseName) {
    // Entered as given; "wall.2" first, since entering compares base names.
    Texture* dotted = entered("wall.2");
    Texture* wall = entered("wall");
    Texture* hidden = entered(".tex");
    struct Case {
        const char* request;
        Texture* found;
    } cases[] = {
        {"C:\\TEX\\Wall.BMP", wall}, {"wall.bmp", wall}, {"WALL", wall}, {"D:wall", wall},
        {"wall.2.bmp", dotted},      {".tex", hidden},   {"wal", nullptr}, {"walls", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(RwFindTextureByName(c.request), c.found) << c.request;
    EXPECT_EQ(RwFindTextureByName(nullptr), nullptr);
    // Neither the failed lookups nor the null request leave an error behind.
    EXPECT_EQ(RwTakeLastError(), 0);
    char base[kRwTextureNameBytes];
    std::string long_name(300, 'a');
    // A 300-character name is cut to a 127-character base name in the kRwTextureNameBytes buffer.
    EXPECT_EQ(std::strlen(RwTextureBaseName(long_name.c_str(), base)), 127u);
}

TEST_F(TextureTest, EnteringRenamingAndDestroying) {
    Texture* wall = entered("wall");
    // A second texture whose base name equals one already entered ("WALL.BMP" against "wall") is
    // refused with error 102.
    EXPECT_EQ(RwAddTextureToDictionary("WALL.BMP", RwCreateTexture()), nullptr);
    EXPECT_EQ(RwGetRawLastError(), 102);
    RwTakeLastError();
    // Entering a texture that is already in the dictionary renames it in place, so the old name no
    // longer finds it.
    EXPECT_EQ(RwAddTextureToDictionary("brick", wall), wall);
    EXPECT_STREQ(RwGetTextureName(wall), "brick");
    EXPECT_EQ(RwFindTextureByName("wall"), nullptr);
    Texture* unnamed = entered(nullptr);
    // A texture entered without a name cannot be given one afterwards; this is refused with the
    // same error 102.
    EXPECT_EQ(RwAddTextureToDictionary("x", unnamed), nullptr);
    EXPECT_EQ(RwGetRawLastError(), 102);
    RwTakeLastError();
    char buffer[4];
    // The copy is cut to the buffer size less one and terminated: a 4-byte buffer gives "bri". An
    // unnamed texture gives the empty string.
    EXPECT_STREQ(RwCopyTextureName(wall, buffer, sizeof buffer), "bri");
    EXPECT_STREQ(RwCopyTextureName(unnamed, buffer, sizeof buffer), "");
    // Indices follow the order of entry, and destroying "wall" at index 0 moves "unnamed" down to
    // 0.
    EXPECT_EQ(RwGetTextureDictionaryIndex(unnamed), 1);
    EXPECT_EQ(RwDestroyTexture(wall), 1);
    EXPECT_EQ(RwGetTextureDictionaryIndex(unnamed), 0);
    EXPECT_EQ(RwCountTextures(), 1);
}

TEST_F(TextureTest, DictionaryStack) {
    entered("low");
    ASSERT_EQ(RwPushTextureDictionary(), 1);
    entered("high");
    // Under the default search mode 2, the count spans both dictionaries. Mode 1 counts only the
    // top one.
    EXPECT_EQ(RwCountTextures(), 2);
    RwSetTextureSearchMode(1);
    EXPECT_EQ(RwCountTextures(), 1);
    // Modes outside those used here are refused: mode 3 returns 0 and leaves error 47.
    EXPECT_EQ(RwSetTextureSearchMode(3), 0);
    EXPECT_EQ(RwTakeLastError(), 47);
    EXPECT_EQ(RwPopTextureDictionary(), 1);   // takes "high" along
    EXPECT_EQ(RwCountTextures(), 1);
    // The display's dictionary and the bottom one remain; the bottom stays.
    EXPECT_EQ(RwPopTextureDictionary(), 1);
    EXPECT_EQ(RwPopTextureDictionary(), 0);
    // Popping at depth 0 fails with error 34 and leaves the depth at 0.
    EXPECT_EQ(RwTakeLastError(), 34);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), 0);
    // Growth beyond the first four slots.
    for (int i = 0; i < 6; i++) ASSERT_EQ(RwPushTextureDictionary(), 1);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), 6);
}

TEST_F(TextureTest, RastersMustFitTheDevice) {
    Texture* t = RwCreateTexture();
    struct Case {
        int32_t width, height, depth;
        int32_t error;
    } refused[] = {{32, 64, 8, 22}, {64, 63, 8, 23}, {64, 64, 16, 24}};
    for (const Case& c : refused) {
        Raster* r = RwCreateRasterAtDepth(c.width, c.height, c.depth);
        EXPECT_EQ(RwSetTextureRaster(t, r), nullptr);
        EXPECT_EQ(RwTakeLastError(), c.error);
        RwDestroyRaster(r);
    }
    Raster* r = RwCreateRaster(64, 200);
    ASSERT_EQ(RwSetTextureRaster(t, r), t);
    // 200 rows make 200 / 64 = 3 whole frames.
    EXPECT_EQ(RwGetTextureFrameCount(t), 3);   // the last 8 rows are never shown
    // Setting a texture's own raster again succeeds, but the raster now belongs to t. Attaching it
    // to another texture, or destroying it directly, is refused with 67.
    EXPECT_EQ(RwSetTextureRaster(t, r), t);
    Texture* other = RwCreateTexture();
    EXPECT_EQ(RwSetTextureRaster(other, r), nullptr);
    EXPECT_EQ(RwTakeLastError(), 67);
    EXPECT_EQ(RwDestroyRaster(r), 0);
    EXPECT_EQ(RwTakeLastError(), 67);
    EXPECT_EQ(RwDestroyTexture(other), 1);
    EXPECT_EQ(RwDestroyTexture(t), 1);   // the raster goes with it
}

TEST_F(TextureTest, FramesLieAStrideOfRowsApart) {
    // 62 pixels at 8 bits: rows of 64 bytes.
    g_rw_engine->device.textureWidth = 62;
    Raster* r = RwCreateRaster(62, 4 * 64);
    // The stride is rounded up from 62 to 64 bytes, and frames are 64 rows apart. Frame 2
    // therefore starts 2 * 64 rows * 64 bytes = 8192 bytes into the pixels.
    ASSERT_EQ(r->stride, 64);
    Texture* t = RwAddTextureToDictionary(nullptr, RwCreateTextureFromRaster(r));
    ASSERT_EQ(RwSetTextureFrame(t, 2), t);
    EXPECT_EQ(t->frame_pixels, r->pixels + 2 * 64 * 64);
    // A 256-row raster has frames 0 to 3, so frame 4 is refused with error 20.
    EXPECT_EQ(RwSetTextureFrame(t, 4), nullptr);
    EXPECT_EQ(RwTakeLastError(), 20);

    struct Case {
        int32_t from, step, to;
    } advances[] = {{2, 3, 1}, {0, -1, 3}, {1, 6, 3}, {3, 1, 0}};
    for (const Case& c : advances) {
        RwSetTextureFrame(t, c.from);
        RwSetTextureFrameStep(t, c.step);
        RwAdvanceTextureFrame(t);
        EXPECT_EQ(RwGetTextureFrame(t), c.to) << c.from << " + " << c.step;
    }
    Texture* bare = RwAddTextureToDictionary(nullptr, RwCreateTexture());
    // A texture with no raster has no frames to advance through, so it is refused with 107.
    EXPECT_EQ(RwAdvanceTextureFrame(bare), nullptr);
    EXPECT_EQ(RwGetRawLastError(), 107);
}

TEST_F(TextureTest, MaskClearsDarkTexels) {
    Texture* t = entered("masked", 64);
    Raster* r = t->raster;
    std::memset(r->pixels, 9, static_cast<size_t>(r->stride) * 64);
    Raster* mask = RwCreateRaster(64, 64);
    std::memset(mask->pixels, 200, static_cast<size_t>(mask->stride) * 64);
    // Mask values 10 and 127 clear their texels to 0, while texels under 200 keep their value 9.
    // The last line checks one of those.
    mask->pixels[3] = 10;
    mask->pixels[mask->stride * 5 + 7] = 127;
    ASSERT_EQ(RwMaskTexture(t, mask), t);
    EXPECT_EQ(r->pixels[3], 0);
    EXPECT_EQ(r->pixels[r->stride * 5 + 7], 0);
    EXPECT_EQ(r->pixels[4], 9);
    Raster* small = RwCreateRaster(32, 32);
    // A mask smaller than the texture is refused with 63. The mask rasters stay the caller's to
    // destroy.
    EXPECT_EQ(RwMaskTexture(t, small), nullptr);
    EXPECT_EQ(RwTakeLastError(), 63);
    RwDestroyRaster(small);
    RwDestroyRaster(mask);
}

// g_seen keeps the order in which RwForAllTextures passes textures. Eight slots cover the three
// textures any test here enters.
Texture* g_seen[8];
int g_calls = 0;
Texture* count_and_fail_on_second(Texture* t) {
    g_seen[g_calls++] = t;
    // Setting an error on the second call is what makes the walk stop there.
    if (g_calls == 2) RwSetLastError(44);
    return t;
}
Texture* destroy_it(Texture* t) {
    RwDestroyTexture(t);
    return t;
}

TEST_F(TextureTest, ForAllWalksASnapshot) {
    Texture* a = entered("a");
    ASSERT_EQ(RwPushTextureDictionary(), 1);
    Texture* b = entered("b");
    Texture* c = entered("c");
    g_calls = 0;
    RwSetLastError(5);
    // The walk visits the top dictionary before the lower one. It stops after the callback that
    // leaves an error set, returns 0 and keeps that error (44) in place of the 5 set beforehand.
    EXPECT_EQ(RwForAllTextures(count_and_fail_on_second), 0);
    EXPECT_EQ(g_calls, 2);
    EXPECT_EQ(g_seen[0], b);   // top dictionary first, in order of entry
    EXPECT_EQ(g_seen[1], c);
    EXPECT_EQ(RwTakeLastError(), 44);
    (void)a;

    RwSetLastError(5);
    // Each texture is destroyed during the walk without upsetting it, because the textures are
    // collected before any callback runs. The count of 0 shows that "a" in the lower dictionary
    // was reached too.
    EXPECT_EQ(RwForAllTextures(destroy_it), 1);
    EXPECT_EQ(RwTakeLastError(), 5);   // set aside and put back
    EXPECT_EQ(RwCountTextures(), 0);
    // A null callback is refused with error 1.
    EXPECT_EQ(RwForAllTextures(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(TextureTest, LoadFlagSettersStayConsistent) {
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x15);
    RwSetTextureIndexMode(1);
    // Each setter writes a whole flag word rather than one bit. After index mode 1 gives 0x08,
    // dithering 3 returns the word to 0x15, and gamma correction 2 does the same after palette
    // offset mode 2.
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x08);
    RwSetTextureDithering(3);
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x15);
    RwSetTextureDithering(1);
    EXPECT_EQ(RwGetTextureDithering(), 1);
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x16);
    RwSetTexturePaletteOffsetMode(2);
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x28);
    // The word 0x28 from palette offset mode 2 still reads back as index mode 1.
    EXPECT_EQ(RwGetTextureIndexMode(), 1);
    RwSetTextureGammaCorrection(2);
    EXPECT_EQ(RwGetTextureLoadFlags(), 0x15);
    RwSetTextureDithering(2);
    EXPECT_EQ(RwGetTextureDithering(), 2);
    // Out-of-range values are refused and return 0: dithering 4 gives error 62 and index mode 0
    // gives 46.
    EXPECT_EQ(RwSetTextureDithering(4), 0);
    EXPECT_EQ(RwTakeLastError(), 62);
    EXPECT_EQ(RwSetTextureIndexMode(0), 0);
    EXPECT_EQ(RwTakeLastError(), 46);
}

// An 8-bit 64 x 128 image: two frames of indices.
std::vector<uint8_t> two_frame_bmp() {
    BmpLayout s{64, 128, 8};
    // The palette is 256 grey entries, and every pixel uses index 3.
    for (int i = 0; i < 256; i++) s.palette.insert(s.palette.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    s.pixels.assign(64 * 128, 3);
    return bmp_file(s);
}

TEST_F(TextureTest, FindOrLoadReadsIntoTheTopDictionary) {
    TempDrive drive;
    drive.write("stone.bmp", two_frame_bmp());
    RwSetShapePath("T:", 1);
    RwSetTextureIndexMode(1);
    // The texture is named after the base of the path with its case kept ("Stone"), and its 128
    // rows make two frames.
    Texture* t = RwFindOrLoadTexture("T:\\Stone.bmp");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RwGetTextureFrameCount(t), 2);
    EXPECT_STREQ(RwGetTextureName(t), "Stone");
    EXPECT_EQ(RwFindOrLoadTexture("STONE"), t);
    // In search mode 1 a lower dictionary's texture is loaded again.
    ASSERT_EQ(RwPushTextureDictionary(), 1);
    RwSetTextureSearchMode(1);
    // With a new top dictionary and search mode 1, the first "stone" in the lower dictionary is
    // not seen. The file is therefore read again into a second texture.
    Texture* again = RwFindOrLoadTexture("stone");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, t);
    EXPECT_EQ(RwFindOrLoadTexture("missing"), nullptr);
    // A name with no file on the shape path fails with error 43.
    EXPECT_EQ(RwTakeLastError(), 43);
    Texture* loose = RwCreateTextureFromFile("stone");
    ASSERT_NE(loose, nullptr);
    // A texture read straight from a file has no name, so it is not entered in any dictionary.
    EXPECT_EQ(RwGetTextureName(loose), nullptr);
    RwDestroyTexture(loose);
    // Clearing the shape path keeps the temporary drive out of later tests.
    RwSetShapePath("", 1);
}

}  // namespace
