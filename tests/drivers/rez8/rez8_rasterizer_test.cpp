#include "drivers/rez8/rez8_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"
#include "tests/drivers/rez8/rez8_test_support.h"

using rez8_test::at;
using rez8_test::Canvas;
using rez8_test::plain;

namespace {

class Rez8RasterizerTest : public testing::Test {
protected:
    void SetUp() override {
        vga_reset();
        rez8_test::use_ramp_palette();
    }
    void TearDown() override { rez8_palette_release(); }
};

// The drawn pixels of a canvas as rows of '#' and '.'.
std::string picture(Canvas& canvas, uint8_t background = 0) {
    std::string s;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) s += canvas.at(x, y) != background ? '#' : '.';
        s += '\n';
    }
    return s;
}

// A deterministic sub-pixel jitter in [-limit, limit] pixels.
double jitter(uint32_t* seed, double limit) {
    *seed = *seed * 1103515245u + 12345u;
    return (static_cast<int>((*seed >> 8) % 2001) - 1000) / 1000.0 * limit;
}

}  // namespace

TEST_F(Rez8RasterizerTest, PixelCentresOnTheLeftAndTopEdgesAreInsideAndOnTheOthersOutside) {
    struct Case {
        const char* name;
        std::vector<Rez8Vertex> polygon;
        const char* expected;
    };
    const Case cases[] = {
        {"square on pixel borders", {at(1, 1), at(4, 1), at(4, 3), at(1, 3)},
         "......\n.###..\n.###..\n......\n"},
        {"square through pixel centres", {at(1.5, 0.5), at(3.5, 0.5), at(3.5, 2.5), at(1.5, 2.5)},
         ".##...\n.##...\n......\n......\n"},
        {"triangle whose long edge runs through centres", {at(0, 0), at(4, 0), at(0, 4)},
         "###...\n##....\n#.....\n......\n"},
        {"the same triangle wound the other way", {at(0, 0), at(0, 4), at(4, 0)},
         "###...\n##....\n#.....\n......\n"},
        {"sliver thinner than a pixel between centres", {at(1.6, 0), at(1.9, 0), at(1.9, 4), at(1.6, 4)},
         "......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 4);
        rez8_fill_polygon(canvas.target(), c.polygon.data(), static_cast<int>(c.polygon.size()), plain(63));
        EXPECT_EQ(picture(canvas), c.expected) << c.name;
        EXPECT_TRUE(canvas.guard_intact()) << c.name;
    }
}

// Every pixel of a mesh of polygons that share their edges is written by
// exactly one of them: no gaps, no double writes, whatever the winding.
TEST_F(Rez8RasterizerTest, AMeshOfSharedEdgesCoversEveryPixelExactlyOnce) {
    constexpr int kWidth = 72, kHeight = 56, kColumns = 9, kRows = 7;
    uint32_t seed = 7;
    double px[kRows + 1][kColumns + 1], py[kRows + 1][kColumns + 1];
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            px[r][c] = c * 8.0 + (c > 0 && c < kColumns ? jitter(&seed, 1.9) : 0.0);
            py[r][c] = r * 8.0 + (r > 0 && r < kRows ? jitter(&seed, 1.9) : 0.0);
        }
    std::vector<std::vector<Rez8Vertex>> mesh;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Rez8Vertex a = at(px[r][c], py[r][c]), b = at(px[r][c + 1], py[r][c + 1]);
            Rez8Vertex d = at(px[r + 1][c], py[r + 1][c]), e = at(px[r + 1][c + 1], py[r + 1][c + 1]);
            switch ((r * kColumns + c) % 3) {
            case 0: mesh.push_back({a, b, e, d}); break;                 // a quad
            case 1: mesh.push_back({a, b, e}); mesh.push_back({a, e, d}); break;
            default: mesh.push_back({b, a, d}); mesh.push_back({b, d, e}); break;   // the other diagonal
            }
            if ((r + c) % 2) std::reverse(mesh.back().begin(), mesh.back().end());
        }
    std::vector<int> writes(kWidth * kHeight, 0);
    Canvas canvas(kWidth, kHeight);
    for (const auto& polygon : mesh) {
        canvas.clear(0);
        rez8_fill_polygon(canvas.target(), polygon.data(), static_cast<int>(polygon.size()), plain(63));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) writes[y * kWidth + x] += canvas.at(x, y) != 0;
    }
    EXPECT_TRUE(canvas.guard_intact());
    int wrong = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) wrong += writes[i] != 1;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Rez8RasterizerTest, AFanOfSlimTrianglesAroundOneVertexLeavesNoGapAndNoOverlap) {
    constexpr int kSize = 40;
    constexpr int kSpokes = 23;
    const double cx = 20.3, cy = 19.7;
    // The rim runs round the canvas border, corners included, so the fan
    // covers all of it.
    std::vector<double> along = {kSize, 2.0 * kSize, 3.0 * kSize};
    for (int i = 0; i < kSpokes; ++i) along.push_back(i * 4.0 * kSize / kSpokes);
    std::sort(along.begin(), along.end());
    std::vector<Rez8Vertex> rim;
    for (double t : along) {
        if (t < kSize) rim.push_back(at(t, 0));
        else if (t < 2 * kSize) rim.push_back(at(kSize, t - kSize));
        else if (t < 3 * kSize) rim.push_back(at(3 * kSize - t, kSize));
        else rim.push_back(at(0, 4 * kSize - t));
    }
    std::vector<int> writes(kSize * kSize, 0);
    Canvas canvas(kSize, kSize);
    for (size_t i = 0; i < rim.size(); ++i) {
        Rez8Vertex triangle[3] = {at(cx, cy), rim[i], rim[(i + 1) % rim.size()]};
        canvas.clear(0);
        rez8_fill_polygon(canvas.target(), triangle, 3, plain(63));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) writes[y * kSize + x] += canvas.at(x, y) != 0;
    }
    int wrong = 0;
    for (int w : writes) wrong += w != 1;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Rez8RasterizerTest, DrawingStaysInsideTheClipArea) {
    Canvas canvas(16, 12);
    Rez8Vertex huge[4] = {at(-30, -40), at(50, -20), at(60, 70), at(-25, 45)};
    rez8_fill_polygon(canvas.target(), huge, 4, plain(63));
    Rez8Vertex outline[4] = {at(-3.5, -2.5), at(20.5, -1.5), at(19.5, 15.5), at(-2.5, 14.5)};
    rez8_draw_outline(canvas.target(), outline, 4, plain(20));
    rez8_draw_points(canvas.target(), outline, 4, plain(30));
    EXPECT_TRUE(canvas.guard_intact());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(canvas.at(x, y), 63) << x << "," << y;
}

TEST_F(Rez8RasterizerTest, BrokenInputDrawsNothingAndDoesNotFault) {
    Canvas canvas(16, 16);
    const double far = kRez8CoordinateLimit + 10.0;
    std::vector<std::vector<Rez8Vertex>> cases = {
        {at(0, 0), at(far, 0), at(0, 8)},             // beyond the coordinate limit
        {at(1, 1), at(5, 5), at(9, 9)},               // no area
        {at(2, 2), at(2, 2), at(2, 2), at(2, 2)},     // one point
        {at(1, 1), at(3, 1)},                         // too few to fill
    };
    for (const auto& polygon : cases) rez8_fill_polygon(canvas.target(), polygon.data(), static_cast<int>(polygon.size()), plain(63));
    // A perspective texture with a vertex at or behind the eye falls back to affine.
    uint8_t texels[kRez8TextureSize * kRez8TextureSize];
    std::fill(std::begin(texels), std::end(texels), 5);
    Rez8Style textured = plain(63);
    textured.texels = texels;
    textured.texel_stride = kRez8TextureSize;
    textured.perspective = true;
    Rez8Vertex behind[3] = {at(0, 0), at(16, 0), at(0, 16)};
    behind[1].z = 0.0f;
    behind[2].z = -1.0f;
    rez8_fill_polygon(canvas.target(), behind, 3, textured);
    // Depths from a hair before the eye to far away, texture coordinates
    // at their largest: drawn over the same triangle, inside the canvas.
    Rez8Vertex extreme[3] = {at(0, 0), at(16, 0), at(0, 16)};
    extreme[0].z = 2e-6f;
    extreme[1].z = 5000.0f;
    extreme[2].z = 0.5f;
    extreme[1].u = extreme[2].v = 32 << 16;
    rez8_fill_polygon(canvas.target(), extreme, 3, textured);
    EXPECT_TRUE(canvas.guard_intact());
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) drawn += canvas.at(x, y) != 0;
    EXPECT_EQ(drawn, 15 * 16 / 2);   // only the last, textured triangle
}

TEST_F(Rez8RasterizerTest, PerVertexShadesAreInterpolatedToEachPixelCentre) {
    // Shade 0 at the left edge to 31.0 at the right, 31 pixels wide: the
    // pixel in column c has shade c + 0.5 at its centre, so level c.
    Canvas canvas(31, 2);
    Rez8Vertex quad[4] = {at(0, 0, 0), at(31, 0, 31 << 16), at(31, 2, 31 << 16), at(0, 2, 0)};
    Rez8Style style = plain(63);
    style.gouraud = true;
    rez8_fill_polygon(canvas.target(), quad, 4, style);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 31; ++x) ASSERT_EQ(canvas.at(x, y), rez8_shade_table(x)[63]) << x;
    // Facet shading: every pixel the same level.
    style.gouraud = false;
    style.flat_level = 12;
    canvas.clear(0);
    rez8_fill_polygon(canvas.target(), quad, 4, style);
    EXPECT_EQ(canvas.at(0, 0), rez8_shade_table(12)[63]);
    EXPECT_EQ(canvas.at(30, 1), rez8_shade_table(12)[63]);
}

class Rez8TextureTest : public Rez8RasterizerTest {
protected:
    // Texel (x, y) = 1 + (x + 3 y) % 200, column 7 see-through (0).
    void SetUp() override {
        Rez8RasterizerTest::SetUp();
        for (int y = 0; y < kRez8TextureSize; ++y)
            for (int x = 0; x < kRez8TextureSize; ++x) texels_[y][x] = x == 7 ? 0 : static_cast<uint8_t>(1 + (x + 3 * y) % 200);
    }
    Rez8Style textured(bool lit, bool perspective) {
        Rez8Style s = plain(63);
        s.texels = &texels_[0][0];
        s.texel_stride = kRez8TextureSize;
        s.lit = lit;
        s.perspective = perspective;
        return s;
    }
    static Rez8Vertex uv(Rez8Vertex v, double u, double w, float z = 1.0f) {
        v.u = static_cast<int32_t>(u * 65536.0);
        v.v = static_cast<int32_t>(w * 65536.0);
        v.z = z;
        return v;
    }
    uint8_t texels_[kRez8TextureSize][kRez8TextureSize];
};

TEST_F(Rez8TextureTest, AnUnlitTextureOnAMatchingSquareShowsEachTexelOnceAndLetsTexelZeroThrough) {
    Canvas canvas(64, 64, 250);
    Rez8Vertex quad[4] = {uv(at(0, 0), 0, 0), uv(at(64, 0), 1, 0), uv(at(64, 64), 1, 1), uv(at(0, 64), 0, 1)};
    for (bool perspective : {false, true}) {
        canvas.clear(250);
        rez8_fill_polygon(canvas.target(), quad, 4, textured(false, perspective));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(canvas.at(x, y), x == 7 ? 250 : texels_[y][x]) << x << "," << y << " perspective " << perspective;
    }
}

TEST_F(Rez8TextureTest, TexturesRepeatBeyondOneAndLitTexelsGoThroughTheShadeTable) {
    Canvas canvas(32, 8);
    Rez8Vertex quad[4] = {uv(at(0, 0), 2, 0), uv(at(32, 0), 2.5, 0), uv(at(32, 8), 2.5, 0.125), uv(at(0, 8), 2, 0.125)};
    rez8_fill_polygon(canvas.target(), quad, 4, textured(true, false));
    // u 2 .. 2.5 over 32 pixels: one texel a pixel, from texel 0 again.
    for (int x = 0; x < 32; ++x) {
        uint8_t texel = texels_[0][x];
        EXPECT_EQ(canvas.at(x, 0), texel == 0 ? 0 : rez8_shade_table(31)[texel]) << x;
    }
    Rez8Style dim = textured(true, false);
    dim.flat_level = 9;
    canvas.clear(0);
    rez8_fill_polygon(canvas.target(), quad, 4, dim);
    EXPECT_EQ(canvas.at(0, 0), rez8_shade_table(9)[texels_[0][0]]);
}

TEST_F(Rez8TextureTest, PerspectiveTexturesFollowOneOverZAndAffineOnesDoNot) {
    // A floor strip from z = 1 (left) to z = 4 (right), u 0 .. 1 across 64
    // pixels: the exact texel column at a centre is floor(64 u(x)) with u
    // interpolated as u / z over 1 / z.
    Canvas canvas(64, 1);
    Rez8Vertex quad[4] = {uv(at(0, 0), 0, 0, 1.0f), uv(at(64, 0), 1, 0, 4.0f), uv(at(64, 1), 1, 0, 4.0f),
                          uv(at(0, 1), 0, 0, 1.0f)};
    rez8_fill_polygon(canvas.target(), quad, 4, textured(false, true));
    int off_by_one = 0;
    for (int x = 0; x < 64; ++x) {
        double t = (x + 0.5) / 64.0;
        double u = (t / 4.0) / ((1.0 - t) + t / 4.0);
        int column = static_cast<int>(std::floor(u * 64.0));
        uint8_t got = canvas.at(x, 0);
        if (got != texels_[0][column]) {
            ++off_by_one;
            EXPECT_TRUE((column > 0 && got == texels_[0][column - 1]) || (column < 63 && got == texels_[0][column + 1]))
                << x;
        }
    }
    EXPECT_LE(off_by_one, 2);   // rounding where a centre falls on a texel border
    canvas.clear(0);
    rez8_fill_polygon(canvas.target(), quad, 4, textured(false, false));
    EXPECT_EQ(canvas.at(32, 0), texels_[0][32]);   // affine: halfway across is halfway through
}

TEST_F(Rez8RasterizerTest, SeeThroughSurfacesMixWithWhatLiesBehind) {
    // Full red (entry 127) at half opacity over full blue (255): the mix is
    // nearest to (127, 0, 127), which the ramp palette only has as darker
    // red or blue: the table picks the palette's nearest.
    Canvas canvas(4, 4, 255);
    Rez8Style style = plain(127);
    style.blend = rez8_blend_table(128);
    ASSERT_NE(style.blend, nullptr);
    Rez8Vertex quad[4] = {at(0, 0), at(4, 0), at(4, 4), at(0, 4)};
    rez8_fill_polygon(canvas.target(), quad, 4, style);
    const uint8_t* behind = rez8_palette_rgb(255);
    const uint8_t* source = rez8_palette_rgb(127);
    int mix[3];
    for (int c = 0; c < 3; ++c) mix[c] = (source[c] * 128 + behind[c] * 128 + 128) >> 8;
    uint8_t got = canvas.at(1, 1);
    const uint8_t* shown = rez8_palette_rgb(got);
    int distance = 0, best = INT32_MAX;
    for (int c = 0; c < 3; ++c) distance += (shown[c] - mix[c]) * (shown[c] - mix[c]);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* p = rez8_palette_rgb(i);
        int d = 0;
        for (int c = 0; c < 3; ++c) d += (p[c] - mix[c]) * (p[c] - mix[c]);
        best = std::min(best, d);
    }
    // Matched through a cube of 5 bits a channel: within half a cell
    // diagonal (about 14) of the best.
    double slack = std::sqrt(static_cast<double>(best)) + 14.0;
    EXPECT_LE(distance, slack * slack);
    EXPECT_NE(got, 127);
    EXPECT_NE(got, 255);
}

TEST_F(Rez8RasterizerTest, TheDepthTestKeepsTheNearerSurfaceWhicheverComesLast) {
    Canvas canvas(8, 8);
    Rez8Vertex near_quad[4] = {at(0, 0), at(6, 0), at(6, 6), at(0, 6)};
    Rez8Vertex far_quad[4] = {at(2, 2), at(8, 2), at(8, 8), at(2, 8)};
    for (Rez8Vertex& v : near_quad) v.depth = 0x5000000;
    for (Rez8Vertex& v : far_quad) v.depth = 0x2000000;
    Rez8Style near_style = plain(63), far_style = plain(30);
    near_style.depth_test = far_style.depth_test = true;
    rez8_fill_polygon(canvas.target(), near_quad, 4, near_style);
    rez8_fill_polygon(canvas.target(), far_quad, 4, far_style);
    EXPECT_EQ(canvas.at(3, 3), 63);
    EXPECT_EQ(canvas.at(7, 7), 30);
    // A surface cutting through: depth rising from left to right crosses
    // the far quad's depth halfway.
    Rez8Vertex slanted[4] = {at(2, 7), at(8, 7), at(8, 8), at(2, 8)};
    slanted[0].depth = slanted[3].depth = 0x1000000;
    slanted[1].depth = slanted[2].depth = 0x3000000;
    Rez8Style slanted_style = plain(50);
    slanted_style.depth_test = true;
    rez8_fill_polygon(canvas.target(), slanted, 4, slanted_style);
    EXPECT_EQ(canvas.at(2, 7), 30);
    EXPECT_EQ(canvas.at(7, 7), 50);
}

TEST_F(Rez8RasterizerTest, OutlinesJoinTheirCornersAndPointsMarkThePixelHoldingThem) {
    Canvas canvas(6, 5);
    Rez8Vertex square[4] = {at(1.2, 0.7), at(4.9, 0.2), at(4.5, 3.99), at(1.0, 3.5)};
    rez8_draw_outline(canvas.target(), square, 4, plain(63));
    EXPECT_EQ(picture(canvas),
              ".####.\n"
              ".#..#.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n");
    canvas.clear(0);
    rez8_draw_points(canvas.target(), square, 4, plain(63));
    EXPECT_EQ(picture(canvas),
              ".#..#.\n"
              "......\n"
              "......\n"
              ".#..#.\n"
              "......\n");
}
