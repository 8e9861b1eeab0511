/*
 * Square roots come from three lookup tables. Two are indexed by the top eleven mantissa bits of a
 * float, one for odd exponent fields and one for even. The third is indexed by the top bits of a
 * 16.16 value shifted into [2^30, 2^32). The same entry builders fill the tables in
 * RwOpenMathTables and are called one entry at a time while the tables are absent, so results
 * match either way. Sine, cosine, the double helpers and the text reader use no tables.
 */
#include "engine/core/rw_math_tables.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/rw_error.h"

namespace {

constexpr int kFloatEntries = 2048;
constexpr int kFixedEntries = 3073;

int32_t* g_odd = nullptr;     // sqrt of [1, 2): exponent fields that are odd
int32_t* g_even = nullptr;    // sqrt of [2, 4)
uint32_t* g_fixed = nullptr;  // sqrt(1 + k / 1024) x 2^23

// k steps the mantissa up by one table step. The stored value is the root's bits less a constant,
// which the halved exponent field added in RwTableSqrt puts back.
int32_t odd_entry(int k) {
    float x = std::bit_cast<float>(0x3f800000u + static_cast<uint32_t>(k) * 0x1000u);
    return static_cast<int32_t>(std::bit_cast<uint32_t>(std::sqrt(x)) - 0x1fc00000u);
}

int32_t even_entry(int k) {
    float x = std::bit_cast<float>(0x3f800000u + static_cast<uint32_t>(k + kFloatEntries) * 0x1000u);
    return static_cast<int32_t>(std::bit_cast<uint32_t>(std::sqrt(x)) - 0x20000000u);
}

uint32_t fixed_entry(int k) {
    float root = std::sqrt(1.0f + static_cast<float>(k) / 1024.0f);
    uint32_t bits = std::bit_cast<uint32_t>(root);
    uint32_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
    return mantissa << exponent;
}

}  // namespace

float RwTableSqrt(float x) {
    uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits == 0) return 0.0f;
    // Adding half a table step rounds to the nearest entry. A carry into the exponent wraps k to 0
    // and raises the exponent consistently. For 4.0 the exponent field is odd, k is 0, and the sum
    // is exactly the bits of 2.0.
    uint32_t v = bits + 0x800;
    int k = static_cast<int>((v >> 12) & 0x7ff);
    int32_t entry;
    if (v & 0x800000u) entry = g_odd ? g_odd[k] : odd_entry(k);
    else entry = g_even ? g_even[k] : even_entry(k);
    return std::bit_cast<float>(((v & 0x7f800000u) >> 1) + static_cast<uint32_t>(entry));
}

uint32_t RwFixedSqrt(uint32_t a) {
    if (a == 0) return 0;
    int h = 31 - std::countl_zero(a);
    // s is the even shift that brings the top bit to 30 or 31. It is even so the root can be
    // shifted back by s/2.
    int s = h >= 30 ? 0 : ((30 - h) + 1) & ~1;
    uint32_t shifted = a << s;
    // Subtracting half a step below 2^30 rounds, so k runs 0..3072, hence 3073 entries. For 4.0
    // (0x40000), s is 12 and k is 0, so the root is 2^23, and (2^23 + 32) >> 6 gives 0x20000,
    // which is 2.0.
    int k = static_cast<int>((shifted - 0x3ff80000u) >> 20);
    uint32_t root = g_fixed ? g_fixed[k] : fixed_entry(k);
    // Nothing to round off when the value was not shifted.
    if (s == 0) return root;
    return (root + (1u << (s / 2 - 1))) >> (s / 2);
}

float RwSinDegrees(float degrees) { return static_cast<float>(std::sin(static_cast<double>(degrees) * 0.017453292)); }
float RwCosDegrees(float degrees) { return static_cast<float>(std::cos(static_cast<double>(degrees) * 0.017453292)); }

double RwAbsDouble(double a) { return std::fabs(a); }
double RwAddDoubles(double a, double b) { return a + b; }
double RwSubtractDoubles(double a, double b) { return a - b; }
double RwMultiplyDoubles(double a, double b) { return a * b; }
double RwDivideDoubles(double a, double b) { return a / b; }

int RwReadFixedFromText(const char* text, int32_t* out) {
    float value = 0.0f;
    int fields = std::sscanf(text, "%f", &value);
    if (fields == 1) {
        double scaled = static_cast<double>(value) * 65536.0;
        // The value is clamped to the int32 range and truncated toward zero. out is left untouched
        // unless exactly one field was read.
        if (scaled >= 2147483647.0) *out = INT32_MAX;
        else if (scaled <= -2147483648.0) *out = INT32_MIN;
        else *out = static_cast<int32_t>(scaled);
    }
    return fields;
}

int32_t RwOpenMathTables() {
    // Closing first lets a reopen replace the tables without leaking them.
    RwCloseMathTables();
    // One block holds both float tables and g_even points into its second half, so only g_odd is
    // freed. Allocation failure is error 3 with the requested size.
    g_odd = static_cast<int32_t*>(std::malloc(2 * kFloatEntries * sizeof(int32_t)));
    if (!g_odd) {
        RwSetLastError(3, 2 * kFloatEntries * sizeof(int32_t));
        return 0;
    }
    g_even = g_odd + kFloatEntries;
    g_fixed = static_cast<uint32_t*>(std::malloc(kFixedEntries * sizeof(uint32_t)));
    if (!g_fixed) {
        RwSetLastError(3, kFixedEntries * sizeof(uint32_t));
        RwCloseMathTables();
        return 0;
    }
    for (int k = 0; k < kFloatEntries; k++) {
        g_odd[k] = odd_entry(k);
        g_even[k] = even_entry(k);
    }
    for (int k = 0; k < kFixedEntries; k++) g_fixed[k] = fixed_entry(k);
    return 1;
}

int32_t RwCloseMathTables() {
    std::free(g_odd);
    std::free(g_fixed);
    g_odd = g_even = nullptr;
    g_fixed = nullptr;
    return 1;
}
