// Texture coordinates: the 16.16 store with its 1/256 inset, per vertex
// and per polygon, and the generators.
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_texture_coords.h"
#include "tests/engine/core/render_test_support.h"

namespace {

// clump_ holds whichever clump the test built, so TearDown destroys it exactly once.
class TextureCoordsTest : public RenderTest {
protected:
    void TearDown() override {
        if (clump_) RwDestroyClump(clump_);
        RenderTest::TearDown();
    }
    // A unit square in the plane y = height, facing up.
    Polygon* square(float height) {
        // Vertices 1 to 4 are (0,h,0), (0,h,1), (1,h,1), (1,h,0), and the polygon uses them in
        // that order.
        clump_ = RwCreateClump(4, 1);
        RwAddClumpVertex(clump_, 0, height, 0);
        RwAddClumpVertex(clump_, 0, height, 1);
        RwAddClumpVertex(clump_, 1, height, 1);
        RwAddClumpVertex(clump_, 1, height, 0);
        int32_t indices[4] = {1, 2, 3, 4};
        return RwAddClumpPolygon(clump_, 4, indices);
    }
    // Indices count from 1, as in the clump calls; the reference allows direct edits such as
    // clearing flags.
    Vertex& vertex(int32_t index) { return *RwGetVertexRecord(clump_->vertices, index); }
    Clump* clump_ = nullptr;
};

TEST(TextureCoordinateTest, StoredWordsSitInsideTheUnitSquaresEdges) {
    struct Case {
        float value;
        int32_t word;
        float read_back;
    } cases[] = {{0.0f, 256, 0.0f}, {1.0f, 65280, 1.0f}, {2.5f, 163584, 2.5f}, {0.999f, 65726, 65982.0f / 65536.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(RwEncodeTextureCoordinate(c.value), c.word) << c.value;
        EXPECT_FLOAT_EQ(RwDecodeTextureCoordinate(c.word), c.read_back) << c.value;
    }
}

TEST_F(TextureCoordsTest, VertexCoordinatesAreCheckedAndMarkTheVertex) {
    square(0.0f);
    // Flags are cleared first, so kRwVertexMoved can only come from the set; u 0.5 is stored as
    // 33024 and v 1 as 65280.
    vertex(2).flags = 0;
    ASSERT_EQ(RwSetVertexUV(clump_, 2, 0.5f, 1.0f), clump_);
    EXPECT_EQ(vertex(2).u, 32768 + 256);
    EXPECT_EQ(vertex(2).v, 65280);
    EXPECT_EQ(vertex(2).flags & kRwVertexMoved, kRwVertexMoved);
    RwUV uv;
    RwGetVertexUV(clump_, 2, &uv);
    EXPECT_FLOAT_EQ(uv.u, 0.5f);
    EXPECT_FLOAT_EQ(uv.v, 1.0f);

    // u 33 and u −0.1 are both refused with error 11, and the stored word stays as it was.
    for (float bad : {33.0f, -0.1f}) {
        EXPECT_EQ(RwSetVertexUV(clump_, 2, bad, 0.0f), nullptr);
        EXPECT_EQ(RwTakeLastError(), 11);
    }
    EXPECT_EQ(vertex(2).u, 32768 + 256);
    // Vertex indices run from 1 to 4 here, so both 5 and 0 give error 25.
    EXPECT_EQ(RwSetVertexUV(clump_, 5, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(RwTakeLastError(), 25);
    EXPECT_EQ(RwGetVertexUV(clump_, 0, &uv), nullptr);
    EXPECT_EQ(RwTakeLastError(), 25);
}

TEST_F(TextureCoordsTest, PolygonCoordinatesFollowTheVertexOrder) {
    Polygon* polygon = square(0.0f);
    // Coordinates are given and read back in the polygon's vertex order, unchanged.
    const RwUV set[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    ASSERT_EQ(RwSetPolygonUV(polygon, set), polygon);
    RwUV got[4];
    ASSERT_EQ(RwGetPolygonUV(polygon, got), got);
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(got[i].u, set[i].u);
        EXPECT_FLOAT_EQ(got[i].v, set[i].v);
    }
    // One out-of-range u of 40 refuses the whole set with error 11.
    const RwUV bad[4] = {{1, 0}, {40, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(RwSetPolygonUV(polygon, bad), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
}

TEST_F(TextureCoordsTest, GeneratorsMapNormalsAndPositions) {
    // The spherical generator gives vertex 1 a word of 65024 for both u and v.
    square(0.0f);   // every normal (0, 1, 0)
    RwSetClumpUVSpherical(clump_);
    EXPECT_EQ(vertex(1).u, 65024);
    EXPECT_EQ(vertex(1).v, 65024);

    // y is the normal's largest part: u from x, v from minus z.
    RwSetClumpUVByMajorAxis(clump_);
    // Vertex 3 is at (1, 0, 1): x = 1 gives 32256 + 32768 = 65024, and minus z = −1 gives −32256 +
    // 32768 = 512.
    EXPECT_EQ(vertex(3).u, (32256 + 32768) & 0xFFFF);
    EXPECT_EQ(vertex(3).v, -32256 + 32768);

    // A flat clump has no height: v stays defined.
    RwSetClumpUVCylindrical(clump_);
    // Vertex 1 gets u ≈ 1 and v encoded from 0.
    EXPECT_NEAR(RwDecodeTextureCoordinate(vertex(1).u), 1.0f, 1e-3f);   // horizontal (1, 0, 0)
    EXPECT_EQ(vertex(1).v, RwEncodeTextureCoordinate(0.0f));
}

TEST_F(TextureCoordsTest, CylinderSpreadsVFromTopToBottom) {
    // The top vertex (y 2) gets v 0 and the bottom (y −2) v 1; the shared side normal (0, 0, 1)
    // gives u 0.5.
    clump_ = RwCreateClump(2, 0);
    RwAddClumpVertex(clump_, 0, 2, 0);
    RwAddClumpVertex(clump_, 0, -2, 0);
    RwV3d side = {0, 0, 1};
    RwSetVertexNormal(clump_, 1, &side);
    RwSetVertexNormal(clump_, 2, &side);
    RwSetClumpUVCylindrical(clump_);
    EXPECT_EQ(vertex(1).v, RwEncodeTextureCoordinate(0.0f));
    EXPECT_EQ(vertex(2).v, RwEncodeTextureCoordinate(1.0f));
    EXPECT_EQ(vertex(1).u, RwEncodeTextureCoordinate(0.5f));
}

TEST_F(TextureCoordsTest, ReflectionNeedsACurrentCamera) {
    square(0.0f);
    // Without a camera inside an update, the call fails with error 92.
    EXPECT_EQ(RwSetClumpUVReflection(clump_), nullptr);
    EXPECT_EQ(RwTakeLastError(), 92);
    Camera* camera = make_camera(32, 32);
    RwSetCameraPosition(camera, 0.5f, 5.0f, 0.5f);
    RwSetCameraLookAt(camera, 0, -1, 0);
    RwBeginCameraUpdate(camera, 0);
    vertex(1).flags = 0;
    // Unlike RwSetVertexUV, the reflection generator leaves kRwVertexMoved clear. Seen from (0.5,
    // 5, 0.5), v comes out near the word for −1, within 3000.
    ASSERT_EQ(RwSetClumpUVReflection(clump_), clump_);
    // Looking straight down on an upward face: the eye comes straight back.
    EXPECT_EQ(vertex(1).flags & kRwVertexMoved, 0);
    EXPECT_NEAR(vertex(1).v, (static_cast<int32_t>(-1.0f * 32256.0f) + 32768) & 0xFFFF, 3000);
    RwEndCameraUpdate(camera);
}

}  // namespace
