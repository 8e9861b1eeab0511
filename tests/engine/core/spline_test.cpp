/*
 * Tests the spline calls through their public interface, with failures read back as error numbers
 * from RwTakeLastError. Open and closed curves are built from point lists and evaluated at a
 * parameter under linear or eased timing, giving a point and optionally a tangent. Further tests
 * cover the frame and bend at a parameter, editing, reading and duplicating points, and the user
 * word. Splines are destroyed at the end of each test, and RwCloseSplines is called so that the
 * shared tables are rebuilt on the next use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/rw_error.h"
#include "engine/core/rw_spline.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

// Each component is compared separately; a tolerance of 0 demands identical results, as for the
// wrapped parameter and the duplicated point.
void expect_near(const RwV3d& a, const RwV3d& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// x counts up, y alternates between 0 and 3 and z grows as i²/2, so point 3 is (3, 3, 4.5) and no
// three points lie on one line.
std::vector<RwV3d> zigzag(int n) {
    std::vector<RwV3d> p;
    for (int i = 0; i < n; i++) p.push_back({static_cast<float>(i), static_cast<float>(i % 2) * 3.0f, static_cast<float>(i * i) * 0.5f});
    return p;
}

class SplineTest : public EngineTest {};

TEST_F(SplineTest, CreationChecks) {
    std::vector<RwV3d> p = zigzag(4);
    // Three points fail with error 11 while four succeed below, type 3 fails with 17 and a null
    // point array with 1.
    EXPECT_EQ(RwCreateSpline(3, kRwSplineOpen, p.data()), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    EXPECT_EQ(RwCreateSpline(4, 3, p.data()), nullptr);
    EXPECT_EQ(RwTakeLastError(), 17);
    EXPECT_EQ(RwCreateSpline(4, kRwSplineOpen, nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    RwCloseSplines();
}

TEST_F(SplineTest, OpenSplinePassesThroughItsPoints) {
    for (int n : {4, 7, 10, 13}) {
        std::vector<RwV3d> p = zigzag(n);
        Spline* s = RwCreateSpline(n, kRwSplineOpen, p.data());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(RwGetSplinePointCount(s), n);
        RwV3d out;
        RwSplinePoint(s, kRwSplineLinearTiming, 0.0f, &out, nullptr);
        expect_near(out, p[0]);
        RwSplinePoint(s, kRwSplineLinearTiming, 1.0f, &out, nullptr);
        expect_near(out, p[n - 1]);
        // Point i of an open spline sits at parameter i/(n-1); for n = 7, point 3 is at 0.5. The
        // per-point check runs only up to ten points, so for 13 only the ends and the wrap are
        // checked.
        if (n <= 10)
            for (int i = 0; i < n; i++) {
                RwSplinePoint(s, kRwSplineLinearTiming, static_cast<float>(i) / static_cast<float>(n - 1), &out, nullptr);
                expect_near(out, p[i], 2e-3f);
            }
        RwV3d half, wrapped;
        RwSplinePoint(s, kRwSplineLinearTiming, 0.5f, &half, nullptr);
        // A parameter past 1 wraps: 2.5 must give exactly the point at 0.5.
        RwSplinePoint(s, kRwSplineLinearTiming, 2.5f, &wrapped, nullptr);
        expect_near(half, wrapped, 0.0f);
        RwDestroySpline(s);
    }
}

TEST_F(SplineTest, ClosedSplineLoops) {
    std::vector<RwV3d> p = zigzag(6);
    Spline* s = RwCreateSpline(6, kRwSplineClosed, p.data());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(RwGetSplinePointCount(s), 6);
    RwV3d out;
    for (int i = 0; i < 6; i++) {
        // In a closed spline of six points, point i sits at i/6 rather than i/5, because the last
        // span runs back to the first point; so 1.0 lands on p[0] again.
        RwSplinePoint(s, kRwSplineLinearTiming, static_cast<float>(i) / 6.0f, &out, nullptr);
        expect_near(out, p[i], 2e-3f);
    }
    RwSplinePoint(s, kRwSplineLinearTiming, 1.0f, &out, nullptr);
    expect_near(out, p[0]);
    // The error is cleared first so that 16 can only come from the unknown timing value 3.
    RwTakeLastError();
    EXPECT_EQ(RwSplinePoint(s, 3, 0.5f, &out, nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 16);
    RwDestroySpline(s);
}

TEST_F(SplineTest, PointsTangentsAndFrames) {
    std::vector<RwV3d> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    Spline* s = RwCreateSpline(5, kRwSplineOpen, line.data());
    RwV3d out, tangent;
    // On evenly spaced collinear points, eased timing at 0.5 still gives the middle point (2, 0,
    // 0) and a unit tangent along x.
    RwSplinePoint(s, kRwSplineEasedTiming, 0.5f, &out, &tangent);
    expect_near(out, {2, 0, 0});
    expect_near(tangent, {1, 0, 0});
    Matrix frame{};
    RwV3d up{0, 1, 0};
    // For a straight line the bend is 0. Row 2 of the frame is the path direction (x), row 1 is
    // the given up (y) and row 3 is the position, (1, 0, 0) at a quarter of the way.
    float bend = RwSplineFrame(s, kRwSplineLinearTiming, 0.25f, &up, &frame);
    EXPECT_NEAR(bend, 0.0f, 1e-5f);
    EXPECT_NEAR(frame.m[2][0], 1.0f, 1e-3f);   // z along the path
    EXPECT_NEAR(frame.m[1][1], 1.0f, 1e-3f);
    EXPECT_NEAR(frame.m[3][0], 1.0f, 1e-3f);
    EXPECT_EQ(frame.changed, 1);

    RwV3d moved{1, 5, 0};
    // Point indices count from 1: index 2 is the second of the five points, which sits at
    // parameter 0.25, and index 6 is out of range (error 11).
    ASSERT_EQ(RwSetSplinePoint(s, 2, &moved), s);
    RwSplinePoint(s, kRwSplineLinearTiming, 0.25f, &out, nullptr);
    expect_near(out, moved);
    RwV3d got;
    EXPECT_EQ(RwGetSplinePoint(s, 6, &got), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
    RwSetSplineUserWord(s, 42);
    // The copy keeps both the user word and the edited point.
    Spline* copy = RwDuplicateSpline(s);
    EXPECT_EQ(RwGetSplineUserWord(copy), 42);
    RwGetSplinePoint(copy, 2, &got);
    expect_near(got, moved, 0.0f);
    RwDestroySpline(copy);

    // The shared tables are freed at engine close and built again on use.
    RwCloseSplines();
    // Evaluating after RwCloseSplines rebuilds the tables and still yields the edited point.
    RwSplinePoint(s, kRwSplineLinearTiming, 0.25f, &out, nullptr);
    expect_near(out, moved);
    RwDestroySpline(s);
    RwCloseSplines();
}

}  // namespace
