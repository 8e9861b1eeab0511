/*
 * Exercises the engine's materials: opacity quantised to a byte, the render kind derived from
 * sampling, opacity and texture, clamped surface and colour values, mode bits, copying, the
 * current-material stack with its kept slots and reference counts, and how changes mark the clumps
 * that draw a material. Each test creates its own materials and releases them at the end. Errors
 * are read back through RwTakeLastError and, for some, RwGetRawLastError. Textures come from 64×64
 * rasters.
 */
#include <gtest/gtest.h>

#include "engine/core/rw_material.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "tests/engine/core/clump_fixtures.h"

namespace {

class MaterialTest : public GeometryTest {
protected:
    // Entered without a name, so the engine's close takes it away.
    Texture* texture() {
        // EXPECT_NE rather than ASSERT_NE, since a fatal gtest assertion cannot be used in a
        // helper that returns a value.
        Texture* t = RwCreateTextureFromRaster(RwCreateRaster(64, 64));
        EXPECT_NE(t, nullptr);
        return RwAddTextureToDictionary(nullptr, t);
    }
};

TEST_F(MaterialTest, OpacityIsQuantised) {
    Material* m = RwCreateMaterial();
    struct Case {
        float set;
        uint8_t stored;
        float read;
    } cases[] = {{0.999f, 252, 0.984375f}, {1.0f, 255, 1.0f}, {-0.5f, 0, 0.0f}, {0.5f, 128, 0.5f}, {7.0f, 255, 1.0f}};
    for (const Case& c : cases) {
        RwSetMaterialOpacity(m, c.set);
        EXPECT_EQ(m->opacity, c.stored) << c.set;
        EXPECT_EQ(RwGetMaterialOpacity(m), c.read) << c.set;
    }
    RwReleaseMaterial(m);
}

TEST_F(MaterialTest, RenderKindFollowsSamplingOpacityAndTexture) {
    Material* m = RwCreateMaterial();
    // A fresh material starts at render kind 12; the expectations below show the kind changing
    // with light sampling, opacity below 1 and texture.
    EXPECT_EQ(m->render_kind, 12u);
    Texture* t = texture();
    RwSetMaterialTexture(m, t);
    RwSetMaterialLightSampling(m, 2);
    RwSetMaterialOpacity(m, 0.5f);
    // Textured with light sampling 2, the kind is 23 at opacity 0.5 and 21 at full opacity.
    EXPECT_EQ(m->render_kind, 23u);
    RwSetMaterialOpacity(m, 1.0f);
    EXPECT_EQ(m->render_kind, 21u);
    // Without its texture the material falls back to the plain kind.
    RwSetMaterialTexture(m, nullptr);
    EXPECT_EQ(m->render_kind, 13u);
    // Setting light sampling to 1 and back to 2 re-derives the kind with geometry sampling 3,
    // giving 9.
    RwSetMaterialGeometrySampling(m, 3);
    RwSetMaterialLightSampling(m, 1);
    RwSetMaterialLightSampling(m, 2);
    EXPECT_EQ(m->render_kind, 9u);
    EXPECT_EQ(RwGetMaterialGeometrySampling(m), 3);
    EXPECT_EQ(RwGetMaterialLightSampling(m), 2);
    // Out-of-range sampling values return null and leave different error codes for geometry and
    // light sampling.
    EXPECT_EQ(RwSetMaterialGeometrySampling(m, 5), nullptr);
    EXPECT_EQ(RwTakeLastError(), 27);
    EXPECT_EQ(RwSetMaterialLightSampling(m, 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 29);
    // A kind from outside the renderer table is refused where it is read.
    m->render_kind = 64;
    // The taken error is 95 while the raw error keeps 100, so the two can differ.
    EXPECT_EQ(RwGetMaterialGeometrySampling(m), 0);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 100);
    RwReleaseMaterial(m);
}

TEST_F(MaterialTest, TextureReplacementKeepsTheKindAndTexturelessTexturesAreRefused) {
    Material* m = RwCreateMaterial();
    Texture* a = texture();
    Texture* b = texture();
    RwSetMaterialTexture(m, a);
    // Replacing one texture with another keeps the kind computed for the first.
    uint32_t kind = m->render_kind;
    RwSetMaterialTexture(m, b);
    EXPECT_EQ(m->render_kind, kind);
    EXPECT_EQ(RwGetMaterialTexture(m), b);
    // A texture made without a raster is refused with a null return, and the test must destroy it
    // itself.
    Texture* bare = RwCreateTexture();
    EXPECT_EQ(RwSetMaterialTexture(m, bare), nullptr);
    EXPECT_EQ(RwTakeLastError(), 95);
    EXPECT_EQ(RwGetRawLastError(), 107);
    RwDestroyTexture(bare);
    RwReleaseMaterial(m);
}

// Filled by capture_colour so the test can see the values passed to the driver's colour hook; 42
// is handed back as the device colour.
int32_t g_rgb[3];
uint32_t capture_colour(const int32_t* rgb) {
    g_rgb[0] = rgb[0];
    g_rgb[1] = rgb[1];
    g_rgb[2] = rgb[2];
    return 42;
}

TEST_F(MaterialTest, ColourChannelsReachTheDriverClamped) {
    // Replaces the device's colour conversion hook with the capture function.
    g_rw_engine->device.colorToDevice = capture_colour;
    Material* m = RwCreateMaterial();
    RwSetMaterialColor(m, 1.0f, 0.5f, -1.0f);
    // Channels reach the hook as 0..65535 values: 1.0 becomes 65535, 0.5 becomes 32768 and -1
    // becomes 0; the hook's return lands in device_colour.
    EXPECT_EQ(g_rgb[0], 65535);
    EXPECT_EQ(g_rgb[1], 32768);
    EXPECT_EQ(g_rgb[2], 0);
    EXPECT_EQ(m->device_colour, 42u);
    RwReleaseMaterial(m);
}

TEST_F(MaterialTest, SurfaceClampsAndModesCheckTheirBits) {
    Material* m = RwCreateMaterial();
    // Each factor clamps to [0, 1]: -1 becomes 0 and 3 becomes 1.
    RwSetMaterialSurface(m, -1.0f, 0.25f, 3.0f);
    EXPECT_EQ(RwGetMaterialAmbient(m), 0.0f);
    EXPECT_EQ(RwGetMaterialDiffuse(m), 0.25f);
    EXPECT_EQ(RwGetMaterialSpecular(m), 1.0f);
    // Setting ambient alone leaves diffuse unchanged.
    RwSetMaterialAmbient(m, 0.5f);
    EXPECT_EQ(RwGetMaterialDiffuse(m), 0.25f);
    // A new material's texture modes read back as 1 before any are set.
    EXPECT_EQ(RwGetMaterialTextureModes(m), 1);
    RwSetMaterialModes(m, 8);
    RwSetMaterialTextureModes(m, 6);
    EXPECT_EQ(RwGetMaterialTextureModes(m), 6);
    EXPECT_EQ(RwGetMaterialModes(m), 8);
    // Removing bit 2 from 6 leaves 4.
    RwRemoveMaterialTextureModes(m, 2);
    EXPECT_EQ(RwGetMaterialTextureModes(m), 4);
    EXPECT_EQ(RwSetMaterialTextureModes(nullptr, 8), nullptr);
    EXPECT_EQ(RwTakeLastError(), 57);   // tested before the material
    // Adding mode 4 is refused and leaves the modes at 8.
    EXPECT_EQ(RwAddMaterialModes(m, 4), nullptr);
    EXPECT_EQ(RwTakeLastError(), 72);
    EXPECT_EQ(RwGetMaterialModes(m), 8);
    RwReleaseMaterial(m);
}

TEST_F(MaterialTest, CopyAndDuplicateTakeTheAppearanceOnly) {
    Material* a = RwCreateMaterial();
    RwSetMaterialOpacity(a, 0.5f);
    RwSetMaterialSurface(a, 0.1f, 0.2f, 0.3f);
    RwSetMaterialUserData(a, 7);
    // The duplicate starts with one reference and takes opacity and surface but not user data; its
    // kind 14, rather than a fresh material's 12, follows the copied opacity.
    Material* b = RwDuplicateMaterial(a);
    EXPECT_EQ(b->reference_count, 1u);
    EXPECT_EQ(b->render_kind, 14u);
    EXPECT_EQ(b->ambient, 0.1f);
    EXPECT_EQ(b->user_data, 0);
    Material* c = RwCreateMaterial();
    // The first argument is the source: c takes a's opacity 128 and is returned, while a null
    // source returns null with error 1.
    EXPECT_EQ(RwCopyMaterial(a, c), c);
    EXPECT_EQ(c->opacity, 128);
    EXPECT_EQ(RwCopyMaterial(nullptr, c), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    for (Material* m : {a, b, c}) RwReleaseMaterial(m);
}

TEST_F(MaterialTest, StackKeepsPoppedMaterialsForReuse) {
    // The base material is current at depth 0; pushing makes a new top with its appearance, here
    // opacity 128.
    Material* base = RwGetCurrentMaterial();
    RwSetMaterialOpacity(base, 0.5f);
    Material* one = RwPushMaterial();
    ASSERT_NE(one, base);
    EXPECT_EQ(one->opacity, 128);
    RwSetMaterialOpacity(one, 1.0f);
    EXPECT_EQ(base->opacity, 128);   // a separate material
    RwPushMaterial();
    EXPECT_EQ(RwGetMaterialStackDepth(), 2);
    RwPopMaterial();
    EXPECT_EQ(RwPopMaterial(), base);
    // The material kept in slot 1 comes back with the appearance of slot 0.
    EXPECT_EQ(RwPushMaterial(), one);
    // The reused slot-1 material shows opacity 128 again, not the 1.0 set on it earlier.
    EXPECT_EQ(one->opacity, 128);
    RwPopMaterial();
    EXPECT_EQ(RwPopMaterial(), base);
    EXPECT_EQ(RwGetMaterialStackDepth(), 0);
}

TEST_F(MaterialTest, SharedTopMaterialsAreReleasedOrUnshared) {
    // The extra reference stands for a polygon using the material.
    Material* top = RwPushMaterial();
    RwAddMaterialReference(top);   // as a polygon holds it
    // A shared top is not handed back: a different material becomes current, and the stack's
    // reference on top is dropped, leaving only the one added above.
    EXPECT_EQ(RwUnshareCurrentMaterial() == top, false);
    EXPECT_EQ(top->reference_count, 1u);
    // Referencing the replacement as well means the pop below releases it and empties the slot
    // instead of keeping it.
    Material* now = RwGetCurrentMaterial();
    RwAddMaterialReference(now);
    RwPopMaterial();
    EXPECT_EQ(now->reference_count, 1u);   // the stack let go; the slot is empty
    // The emptied slot is filled with a new material.
    EXPECT_NE(RwPushMaterial(), now);
    RwPopMaterial();
    for (Material* m : {top, now}) RwReleaseMaterial(m);
}

TEST_F(MaterialTest, StackResetReleasesKeptMaterialsAboveAGap) {
    // Slot 1 gets shared and slot 2 is pushed and kept; popping slot 1 while shared leaves an
    // empty slot below a kept one.
    RwPushMaterial();
    Material* shared = RwGetCurrentMaterial();
    RwAddMaterialReference(shared);
    Material* kept = RwPushMaterial();
    RwPopMaterial();                       // slot 2 kept
    RwPopMaterial();                       // slot 1 shared: released and emptied
    RwAddMaterialReference(kept);          // watch the stack's reference go
    EXPECT_EQ(kept->reference_count, 2u);
    // Reset still finds and releases the kept material above the gap, returns the depth to 0 and
    // leaves a current material with the fresh kind 12.
    RwResetMaterialStack();
    EXPECT_EQ(kept->reference_count, 1u);
    EXPECT_EQ(RwGetMaterialStackDepth(), 0);
    EXPECT_EQ(RwGetCurrentMaterial()->render_kind, 12u);
    for (Material* m : {shared, kept}) RwReleaseMaterial(m);
}

TEST_F(MaterialTest, ChangesReachTheClumpsThatDrawTheMaterial) {
    // The polygon takes the current material, so changes to that material must reach this clump.
    Clump* c = clump_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Polygon* p = add_polygon(c, {1, 2, 3});
    Material* m = p->material;
    // Both fields start from known values so the test can see which change clears or sets each.
    c->kinds_changed = 0;
    c->light_stamp = 5;
    RwSetMaterialSurface(m, 0.5f, 0.5f, 0.5f);
    // A surface change clears the light stamp but leaves kinds_changed alone, and vertex 1's
    // record shows the new surface.
    EXPECT_EQ(c->light_stamp, 0);
    EXPECT_EQ(c->kinds_changed, 0);
    EXPECT_EQ(RwGetVertexRecord(c->vertices, 1)->surface.y, 0.5f);
    c->light_stamp = 5;
    // A sampling change both marks the kinds changed and clears the stamp.
    RwSetMaterialLightSampling(m, 2);
    EXPECT_EQ(c->kinds_changed, 1);
    EXPECT_EQ(c->light_stamp, 0);
    RwDestroyClump(c);
}

}  // namespace
