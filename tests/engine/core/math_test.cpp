/*
 * Checks the engine's numeric helpers: table and fixed-point square roots, degree trigonometry and
 * text-to-fixed parsing, saturating 16.16 and 64-bit arithmetic, screen-space winding tests,
 * vector operations and normalisation, the seeded random generator and the value list. Fixed-point
 * values throughout are 16.16, so 0x10000 is 1.0. The square-root and normalisation tests open the
 * math tables themselves and close them when done. Value lists need an open engine, which
 * ValueListTest's SetUp provides.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/rw_fixed.h"
#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_random.h"
#include "engine/core/rw_value_list.h"
#include "engine/core/rw_vector.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

TEST(SquareRootTest, TableAndFixedRoots) {
    // Tables built or not, the answers are the same.
    for (int built = 0; built < 2; built++) {
        // Only the second pass opens the tables, and it closes them again, so later tests start
        // without them.
        if (built) RwOpenMathTables();
        EXPECT_EQ(RwTableSqrt(4.0f), 2.0f);
        EXPECT_EQ(RwTableSqrt(1.0f), 1.0f);
        EXPECT_NEAR(RwTableSqrt(2.0f), 1.41421356f, 1e-6f);
        EXPECT_EQ(RwTableSqrt(0.0f), 0.0f);
        // Away from exact squares the result need only be within one part in a thousand of
        // std::sqrt, over inputs from 1e-20 to 3e30.
        for (float x : {1e-20f, 0.3f, 7.0f, 1234.5f, 3e30f}) EXPECT_NEAR(RwTableSqrt(x), std::sqrt(x), std::sqrt(x) * 1e-3f) << x;
        // The fixed root of 4.0 (0x40000) is 2.0 (0x20000).
        EXPECT_EQ(RwFixedSqrt(0x40000), 0x20000u);
        EXPECT_EQ(RwFixedSqrt(0x10000), 0x10000u);
        EXPECT_EQ(RwFixedSqrt(0), 0u);
        EXPECT_NEAR(RwFixedSqrt(0x20000) / 65536.0, std::sqrt(2.0), 1e-3);
        // 16384.0 and above need no shift at all.
        EXPECT_EQ(RwFixedSqrt(0x40000000u), 0x800000u);
        // The largest input, just under 65536.0, gives about 256.0.
        EXPECT_NEAR(RwFixedSqrt(0xffffffffu) / 65536.0, std::sqrt(65536.0), 0.01);
        // The smallest non-zero input, 1/65536, gives about 1/256.
        EXPECT_NEAR(RwFixedSqrt(1) / 65536.0, std::sqrt(1.0 / 65536.0), 1e-3);
        if (built) RwCloseMathTables();
    }
}

TEST(AngleTest, DegreesAreConverted) {
    EXPECT_NEAR(RwSinDegrees(30.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(RwCosDegrees(60.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(RwCosDegrees(90.0f), 0.0f, 1e-6f);
    int32_t fixed = 0;
    // "1.5" parses to 0x18000 with a return of 1, while text that is not a number returns 0.
    EXPECT_EQ(RwReadFixedFromText("1.5", &fixed), 1);
    EXPECT_EQ(fixed, 0x18000);
    EXPECT_EQ(RwReadFixedFromText("x", &fixed), 0);
}

TEST(FixedPointTest, MultiplyAndDivideSaturate) {
    // 0x7fff0000 × 2.0 overflows and is held at INT32_MAX, and its negative at INT32_MIN; 1.5 ×
    // 2.0 gives exactly 3.0 (0x30000) for either sign.
    EXPECT_EQ(RwFixedMultiply(0x7fff0000, 0x00020000), INT32_MAX);
    EXPECT_EQ(RwFixedMultiply(-0x7fff0000, 0x00020000), INT32_MIN);
    EXPECT_EQ(RwFixedMultiply(0x18000, 0x20000), 0x30000);
    EXPECT_EQ(RwFixedMultiply(-0x18000, 0x20000), -0x30000);
    EXPECT_EQ(RwFixedDivide(0x10000, 0), 0x10000);
    EXPECT_EQ(RwFixedDivide(0, 5), 0);
    EXPECT_EQ(RwFixedDivide(0x30000, 0x20000), 0x18000);
    // 16384.0 divided by 16/65536 is far beyond range, so it saturates, with the sign taken from
    // the divisor.
    EXPECT_EQ(RwFixedDivide(0x40000000, 0x10), INT32_MAX);
    EXPECT_EQ(RwFixedDivide(0x40000000, -0x10), INT32_MIN);
    // The divisor 1 is 1/65536, so the quotient lies far below range and saturates at INT32_MIN.
    EXPECT_EQ(RwFixedDivide(INT32_MIN, 1), INT32_MIN);

    int64_t r;
    RwAdd64(INT64_MAX - 1, 1, &r);
    EXPECT_EQ(r, INT64_MAX);
    RwSubtract64(5, 7, &r);
    EXPECT_EQ(r, -2);
    RwMultiply64(int64_t{3} << 40, int64_t{5} << 10, &r);
    EXPECT_EQ(r, int64_t{15} << 50);
    // 2^60 × 2^60 needs more than 64 bits and saturates at INT64_MAX; these are plain integer
    // products, not 16.16.
    RwMultiply64(int64_t{1} << 60, int64_t{1} << 60, &r);
    EXPECT_EQ(r, INT64_MAX);
    RwMultiply64(0, 99, &r);
    EXPECT_EQ(r, 0);
    RwDivide64(int64_t{15} << 50, 5, &r);
    EXPECT_EQ(r, int64_t{3} << 50);
}

TEST(FixedPointTest, ScreenWinding) {
    // The points (10,0), (0,0), (0,10) in 16.16 give 1, the reverse order gives 0, and collinear
    // points also give 0.
    EXPECT_EQ(RwScreenTriangleFacesFront(10 << 16, 0, 0, 0, 0, 10 << 16), 1);
    EXPECT_EQ(RwScreenTriangleFacesFront(0, 10 << 16, 0, 0, 10 << 16, 0), 0);
    EXPECT_EQ(RwScreenTriangleFacesFront(0, 0, 1 << 16, 1 << 16, 2 << 16, 2 << 16), 0);   // collinear
    // Products beyond 64 bits still decide exactly.
    EXPECT_EQ(RwScreenTriangleFacesFront(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN), 1);
    EXPECT_EQ(RwScreenTriangleFacesFront(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX), 0);
}

// The exact and the floating-point tests decide alike but where rounding
// to floats loses the difference between the two products.
TEST(FixedPointTest, WindingOfThreeVertexRecordsInFloatingPoint) {
    // For the last case, (n−1)·(n−1) and n·(n−2) differ by exactly 1 near 2^62, far below float
    // precision, so only the exact test sees the turn.
    constexpr int32_t n = INT32_MAX;
    struct Case {
        const char* what;
        int32_t points[3][2];   // first, second, third (16.16)
        int32_t exact, floating;
    } cases[] = {
        {"counter-clockwise", {{10 << 16, 0}, {0, 0}, {0, 10 << 16}}, 1, 1},
        {"clockwise", {{0, 10 << 16}, {0, 0}, {10 << 16, 0}}, 0, 0},
        {"collinear", {{0, 0}, {1 << 16, 1 << 16}, {2 << 16, 2 << 16}}, 0, 0},
        {"products one apart", {{n - 1, n - 2}, {0, 0}, {n, n - 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        // Zero-initialised records with only their screen coordinates set, which is all the float
        // test reads.
        Vertex v[3] = {};
        for (int i = 0; i < 3; i++) {
            v[i].screen_x = c.points[i][0];
            v[i].screen_y = c.points[i][1];
        }
        EXPECT_EQ(RwScreenTriangleFacesFront(c.points[0][0], c.points[0][1], c.points[1][0], c.points[1][1],
                                             c.points[2][0], c.points[2][1]),
                  c.exact)
            << c.what;
        EXPECT_EQ(RwVerticesFaceFrontFloat(&v[0], &v[1], &v[2]), c.floating) << c.what;
    }
}

TEST(VectorTest, Operations) {
    RwV3d a{1, 2, 3}, b{4, 5, 6}, out;
    EXPECT_EQ(RwAddVectors(&a, &b, &out)->z, 9.0f);
    EXPECT_EQ(RwSubtractVectors(&a, &b, &out)->x, -3.0f);
    // (1,2,3) × (4,5,6) = (-3, 6, -3), and their dot product is 4 + 10 + 18 = 32.
    RwComputeCrossProduct(&a, &b, &out);
    EXPECT_EQ(out.x, -3.0f);
    EXPECT_EQ(out.y, 6.0f);
    EXPECT_EQ(out.z, -3.0f);
    EXPECT_EQ(RwDotProduct(&a, &b), 32.0f);
    RwV3d n{0, 1, 0}, d{1, -1, 0};
    // Reflecting (1,-1,0) about the normal (0,1,0) turns the y component to 1.
    RwReflectVector(&d, &n, &out);
    EXPECT_EQ(out.y, 1.0f);
    // a + 2b written back into a gives x = 1 + 8 = 9, so a must be read before it is overwritten.
    RwAddScaledVector(&a, &b, 2.0f, &a);   // aliasing
    EXPECT_EQ(a.x, 9.0f);
}

TEST(VectorTest, NormaliseKeepsTinyAndHugeVectors) {
    RwOpenMathTables();
    RwV3d in{3e-30f, 4e-30f, 0}, out;
    // Returns the original length of 5e-30 and writes the unit vector (0.6, 0.8, 0), though the
    // squares of these components would underflow to zero as floats.
    float length = RwNormaliseVector(&out, &in);
    EXPECT_NEAR(length, 5e-30f, 5e-34f);
    EXPECT_NEAR(out.x, 0.6f, 1e-4f);
    EXPECT_NEAR(out.y, 0.8f, 1e-4f);
    EXPECT_EQ(out.z, 0.0f);
    // Squares near 1e75 would overflow float, yet the length 5e37 still comes back.
    RwV3d huge{3e37f, -4e37f, 0};
    EXPECT_NEAR(RwNormaliseVector(&out, &huge), 5e37f, 1e34f);
    EXPECT_NEAR(out.y, -0.8f, 1e-4f);
    RwV3d zero{0, 0, 0};
    // A zero vector returns length 0 and a zero output.
    EXPECT_EQ(RwNormaliseVector(&out, &zero), 0.0f);
    EXPECT_EQ(out.x, 0.0f);
    RwV3d mixed{1e20f, 1e-30f, 0};   // the small component drops out
    RwNormaliseVectorInPlace(&mixed);
    EXPECT_NEAR(mixed.x, 1.0f, 1e-4f);
    EXPECT_EQ(mixed.y, 0.0f);

    int32_t fixed[3] = {3 << 16, 4 << 16, 0};
    // Fixed (3, 4, 0) returns length 5.0 and becomes (0.6, 0.8, 0) within 0.01; a vector of zeros
    // returns 0.
    int32_t len = RwNormaliseFixedVector(fixed);
    EXPECT_NEAR(len / 65536.0, 5.0, 0.01);
    EXPECT_NEAR(fixed[0] / 65536.0, 0.6, 0.01);
    EXPECT_NEAR(fixed[1] / 65536.0, 0.8, 0.01);
    int32_t none[3] = {0, 0, 0};
    EXPECT_EQ(RwNormaliseFixedVector(none), 0);
    RwCloseMathTables();
}

// Seeded with 1: word 0 = 1, word i = word(i - 1) x 1103515245 + 12345,
// front at word 3, 310 draws dropped; these are the next draws of that
// recurrence, worked out apart from the engine's code.
TEST(RandomTest, AfterSeedOneTheFirstDrawsAreThoseOfTheRecurrence) {
    RwSeedRandom(1);
    const int32_t expected[] = {2078917053, 143302914, 1027100827, 1953210302, 755253631};
    for (int32_t value : expected) EXPECT_EQ(RwRandom(), value);
}

TEST(RandomTest, SeededSequencesRepeat) {
    RwSeedRandom(1);
    std::vector<int32_t> first;
    // Twenty draws are recorded, then a reseed with 1 must give them again; all draws are
    // non-negative, and seed 2 starts differently.
    for (int i = 0; i < 20; i++) first.push_back(RwRandom());
    RwSeedRandom(1);
    for (int i = 0; i < 20; i++) EXPECT_EQ(RwRandom(), first[i]);
    for (int32_t v : first) EXPECT_GE(v, 0);
    RwSeedRandom(2);
    EXPECT_NE(RwRandom(), first[0]);
}

class ValueListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
    }
    // Walks from the head through next links, collecting values in list order.
    static std::vector<intptr_t> values(RwValueList list) {
        std::vector<intptr_t> out;
        for (; list; list = list->next) out.push_back(list->value);
        return out;
    }
};

TEST_F(ValueListTest, PushOrderZeroAndRemoval) {
    RwValueList list = nullptr;
    // Pushing the value 0 onto the empty list yields null.
    EXPECT_EQ(RwValueListPush(list, 0), nullptr);
    // Each push goes on the front, so pushing 5 then 7 reads 7, 5.
    list = RwValueListPush(RwValueListPush(list, 5), 7);
    EXPECT_EQ(values(list), (std::vector<intptr_t>{7, 5}));
    // 5 is already present, so the unique push leaves two entries.
    list = RwValueListPushUnique(list, 5);
    EXPECT_EQ(RwValueListLength(list), 2);
    EXPECT_EQ(RwValueListLast(list)->value, 5);
    EXPECT_EQ(RwValueListContains(list, 7), 1);
    list = RwValueListRemove(list, 7);
    EXPECT_EQ(values(list), (std::vector<intptr_t>{5}));

    RwValueList other = RwValueListPush(RwValueListPush(nullptr, 2), 1);   // 1, 2
    // other's values go in front of list in other's order: {1, 2} onto {5} reads 1, 2, 5.
    list = RwValueListCopyOnto(list, other);
    EXPECT_EQ(values(list), (std::vector<intptr_t>{1, 2, 5}));
    // The map keeps non-zero results only, in reverse of the input: from 1, 2, 5 the 2 maps to 0
    // and is dropped, giving 10, 2.
    auto doubled = [](intptr_t v, void*) -> intptr_t { return v == 2 ? 0 : v * 2; };
    RwValueList mapped = RwValueListMap(list, doubled, nullptr);
    EXPECT_EQ(values(mapped), (std::vector<intptr_t>{10, 2}));
    auto sum = [](intptr_t v, void* user) -> intptr_t { return *static_cast<intptr_t*>(user) += v; };
    intptr_t total = 0;
    // The expected 8 is the running total 1 + 2 + 5 after the last element.
    EXPECT_EQ(RwValueListForEach(list, sum, &total), 8);
    // other is linked after mapped: 10, 2, 1, 2.
    RwValueList joined = RwValueListJoin(mapped, other);
    EXPECT_EQ(values(joined), (std::vector<intptr_t>{10, 2, 1, 2}));
    // Joining onto an empty list returns the second list as it is.
    EXPECT_EQ(RwValueListJoin(nullptr, list), list);
    total = 0;
    // The callback sums 10 + 2 + 1 + 2 = 15 before the nodes are freed, and the call returns null.
    EXPECT_EQ(RwValueListForEachAndFree(joined, sum, &total), nullptr);
    EXPECT_EQ(total, 15);
    EXPECT_EQ(RwValueListFree(list), nullptr);
}

}  // namespace
