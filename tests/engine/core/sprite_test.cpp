// Sprite clumps: one editable textured quad that faces the camera upright
// and unmirrored from wherever it is seen, alone or in a scene.
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_sprite.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

// Sprite tests use the scene fixture's tagging renderers, so each drawn quad is logged with its
// screen vertices.
class SpriteTest : public SceneTest {
protected:
    // The texture sits over a freshly made 64 × 64 raster at depth 8, so it has pixels, unlike the
    // bare RwCreateTexture below.
    static Texture* make_texture() {
        return RwCreateTextureFromRaster(RwCreateRasterAtDepth(64, 64, 8));
    }
};

TEST_F(SpriteTest, ASpriteIsAnEditableTexturedUnitSquareTurnedTowardTheCamera) {
    // A null texture is refused with error 1.
    EXPECT_EQ(RwCreateSpriteClump(nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);

    // A texture without pixels cannot be drawn: nothing is left behind.
    Texture* bare = RwCreateTexture();
    EXPECT_EQ(RwCreateSpriteClump(bare), nullptr);
    // RwGetRawLastError reads 107 without clearing it, so RwTakeLastError follows; the empty
    // default scene shows that the failed sprite left no clump behind.
    EXPECT_EQ(RwGetRawLastError(), 107);
    RwTakeLastError();
    EXPECT_EQ(RwCountSceneClumps(RwGetDefaultScene()), 0);

    Texture* texture = make_texture();
    ASSERT_NE(texture, nullptr);
    Clump* sprite = RwCreateSpriteClump(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(RwGetClumpVertexCount(sprite), 4);
    EXPECT_EQ(RwGetClumpPolygonCount(sprite), 1);
    // The sprite comes with hint mode 2, alignment kRwAlignXyz and texture modes 0; its UVs follow
    // the quad's vertex order, starting at the texture's top right (1, 0).
    EXPECT_EQ(RwGetClumpHintMode(sprite), 2);
    EXPECT_EQ(RwGetClumpAxisAlignment(sprite), kRwAlignXyz);
    Polygon* quad = static_cast<Polygon*>(sprite->drawn->items[0]);
    EXPECT_EQ(RwGetPolygonTexture(quad), texture);
    EXPECT_EQ(RwGetPolygonTextureModes(quad), 0);
    RwUV uvs[4];
    ASSERT_NE(RwGetPolygonUV(quad, uvs), nullptr);
    const RwUV expected[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(uvs[i].u, expected[i].u, 0.01f);
        EXPECT_NEAR(uvs[i].v, expected[i].v, 0.01f);
    }
    RwDestroyClump(sprite);
    RwDestroyTexture(texture);
    RwDestroyTexture(bare);
}

TEST_F(SpriteTest, ASpriteFacesTheCameraUprightFromAnySide) {
    Texture* texture = make_texture();
    Clump* sprite = RwCreateSpriteClump(texture);
    Matrix place;
    RwMakeIdentityMatrix(&place);
    // The sprite is moved to (1, 2, −3), the point every eye below looks at, so it is always in
    // view.
    RwTranslateMatrix(&place, 1, 2, -3, kRwReplace);
    RwTransformClump(sprite, &place, kRwReplace);
    Scene* scene = RwCreateScene();
    RwAddClumpToScene(scene, sprite);
    Camera* camera = make_camera(200, 200, {1, 2, 5}, {1, 2, -3});

    // Eyes in front, behind, to the side and on two diagonals; the trace tags failures with the
    // eye's x.
    const RwV3d eyes[] = {{1, 2, 5}, {1, 2, -11}, {9, 2, -3}, {-5, 6, -8}, {3, -4, 1}};
    for (const RwV3d& eye : eyes) {
        SCOPED_TRACE(eye.x);
        place_camera(camera, eye, {1, 2, -3});
        for (bool in_scene : {false, true}) {
            drawn_polygons().clear();
            RwBeginCameraUpdate(camera, 0);
            if (in_scene) RwRenderScene(scene);
            else RwRenderClump(sprite);
            RwEndCameraUpdate(camera);
            ASSERT_EQ(drawn_polygons().size(), 1u);
            const DrawnPolygon& d = drawn_polygons()[0];
            // The quad is drawn once with facing 0 from every eye, whether it is drawn alone or
            // through the scene.
            EXPECT_EQ(d.facing, 0);
            ASSERT_EQ(d.vertices.size(), 4u);
            // The texture's top right corner (u 1, v 0) shows top right.
            const SeenVertex& top_right = d.vertices[0];
            for (int i = 1; i < 4; i++) {
                EXPECT_GE(top_right.x, d.vertices[i].x);
                EXPECT_LE(top_right.y, d.vertices[i].y);
            }
            // A margin of more than 0x10000 rules out a quad squashed to a line: the top right
            // vertex must lie clearly right of vertex 1 and clearly above vertex 3.
            EXPECT_GT(top_right.x, d.vertices[1].x + 0x10000);
            EXPECT_LT(top_right.y, d.vertices[3].y - 0x10000);
        }
    }
    // Its own world matrix is back after every render.
    Matrix world;
    // Scale 1 and z translation −3 are exactly the placement matrix, so the turn toward the camera
    // is not left on the clump.
    RwGetClumpWorldMatrix(sprite, &world);
    EXPECT_FLOAT_EQ(world.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(world.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(world.m[3][2], -3.0f);
    RwDestroyScene(scene);
    RwDestroyTexture(texture);
}

}  // namespace
