// Modelling transforms and primitives. Transforms change the modelling or
// joint matrix (always pre-multiplying: the new transform acts first, in the
// object's own space). Primitives are built as clumps of their own through
// the modelling matrix, with the current material, and added to the current
// clump level as parts.
#pragma once

#include <cstdint>

struct Matrix;

int32_t RwTransformBegin();
int32_t RwTransformEnd();
int32_t RwTranslate(float x, float y, float z);
int32_t RwScale(float x, float y, float z);
// Degrees about the axis (normalised; 32 for a zero axis).
int32_t RwRotate(float ax, float ay, float az, float angle);
int32_t RwIdentity();
int32_t RwTransform(const Matrix* matrix);
int32_t RwJointTransformBegin();
int32_t RwJointTransformEnd();
int32_t RwRotateJoint(float ax, float ay, float az, float angle);
int32_t RwIdentityJoint();
int32_t RwTransformJoint(const Matrix* matrix);

// Sizes beyond these are refused with 11: the counts must stay within the
// vertex and polygon tables' 32-bit sizes.
constexpr int32_t kRwMaxPrimitiveSegments = 4096;
constexpr int32_t kRwMaxSphereLevel = 128;

// Box of x by y by z centred on the origin: 8 vertices, 6 quads.
int32_t RwBlock(float x, float y, float z);
// Open tube from radius rb at y = 0 to rt at y = h: 2n vertices, n quads.
int32_t RwCylinder(float h, float rb, float rt, int32_t n);
// Apex (0, h, 0) over a rim of radius r at y = 0: n + 1 vertices, n triangles.
int32_t RwCone(float h, float r, int32_t n);
// A flat cone at height y.
int32_t RwDisc(float y, float r, int32_t n);
// Upper half of a subdivided octahedron: 2l^2 + 2l + 1 vertices, 4l^2 triangles.
int32_t RwHemisphere(float r, int32_t l);
// 4l^2 + 2 vertices, 8l^2 triangles; level 0 is a cube of edge r.
int32_t RwSphere(float r, int32_t l);
