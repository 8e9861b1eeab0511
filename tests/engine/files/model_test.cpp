/*
 * Tests the modelling calls that build clumps: opening and closing models and nested clump levels,
 * adding vertices and polygons under the modelling matrix, prototypes, per-polygon materials, and
 * solids from rw_primitive merged in as parts. Each test runs on the null engine opened in SetUp.
 * Results are checked through the clump, vertex and polygon accessors, the last-error code, and
 * the depths of the modelling, joint and material stacks. RwModelBegin and RwModelEnd bracket a
 * model, and RwClumpBegin and RwClumpEnd bracket levels that may nest. Several tests take a Depths
 * snapshot before a sequence and compare it afterwards, so that a refused or unwinding call is
 * shown to leave no stack pushed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

// Each test starts from EngineTest's setup with the null engine open. Material colours are
// therefore held the way that device keeps them, which the material test allows for with a
// tolerance of 1/256.
class ModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
    }
    // Indices are 1-based, as the tests use them. The position is the one stored in the clump's
    // own space. In the nesting test, the outer level's (1, 0, 0) is stored as (1, 2, 0) because
    // the translation came after the level opened. The inner level opened after the translation
    // and keeps (1, 0, 0), carrying the offset as its world position instead.
    static RwV3d vertex(Clump* c, int32_t index) { return RwGetVertexRecord(c->vertices, index)->position; }
    static RwV3d world_position(Clump* c) {
        RwV3d p{};
        RwGetClumpPosition(c, &p);
        return p;
    }
    // A snapshot of the three stacks that model calls can push. The defaulted == lets a test
    // assert in one line that nothing was left pushed.
    struct Depths {
        int32_t modelling, joint, material;
        bool operator==(const Depths&) const = default;
    };
    // The order is modelling depth, then the depth of the joint matrix stack, then material depth,
    // matching the aggregate's field order.
    static Depths depths() {
        return {RwGetModellingStackDepth(), RwGetMatrixStackDepth(RwGetJointStack()), RwGetMaterialStackDepth()};
    }
};

// The argument is evaluated once into got_ and each component is compared within 1e-5. The
// do/while(0) makes the macro a single statement after an if.
#define EXPECT_V3(v, X, Y, Z)           \
    do {                                \
        RwV3d got_ = (v);               \
        EXPECT_NEAR(got_.x, (X), 1e-5); \
        EXPECT_NEAR(got_.y, (Y), 1e-5); \
        EXPECT_NEAR(got_.z, (Z), 1e-5); \
    } while (0)

// With no level open, every call that would add to a level must return nothing, set error 39, and
// leave all three stacks as they were. Each lambda reduces its call's result to "did something",
// so one loop checks them all.
TEST_F(ModelTest, CallsThatNeedALevelRefuseWithout) {
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"vertex", [] { return RwVertex(0, 0, 0) != 0; }},
        {"vertex ext", [] { return RwVertexExt(0, 0, 0, nullptr, nullptr) != 0; }},
        {"triangle", [] { return RwTriangle(1, 2, 3) != nullptr; }},
        {"quad ext", [] { return RwQuadExt(1, 2, 3, 4, 5) != nullptr; }},
        {"tag", [] { return RwSetTag(3) != 0; }},
        {"hints", [] { return RwSetHints(1) != 0; }},
        {"axis alignment", [] { return RwSetAxisAlignment(2) != 0; }},
        {"block", [] { return RwBlock(1, 1, 1) != 0; }},
        {"disc", [] { return RwDisc(1, 1, 8) != 0; }},
        {"sphere", [] { return RwSphere(1, 2) != 0; }},
    };
    // A single snapshot is taken before the loop, so a push left behind by any one call also shows
    // up in the checks of the calls after it.
    Depths before = depths();
    for (const auto& [what, call] : calls) {
        EXPECT_FALSE(call()) << what;
        EXPECT_EQ(RwTakeLastError(), 39) << what;
        EXPECT_EQ(depths(), before) << what;
    }
    // building stays 0 because none of the refused calls opened a level.
    EXPECT_EQ(g_rw_engine->building, 0);
}

TEST_F(ModelTest, VerticesFollowTheModellingMatrixAndNestedLevelsCarryIt) {
    ASSERT_EQ(RwModelBegin(), 1);
    ASSERT_EQ(RwClumpBegin(), 1);
    // building is nonzero while a level is open.
    EXPECT_EQ(g_rw_engine->building, 1);
    // The translation comes after the outer level opened. It is applied to the outer level's
    // vertices and becomes the world position of the level opened next.
    RwTranslate(0, 2, 0);
    EXPECT_EQ(RwVertex(1, 0, 0), 1);
    EXPECT_EQ(RwVertex(0, 0, 1), 2);
    EXPECT_EQ(RwVertex(0, 0, 0), 3);
    EXPECT_NE(RwTriangle(1, 2, 3), nullptr);
    RwSetTag(11);
    ASSERT_EQ(RwClumpBegin(), 1);
    EXPECT_EQ(RwVertex(1, 0, 0), 1);   // indices are the inner clump's own
    RwVertex(0, 1, 0);
    RwVertex(0, 0, 1);
    RwTriangle(1, 2, 3);
    RwSetTag(22);
    Clump* inner = nullptr;
    // RwClumpEnd both stores the finished level through its argument and returns it, so the two
    // must agree.
    EXPECT_EQ(RwClumpEnd(&inner), inner);
    ASSERT_NE(inner, nullptr);
    EXPECT_V3(vertex(inner, 1), 1, 0, 0);
    // The inner level took the translation (0, 2, 0) that was current when it opened.
    EXPECT_V3(world_position(inner), 0, 2, 0);
    // Already a child of the level still open, and not finished yet.
    EXPECT_NE(inner->parent, nullptr);
    // Closing the inner level leaves the outer one open, so building is still set.
    EXPECT_EQ(g_rw_engine->building, 1);

    // With nullptr as the argument, the clump is only returned.
    Clump* outer = RwClumpEnd(nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(RwModelEnd(), 1);
    EXPECT_EQ(g_rw_engine->building, 0);
    // Vertex (1, 0, 0) was added after RwTranslate(0, 2, 0), so it is stored translated as (1, 2,
    // 0).
    EXPECT_V3(vertex(outer, 1), 1, 2, 0);
    EXPECT_EQ(outer->tag, 11);
    ASSERT_EQ(RwCountClumpChildren(outer), 1);
    Clump* child = outer->first_child;
    EXPECT_EQ(child->tag, 22);
    EXPECT_V3(world_position(child), 0, 2, 0);
    RwV3d min, max;
    // The child's local corner (1, 1, 1) is shifted by its (0, 2, 0) world position, giving the
    // maximum (1, 3, 1).
    RwGetClumpWorldBounds(child, &min, &max);
    EXPECT_V3(max, 1, 3, 1);
    // Finished: unlocked, vertices unmarked and linked to their polygons.
    EXPECT_EQ(outer->lock, 0);
    EXPECT_EQ(child->lock, 0);
    EXPECT_EQ(RwGetVertexRecord(child->vertices, 1)->flags & kRwVertexBuilding, 0);
    // Vertex 1 of the outer level is used by its single triangle, so the linking done at the end
    // gives it a count of 1.
    EXPECT_EQ(RwGetVertexRecord(outer->vertices, 1)->polygon_count, 1);
    RwDestroyClump(outer);
}

// Solids added to an open level merge into that level's own vertices and polygons rather than
// becoming children. Only RwClumpBegin makes a child level.
TEST_F(ModelTest, PartsMergeAtOuterAndNestedLevels) {
    ASSERT_EQ(RwClumpBegin(), 1);   // outermost, no model
    RwVertex(0, 0, 0);
    RwVertex(1, 0, 0);
    RwVertex(0, 1, 0);
    RwTriangle(1, 2, 3);
    RwTranslate(5, 0, 0);
    // The block is 2 on each side and centred at the translated origin (5, 0, 0). Its first corner
    // is therefore (-1, -1, -1) + (5, 0, 0) = (4, -1, -1), which is vertex 4 after the level's own
    // three vertices.
    EXPECT_EQ(RwBlock(2, 2, 2), 1);   // a part, placed by the modelling matrix
    ASSERT_EQ(RwClumpBegin(), 1);
    RwTranslate(0, 0, 3);
    // RwSphere(1, 1) is the octahedron of 6 vertices and 8 triangles that the nested level reports
    // below.
    EXPECT_EQ(RwSphere(1, 1), 1);
    ASSERT_EQ(RwClumpBegin(), 1);   // an empty level inside
    ASSERT_NE(RwClumpEnd(nullptr), nullptr);
    ASSERT_NE(RwClumpEnd(nullptr), nullptr);
    Clump* c = RwClumpEnd(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(g_rw_engine->building, 0);
    // The level's own triangle and the block's 8 corners, 1 + 6 faces.
    EXPECT_EQ(RwGetClumpVertexCount(c), 3 + 8);
    EXPECT_EQ(RwGetClumpPolygonCount(c), 1 + 6);
    EXPECT_V3(vertex(c, 4), 4, -1, -1);
    ASSERT_EQ(RwCountClumpChildren(c), 1);
    Clump* nested = c->first_child;
    EXPECT_EQ(RwGetClumpVertexCount(nested), 6);
    EXPECT_EQ(RwGetClumpPolygonCount(nested), 8);
    // The empty level opened inside the nested one still survives as its child.
    EXPECT_EQ(RwCountClumpChildren(nested), 1);
    // The nested level opened after the translation: it stands at (5, 0, 0)
    // and its sphere 3 further along z in its own space.
    EXPECT_V3(world_position(nested), 5, 0, 0);
    RwV3d min, max;
    RwGetClumpWorldBounds(nested, &min, &max);
    EXPECT_V3(min, 4, -1, 2);
    EXPECT_V3(max, 6, 1, 4);
    RwDestroyClump(c);
}

// RwModelEnd must pop whatever material, transform and joint levels were opened inside the model.
// A following model must start with an identity modelling matrix and a material colour of (0, 0,
// 0), even though the previous model translated and set red.
TEST_F(ModelTest, ModelEndPutsTheStacksBackAndANewModelStartsClean) {
    // The stacks are pushed before the model so that before holds nonzero depths. This shows that
    // RwModelEnd returns to the depths at RwModelBegin, not to zero.
    RwPushMaterial();
    RwPushModellingStack();
    Depths before = depths();
    ASSERT_EQ(RwModelBegin(), 1);
    // Models do not nest. A second begin fails with error 33 and leaves the first model open.
    EXPECT_EQ(RwModelBegin(), 0);
    EXPECT_EQ(RwTakeLastError(), 33);
    RwTranslate(1, 1, 1);
    RwSetColor(1, 0, 0);
    RwMaterialBegin();
    RwTransformBegin();
    RwJointTransformBegin();
    ASSERT_EQ(RwModelEnd(), 1);
    EXPECT_EQ(depths(), before);

    ASSERT_EQ(RwModelBegin(), 1);
    EXPECT_TRUE(RwIsMatrixIdentity(RwGetModellingStackTop()));
    RwV3d colour{};
    RwGetMaterialColor(RwGetCurrentMaterial(), &colour);
    EXPECT_V3(colour, 0, 0, 0);
    ASSERT_EQ(RwModelEnd(), 1);
    // Ending a model when none is open fails with error 34.
    EXPECT_EQ(RwModelEnd(), 0);
    EXPECT_EQ(RwTakeLastError(), 34);
    RwPopMaterial();
    // These pops undo the two pushes at the start, bringing every stack back to 0.
    RwPopModellingStack();
    EXPECT_EQ(depths(), (Depths{0, 0, 0}));
}

// RwModelEnd with two levels and a transform still open reports error 35. It still discards the
// open levels and the prototypes, restores the stacks and clears building, so the engine is left
// with no model in progress.
TEST_F(ModelTest, ModelEndWithALevelOpenUnwindsEverything) {
    Depths before = depths();
    ASSERT_EQ(RwModelBegin(), 1);
    ASSERT_EQ(RwProtoBegin("post"), 1);
    RwBlock(1, 1, 1);
    ASSERT_EQ(RwProtoEnd(), 1);
    ASSERT_EQ(RwClumpBegin(), 1);
    ASSERT_EQ(RwClumpBegin(), 1);
    RwTransformBegin();
    EXPECT_EQ(RwModelEnd(), 0);
    EXPECT_EQ(RwTakeLastError(), 35);
    EXPECT_EQ(RwGetParseContext()->top, nullptr);
    EXPECT_EQ(RwGetParseContext()->prototypes, nullptr);
    EXPECT_EQ(depths(), before);
    EXPECT_EQ(g_rw_engine->building, 0);
    // Closing a level that is not there.
    EXPECT_EQ(RwClumpEnd(nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 34);
}

// A prototype is built between RwProtoBegin and RwProtoEnd and copied into the current level by
// name with RwProtoInstance. It stays locked and unfinished (plane_runs is null) and is discarded
// with its model. Error codes: an unknown name gives 31, a second RwProtoBegin while one is open
// gives 36, instancing the prototype still being built gives 38, and RwProtoEnd with none open
// gives 37.
TEST_F(ModelTest, PrototypesAreUnfinishedTemplatesThatEndWithTheirModel) {
    ASSERT_EQ(RwModelBegin(), 1);
    EXPECT_EQ(RwProtoInstance("cube"), 0);
    EXPECT_EQ(RwTakeLastError(), 31);
    ASSERT_EQ(RwProtoBegin("cube"), 1);
    EXPECT_EQ(RwProtoBegin("again"), 0);
    EXPECT_EQ(RwTakeLastError(), 36);
    EXPECT_EQ(RwProtoInstance("cube"), 0);   // not finished yet
    EXPECT_EQ(RwTakeLastError(), 38);
    RwBlock(1, 1, 1);
    // The prototype's own level closes with RwProtoEnd only.
    ASSERT_EQ(RwClumpBegin(), 1);
    ASSERT_NE(RwClumpEnd(nullptr), nullptr);
    ASSERT_EQ(RwProtoEnd(), 1);
    // The prototype just ended is at the head of the parse context's prototype list.
    Clump* proto = RwGetParseContext()->prototypes->clump;
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->lock, 1);
    EXPECT_EQ(proto->plane_runs, nullptr);

    ASSERT_EQ(RwClumpBegin(), 1);
    RwTranslate(10, 0, 0);
    EXPECT_EQ(RwProtoInstance("cube"), 1);
    EXPECT_EQ(RwProtoInstance("Cube"), 0);   // names compare exactly
    EXPECT_EQ(RwTakeLastError(), 31);
    Clump* c = RwClumpEnd(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(RwGetClumpVertexCount(c), 8);
    // The prototype's unit block has its first corner at x = -0.5. The instance is placed under
    // RwTranslate(10, 0, 0), so that corner lands at x = 9.5.
    EXPECT_NEAR(vertex(c, 1).x, 9.5f, 1e-5);
    EXPECT_EQ(RwCountClumpChildren(c), 1);   // the instance's nested level
    ASSERT_EQ(RwModelEnd(), 1);

    ASSERT_EQ(RwModelBegin(), 1);
    ASSERT_EQ(RwClumpBegin(), 1);
    // The first model's RwModelEnd discarded "cube", so a new model cannot instance it.
    EXPECT_EQ(RwProtoInstance("cube"), 0);
    EXPECT_EQ(RwTakeLastError(), 31);
    RwDestroyClump(RwClumpEnd(nullptr));
    RwModelEnd();
    EXPECT_EQ(RwProtoEnd(), 0);
    EXPECT_EQ(RwTakeLastError(), 37);
    // c was finished inside the first model and outlives it, so it is destroyed last.
    RwDestroyClump(c);
}

// Each colour or opacity change gives the current material a private copy. Polygons made before
// the change keep the old material and those made after get the new one.
TEST_F(ModelTest, MaterialCallsGiveTheCurrentMaterialAPrivateCopy) {
    ASSERT_EQ(RwClumpBegin(), 1);
    RwVertex(0, 0, 0);
    RwVertex(1, 0, 0);
    RwVertex(0, 1, 0);
    RwSetColor(1, 0, 0);
    Polygon* red = RwTriangle(1, 2, 3);
    EXPECT_EQ(RwSetColor(0, 1, 0), 1);
    RwSetOpacity(0.5f);
    Polygon* green = RwTriangleExt(3, 2, 1, 3000);
    EXPECT_NE(red->material, green->material);
    RwV3d colour{};
    RwGetMaterialColor(red->material, &colour);
    // The null device keeps 8 bits a channel.
    EXPECT_NEAR(colour.x, 1.0f, 1.0f / 256);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_EQ(RwGetPolygonTag(green), 3000);
    // An opacity of 0.5 is stored as 128 in the material.
    EXPECT_EQ(green->material->opacity, 128);
    // These mode values are refused with errors 57 and 72 respectively.
    EXPECT_EQ(RwSetTextureModes(8), 0);
    EXPECT_EQ(RwTakeLastError(), 57);
    EXPECT_EQ(RwSetCurrentMaterialModes(4), 0);
    EXPECT_EQ(RwTakeLastError(), 72);
    // Vertex counts beyond a polygon's 255 are refused before anything is made.
    std::vector<int32_t> many(256, 1);
    EXPECT_EQ(RwPolygon(256, many.data()), nullptr);
    EXPECT_EQ(RwTakeLastError(), 42);
    Clump* c = RwClumpEnd(nullptr);
    ASSERT_NE(c, nullptr);
    // Only the red and green triangles remain. The refused 256-vertex polygon added nothing.
    EXPECT_EQ(RwGetClumpPolygonCount(c), 2);
    RwDestroyClump(c);
}

// RwVertexExt transforms both the position and the normal by the modelling matrix. A 90 degree
// turn about z takes (1, 0, 0) to (0, 1, 0) for both.
TEST_F(ModelTest, VertexExtSetsCoordinatesAndATransformedNormal) {
    ASSERT_EQ(RwClumpBegin(), 1);
    RwRotate(0, 0, 1, 90);
    float uv[2] = {1, 0};
    float normal[3] = {1, 0, 0};
    int32_t index = RwVertexExt(1, 0, 0, uv, normal);
    ASSERT_EQ(index, 1);
    // The open outermost level is reached through the parse context's top entry, because
    // RwClumpEnd has not yet returned it.
    Clump* level = RwGetParseContext()->top->entries[0];
    const Vertex* v = RwGetVertexRecord(level->vertices, index);
    // Texture coordinates (1, 0) are stored as u = 65280 and v = 256.
    EXPECT_EQ(v->u, 65280);
    EXPECT_EQ(v->v, 256);
    EXPECT_V3(v->normal, 0, 1, 0);
    EXPECT_V3(v->position, 0, 1, 0);
    float bad_uv[2] = {40, 0};
    // A u of 40 is refused with error 11. The vertex is still added, which is why the level's
    // count below is 2.
    EXPECT_EQ(RwVertexExt(0, 0, 0, bad_uv, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(RwGetClumpVertexCount(level), 2);   // the vertex stays
    Clump* c = RwClumpEnd(nullptr);
    RwDestroyClump(c);
}

}  // namespace
