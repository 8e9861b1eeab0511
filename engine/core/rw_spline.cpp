/*
 * Builds cubic B-splines that interpolate given points, and evaluates them. Creation copies the
 * points and solves for control points with precomputed inverse matrices, so the curve passes
 * through the points: exactly for up to ten points, and beyond that each control point is taken
 * from a window of ten. Changing one point re-solves every control point. Evaluation picks a
 * segment and a table entry for the parameter, then blends four control points with tabulated
 * basis weights for position, first derivative or second derivative. The shared tables are built
 * on first need and freed by RwCloseSplines; the next call that needs them builds them again.
 */
#include "engine/core/rw_spline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/rw_error.h"

namespace {

// 257 entries let u run from 0 to 1 in 256 steps, so entry 255 still has a following entry to
// interpolate toward.
constexpr int kTableEntries = 257;
// Create rejects fewer than four points; more than ten points use the ten-wide matrix as a sliding
// window.
constexpr int kMinMatrix = 4;
constexpr int kMaxMatrix = 10;

// 12 tables: position, first and second derivative, 4 weights each.
float* g_basis = nullptr;
// Interpolation matrices M4..M10, row-major k x k.
float* g_interp[kMaxMatrix + 1] = {};

// Each set has four weights, and each weight is a contiguous run of 257 floats.
float* basis(int set, int weight) { return g_basis + (set * 4 + weight) * kTableEntries; }

// Does nothing once built, so every entry point can call it on each use.
bool build_basis() {
    if (g_basis) return true;
    size_t bytes = 12 * kTableEntries * sizeof(float);
    g_basis = static_cast<float*>(std::malloc(bytes));
    if (!g_basis) {
        RwSetLastError(3, bytes);
        return false;
    }
    for (int i = 0; i < kTableEntries; i++) {
        // Example: i = 128 gives u = 0.5 and position weights 1/48, 23/48, 23/48, 1/48, which sum
        // to 1.
        float u = static_cast<float>(i) / 256.0f;
        float v = 1.0f - u, u2 = u * u, u3 = u2 * u;
        const float w[3][4] = {
            {v * v * v / 6.0f, (3 * u3 - 6 * u2 + 4) / 6.0f, (-3 * u3 + 3 * u2 + 3 * u + 1) / 6.0f, u3 / 6.0f},
            {-(v * v) / 2.0f, (3 * u2 - 4 * u) / 2.0f, (-3 * u2 + 2 * u + 1) / 2.0f, u2 / 2.0f},
            {v, 3 * u - 2, 1 - 3 * u, u},
        };
        for (int s = 0; s < 3; s++)
            for (int k = 0; k < 4; k++) basis(s, k)[i] = w[s][k] * 32.0f;
    }
    return true;
}

void free_interp() {
    for (float*& m : g_interp) {
        std::free(m);
        m = nullptr;
    }
}

// Inverts a k x k matrix by Gauss-Jordan elimination with pivoting.
void invert(double* a, double* inv, int k) {
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) inv[i * k + j] = i == j ? 1.0 : 0.0;
    // Partial pivoting on each column; a is reduced to the identity in place, so callers pass a
    // scratch copy.
    for (int c = 0; c < k; c++) {
        int p = c;
        for (int r = c + 1; r < k; r++)
            if (std::fabs(a[r * k + c]) > std::fabs(a[p * k + c])) p = r;
        for (int j = 0; j < k; j++) {
            std::swap(a[c * k + j], a[p * k + j]);
            std::swap(inv[c * k + j], inv[p * k + j]);
        }
        double d = a[c * k + c];
        for (int j = 0; j < k; j++) {
            a[c * k + j] /= d;
            inv[c * k + j] /= d;
        }
        for (int r = 0; r < k; r++) {
            if (r == c) continue;
            double f = a[r * k + c];
            for (int j = 0; j < k; j++) {
                a[r * k + j] -= f * a[c * k + j];
                inv[r * k + j] -= f * inv[c * k + j];
            }
        }
    }
}

bool build_interp() {
    // Only M4 is tested, because a failed build frees every matrix rather than leaving a partial
    // set.
    if (g_interp[kMinMatrix]) return true;
    for (int k = kMinMatrix; k <= kMaxMatrix; k++) {
        size_t bytes = static_cast<size_t>(k * k) * sizeof(float);
        g_interp[k] = static_cast<float*>(std::malloc(bytes));
        if (!g_interp[k]) {
            free_interp();
            RwSetLastError(3, bytes);
            return false;
        }
        double a[kMaxMatrix * kMaxMatrix] = {}, inv[kMaxMatrix * kMaxMatrix];
        for (int i = 0; i < k; i++) {
            // Row i expresses point i as (c[i-1] + 4c[i] + c[i+1]) / 6.
            a[i * k + i] = 4.0 / 6.0;
            if (i > 0) a[i * k + i - 1] = 1.0 / 6.0;
            if (i + 1 < k) a[i * k + i + 1] = 1.0 / 6.0;
        }
        // The end rows use 2/6 because the solver makes each end ghost control point equal to its
        // mirror, e.g. control[0] = control[2].
        a[0 * k + 1] = 2.0 / 6.0;
        a[(k - 1) * k + k - 2] = 2.0 / 6.0;
        invert(a, inv, k);
        for (int i = 0; i < k * k; i++) g_interp[k][i] = static_cast<float>(inv[i]);
    }
    return true;
}

void add_scaled(RwV3d* out, const RwV3d& p, float w) {
    out->x += w * p.x;
    out->y += w * p.y;
    out->z += w * p.z;
}

// Data point j is written to control[j + 1]. The window start and matrix row are chosen so
// interior points use the middle row. Example: n = 12 gives k = 10 and h = 5; j = 6 uses row 5
// over q[1..10], and j = 11 uses row 9 over q[2..11].
void solve_open(Spline* s, int32_t n, const RwV3d* q) {
    int k = n <= kMaxMatrix ? n : kMaxMatrix;
    int h = k / 2;
    const float* m = g_interp[k];
    for (int j = 0; j < n; j++) {
        RwV3d p{0, 0, 0};
        int row, first;
        if (j < h) {
            row = j;
            first = 0;
        } else if (j >= n - h) {
            row = j - n + k;
            first = n - k;
        } else {
            row = h;
            first = j - h;
        }
        for (int i = 0; i < k; i++) add_scaled(&p, q[first + i], m[row * k + i]);
        s->control[j + 1] = p;
    }
    // These mirrored ghosts make the curve end on the first and last points. At u = 0 the weights
    // are 1/6, 4/6 and 1/6, so 4/6 c1 + 2/6 c2, which is the first row of the system.
    s->control[0] = s->control[2];
    s->control[n + 1] = s->control[n - 1];
}

// The cyclic matrix is symmetric and circulant, so the first row of its inverse gives a weight by
// distance alone. Example: k = 4 gives offsets -1..2, weighted by inv[1], inv[0], inv[1] and
// inv[2].
void solve_closed(Spline* s, int32_t n, const RwV3d* q) {
    int k = n <= kMaxMatrix ? n : kMaxMatrix;
    // First row of the inverse of the cyclic matrix.
    double a[kMaxMatrix * kMaxMatrix] = {}, inv[kMaxMatrix * kMaxMatrix];
    for (int i = 0; i < k; i++) {
        a[i * k + i] += 4.0 / 6.0;
        a[i * k + (i + 1) % k] += 1.0 / 6.0;
        a[i * k + (i + k - 1) % k] += 1.0 / 6.0;
    }
    invert(a, inv, k);
    int low = -((k + 1) / 2 - 1), high = k / 2;
    for (int i = 0; i < n; i++) {
        RwV3d p{0, 0, 0};
        for (int d = low; d <= high; d++) {
            // The double modulo keeps negative offsets in range, e.g. i = 0 with d = -1 reads q[n
            // - 1].
            int index = ((i + d) % n + n) % n;
            add_scaled(&p, q[index], static_cast<float>(inv[d < 0 ? -d : d]));
        }
        s->control[i + 1] = p;
    }
    // These wrap copies let the windows of the last segments read control[n..n+2] without an index
    // check.
    s->control[0] = s->control[n];
    s->control[n + 1] = s->control[1];
    s->control[n + 2] = s->control[2];
}

void solve(Spline* s) {
    int32_t n = RwGetSplinePointCount(s);
    if (s->type == kRwSplineOpen) solve_open(s, n, s->points);
    else solve_closed(s, n, s->points);
}

struct Segment {
    int segment;
    int entry;
    float fraction;
};

// Maps t to a segment (the first of four control points), a table entry and the fraction between
// that entry and the next. The sign of t is dropped. A closed spline, or any t past 1, keeps only
// the fractional part.
bool locate(const Spline* s, int32_t timing, float t, Segment* out) {
    t = std::fabs(t);
    if (s->type == kRwSplineClosed || t > 1.0f) t -= std::floor(t);
    // Ease in and out. Example: t = 0.25 becomes 0.125 and t = 0.75 becomes 0.875.
    if (timing == kRwSplineEasedTiming) t = t <= 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
    else if (timing != kRwSplineLinearTiming) {
        RwSetLastError(16);
        return false;
    }
    // Without this branch, t = 1 would floor to segment count - 3, one past the last. Entry 255
    // with fraction 1 lands exactly on the table's final value.
    if (t == 1.0f) {
        *out = {s->count - 4, 255, 1.0f};
        return true;
    }
    // There are count - 3 segments. Example: an open spline of 5 points has count 7; t = 0.3 gives
    // h = 1.2, so segment 1, g ≈ 51.2, entry 51 and fraction ≈ 0.2.
    float h = static_cast<float>(s->count - 3) * t;
    float whole = std::floor(h);
    float g = (h - whole) * 256.0f;
    float entry = std::floor(g);
    *out = {static_cast<int>(whole), static_cast<int>(entry), g - entry};
    // Guards against rounding that pushes h up to the segment count.
    if (out->segment > s->count - 4) out->segment = s->count - 4;
    return true;
}

RwV3d weighted(const Spline* s, const Segment& seg, int set) {
    RwV3d p{0, 0, 0};
    for (int k = 0; k < 4; k++) {
        const float* table = basis(set, k);
        // Linearly interpolates between neighbouring entries so the weight varies smoothly within
        // a step.
        float w = table[seg.entry] + seg.fraction * (table[seg.entry + 1] - table[seg.entry]);
        add_scaled(&p, s->control[seg.segment + k], w);
    }
    return p;
}

size_t spline_bytes(int32_t count) { return sizeof(Spline) + static_cast<size_t>(count) * sizeof(RwV3d); }

}  // namespace

Spline* RwCreateSpline(int32_t n, int32_t type, const RwV3d* points) {
    // The basis tables are built before the arguments are checked, so a failed allocation reports
    // error 3 even when the arguments are bad.
    if (!build_basis()) return nullptr;
    if (!points) {
        RwSetLastError(1);
        return nullptr;
    }
    if (!build_interp()) return nullptr;
    // At least four points are needed, the size of the smallest interpolation matrix.
    if (n <= 3) {
        RwSetLastError(11);
        return nullptr;
    }
    if (type != kRwSplineOpen && type != kRwSplineClosed) {
        RwSetLastError(17);
        return nullptr;
    }
    // count includes the ghost control points: two for open splines, three for closed ones.
    int32_t count = type == kRwSplineOpen ? n + 2 : n + 3;
    // The control points share this block with the struct, and calloc zeroes the user word.
    auto* s = static_cast<Spline*>(std::calloc(1, spline_bytes(count)));
    if (!s) {
        RwSetLastError(3, spline_bytes(count));
        return nullptr;
    }
    s->count = count;
    s->type = type;
    s->points = static_cast<RwV3d*>(std::malloc(static_cast<size_t>(n) * sizeof(RwV3d)));
    if (!s->points) {
        RwSetLastError(3, static_cast<size_t>(n) * sizeof(RwV3d));
        std::free(s);
        return nullptr;
    }
    std::memcpy(s->points, points, static_cast<size_t>(n) * sizeof(RwV3d));
    solve(s);
    return s;
}

int32_t RwGetSplinePointCount(const Spline* spline) {
    if (!spline) {
        RwSetLastError(1);
        return 0;
    }
    if (spline->type == kRwSplineOpen) return spline->count - 2;
    if (spline->type == kRwSplineClosed) return spline->count - 3;
    RwSetLastError(17);
    return 0;
}

RwV3d* RwGetSplinePoint(const Spline* spline, int32_t i, RwV3d* out) {
    if (!spline || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    // Point indices are 1-based.
    if (i < 1 || i > RwGetSplinePointCount(spline)) {
        RwSetLastError(11);
        return nullptr;
    }
    *out = spline->points[i - 1];
    return out;
}

Spline* RwSetSplinePoint(Spline* spline, int32_t i, const RwV3d* point) {
    if (!spline || !point) {
        RwSetLastError(1);
        return nullptr;
    }
    if (i < 1 || i > RwGetSplinePointCount(spline)) {
        RwSetLastError(11);
        return nullptr;
    }
    // Rebuilt here because RwCloseSplines may have freed the matrices that solve needs.
    if (!build_interp()) return nullptr;
    spline->points[i - 1] = *point;
    solve(spline);
    return spline;
}

int32_t RwDestroySpline(Spline* spline) {
    if (!spline) {
        RwSetLastError(1);
        return 0;
    }
    std::free(spline->points);
    std::free(spline);
    return 1;
}

RwV3d* RwSplinePoint(const Spline* spline, int32_t timing, float t, RwV3d* out, RwV3d* tangent) {
    if (!spline || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    Segment seg;
    if (!build_basis() || !locate(spline, timing, t, &seg)) return nullptr;
    // Scales the position back by 1/32. The tangent is normalised, so its scale does not matter,
    // and a zero derivative falls back to +y.
    RwScaleVector(&(*out = weighted(spline, seg, 0)), 0.03125f, out);
    if (tangent) {
        RwV3d d = weighted(spline, seg, 1);
        if (RwNormaliseVector(tangent, &d) == 0.0f) *tangent = {0, 1, 0};
    }
    return out;
}

// Builds a frame at the point: z runs along the tangent, x is y × z, and y is either the given up
// vector made orthogonal again or the normalised d2 × z. Returns the value the normaliser gave for
// d2 × z, which is zero where the curve does not bend.
float RwSplineFrame(const Spline* spline, int32_t timing, float t, const RwV3d* up, Matrix* matrix) {
    if (!spline || !matrix) {
        RwSetLastError(1);
        return 0.0f;
    }
    Segment seg;
    if (!build_basis() || !locate(spline, timing, t, &seg)) return 0.0f;
    RwV3d position = weighted(spline, seg, 0), d1 = weighted(spline, seg, 1), d2 = weighted(spline, seg, 2);
    RwScaleVector(&position, 0.03125f, &position);
    RwScaleVector(&d1, 0.03125f, &d1);
    RwScaleVector(&d2, 0.03125f, &d2);
    RwV3d z, b, y, x;
    if (RwNormaliseVector(&z, &d1) == 0.0f) z = {0, 0, 1};
    RwComputeCrossProduct(&d2, &z, &b);
    float bend = RwNormaliseVector(&b, &b);
    if (up) {
        if (RwNormaliseVector(&y, up) == 0.0f) y.y = 1.0f;
    } else {
        y = b;
        if (bend == 0.0f) y.y = 1.0f;
    }
    RwV3d c;
    RwComputeCrossProduct(&y, &z, &c);
    if (RwNormaliseVector(&x, &c) == 0.0f) x.x = 1.0f;
    if (up) {
        RwComputeCrossProduct(&z, &x, &c);
        if (RwNormaliseVector(&y, &c) == 0.0f) y.y = 1.0f;
    }
    // The axes become the matrix rows, with the position in the last row and a last column of 0,
    // 0, 0, 1.
    const RwV3d rows[4] = {x, y, z, position};
    for (int r = 0; r < 4; r++) {
        matrix->m[r][0] = rows[r].x;
        matrix->m[r][1] = rows[r].y;
        matrix->m[r][2] = rows[r].z;
        matrix->m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    matrix->identity = 0;
    matrix->changed = 1;
    return bend;
}

Spline* RwSetSplineUserWord(Spline* spline, intptr_t value) {
    if (!spline) {
        RwSetLastError(1);
        return nullptr;
    }
    spline->user_word = value;
    return spline;
}

intptr_t RwGetSplineUserWord(const Spline* spline) {
    if (!spline) {
        RwSetLastError(1);
        return 0;
    }
    return spline->user_word;
}

Spline* RwDuplicateSpline(const Spline* spline) {
    if (!spline) {
        RwSetLastError(1);
        return nullptr;
    }
    int32_t n = RwGetSplinePointCount(spline);
    auto* copy = static_cast<Spline*>(std::malloc(spline_bytes(spline->count)));
    if (!copy) {
        RwSetLastError(3, spline_bytes(spline->count));
        return nullptr;
    }
    // Copies the struct and its control points in one go. A fresh points array then follows, so
    // the copy and the original free separate arrays.
    std::memcpy(copy, spline, spline_bytes(spline->count));
    copy->points = static_cast<RwV3d*>(std::malloc(static_cast<size_t>(n) * sizeof(RwV3d)));
    if (!copy->points) {
        RwSetLastError(3, static_cast<size_t>(n) * sizeof(RwV3d));
        std::free(copy);
        return nullptr;
    }
    std::memcpy(copy->points, spline->points, static_cast<size_t>(n) * sizeof(RwV3d));
    return copy;
}

int32_t RwCloseSplines() {
    // Evaluating, creating or setting a point after this rebuilds whichever tables it needs.
    free_interp();
    std::free(g_basis);
    g_basis = nullptr;
    return 1;
}
