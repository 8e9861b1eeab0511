// 16.16 fixed-point and 64-bit arithmetic.
#pragma once

#include <cstdint>

struct Polygon;
struct Vertex;

// (a x b) >> 16 from the 64-bit product, saturated to 32 bits.
int32_t RwFixedMultiply(int32_t a, int32_t b);
// (a << 16) / b; a = 0 gives 0, b = 0 gives a, saturated by the sign of a ^ b.
int32_t RwFixedDivide(int32_t a, int32_t b);

// Exact 64-bit sum and difference; multiply and divide keep the 32 highest
// significant bits of each operand and saturate.
void RwAdd64(int64_t a, int64_t b, int64_t* out);
void RwSubtract64(int64_t a, int64_t b, int64_t* out);
void RwMultiply64(int64_t a, int64_t b, int64_t* out);
void RwDivide64(int64_t a, int64_t b, int64_t* out);

// 1 when the first three vertices of the polygon turn one way on screen
// (front-facing), 0 otherwise and for a zero area. Exact in 64 bits.
int32_t RwPolygonFacesFront(const Polygon* polygon);
// The same decision from three screen points (16.16).
int32_t RwScreenTriangleFacesFront(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same with the products formed in floating point: of a polygon's
// first three vertices, and of three vertex records such as the clipper's
// work records.
int32_t RwPolygonFacesFrontFloat(const Polygon* polygon);
int32_t RwVerticesFaceFrontFloat(const Vertex* first, const Vertex* second, const Vertex* third);

// Full 4 x 4 product of 16.16 matrices with 64-bit sums.
void RwMultiplyFixedMatrices(const int32_t a[16], const int32_t b[16], int32_t out[16]);
