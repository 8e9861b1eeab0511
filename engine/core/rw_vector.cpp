/*
 * Float 3-vector arithmetic in which each call writes a whole result through out, so an output may
 * alias an input. Normalisation scales by a power of two on the raw bits before squaring and
 * scales the length back by the same amount; a 16.16 variant does the same with integer shifts.
 */
#include "engine/core/rw_vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "engine/core/rw_fixed.h"
#include "engine/core/rw_math_tables.h"

RwV3d* RwAddVectors(const RwV3d* a, const RwV3d* b, RwV3d* out) {
    *out = {a->x + b->x, a->y + b->y, a->z + b->z};
    return out;
}

RwV3d* RwSubtractVectors(const RwV3d* a, const RwV3d* b, RwV3d* out) {
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}

RwV3d* RwComputeCrossProduct(const RwV3d* a, const RwV3d* b, RwV3d* out) {
    *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

float RwDotProduct(const RwV3d* a, const RwV3d* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

RwV3d* RwScaleVector(const RwV3d* a, float s, RwV3d* out) {
    *out = {s * a->x, s * a->y, s * a->z};
    return out;
}

RwV3d* RwAddScaledVector(const RwV3d* a, const RwV3d* b, float s, RwV3d* out) {
    *out = {a->x + s * b->x, a->y + s * b->y, a->z + s * b->z};
    return out;
}

RwV3d* RwReflectVector(const RwV3d* a, const RwV3d* n, RwV3d* out) {
    // Reflection about n assumes n has unit length; otherwise the result is scaled along n.
    float d = 2.0f * RwDotProduct(a, n);
    *out = {a->x - d * n->x, a->y - d * n->y, a->z - d * n->z};
    return out;
}

float RwNormaliseVector(RwV3d* out, const RwV3d* in) {
    // Scale by a power of two on the bit patterns so the largest magnitude
    // lies in [0.125, 0.25): the squares neither overflow nor underflow.
    uint32_t bits[3] = {std::bit_cast<uint32_t>(in->x), std::bit_cast<uint32_t>(in->y),
                        std::bit_cast<uint32_t>(in->z)};
    uint32_t largest = 0;
    // Masking the sign bit lets the largest magnitude be found by comparing the bit patterns as
    // unsigned integers.
    for (uint32_t b : bits) largest = std::max(largest, b & 0x7fffffffu);
    if (largest == 0) {
        *out = *in;
        return 0.0f;
    }
    // e is the exponent gap to 0.125 in exponent-field units. Example: 8.0 has bits 0x41000000, so
    // e is 0x03000000, six steps, and 8.0 scales to 0.125. A tiny vector gives a negative e and is
    // scaled up.
    int32_t e = static_cast<int32_t>(largest & 0x7f800000u) - 0x3e000000;
    float scaled[3];
    for (int i = 0; i < 3; i++) {
        uint32_t magnitude = bits[i] & 0x7fffffffu;
        // When scaling down, a component whose magnitude is no larger than e would lose its
        // exponent entirely, so it becomes 0 instead of wrapping into the sign bit.
        if (magnitude == 0 || (e > 0 && magnitude <= static_cast<uint32_t>(e))) {
            scaled[i] = 0.0f;
            continue;
        }
        // Subtracting e from the bit pattern subtracts from the exponent only, dividing by an
        // exact power of two.
        scaled[i] = std::bit_cast<float>(static_cast<uint32_t>(static_cast<int64_t>(bits[i]) - e));
    }
    float length = RwTableSqrt(scaled[0] * scaled[0] + scaled[1] * scaled[1] + scaled[2] * scaled[2]);
    float inverse = 1.0f / length;
    *out = {scaled[0] * inverse, scaled[1] * inverse, scaled[2] * inverse};
    // Adding e back to the bits of the scaled length undoes the scaling, giving the length of the
    // original vector.
    return std::bit_cast<float>(static_cast<uint32_t>(static_cast<int64_t>(std::bit_cast<uint32_t>(length)) + e));
}

RwV3d* RwNormaliseVectorInPlace(RwV3d* v) {
    RwNormaliseVector(v, v);
    return v;
}

int32_t RwNormaliseFixedVector(int32_t* v) {
    // ORing the magnitudes keeps the highest set bit of the largest one, all that the shift below
    // needs.
    uint32_t m = static_cast<uint32_t>(std::abs(static_cast<int64_t>(v[0])) | std::abs(static_cast<int64_t>(v[1])) |
                                       std::abs(static_cast<int64_t>(v[2])));
    if (m == 0) return 0;
    int h = 31 - std::countl_zero(m);
    int64_t s[3];
    // Each component is shifted so the top bit of the largest lies at bit 13; the sum of three
    // squares then stays below 2^30. Example: 1.0 (0x10000) has h 16 and becomes 0x2000.
    for (int i = 0; i < 3; i++) s[i] = h <= 13 ? static_cast<int64_t>(v[i]) << (13 - h) : static_cast<int64_t>(v[i]) >> (h - 13);
    uint64_t sum = static_cast<uint64_t>(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    int32_t length = static_cast<int32_t>(RwFixedSqrt(static_cast<uint32_t>(sum >> 16)));
    int32_t inverse;
    // A zero length leaves the components unscaled (0x10000 is one in 16.16). For lengths 1 and 2
    // the quotient 2^32 / length would not fit in 32 bits, so it is capped.
    if (length == 0) inverse = 0x10000;
    else if (length < 0) inverse = INT32_MIN;
    else if (length < 3) inverse = INT32_MAX;
    else inverse = static_cast<int32_t>((int64_t{1} << 32) / length);
    for (int i = 0; i < 3; i++) v[i] = static_cast<int32_t>((s[i] * inverse) >> 16);
    // The length is shifted back by the same amount the components were, so it matches the
    // original vector's scale.
    return h <= 13 ? length >> (13 - h) : static_cast<int32_t>(static_cast<int64_t>(length) << (h - 13));
}
