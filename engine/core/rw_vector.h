// 3-vectors of floats. Every operation writes its output and returns it;
// outputs may alias inputs.
#pragma once

#include <cstdint>

struct RwV3d {
    float x, y, z;
};

RwV3d* RwAddVectors(const RwV3d* a, const RwV3d* b, RwV3d* out);
RwV3d* RwSubtractVectors(const RwV3d* a, const RwV3d* b, RwV3d* out);
RwV3d* RwComputeCrossProduct(const RwV3d* a, const RwV3d* b, RwV3d* out);
float RwDotProduct(const RwV3d* a, const RwV3d* b);
RwV3d* RwScaleVector(const RwV3d* a, float s, RwV3d* out);
RwV3d* RwAddScaledVector(const RwV3d* a, const RwV3d* b, float s, RwV3d* out);   // a + s b
RwV3d* RwReflectVector(const RwV3d* a, const RwV3d* n, RwV3d* out);             // a - 2 (a.n) n
// out = in / length; returns the length (0, and out = in, for a zero vector).
float RwNormaliseVector(RwV3d* out, const RwV3d* in);
RwV3d* RwNormaliseVectorInPlace(RwV3d* v);
// v (three 16.16 values) normalised in place; returns its length.
int32_t RwNormaliseFixedVector(int32_t* v);
