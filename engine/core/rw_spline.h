// Splines: uniform cubic B-splines whose control points are solved so the
// curve passes through the given points, open or closed. Parameters run
// from 0 to 1 over the whole curve.
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vector.h"

enum : int32_t { kRwSplineOpen = 1, kRwSplineClosed = 2 };
enum : int32_t { kRwSplineLinearTiming = 1, kRwSplineEasedTiming = 2 };

struct Spline {
    int32_t count;        // control points: n + 2 open, n + 3 closed
    int32_t type;
    intptr_t user_word;
    RwV3d* points;        // heap copy of the n given points
    RwV3d control[];
};

// At least 4 points (error 11); type 1 or 2 (error 17).
Spline* RwCreateSpline(int32_t n, int32_t type, const RwV3d* points);
int32_t RwGetSplinePointCount(const Spline* spline);
RwV3d* RwGetSplinePoint(const Spline* spline, int32_t i, RwV3d* out);   // i = 1..n
Spline* RwSetSplinePoint(Spline* spline, int32_t i, const RwV3d* point);
int32_t RwDestroySpline(Spline* spline);
// Position at parameter t; the unit tangent too when tangent is given.
RwV3d* RwSplinePoint(const Spline* spline, int32_t timing, float t, RwV3d* out, RwV3d* tangent);
// The orientation frame at t into matrix (z along the path); returns the
// bend measure.
float RwSplineFrame(const Spline* spline, int32_t timing, float t, const RwV3d* up, Matrix* matrix);
Spline* RwSetSplineUserWord(Spline* spline, intptr_t value);
intptr_t RwGetSplineUserWord(const Spline* spline);
Spline* RwDuplicateSpline(const Spline* spline);
// Frees the shared tables (engine close); they are built again on demand.
int32_t RwCloseSplines();
