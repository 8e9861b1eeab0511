// Lighting: facet and vertex shades from directional, point and spot
// lights, specular highlights, depth cue, and when a clump is relit.
#include <cmath>

#include "engine/core/rw_lighting.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_render_dispatch.h"
#include "tests/engine/core/render_test_support.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Equal to shade_of(31.0f), the shade the tests expect from a fully diffuse face lit head-on at
// brightness 1.
constexpr int32_t kFull = 0x1F0000;

// Converts a shade in float units to the 16.16 fixed-point value found in facet_shade; for
// example, 15.75 becomes 0xFC000.
int32_t shade_of(float acc) { return static_cast<int32_t>(acc * 65536.0f); }

// Gives (255/256)^16 by four squarings; the tests expect this factor times 31.5 for a highlight
// met head-on.
float highest_specular() {
    float x = 255.0f / 256.0f;
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
    return x8 * x8;
}

class LightingTest : public RenderTest {
protected:
    // A unit square in the z = 0 plane facing +z, its centre (0.5, 0.5, 0).
    Polygon* make_square(float ambient, float diffuse, float specular, int32_t sampling = kRwFacet) {
        // Any earlier clump is destroyed, so each call leaves one clump in clump_ and the returned
        // polygon belongs to it.
        if (clump_) RwDestroyClump(clump_);
        // The pushed material is current while the polygon is added, so the polygon takes it;
        // popping afterwards restores the previous top.
        Material* material = RwPushMaterial();
        RwSetMaterialSurface(material, ambient, diffuse, specular);
        RwSetMaterialLightSampling(material, sampling);
        clump_ = RwCreateClump(4, 1);
        RwAddClumpVertex(clump_, 0, 0, 0);
        RwAddClumpVertex(clump_, 1, 0, 0);
        RwAddClumpVertex(clump_, 1, 1, 0);
        RwAddClumpVertex(clump_, 0, 1, 0);
        // Vertex indices are 1-based, in the order added above, which runs counter-clockwise seen
        // from +z.
        int32_t indices[4] = {1, 2, 3, 4};
        Polygon* square = RwAddClumpPolygon(clump_, 4, indices);
        RwPopMaterial();
        RwUpdateClumpRenderKinds(clump_);
        return square;
    }
    void TearDown() override {
        if (clump_) RwDestroyClump(clump_);
        RenderTest::TearDown();
    }
    // Relights the whole clump, then reports only the first channel of the polygon's facet shade.
    int32_t lit(Polygon* polygon) {
        RwLightClump(clump_);
        return polygon->facet_shade[0];
    }
    Clump* clump_ = nullptr;
};

TEST_F(LightingTest, HeadOnDirectionalLightGivesDiffuseTimesItsColour) {
    RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    EXPECT_EQ(lit(make_square(0.0f, 1.0f, 0.0f)), kFull);
    EXPECT_EQ(lit(make_square(0.0f, 0.5f, 0.0f)), shade_of(15.75f));
    // With no ambient or diffuse, only the highlight term remains.
    EXPECT_EQ(lit(make_square(0.0f, 0.0f, 1.0f)), shade_of(0.0f + highest_specular() * 31.5f));
}

TEST_F(LightingTest, ALongNormalStaysInsideTheSpecularTable) {
    RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    Polygon* square = make_square(0.0f, 0.0f, 1.0f);
    // Length 1.5 pushes the product with the light direction past 1, yet the expected shade equals
    // the unit-normal case, so the lookup is held at the table's last entry.
    square->normal = {0.0f, 0.0f, 1.5f};
    EXPECT_EQ(lit(square), shade_of(0.0f + highest_specular() * 31.5f));
}

TEST_F(LightingTest, PointLightsFallOffBeyondTheirRadiusAndStopAt32Radii) {
    // The light sits 2 above the square's centre; with diffuse 1 the expected shade is half of
    // 31.5.
    Light* light = RwCreateLight(kRwPointLight, 0.5f, 0.5f, 2.0f, 1.0f);
    EXPECT_EQ(lit(make_square(0.0f, 1.0f, 0.0f)), shade_of(0.5f * 31.5f));
    // At 40 units away the test expects no light at all.
    RwSetLightPosition(light, 0.5f, 0.5f, 40.0f);
    EXPECT_EQ(lit(make_square(0.0f, 1.0f, 0.0f)), 0);
    RwSetLightPosition(light, 0.5f, 0.5f, 0.5f);   // inside the radius: 1 / sqrt(q), capped
    EXPECT_EQ(lit(make_square(0.0f, 0.5f, 0.0f)), shade_of(255.0f / 256.0f * 0.5f * 31.5f));
}

TEST_F(LightingTest, FacesTurnedAwayKeepOnlyTheirAmbientShade) {
    // Both lights are behind the +z face: one shines along +z, the other lies below the plane, so
    // ambient 0.5 alone gives 15.5.
    RwCreateLight(kRwDirectionalLight, 0, 0, 1, 1.0f);
    RwCreateLight(kRwPointLight, 0.5f, 0.5f, -2.0f, 1.0f);
    EXPECT_EQ(lit(make_square(0.5f, 1.0f, 1.0f)), shade_of(15.5f));
}

TEST_F(LightingTest, SpotConesCompareTheSquaredCosineOffTheAxis) {
    for (float off_axis : {40.0f, 50.0f}) {
        // Each angle starts from a fresh fake scene, so the previous spot adds no light.
        fake_scene() = FakeScene{};
        Light* spot = RwCreateLight(kRwSpotLight, 0.5f, 0.5f, 2.0f, 1.0f);
        RwSetLightConeAngle(spot, 60.0f);
        // The axis is tilted by a from straight down toward +x, so the square's centre, directly
        // below the light, lies a off the axis.
        float a = off_axis * kPi / 180.0f;
        RwSetLightDirection(spot, std::sin(a), 0.0f, -std::cos(a));
        int32_t shade = lit(make_square(0.0f, 1.0f, 0.0f));
        // cos² of the off-axis angle is about 0.59 at 40° and 0.41 at 50°, on either side of 0.5 =
        // cos 60°, which puts the expected cut at 45° rather than at the 60° cone angle.
        EXPECT_EQ(shade, off_axis < 45.0f ? shade_of(0.5f * 31.5f) : 0) << off_axis;
        RwDestroyLight(spot);
    }
}

TEST_F(LightingTest, DepthCueFadesFromItsStartToTheFarClip) {
    Camera* camera = make_camera(64, 64);
    RwSetCameraFarClip(camera, 100.0f);
    RwBeginCameraUpdate(camera, 0);
    // Depth cue runs from camera depth 10 up to the far clip of 100 set above.
    fake_scene().depth_cue = kRwOn;
    fake_scene().depth_cue_start = 10.0f;
    RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    struct Case {
        float z;
        int32_t shade;
    } cases[] = {{5.0f, kFull}, {55.0f, shade_of(15.75f)}, {100.0f, 0}, {150.0f, 0}};
    for (const Case& c : cases) {
        Polygon* square = make_square(0.0f, 1.0f, 0.0f);
        // Only the first vertex's camera depth is set; the square is rebuilt for each case, so
        // earlier depths do not carry over.
        square->vertices[0]->camera_position.z = c.z;
        EXPECT_EQ(lit(square), c.shade) << c.z;
    }
    RwEndCameraUpdate(camera);
}

TEST_F(LightingTest, ClumpsAreRelitOnlyWhenSomethingChanged) {
    Light* light = RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    Polygon* square = make_square(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(lit(square), kFull);
    // Same stamp, not moved: the counter passes the interval, nothing is redone.
    square->facet_shade[0] = 1;
    EXPECT_EQ(lit(square), 1);
    // A changed light relights it ...
    RwSetLightBrightness(light, 0.5f);
    EXPECT_EQ(lit(square), shade_of(16.0f));
    // ... but not at a relight interval the counter never passes.
    clump_->relight_interval = kRwNeverRelight;
    RwSetLightBrightness(light, 1.0f);
    EXPECT_EQ(lit(square), shade_of(16.0f));
    // Forcing a relight overrides the never-relight interval and picks up the restored brightness.
    clump_->force_relight = 1;
    EXPECT_EQ(lit(square), kFull);
}

TEST_F(LightingTest, DeeperDevicesGetThreeChannels) {
    // A 16-bit device depth makes lighting fill three shade channels from the light's colour.
    g_rw_engine->device.depth = 16;
    Light* light = RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    RwSetLightColor(light, 1.0f, 0.5f, 0.0f);
    Polygon* square = make_square(0.0f, 1.0f, 0.0f);
    RwLightClump(clump_);
    EXPECT_EQ(square->facet_shade[0], kFull);
    // The colour (1, 0.5, 0) yields 31, 16 and 0.5 in the three channels.
    EXPECT_EQ(square->facet_shade[1], shade_of(16.0f));
    EXPECT_EQ(square->facet_shade[2], shade_of(0.5f));
}

TEST_F(LightingTest, VertexLitClumpsShadeEveryOwnVertex) {
    RwCreateLight(kRwDirectionalLight, 0, 0, -1, 1.0f);
    make_square(0.0f, 0.5f, 0.0f, kRwVertexLit);
    // The material's vertex-lit sampling is expected to carry over to the clump.
    ASSERT_EQ(clump_->light_samplings, kRwVertexLit);
    RwLightClump(clump_);
    VertexTable* table = clump_->vertices;
    for (int32_t slot = 0; slot < table->used; slot++)
        EXPECT_EQ(table->vertices[slot].shade[0], slot < kRwBoxCorners ? 0 : shade_of(15.75f)) << slot;
}

TEST_F(LightingTest, EngineColourIsKeptAsClampedFractions) {
    // Components are clamped to [0, 1] and kept as 16.16 fractions: 1.5 becomes 65536, 0.5 becomes
    // 32768 and -1 becomes 0.
    RwV3d colour = {1.5f, 0.5f, -1.0f};
    EXPECT_EQ(RwSetEngineColor(&colour), 1);
    EXPECT_EQ(g_rw_engine->colour[0], 65536);
    EXPECT_EQ(g_rw_engine->colour[1], 32768);
    EXPECT_EQ(g_rw_engine->colour[2], 0);
    RwV3d back;
    RwGetEngineColor(&back);
    EXPECT_FLOAT_EQ(back.y, 0.5f);
    // A null colour is refused with a return of 0 and error 1.
    EXPECT_EQ(RwSetEngineColor(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
}

}  // namespace
