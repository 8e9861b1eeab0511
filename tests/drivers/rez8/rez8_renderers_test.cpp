// The renderers as the engine calls them: polygon records of every render
// kind drawn into a camera's viewport, in the plain and the sorted set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "tests/drivers/rez8/rez8_test_support.h"

using rez8_test::TestCamera;

namespace {

struct Corner {
    double x, y;          // viewport pixels
    int32_t shade;        // 16.16
    double u, v;
    int32_t depth;
};

// A polygon record over vertices of its own, with a material.
class TestPolygon {
public:
    // Builds a polygon record with a trailing array of vertex pointers sized to the corner count.
    // vertices_ is sized before any pointer into it is taken and is never resized, so the stored
    // pointers stay valid. Positions and texture coordinates become 16.16 fixed point: x 2.5 gives
    // 2.5 * 65536 = 163840.
    TestPolygon(std::initializer_list<Corner> corners, Material* material) : vertices_(corners.size()) {
        // calloc zeroes the record, so fields the test never sets, such as facet_shade, start at
        // 0.
        polygon_ = static_cast<Polygon*>(std::calloc(1, sizeof(Polygon) + corners.size() * sizeof(Vertex*)));
        polygon_->material = material;
        polygon_->vertex_count = static_cast<uint8_t>(corners.size());
        size_t i = 0;
        for (const Corner& c : corners) {
            Vertex& v = vertices_[i];
            v.screen_x = static_cast<int32_t>(c.x * 65536.0);
            v.screen_y = static_cast<int32_t>(c.y * 65536.0);
            v.shade[0] = c.shade;
            v.u = static_cast<int32_t>(c.u * 65536.0);
            v.v = static_cast<int32_t>(c.v * 65536.0);
            v.depth = c.depth;
            v.camera_position = {0.0f, 0.0f, 1.0f};
            polygon_->vertices[i++] = &v;
        }
    }
    // The vertices belong to vertices_; only the calloc'd record is freed here.
    ~TestPolygon() { std::free(polygon_); }
    Polygon* get() { return polygon_; }
    // Only the first facet shade entry is set; the expectations below show flat-shaded kinds (8,
    // 12, 20) take their level from it.
    void facet(int32_t shade) { polygon_->facet_shade[0] = shade; }

private:
    std::vector<Vertex> vertices_;
    Polygon* polygon_;
};

// The defaults are full shade (31 << 16, level 31 in 16.16), texture coordinates 0 and depth
// 0x1000000.
Corner corner(double x, double y, int32_t shade = 31 << 16, double u = 0, double v = 0, int32_t depth = 0x1000000) {
    return {x, y, shade, u, v, depth};
}

// The ramp palette fixes the colour indices: full red is 127, the top of the red run 64..127, and
// full blue is 255. The viewport's pixels sit 10 right and 5 down in a 64 x 48 raster. SetUp opens
// a camera update and TearDown closes it, so any test that ends one must begin it again.
class Rez8RenderersTest : public rez8_test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        rez8_test::use_ramp_palette();
        camera_ = std::make_unique<TestCamera>(&table_, 64, 48, RwRect{10, 5, 40, 30});
        material_.opacity = 255;
        int32_t red[3] = {65535, 0, 0};
        material_.device_colour = table_.colorToDevice(red);
        table_.beginCameraUpdate(&camera_->camera, 0);
    }
    void TearDown() override {
        table_.endCameraUpdate(&camera_->camera);
        camera_.reset();
        DriverTest::TearDown();
    }
    // The material's render kind is set to match the table slot used, and `sorted` picks the
    // depth-sorted table over the plain one.
    int32_t draw(int kind, TestPolygon& p, bool sorted = false) {
        material_.render_kind = static_cast<uint32_t>(kind);
        RwRenderPolygonFn fn = sorted ? table_.renderPolygonSorted[kind] : table_.renderPolygon[kind];
        return fn(p.get(), 0);
    }
    // A viewport pixel of the camera's raster.
    uint8_t at(int x, int y) { return camera_->pixel(10 + x, 5 + y); }
    // Counts non-zero pixels over the whole raster, outside the viewport too, so a stray write
    // shows up.
    int drawn() {
        int n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) n += camera_->pixel(x, y) != 0;
        return n;
    }

    std::unique_ptr<TestCamera> camera_;
    Material material_{};
};

}  // namespace

// The 8 x 4 square covers exactly 32 pixels; kind 12 draws the flat material colour.
TEST_F(Rez8RenderersTest, SolidKindsDrawTheMaterialColourShadedByFacetOrVertex) {
    TestPolygon square({corner(0, 0), corner(8, 0), corner(8, 4), corner(0, 4)}, &material_);
    square.facet(31 << 16);
    draw(12, square);
    EXPECT_EQ(at(0, 0), 127);
    EXPECT_EQ(at(7, 3), 127);
    // Pixel (9, 5) lies one column left of the viewport origin (10, 5).
    EXPECT_EQ(camera_->pixel(9, 5), 0) << "screen positions are relative to the viewport";
    EXPECT_EQ(drawn(), 32);
    // (15 << 16) | 0x8000 is 15.5 in 16.16, and the expected level is 15.
    square.facet((15 << 16) | 0x8000);
    draw(8, square);
    EXPECT_EQ(at(3, 2), rez8_shade_table(15)[127]);

    // Shades run from 0 at x 0 to 31 << 16 at x 31, so column x is expected at level x: column 20
    // gets rez8_shade_table(20).
    TestPolygon ramp({corner(0, 10, 0), corner(31, 10, 31 << 16), corner(31, 11, 31 << 16), corner(0, 11, 0)},
                     &material_);
    draw(13, ramp);
    for (int x = 0; x < 31; ++x) ASSERT_EQ(at(x, 10), rez8_shade_table(x)[127]) << x;
    // Kind 9 is the vertex-shaded twin of 8.
    draw(9, ramp);
    EXPECT_EQ(at(20, 10), rez8_shade_table(20)[127]);
}

// A blue square is drawn first as the raster beneath; its own material needs its render kind set
// by hand because draw only sets material_.
TEST_F(Rez8RenderersTest, SeeThroughKindsMixWithTheRasterBeneath) {
    int32_t blue[3] = {0, 0, 65535};
    Material under{};
    under.opacity = 255;
    under.device_colour = table_.colorToDevice(blue);
    TestPolygon back({corner(0, 0), corner(8, 0), corner(8, 8), corner(0, 8)}, &under);
    back.facet(31 << 16);
    under.render_kind = 12;
    table_.renderPolygon[12](back.get(), 0);
    ASSERT_EQ(at(2, 2), 255);
    TestPolygon front({corner(4, 0), corner(12, 0), corner(12, 8), corner(4, 8)}, &material_);
    front.facet(31 << 16);
    material_.opacity = 128;
    draw(14, front);
    // The blend table is indexed by (source << 8) | destination: red 127 over blue 255 where the
    // squares overlap, and red over an empty 0 at x 10.
    EXPECT_EQ(at(6, 2), rez8_blend_table(128)[(127 << 8) | 255]);
    EXPECT_EQ(at(10, 2), rez8_blend_table(128)[127 << 8]);
    EXPECT_EQ(at(2, 2), 255);
}

// The raster holds two 64 x 64 frames stacked; frame_pixels points at frame 1, all 41, so every
// expected 41 comes from frame_pixels and not from raster.pixels.
TEST_F(Rez8RenderersTest, TexturedKindsTakeTheCurrentFrameAndHonourTheLitAndForeshortenModes) {
    // Two frames: frame 0 all 40, frame 1 all 41.
    std::vector<uint8_t> pixels(64 * 128);
    std::fill(pixels.begin(), pixels.begin() + 64 * 64, 40);
    std::fill(pixels.begin() + 64 * 64, pixels.end(), 41);
    Raster raster{};
    raster.pixels = pixels.data();
    raster.width = 64;
    raster.height = 128;
    raster.depth = 8;
    raster.stride = 64;
    Texture texture{};
    texture.raster = &raster;
    texture.frame_count = 2;
    texture.frame = 1;
    texture.frame_pixels = pixels.data() + 64 * 64;
    material_.texture = &texture;
    material_.mode_bits = 0;
    // Texture coordinates run 0..1 across the square.
    TestPolygon square({corner(0, 0, 31 << 16, 0, 0), corner(8, 0, 31 << 16, 1, 0), corner(8, 8, 31 << 16, 1, 1),
                        corner(0, 8, 31 << 16, 0, 1)},
                       &material_);
    // The facet level 10 is what the lit flat kind 20 uses; kind 21 takes the vertices' level 31
    // instead.
    square.facet(10 << 16);
    draw(20, square);
    EXPECT_EQ(at(3, 3), 41) << "unlit: the texel itself";
    material_.mode_bits = kRwTextureLit;
    draw(20, square);
    EXPECT_EQ(at(3, 3), rez8_shade_table(10)[41]);
    draw(21, square);
    EXPECT_EQ(at(3, 3), rez8_shade_table(31)[41]) << "vertex-lit: the vertices' shades";
    // With uniform texels, the foreshorten mode must still land on 41.
    material_.mode_bits = kRwTextureForeshorten;
    draw(20, square);
    EXPECT_EQ(at(3, 3), 41);
    material_.opacity = 64;
    // The see-through textured kind mixes 41 over the 41 left by the previous draw.
    draw(22, square);
    EXPECT_EQ(at(3, 3), rez8_blend_table(64)[(41 << 8) | 41]);
    // A texture without pixels draws the plain colour.
    texture.frame_pixels = nullptr;
    material_.opacity = 255;
    material_.mode_bits = kRwTextureLit;
    draw(20, square);
    EXPECT_EQ(at(3, 3), rez8_shade_table(10)[127]);
}

// The corners sit at pixel centres; (12.5, 2.5) falls in pixel (12, 2), and kind 0 is expected to
// set exactly the 3 corner pixels.
TEST_F(Rez8RenderersTest, PointAndWireKindsDrawVerticesAndOutlines) {
    TestPolygon triangle({corner(2.5, 2.5), corner(12.5, 2.5), corner(2.5, 9.5)}, &material_);
    triangle.facet(31 << 16);
    draw(0, triangle);
    EXPECT_EQ(drawn(), 3);
    EXPECT_EQ(at(12, 2), 127);
    // Pixel (7, 2) lies on the top edge and (2, 6) on the left edge of the outline.
    draw(4, triangle);
    EXPECT_EQ(at(7, 2), 127);
    EXPECT_EQ(at(2, 6), 127);
    EXPECT_EQ(at(5, 5), 0) << "an outline leaves the inside alone";
    draw(5, triangle);
    EXPECT_EQ(at(7, 2), 127);
}

// The engine's immediate lines reach the renderer of their material's kind
// as two-vertex polygons: every kind that draws surfaces draws them as
// lines, in both sets.
TEST_F(Rez8RenderersTest, TwoVertexPolygonsAreLinesInEveryKindAndSet) {
    // A horizontal line from x 2.5 to 12.5 on row 3 is expected to cover exactly 10 pixels, one
    // row thick.
    TestPolygon line({corner(2.5, 3.5), corner(12.5, 3.5)}, &material_);
    line.facet(31 << 16);
    // The sorted set draws only inside rectangles that have been begun, so each sorted pass begins
    // one over the whole viewport.
    RwRect everywhere{0, 0, 40, 30};
    for (bool sorted : {false, true}) {
        for (int kind : {4, 5, 8, 9, 12, 13, 14, 15, 20, 21, 22, 23}) {
            // The raster is cleared for each kind so drawn() counts only that kind's pixels.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) camera_->pixel(x, y) = 0;
            if (sorted) table_.beginRectangle(&everywhere);
            // The see-through kinds 14, 15, 22 and 23 get half opacity.
            material_.opacity = kind == 14 || kind == 15 || kind == 22 || kind == 23 ? 128 : 255;
            draw(kind, line, sorted);
            EXPECT_EQ(drawn(), 10) << "kind " << kind << (sorted ? " sorted" : "");
            EXPECT_NE(at(2, 3), 0) << "kind " << kind << (sorted ? " sorted" : "");
            EXPECT_EQ(at(2, 4), 0) << "kind " << kind << (sorted ? " sorted" : "");
        }
    }
    // Restores the fixture's opacity for the remaining checks.
    material_.opacity = 255;
}

// The nearer square has depth 0x6000000 and the farther 0x2000000; the checks show a larger value
// is nearer in the sorted set.
TEST_F(Rez8RenderersTest, TheSortedSetDrawsInsideItsRectanglesAndKeepsTheNearestSurface) {
    TestPolygon nearer({corner(0, 0, 31 << 16, 0, 0, 0x6000000), corner(20, 0, 31 << 16, 0, 0, 0x6000000),
                        corner(20, 20, 31 << 16, 0, 0, 0x6000000), corner(0, 20, 31 << 16, 0, 0, 0x6000000)},
                       &material_);
    nearer.facet(31 << 16);
    Material green_material = material_;
    int32_t green[3] = {0, 65535, 0};
    green_material.device_colour = table_.colorToDevice(green);
    TestPolygon farther({corner(5, 5, 31 << 16, 0, 0, 0x2000000), corner(36, 5, 31 << 16, 0, 0, 0x2000000),
                         corner(36, 25, 31 << 16, 0, 0, 0x2000000), corner(5, 25, 31 << 16, 0, 0, 0x2000000)},
                        &green_material);
    farther.facet(31 << 16);
    RwRect first{0, 0, 16, 16}, second{16, 0, 16, 30};
    table_.beginRectangle(&first);
    table_.beginRectangle(&second);
    draw(12, nearer, true);
    green_material.render_kind = 12;
    table_.renderPolygonSorted[12](farther.get(), 0);
    // The nearer square keeps the shared pixels though the farther one is drawn over it
    // afterwards.
    EXPECT_EQ(at(10, 10), 127) << "the nearer stays though drawn first";
    EXPECT_EQ(at(25, 10), 191);
    EXPECT_EQ(at(34, 10), 0) << "outside the rectangles nothing is drawn";
    EXPECT_EQ(at(10, 22), 191);
    // The plain set paints over in call order.
    table_.renderPolygon[12](farther.get(), 0);
    EXPECT_EQ(at(10, 10), 191);
    EXPECT_EQ(at(34, 10), 191);
    // A rectangle after drawing starts afresh: the old depths are gone.
    RwRect again{0, 0, 40, 30};
    table_.beginRectangle(&again);
    table_.renderPolygonSorted[12](farther.get(), 0);
    draw(12, nearer, true);
    EXPECT_EQ(at(10, 10), 127);
}

// With the camera update closed, neither set may draw. The update is reopened at the end so
// TearDown's endCameraUpdate stays paired.
TEST_F(Rez8RenderersTest, NothingIsDrawnOutsideACameraUpdate) {
    table_.endCameraUpdate(&camera_->camera);
    TestPolygon square({corner(0, 0), corner(8, 0), corner(8, 4), corner(0, 4)}, &material_);
    square.facet(31 << 16);
    draw(12, square);
    draw(12, square, true);
    EXPECT_EQ(drawn(), 0);
    table_.beginCameraUpdate(&camera_->camera, 0);
}

TEST_F(Rez8RenderersTest, HeldPolygonsLeaveThePixelsOfDrawingInOrderThoughMostLieBehind) {
    table_.endCameraUpdate(&camera_->camera);
    // A larger camera whose viewport starts at (6, 4) with 220 x 170 pixels.
    camera_ = std::make_unique<TestCamera>(&table_, 240, 180, RwRect{6, 4, 220, 170});
    ASSERT_TRUE(camera_->created);
    table_.beginCameraUpdate(&camera_->camera, 0);
    // A texture with see-through texels: holes must not hide what lies behind.
    std::vector<uint8_t> texels(64 * 64);
    // 8 x 8 cells where ((x >> 3) + (y >> 3)) % 3 == 0 hold texel 0, the holes; the others hold
    // 20..27.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) texels[y * 64 + x] = ((x >> 3) + (y >> 3)) % 3 == 0 ? 0 : 20 + ((x + y) & 7);
    Raster raster{};
    raster.pixels = texels.data();
    raster.width = raster.height = raster.stride = 64;
    raster.depth = 8;
    Texture texture{};
    texture.raster = &raster;
    texture.frame_count = 1;
    texture.frame_pixels = texels.data();

    // Far first, as the scene walk hands a sorted group over: many small
    // polygons on a few depth levels (flat ones meeting at equal depths,
    // slanted ones crossing), then large near ones that hide most of them.
    uint32_t seed = 12345;
    // Linear congruential generator seeded with 12345, so every run draws the same scene; the low
    // 8 bits are dropped.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // Polygons keep pointers into materials. Reserving 404 means the four push_backs below cannot
    // reallocate and move them, which the check after the loops confirms by count.
    std::vector<Material> materials(400, material_);
    materials.reserve(404);
    std::vector<std::unique_ptr<TestPolygon>> polygons;
    for (int i = 0; i < 400; ++i) {
        Material& m = materials[i];
        // The last 40 of the 400, indices 360..399, are the large near polygons.
        const bool near = i >= 360;
        const int kinds[] = {12, 13, 20, 21};
        m.render_kind = static_cast<uint32_t>(kinds[next(4)]);
        int32_t rgb[3] = {next(65536), next(65536), next(65536)};
        m.device_colour = table_.colorToDevice(rgb);
        if (m.render_kind >= 20) {
            m.texture = &texture;
            m.mode_bits = kRwTextureLit | (next(2) ? kRwTextureForeshorten : 0);
        }
        // Near polygons are 40..159 pixels wide and the others 4..33, placed partly outside the
        // viewport.
        const double size = near ? 40 + next(120) : 4 + next(30);
        const double x = next(260) - 30, y = next(200) - 20;
        // The depth rises by 0x100000 for each group of 40, plus 0..2 extra levels. i 0 lands in
        // 0x1000000..0x1200000 and i 399 in 0x1900000..0x1B00000, so later groups lie nearer.
        const int32_t base = 0x1000000 + (i / 40 + next(3)) * 0x100000;
        // About a third of the polygons are flat. The rest slant by ±0x400000, crossing other
        // levels, or by ±0x800.
        const int32_t slant = next(3) == 0 ? 0 : next(3) == 0 ? 0x400000 : 0x800;
        // Each corner draws its own depth within base ± slant.
        auto depth = [&] { return slant == 0 ? base : base + next(2 * slant) - slant; };
        const double skew = next(10) - 5.0;
        polygons.push_back(std::make_unique<TestPolygon>(
            std::initializer_list<Corner>{corner(x, y, next(32) << 16, 0, 0, depth()),
                                          corner(x + size, y + skew, next(32) << 16, 3, 0, depth()),
                                          corner(x + size - skew, y + size, next(32) << 16, 3, 2, depth()),
                                          corner(x, y + size * 0.8, next(32) << 16, 0, 2, depth())},
            &m));
        polygons.back()->facet(next(32) << 16);
    }
    // A polygon under a later one at the same depth stays, in order.
    for (const int32_t at_depth : {0x1400000, 0x3000000}) {
        for (const double size : {30.0, 100.0}) {
            const double x = 100 - size / 2, y = 80 - size / 2;
            materials.push_back(material_);
            materials.back().render_kind = 12;
            // The green part differs by size, so the two squares of a depth pair have different
            // colours.
            int32_t rgb[3] = {0, size > 50 ? 65535 : 0, 65535};
            materials.back().device_colour = table_.colorToDevice(rgb);
            polygons.push_back(std::make_unique<TestPolygon>(
                std::initializer_list<Corner>{corner(x, y, 20 << 16, 0, 0, at_depth),
                                              corner(x + size, y, 20 << 16, 1, 0, at_depth),
                                              corner(x + size, y + size, 20 << 16, 1, 1, at_depth),
                                              corner(x, y + size, 20 << 16, 0, 1, at_depth)},
                &materials.back()));
            polygons.back()->facet(20 << 16);
        }
    }
    ASSERT_EQ(materials.size(), polygons.size()) << "no material moved";
    // Depths left over from other drawing lie nearer than all of it.
    TestPolygon cover({corner(0, 0, 0, 0, 0, 0x7F000000), corner(220, 0, 0, 0, 0, 0x7F000000),
                       corner(220, 170, 0, 0, 0, 0x7F000000), corner(0, 170, 0, 0, 0, 0x7F000000)},
                      &material_);
    // The cover is drawn nearer than everything in one rectangle. A second rectangle is then begun
    // and the pixels cleared, so the scene shows only if that rectangle drops the cover's depths.
    auto picture = [&](bool hold) {
        RwRect whole{0, 0, 220, 170};
        table_.beginRectangle(&whole);
        draw(12, cover, true);
        table_.beginRectangle(&whole);
        for (int y = 0; y < 170; ++y) std::memset(&camera_->pixel(6, 4 + y), 0, 220);
        // The same polygons in the same order are drawn once plain and once with holdDrawing set
        // around the calls.
        if (hold) table_.holdDrawing(1);
        for (size_t i = 0; i < polygons.size(); ++i)
            table_.renderPolygonSorted[materials[i].render_kind](polygons[i]->get(), 0);
        if (hold) table_.holdDrawing(0);
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 220; ++x) pixels.push_back(camera_->pixel(6 + x, 4 + y));
        return pixels;
    };
    const std::vector<uint8_t> in_order = picture(false);
    const std::vector<uint8_t> held = picture(true);
    int differ = 0, background = 0;
    // Counts pixels where the two pictures differ and where the in-order picture was left empty.
    for (size_t i = 0; i < in_order.size(); ++i) {
        differ += in_order[i] != held[i];
        background += in_order[i] == 0;
    }
    EXPECT_EQ(differ, 0);
    // Under a quarter empty shows most polygons were hidden behind the near ones, yet both
    // pictures must match exactly.
    EXPECT_LT(background, static_cast<int>(in_order.size()) / 4) << "the near polygons cover most of the view";
}
