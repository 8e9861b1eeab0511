/*
 * Tests the engine's matrices and matrix stacks: how translation, scaling, rotation and general
 * matrices combine in replace, pre- and post-concatenation modes, inversion and determinants,
 * element access, orthonormalisation, axis pointing, rotation analysis, and stacks that grow and
 * keep popped entries for reuse. The position lives in row 3 (m[3][0..2]), and a post-concatenated
 * transform acts after the matrix's own. MatrixTest opens a null engine and makes one fresh matrix
 * per test. Refused calls return null and are checked through RwTakeLastError, which is drained
 * first where an earlier error could linger.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_matrix_stack.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class MatrixTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        // Created after the engine opens; ASSERT_NE stops the test before m is used if creation
        // fails.
        m = RwCreateMatrix();
        ASSERT_NE(m, nullptr);
    }
    Matrix* m = nullptr;
};

// p is taken by value, so the caller's point is untouched; each coordinate is compared within
// 1e-5.
void expect_point(RwV3d p, const Matrix* m, RwV3d want) {
    RwTransformPoint(&p, m);
    EXPECT_NEAR(p.x, want.x, 1e-5f);
    EXPECT_NEAR(p.y, want.y, 1e-5f);
    EXPECT_NEAR(p.z, want.z, 1e-5f);
}

TEST_F(MatrixTest, NewMatrixIsIdentity) {
    EXPECT_EQ(RwIsMatrixIdentity(m), 1);
    // A new matrix is flagged as changed as well as identity.
    EXPECT_EQ(m->changed, 1);
    expect_point({1, 2, 3}, m, {1, 2, 3});
}

TEST_F(MatrixTest, TranslateThenScaleInEachMode) {
    RwCombineTranslation(m, 1, 2, 3, kRwReplace);
    EXPECT_EQ(m->identity, 0);
    RwCombineScaling(m, 2, 2, 2, kRwPreConcat);   // acts first: the position stays
    expect_point({0, 0, 0}, m, {1, 2, 3});
    // Scaling first makes (1,0,0) into (2,0,0), then the translation gives (3,2,3).
    expect_point({1, 0, 0}, m, {3, 2, 3});

    RwCombineTranslation(m, 1, 2, 3, kRwReplace);
    RwCombineScaling(m, 2, 2, 2, kRwPostConcat);  // acts after: the position doubles
    expect_point({0, 0, 0}, m, {2, 4, 6});

    // A translation pre-multiplied moves along the matrix's own axes.
    RwCombineScaling(m, 1, 2, 3, kRwReplace);
    RwCombineTranslation(m, 1, 1, 1, kRwPreConcat);
    // Scale (1,2,3) applied after the unit move gives position (1,2,3); a post-concatenated move
    // then adds (1,1,1).
    expect_point({0, 0, 0}, m, {1, 2, 3});
    RwCombineTranslation(m, 1, 1, 1, kRwPostConcat);
    expect_point({0, 0, 0}, m, {2, 3, 4});
}

TEST_F(MatrixTest, RotationAndGeneralCombine) {
    RwCombineRotation(m, 0, 1, 0, 90, kRwReplace);
    // 90° about y sends +x to -z.
    expect_point({1, 0, 0}, m, {0, 0, -1});
    Matrix* t = RwCreateMatrix();
    RwCombineTranslation(t, 5, 0, 0, kRwReplace);
    Matrix* a = RwDuplicateMatrix(m);
    RwCombineMatrix(a, t, kRwPostConcat);           // rotate, then move
    expect_point({1, 0, 0}, a, {5, 0, -1});
    Matrix* b = RwDuplicateMatrix(m);
    // Moving first takes (1,0,0) to (6,0,0), then the rotation gives (0,0,-6).
    RwCombineMatrix(b, t, kRwPreConcat);            // move, then rotate
    expect_point({1, 0, 0}, b, {0, 0, -6});
    // Replace mode makes b equal to t, discarding the rotation.
    RwCombineMatrix(b, t, kRwReplace);
    expect_point({0, 0, 0}, b, {5, 0, 0});

    // Drains any earlier error so the next checks see only their own.
    RwTakeLastError();
    // Modes 4 and 0 are both refused with error 2, and a is left as it was.
    EXPECT_EQ(RwCombineMatrix(a, t, 4), nullptr);
    EXPECT_EQ(RwTakeLastError(), 2);
    EXPECT_EQ(RwCombineTranslation(a, 1, 1, 1, 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 2);
    expect_point({1, 0, 0}, a, {5, 0, -1});       // unchanged
    // A zero rotation axis is refused with error 32.
    EXPECT_EQ(RwRotateMatrix(a, 0, 0, 0, 10, kRwReplace), nullptr);
    EXPECT_EQ(RwTakeLastError(), 32);
    // A value of 1.5 where the cosine goes is refused with error 11.
    EXPECT_EQ(RwRotateMatrixByCosine(a, 0, 1, 0, 1.5f, 1, kRwReplace), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    // The axis (0,2,0) with cosine 0 still gives the same 90° turn as a unit axis.
    RwRotateMatrixByCosine(a, 0, 2, 0, 0.0f, 1, kRwReplace);
    expect_point({1, 0, 0}, a, {0, 0, -1});
}

TEST_F(MatrixTest, InverseUndoesTheTransform) {
    // The rotation keeps the determinant at 1, so scaling by 2, 3 and 4 gives 24, and translation
    // leaves it unchanged.
    RwRotateMatrix(m, 1, 2, 3, 40, kRwReplace);
    RwCombineScaling(m, 2, 3, 4, kRwPostConcat);
    RwCombineTranslation(m, 7, -1, 2, kRwPostConcat);
    Matrix* inv = RwCreateMatrix();
    float det = 0;
    RwInvertMatrixDeterminant(m, inv, &det);
    EXPECT_NEAR(det, 24.0f, 1e-3f);
    EXPECT_NEAR(RwMatrixDeterminant(m), 24.0f, 1e-3f);
    Matrix* both = RwCreateMatrix();
    // m times its inverse must leave a point where it was.
    RwMultiplyMatrix(m, inv, both);
    expect_point({3, -2, 5}, both, {3, -2, 5});

    RwRotateMatrix(m, 0, 0, 1, 30, kRwReplace);
    RwCombineTranslation(m, 1, 2, 3, kRwPostConcat);
    // For a rotation plus translation, the orthonormal inverse also undoes the transform.
    RwInvertOrthonormalMatrix(m, inv);
    RwMultiplyMatrix(m, inv, both);
    expect_point({1, 1, 1}, both, {1, 1, 1});

    RwV3d n{0, 0, 1}, out;
    // After scaling z by 4 and turning 90° about x, the normal +z comes out as -y at unit length,
    // not length 4.
    RwCombineScaling(m, 1, 1, 4, kRwReplace);
    RwCombineRotation(m, 1, 0, 0, 90, kRwPostConcat);
    ASSERT_NE(RwTransformNormal(&out, &n, m), nullptr);
    EXPECT_NEAR(out.y, -1.0f, 1e-5f);
}

TEST_F(MatrixTest, Elements) {
    // Element (3,3) reads 1 even after 7 is written, and (0,3) reads 0.
    RwSetMatrixElement(m, 3, 3, 7.0f);
    EXPECT_EQ(RwGetMatrixElement(m, 3, 3), 1.0f);
    EXPECT_EQ(RwGetMatrixElement(m, 0, 3), 0.0f);
    RwTakeLastError();
    // Row 4 is out of range, so the call returns 0 with error 11.
    EXPECT_EQ(RwGetMatrixElement(m, 4, 0), 0.0f);
    EXPECT_EQ(RwTakeLastError(), 11);
    float e[16];
    for (int i = 0; i < 16; i++) e[i] = static_cast<float>(i);
    // Loading transposed puts e[4] into m[0][1], and storing transposed reads back column by
    // column.
    RwLoadMatrixTransposed(m, e);
    EXPECT_EQ(m->m[0][1], 4.0f);
    float s[16];
    RwStoreMatrixTransposed(m, s);
    EXPECT_EQ(s[1], 1.0f);   // column 0, row 1
    EXPECT_EQ(s[3], 4.0f);   // column 1, row 0
    EXPECT_EQ(s[15], 1.0f);
}

TEST_F(MatrixTest, OrthonormaliseRebuildsALostAxis) {
    // The x axis is all zero, y has length 2, z has length 3, and the position is (4,5,6).
    float e[16] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
    RwSetMatrixElements(m, e);
    // Orthonormalising in place rebuilds x, brings y and z to unit length and keeps the position,
    // leaving determinant 1.
    RwOrthonormaliseMatrix(m, m);
    EXPECT_NEAR(m->m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(m->m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m->m[2][2], 1.0f, 1e-6f);
    EXPECT_EQ(m->m[3][2], 6.0f);
    EXPECT_NEAR(RwMatrixDeterminant(m), 1.0f, 1e-6f);

    Matrix* flat = RwCreateMatrix();
    RwCombineScaling(flat, 1, 1, 0, kRwReplace);
    RwCombineScaling(m, 1, 1, 1, kRwReplace);
    RwTakeLastError();
    Matrix* collapse = RwCreateMatrix();
    RwCombineScaling(collapse, 0, 0, 0, kRwReplace);
    // Combining with an all-zero scale is refused with error 7, while a matrix flattened only in z
    // is accepted.
    EXPECT_EQ(RwCombineOrthonormal(m, collapse, kRwPostConcat), nullptr);
    EXPECT_EQ(RwTakeLastError(), 7);
    EXPECT_EQ(RwCombineOrthonormal(m, flat, kRwPostConcat), m);
}

TEST_F(MatrixTest, PointingAxes) {
    // Pointing z along +x returns the matrix and keeps it a rotation with determinant 1.
    ASSERT_EQ(RwPointMatrixZAxis(m, 1, 0, 0), m);
    RwV3d z, y;
    RwGetMatrixZAxis(m, &z);
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    EXPECT_NEAR(RwMatrixDeterminant(m), 1.0f, 1e-5f);
    RwTakeLastError();
    // A zero direction is refused with error 32.
    EXPECT_EQ(RwPointMatrixZAxis(m, 0, 0, 0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 32);
    RwMakeIdentityMatrix(m);
    ASSERT_EQ(RwPointMatrixYAxis(m, 0, 1, 1), m);
    RwGetMatrixYAxis(m, &y);
    EXPECT_NEAR(y.y, 1.0f, 1e-6f);   // the z axis is kept, y is the part across it
    EXPECT_NEAR(y.z, 0.0f, 1e-6f);
    // After the 90° turn about y, +z goes to +x.
    RwTurnMatrixAboutY(m, 90);
    expect_point({0, 0, 1}, m, {1, 0, 0});
    // The move is along the matrix's own z, which now points along +x, so the position ends at x =
    // 2.
    RwMoveMatrixInOwnSpace(m, 0, 0, 2);
    RwV3d p;
    RwGetMatrixPosition(m, &p);
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
}

TEST_F(MatrixTest, RotationAnalysis) {
    // The axis sign is not fixed, so only its magnitude is checked.
    RwCombineRotation(m, 0, 0, 1, 60, kRwReplace);
    RwV3d axis, point;
    float degrees;
    RwGetMatrixRotation(m, &axis, &degrees, &point);
    EXPECT_NEAR(std::fabs(axis.z), 1.0f, 1e-5f);
    EXPECT_NEAR(degrees, 60.0f, 1e-3f);
    RwCombineRotation(m, 1, 0, 0, 180, kRwReplace);   // a half turn
    RwGetMatrixRotation(m, &axis, &degrees, &point);
    EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-5f);
    EXPECT_NEAR(degrees, 180.0f, 1e-3f);
}

TEST_F(MatrixTest, StacksGrowByHalfAndPopStopsAtZero) {
    // Starting at capacity 16, sixteen pushes grow it by half to 24.
    MatrixStack* s = RwCreateMatrixStack(16);
    ASSERT_NE(s, nullptr);
    RwCombineTranslation(RwGetMatrixStackTop(s), 1, 0, 0, kRwReplace);
    for (int i = 0; i < 16; i++) ASSERT_NE(RwPushMatrixStack(s), nullptr);
    EXPECT_EQ(s->capacity, 24);
    EXPECT_EQ(RwGetMatrixStackDepth(s), 16);
    // Pushes carry the top's contents up, so the translation set before them is still there 16
    // levels higher.
    EXPECT_EQ(RwGetMatrixStackTop(s)->m[3][0], 1.0f);
    while (RwGetMatrixStackDepth(s) > 0) RwPopMatrixStack(s);
    // At depth 0 a further pop changes nothing and returns entry 0.
    EXPECT_EQ(RwPopMatrixStack(s), s->entries[0]);
    EXPECT_EQ(RwGetMatrixStackCount(s), 1);
    // Popped matrices stay in their slots, so the next push hands back the one left in slot 1.
    Matrix* kept = s->entries[1];
    EXPECT_EQ(RwPushMatrixStack(s), kept);   // reused
    // Releasing spares frees the slots above the one in use, leaving slot 2 null.
    RwReleaseMatrixStackSpare(s);
    EXPECT_EQ(s->entries[2], nullptr);
    RwDestroyMatrixStack(s);

    RwTakeLastError();
    // A capacity of 0 is refused with error 11.
    EXPECT_EQ(RwCreateMatrixStack(0), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    MatrixStack* one = RwCreateMatrixStack(1);
    ASSERT_NE(RwPushMatrixStack(one), nullptr);
    ASSERT_NE(RwPushMatrixStack(one), nullptr);
    // From capacity 1, two pushes need three slots, and the capacity ends at exactly 3.
    EXPECT_EQ(one->capacity, 3);
    RwDestroyMatrixStack(one);
}

TEST_F(MatrixTest, EngineStacks) {
    // The engine's modelling stack starts empty, and a push returns the new top.
    EXPECT_EQ(RwGetModellingStackDepth(), 0);
    Matrix* top = RwPushModellingStack();
    EXPECT_EQ(RwGetModellingStackTop(), top);
    EXPECT_EQ(RwGetModellingStackDepth(), 1);
    RwPopModellingStack();
    EXPECT_NE(RwPushTransformStack(), nullptr);
    RwPopTransformStack();
    // After the pop, the transform stack still has a top.
    EXPECT_NE(RwGetTransformStackTop(), nullptr);
}

}  // namespace
