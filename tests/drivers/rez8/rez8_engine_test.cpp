// The driver file REZ8DDOS.rwd under the engine: found along the driver
// search path, opened with the game's options, and drawing clumps of every
// render kind, lit and textured, to golden images; only damaged rectangles
// reach the screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "platform/dos_files.h"
#include "platform/frame_capture.h"
#include "platform/pointer.h"
#include "platform/vga_screen.h"
#include "tests/kits/graphics/gfx_test_support.h"

#ifdef DALVEK_REZ8_DRIVER

namespace {

constexpr int kDriveT = 20;

// Sets or unsets one environment variable for its own scope and puts back the earlier value, or
// its absence, when destroyed; a null value means unset.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The getenv result is copied into a string at once, because the setenv or unsetenv calls
        // that follow may overwrite the storage it points into.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Separates an unset variable from one set to an empty string, so an originally absent
    // variable is unset again rather than left empty.
    bool had_ = false;
};

// 64-bit FNV-1a with its standard offset basis and prime; passing the previous result as hash
// chains several rows into one value, which is how the viewport hashes below are built.
uint64_t fnv(const uint8_t* bytes, size_t count, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class Rez8EngineTest : public testing::Test {
protected:
    // Drains any pending error so each test's RwTakeLastError check sees only its own errors, then
    // maps the drive onto the directory that contains the DALVEK_REZ8_DRIVER file.
    void SetUp() override {
        vga_reset();
        pointer_reset();
        RwTakeLastError();
        folder_ = std::filesystem::path(DALVEK_REZ8_DRIVER).parent_path();
        dos_map_drive(kDriveT, folder_.string());
    }
    // Closes the engine only if a test left it open; the first test closes it itself and checks
    // the return value.
    void TearDown() override {
        if (RwIsEngineOpen()) RwCloseEngine();
        RwTakeLastError();
        dos_map_drive(kDriveT, "");
        vga_reset();
    }
    // PATH is emptied so the driver can only be found through RWDEVICEPATH. The ASSERT inside this
    // helper returns only from the helper, so a caller goes on after a failed open.
    void open_engine() {
        ScopedEnv path("PATH", "");
        ScopedEnv device_path("RWDEVICEPATH", "T:\\");
        // Option 1001 is the width and 1002 the height, the same codes the first test queries
        // back.
        DisplayOption options[] = {{1003, 8}, {1001, 640}, {1002, 480}};
        int32_t status = -1;
        ASSERT_EQ(RwOpenEngine("DOSMOUSE", &status, 3, options), 1) << RwTakeLastError();
        EXPECT_EQ(status, 0);
    }
    // Greys 0..63, then red, green and blue ramps, as 8-bit entries.
    void load_palette() {
        std::vector<uint8_t> entries(256 * 4, 0);
        for (int i = 0; i < 256; ++i) {
            // Worked example: i = 127 gives part 1 and level 63 * 255 / 63 = 255, so entry (255,
            // 0, 0); i = 191 is full green; i = 63 is white. Part 0 fills all three channels,
            // parts 1 to 3 fill only channel part - 1, and the fourth byte stays 0.
            int level = (i & 63) * 255 / 63, part = i >> 6;
            for (int c = 0; c < 3; ++c) entries[i * 4 + c] = static_cast<uint8_t>(part == 0 || part - 1 == c ? level : 0);
        }
        ASSERT_EQ(RwSetDevicePalette(0, 256, entries.data()), 256);
    }

    std::filesystem::path folder_;
};

// A 64 x 64 texture: a checker of two greens with a red diagonal and a
// see-through corner.
Texture* make_texture() {
    // Pixels are addressed through raster->stride, which need not equal the width of 64.
    Raster* raster = RwCreateRaster(64, 64);
    if (raster == nullptr) return nullptr;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 8 x 8 checker cells taking indices 168 and 188 in the green ramp (128 to 191); the
            // diagonal band below uses 124 in the red ramp.
            uint8_t texel = ((x / 8 + y / 8) & 1) ? 128 + 40 : 128 + 60;
            // The band covers |x - y| of 0, 1 and 2 and overrides the checker; the 10 x 10 corner
            // set to 0 comes last and overrides both.
            if (std::abs(x - y) < 3) texel = 64 + 60;
            if (x < 10 && y < 10) texel = 0;
            raster->pixels[y * raster->stride + x] = texel;
        }
    return RwCreateTextureFromRaster(raster);
}

// A quad and a triangle facing the camera at slants, 4 units ahead; turned
// round, they show the camera their backs.
Clump* make_object(Material* material, bool turned) {
    // Room for 8 vertices and 2 polygons; the code adds 7 vertices.
    Clump* clump = RwCreateClump(8, 2);
    if (clump == nullptr) return nullptr;
    const float points[7][3] = {{-1.6f, -1.0f, 0.3f}, {0.2f, -1.2f, -0.4f}, {0.3f, 1.1f, -0.2f}, {-1.4f, 0.9f, 0.5f},
                                {0.5f, -0.8f, 0.0f},  {1.7f, -0.9f, 0.6f},  {1.0f, 1.2f, -0.5f}};
    // Quad u values run to 1.5, so textured cases also show the texture repeating past 1.
    const float uv[7][2] = {{0, 1}, {1.5f, 1}, {1.5f, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 0}};
    for (int i = 0; i < 7; ++i) {
        // Vertices are numbered from 1, so the i-th added vertex must come back as i + 1; the
        // polygon index arrays below rely on this numbering.
        if (RwAddClumpVertex(clump, points[i][0], points[i][1], points[i][2]) != i + 1) return nullptr;
        RwSetVertexUV(clump, i + 1, uv[i][0], uv[i][1]);
        // Normals bulging toward the camera, so vertex shades differ.
        RwV3d normal{0.8f * points[i][0], 0.8f * points[i][1], -1.0f};
        RwSetVertexNormal(clump, i + 1, &normal);
    }
    int32_t quad[4] = {4, 3, 2, 1}, triangle[3] = {7, 6, 5};
    Polygon* a = RwAddClumpPolygon(clump, 4, quad);
    Polygon* b = RwAddClumpPolygon(clump, 3, triangle);
    if (a == nullptr || b == nullptr) return nullptr;
    RwSetPolygonMaterial(a, material);
    RwSetPolygonMaterial(b, material);
    Matrix place{};
    RwMakeIdentityMatrix(&place);
    // The rotation is applied first and the translation is post-concatenated, so the turned object
    // spins in place about y and then moves to z = 4; the other order would swing it to z = -4,
    // behind the camera.
    if (turned) RwCombineRotation(&place, 0.0f, 1.0f, 0.0f, 180.0f, kRwReplace);
    RwCombineTranslation(&place, 0.0f, 0.0f, 4.0f, kRwPostConcat);
    RwTransformClump(clump, &place, kRwReplace);
    return clump;
}

// One render kind under test: the material settings, the render_kind the engine must derive from
// them, and the FNV hash of the resulting viewport.
struct KindCase {
    uint32_t kind;
    int32_t geometry, light;
    float opacity;
    bool textured;
    uint8_t texture_modes;
    bool back;        // turned round, double-sided
    uint64_t golden;
};

}  // namespace

// RwQueryDevice writes width and height as 2-byte values, hence the int16_t variables and the size
// 2.
TEST_F(Rez8EngineTest, TheEngineFindsTheDriverFileAndOpensItsDisplayWithTheGamesOptions) {
    open_engine();
    EXPECT_EQ(vga_width(), 640);
    EXPECT_EQ(vga_height(), 480);
    int16_t width = 0, height = 0;
    EXPECT_EQ(RwQueryDevice(1001, &width, 2), 1);
    EXPECT_EQ(RwQueryDevice(1002, &height, 2), 1);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    const DeviceCaps* caps = nullptr;
    ASSERT_EQ(RwQueryDevice(kRwQueryCaps, &caps, sizeof caps), 1);
    EXPECT_STREQ(caps->name, "REZ8DDOS");
    float white[3] = {1.0f, 1.0f, 1.0f};
    load_palette();
    // The expected 63 is the index load_palette fills with full white, which is why the palette is
    // loaded before this call.
    EXPECT_EQ(RwControlDevice(1011, 0, white, sizeof white), 63);
    EXPECT_EQ(RwCloseEngine(), 1);
}

TEST_F(Rez8EngineTest, ClumpsOfEveryRenderKindDrawTheirGoldenImages) {
    open_engine();
    load_palette();
    Camera* camera = RwCreateCamera(640, 480, nullptr);
    ASSERT_NE(camera, nullptr);
    // The viewport is 192 x 144 at (16, 8); the hash loops read exactly this rectangle of page 0.
    RwSetCameraViewport(camera, 16, 8, 192, 144);
    RwSetCameraViewWindow(camera, 0.8f, 0.6f);
    RwSetCameraBackgroundColor(camera, 0.25f, 0.25f, 0.25f);
    RwSetCameraPosition(camera, 0.0f, 0.0f, 0.0f);
    RwSetCameraLookAt(camera, 0.0f, 0.0f, 1.0f);
    // The light is not attached to any object; RwRenderClump uses it through the default scene.
    ASSERT_NE(RwCreateLight(kRwDirectionalLight, 0.4f, -0.3f, 1.0f, 1.0f), nullptr);   // in the default scene
    Texture* texture = make_texture();
    ASSERT_NE(texture, nullptr);

    // Behind the see-through kinds: an opaque blue wall.
    Material* wall_material = RwCreateMaterial();
    RwSetMaterialColor(wall_material, 0.0f, 0.0f, 1.0f);
    RwSetMaterialSurface(wall_material, 0.7f, 0.0f, 0.0f);
    Clump* wall = RwCreateClump(4, 1);
    // A 6 x 6 square at z = 6, two units behind the test object, so see-through cases have
    // something to mix with.
    for (auto [x, y] : {std::pair{-3.0f, -3.0f}, {3.0f, -3.0f}, {3.0f, 3.0f}, {-3.0f, 3.0f}}) RwAddClumpVertex(wall, x, y, 6.0f);
    int32_t wall_quad[4] = {1, 2, 3, 4};
    Polygon* wall_polygon = RwAddClumpPolygon(wall, 4, wall_quad);
    RwSetPolygonMaterial(wall_polygon, wall_material);
    // Double-sided, so the vertex order cannot make the wall disappear.
    RwSetPolygonModes(wall_polygon, kRwDoubleSided);

    // render_kind follows 4 * (geometry - 1) + (light - 1) + 2 for opacity below 1 + 8 for a
    // texture; e.g. geometry 4, light 2, textured, opaque gives 12 + 1 + 8 = 21. Geometry 3 and 4
    // share golden hashes here.
    const KindCase cases[] = {
        {0, 1, 1, 1.0f, false, 0, false, 0xeae4eb41a01fa182ull},
        {1, 1, 2, 1.0f, false, 0, false, 0x9abb0cd1e4fd4d5dull},
        {4, 2, 1, 1.0f, false, 0, false, 0xb05ed9fccc3208d4ull},
        {5, 2, 2, 1.0f, false, 0, false, 0x6c814158a2099360ull},
        {8, 3, 1, 1.0f, false, 0, false, 0xbb39ede7312ab698ull},
        {9, 3, 2, 1.0f, false, 0, false, 0x3c0e0859cbeb2a00ull},
        {12, 4, 1, 1.0f, false, 0, false, 0xbb39ede7312ab698ull},
        {13, 4, 2, 1.0f, false, 0, false, 0x3c0e0859cbeb2a00ull},
        {13, 4, 2, 1.0f, false, 0, true, 0x11f4fbcf6955bcb1ull},
        {14, 4, 1, 0.5f, false, 0, false, 0x91fe03216153291eull},
        {15, 4, 2, 0.5f, false, 0, false, 0xdfda1d3cba9708deull},
        {20, 4, 1, 1.0f, true, kRwTextureLit, false, 0x07bd0fd1eed68fd2ull},
        {20, 4, 1, 1.0f, true, kRwTextureForeshorten, false, 0x4911bdf8065019ebull},
        {21, 4, 2, 1.0f, true, kRwTextureLit | kRwTextureForeshorten, false, 0xe8f47ad932f1a8a0ull},
        {21, 4, 2, 1.0f, true, kRwTextureLit | kRwTextureForeshorten, true, 0x2f4f3c7a6b88fd35ull},
        {22, 4, 1, 0.5f, true, kRwTextureLit, false, 0x5ec216199e4a1adbull},
        {23, 4, 2, 0.5f, true, kRwTextureLit, false, 0x779d3c0a6f7c19a1ull},
    };
    const char* golden_folder = std::getenv("DALVEK_REZ8_GOLDEN_DIR");
    int index = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE("render kind " + std::to_string(c.kind) + ", case " + std::to_string(index));
        Material* material = RwCreateMaterial();
        RwSetMaterialColor(material, 1.0f, 0.2f, 0.1f);
        RwSetMaterialSurface(material, 0.3f, 0.7f, 0.2f);
        RwSetMaterialLightSampling(material, c.light);
        RwSetMaterialGeometrySampling(material, c.geometry);
        RwSetMaterialOpacity(material, c.opacity);
        if (c.back) RwSetMaterialModes(material, kRwDoubleSided);
        if (c.textured) {
            RwSetMaterialTexture(material, texture);
            RwSetMaterialTextureModes(material, c.texture_modes);
        }
        // Checked before drawing, so a hash mismatch cannot come from a material being sorted into
        // the wrong kind.
        ASSERT_EQ(material->render_kind, c.kind);
        Clump* object = make_object(material, c.back);
        ASSERT_NE(object, nullptr);

        // Redrawing the whole viewport each case keeps every case's image independent of what the
        // previous case left.
        RwInvalidateCamera(camera);
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        // The wall is drawn only for see-through cases, so the opaque cases' hashes do not include
        // it.
        if (c.opacity < 1.0f) RwRenderClump(wall);
        RwRenderClump(object);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
        EXPECT_EQ(RwTakeLastError(), 0);

        uint64_t hash = 1469598103934665603ull;
        int drawn = 0;
        for (int y = 8; y < 8 + 144; ++y) {
            const uint8_t* row = vga_page_pixels(0) + y * 640 + 16;
            hash = fnv(row, 192, hash);
            // Counts pixels that differ from the first pixel of their row, a rough check that more
            // than the clear colour reached the screen.
            for (int x = 0; x < 192; ++x) drawn += row[x] != row[0];
        }
        // Geometry 1 cases draw far fewer pixels than the filled kinds, so their threshold is only
        // 5.
        EXPECT_GT(drawn, c.geometry == 1 ? 5 : 200) << "something is drawn";
        if (golden_folder != nullptr)
            frame_capture_write_png(std::string(golden_folder) + "/kind_" + std::to_string(index) + ".png");
        char shown[24];
        // Prints the hash in the same literal form as the cases table, so a new golden value can
        // be pasted in directly; 21 characters plus the terminator fit in 24.
        std::snprintf(shown, sizeof shown, "0x%016llxull", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, c.golden) << "the image now hashes to " << shown
                                  << " (DALVEK_REZ8_GOLDEN_DIR=<folder> writes it out to look at)";
        // The clump is destroyed before its material is released.
        RwDestroyClump(object);
        RwReleaseMaterial(material);
        ++index;
    }
    // The last frame as a player would see it: the capture is the screen
    // through the palette.
    char folder[] = "/tmp/rez8_capture_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/frame.png";
    ASSERT_TRUE(frame_capture_write_png(path));
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(gfx_test::read_png(path, &width, &height, &rgb));
    // The directory is removed once the pixels are in memory, so the checks that follow do not
    // leave it behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    const uint8_t* dac = vga_dac();
    for (int i = 0; i < 640 * 480; ++i) {
        const uint8_t* entry = dac + vga_page_pixels(0)[i] * 3;
        // Expected capture pixel as 0xRRGGBB: each 3-byte DAC entry for the screen index, widened
        // to 8 bits per channel.
        uint32_t want = (uint32_t{vga_dac_to_8bit(entry[0])} << 16) | (uint32_t{vga_dac_to_8bit(entry[1])} << 8) |
                        vga_dac_to_8bit(entry[2]);
        ASSERT_EQ(rgb[i], want) << i;
    }
    RwDestroyClump(wall);
    RwReleaseMaterial(wall_material);
    RwDestroyTexture(texture);
}

#endif  // DALVEK_REZ8_DRIVER

#ifdef DALVEK_REZ8_DRIVER

TEST_F(Rez8EngineTest, OnlyTheDamagedCellsReachTheScreen) {
    open_engine();
    load_palette();
    Camera* camera = RwCreateCamera(640, 480, nullptr);
    ASSERT_NE(camera, nullptr);
    RwSetCameraViewport(camera, 16, 8, 192, 144);
    RwSetCameraViewWindow(camera, 0.8f, 0.6f);
    RwSetCameraLookAt(camera, 0.0f, 0.0f, 1.0f);
    Material* material = RwCreateMaterial();
    RwSetMaterialColor(material, 0.0f, 1.0f, 0.0f);
    RwSetMaterialSurface(material, 1.0f, 0.0f, 0.0f);
    Clump* object = make_object(material, false);
    ASSERT_NE(object, nullptr);
    Matrix shift{};
    RwMakeIdentityMatrix(&shift);
    // kRwReplace at both steps: the clump's earlier placement at z = 4 is replaced, putting the
    // object at (1.5, 1, 6), smaller and up and to the right of centre.
    RwCombineTranslation(&shift, 1.5f, 1.0f, 6.0f, kRwReplace);   // a small object off centre
    RwTransformClump(object, &shift, kRwReplace);
    auto frame = [&] {
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        RwRenderClump(object);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
    };
    frame();   // the whole viewport once (a new viewport is all damage)
    frame();   // the previous frame's damage cleared and shown again
    // The object's drawn rectangle in viewport coordinates; the 16 and 8 added below turn it into
    // screen coordinates.
    RwRect rect = g_rw_engine->render.rect;
    // What the next frame may touch: the cells under the object's rectangle.
    int x0 = 16 + rect.x / 32 * 32, y0 = 8 + rect.y / 32 * 32;
    int x1 = 16 + std::min(192, (rect.x + rect.width + 32) / 32 * 32);
    int y1 = 8 + std::min(144, (rect.y + rect.height + 32) / 32 * 32);
    // Without this the test would pass trivially if the object's cells covered most of the
    // viewport.
    ASSERT_LT((x1 - x0) * (y1 - y0), 192 * 144 / 2) << "the object covers few cells";

    uint8_t* screen = vga_page_pixels(0);
    // After two frames nothing is left to repaint, so any pixel the third frame sends to the
    // screen loses the 250 filled in here.
    std::fill(screen, screen + 640 * 480, 250);
    frame();
    int object_pixels = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool may_change = x >= x0 && x < x1 && y >= y0 && y < y1;
            uint8_t pixel = screen[y * 640 + x];
            // Outside the cells nothing may change; inside, every pixel must be rewritten,
            // background included.
            if (!may_change) ASSERT_EQ(pixel, 250) << x << "," << y;
            else EXPECT_NE(pixel, 250) << x << "," << y;
            // Indices 128 to 191 are the green ramp, the colour of this material.
            object_pixels += pixel >= 128 && pixel < 192;
        }
    EXPECT_GT(object_pixels, 50);
    RwDestroyClump(object);
    RwReleaseMaterial(material);
}

#endif  // DALVEK_REZ8_DRIVER

#ifdef DALVEK_REZ8_DRIVER

// Two clumps that pass through each other cannot be ordered: the scene
// draws them as a group with the sorted renderers, and each pixel shows the
// nearer surface.
TEST_F(Rez8EngineTest, ClumpsPassingThroughEachOtherAreSortedPixelByPixel) {
    open_engine();
    load_palette();
    Camera* camera = RwCreateCamera(640, 480, nullptr);
    ASSERT_NE(camera, nullptr);
    RwSetCameraViewport(camera, 16, 8, 192, 144);
    RwSetCameraViewWindow(camera, 0.8f, 0.6f);
    RwSetCameraLookAt(camera, 0.0f, 0.0f, 1.0f);
    Scene* scene = RwCreateScene();
    ASSERT_NE(scene, nullptr);
    // Builds a 4-unit-wide double-sided quad whose depth runs from z_left at x = -2 to z_right at
    // x = 2, and adds it to the scene.
    auto quad = [&](float r, float g, float b, float z_left, float z_right, float half_height) {
        Material* material = RwCreateMaterial();
        RwSetMaterialColor(material, r, g, b);
        RwSetMaterialSurface(material, 1.0f, 0.0f, 0.0f);
        RwSetMaterialModes(material, kRwDoubleSided);
        Clump* clump = RwCreateClump(4, 1);
        RwAddClumpVertex(clump, -2.0f, -half_height, z_left);
        RwAddClumpVertex(clump, 2.0f, -half_height, z_right);
        RwAddClumpVertex(clump, 2.0f, half_height, z_right);
        RwAddClumpVertex(clump, -2.0f, half_height, z_left);
        int32_t corners[4] = {1, 2, 3, 4};
        RwSetPolygonMaterial(RwAddClumpPolygon(clump, 4, corners), material);
        RwReleaseMaterial(material);
        RwAddClumpToScene(scene, clump);
        return clump;
    };
    // Red depth is 5 + x / 2, equal to the green quad's 5 exactly at x = 0, so the nearer colour
    // changes at the centre column.
    quad(1.0f, 0.0f, 0.0f, 4.0f, 6.0f, 1.5f);   // slanting through
    quad(0.0f, 1.0f, 0.0f, 5.0f, 5.0f, 1.0f);   // upright, halfway
    RwBeginCameraUpdate(camera, 0);
    RwClearCameraViewport(camera);
    ASSERT_NE(RwRenderScene(scene), nullptr);
    RwEndCameraUpdate(camera);
    RwShowCameraRaster(camera, 0);
    EXPECT_EQ(RwTakeLastError(), 0);

    // The middle row crosses both: one colour on one side of the centre,
    // the other on the other side, changing within a few pixels of it.
    const uint8_t* row = vga_page_pixels(0) + (8 + 72) * 640 + 16;
    // Full red and full green in load_palette's ramps: the top entries of parts 1 and 2.
    const uint8_t red = 127, green = 191;
    int first_green = -1, last_red = -1, reds = 0, greens = 0;
    for (int x = 0; x < 192; ++x) {
        if (row[x] == red) ++reds, last_red = x;
        if (row[x] == green && first_green < 0) first_green = x;
        greens += row[x] == green;
    }
    // Which screen side shows red is left open: the branch accepts either, as long as the change
    // falls near column 95 or 96 of the 192-wide viewport.
    bool red_left = last_red < 96;
    if (!red_left) {
        first_green = -1;
        int last_green = -1, first_red = -1;
        for (int x = 0; x < 192; ++x) {
            if (row[x] == green) last_green = x;
            if (row[x] == red && first_red < 0) first_red = x;
        }
        EXPECT_NEAR(last_green, 95, 3);
        EXPECT_NEAR(first_red, 96, 3);
    } else {
        EXPECT_NEAR(last_red, 95, 3);
        EXPECT_NEAR(first_green, 96, 3);
    }
    EXPECT_GT(reds, 20);
    EXPECT_GT(greens, 20);
    uint64_t hash = 1469598103934665603ull;
    // Hashes the viewport rows in the same way as the render-kind test, for one golden image of
    // the sorted scene.
    for (int y = 8; y < 8 + 144; ++y) hash = fnv(vga_page_pixels(0) + y * 640 + 16, 192, hash);
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%016llxull", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, 0x97841675a97dfd17ull) << "the image now hashes to " << shown;
    if (const char* folder = std::getenv("DALVEK_REZ8_GOLDEN_DIR")) frame_capture_write_png(std::string(folder) + "/sorted.png");
    RwDestroyScene(scene);
}

#endif  // DALVEK_REZ8_DRIVER
