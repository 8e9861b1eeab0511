/*
 * Fixed-point 16.16 and 64-bit integer arithmetic, plus front-facing tests. The 32-bit multiply
 * and divide widen to 64 bits and clamp to the 32-bit range. The 64-bit multiply and divide first
 * shrink each operand to at most 31 significant bits with reduce, work in 64 bits, then scale back
 * by the combined shift in 128 bits and clamp to plus or minus INT64_MAX. The facing tests take
 * the cross product of two screen edges, exactly in 128 bits or in float.
 */
#include "engine/core/rw_fixed.h"

#include <bit>
#include <climits>

#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Reduces a value to its 32 highest significant bits; returns the shift.
int reduce(int64_t v, int64_t* out) {
    // Works on the magnitude as unsigned so INT64_MIN negates without overflow. For v = 2^40 there
    // are 41 bits, so the shift is 10 and out is 2^30; two reduced values then multiply within 62
    // bits.
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    int bits = 64 - std::countl_zero(m);
    int shift = bits > 31 ? bits - 31 : 0;
    *out = v < 0 ? -static_cast<int64_t>(m >> shift) : static_cast<int64_t>(m >> shift);
    return shift;
}

}  // namespace

int32_t RwFixedMultiply(int32_t a, int32_t b) {
    // 1.5 x 2.0 is 98304 x 131072 = 12884901888, and >> 16 gives 196608, which is 3.0. The shift
    // rounds negative products toward minus infinity.
    return saturate32((static_cast<int64_t>(a) * b) >> 16);
}

int32_t RwFixedDivide(int32_t a, int32_t b) {
    // The zero dividend is tested first, so 0/0 gives 0.
    if (a == 0) return 0;
    if (b == 0) return a;
    int64_t abs_a = a < 0 ? -static_cast<int64_t>(a) : a;
    int64_t abs_b = b < 0 ? -static_cast<int64_t>(b) : b;
    // The quotient a x 65536 / b fits only when |a| >> 15 is below |b|. For a = 65536 (1.0) and b
    // = 2 the test gives 2 >= 2, so the result saturates rather than reaching 2^31.
    if ((abs_a >> 15) >= abs_b) return ((a ^ b) < 0) ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>((static_cast<int64_t>(a) * 65536) / b);
}

void RwAdd64(int64_t a, int64_t b, int64_t* out) {
    *out = static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

void RwSubtract64(int64_t a, int64_t b, int64_t* out) {
    *out = static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

void RwMultiply64(int64_t a, int64_t b, int64_t* out) {
    if (a == 0 || b == 0) {
        *out = 0;
        return;
    }
    int64_t ra, rb;
    int shift = reduce(a, &ra) + reduce(b, &rb);
    // Each reduced value has at most 31 significant bits, so this product fits 62 bits.
    int64_t small = ra * rb;
    if (shift > 62) {
        *out = small < 0 ? -INT64_MAX : INT64_MAX;
        return;
    }
    // The bits reduce dropped are lost, so large operands give an approximate product.
    __int128 product = static_cast<__int128>(small) * (static_cast<__int128>(1) << shift);
    if (product > INT64_MAX) *out = INT64_MAX;
    else if (product < -static_cast<__int128>(INT64_MAX)) *out = -INT64_MAX;
    else *out = static_cast<int64_t>(product);
}

void RwDivide64(int64_t a, int64_t b, int64_t* out) {
    if (a == 0 || b == 0) {
        *out = 0;
        return;
    }
    int64_t ra, rb;
    // For a = 2^40 and b = 3: the shifts are 10 and 0, q = 357913941, and q x 1024 = 366503875584
    // against an exact 366503875925.
    int shift = reduce(a, &ra) - reduce(b, &rb);
    int64_t q = ra / rb;
    if (shift >= 0) {
        if (shift > 62) {
            *out = q < 0 ? -INT64_MAX : q > 0 ? INT64_MAX : 0;
            return;
        }
        __int128 v = static_cast<__int128>(q) * (static_cast<__int128>(1) << shift);
        *out = v > INT64_MAX ? INT64_MAX : v < -static_cast<__int128>(INT64_MAX) ? -INT64_MAX : static_cast<int64_t>(v);
    } else {
        *out = -shift >= 63 ? 0 : q / (int64_t{1} << -shift);
    }
}

// The cross product z of edges (v0 - v1) and (v2 - v1) must be positive to face front. For (0,0),
// (1,0), (1,1): p = -1 and q = 0, so the result is 0.
int32_t RwScreenTriangleFacesFront(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t ax = static_cast<int64_t>(x0) - x1, ay = static_cast<int64_t>(y0) - y1;
    int64_t bx = static_cast<int64_t>(x2) - x1, by = static_cast<int64_t>(y2) - y1;
    // Each product fits 66 bits; compare them exactly.
    __int128 p = static_cast<__int128>(ax) * by;
    __int128 q = static_cast<__int128>(ay) * bx;
    return p > q ? 1 : 0;
}

// Reads only vertices 0 to 2, so the polygon needs at least three.
int32_t RwPolygonFacesFront(const Polygon* polygon) {
    const Vertex* a = polygon->vertices[0];
    const Vertex* b = polygon->vertices[1];
    const Vertex* c = polygon->vertices[2];
    return RwScreenTriangleFacesFront(a->screen_x, a->screen_y, b->screen_x, b->screen_y, c->screen_x, c->screen_y);
}

int32_t RwPolygonFacesFrontFloat(const Polygon* polygon) {
    return RwVerticesFaceFrontFloat(polygon->vertices[0], polygon->vertices[1], polygon->vertices[2]);
}

int32_t RwVerticesFaceFrontFloat(const Vertex* a, const Vertex* b, const Vertex* c) {
    float ax = static_cast<float>(a->screen_x) - static_cast<float>(b->screen_x);
    float ay = static_cast<float>(a->screen_y) - static_cast<float>(b->screen_y);
    float bx = static_cast<float>(c->screen_x) - static_cast<float>(b->screen_x);
    float by = static_cast<float>(c->screen_y) - static_cast<float>(b->screen_y);
    // Floats keep 24 significant bits, so large 16.16 coordinates lose their low bits, and a
    // near-zero area can decide differently from the exact test.
    return ax * by - ay * bx > 0.0f ? 1 : 0;
}

void RwMultiplyFixedMatrices(const int32_t a[16], const int32_t b[16], int32_t out[16]) {
    // Sums go to a local r first, so out may be the same array as a or b.
    int32_t r[16];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            int64_t sum = 0;
            for (int k = 0; k < 4; k++) sum += static_cast<int64_t>(a[i * 4 + k]) * b[k * 4 + j];
            // Narrowed to 32 bits without saturation, unlike RwFixedMultiply.
            r[i * 4 + j] = static_cast<int32_t>(sum >> 16);
        }
    for (int i = 0; i < 16; i++) out[i] = r[i];
}
