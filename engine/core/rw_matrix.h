// 4 x 4 float matrices used with row vectors (a point p becomes p x M):
// rows 0..2 are the x, y and z axes, row 3 the position. Every operation
// that writes a matrix sets its changed flag; making an identity sets the
// identity flag, anything else clears it.
//
// Combine modes: 1 replace (M = N), 2 pre-multiply (M = N x M: N acts
// first, in M's own space), 3 post-multiply (M = M x N); others error 2.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Matrix {
    float m[4][4];
    uint8_t identity;
    uint8_t changed;
};

enum : int32_t { kRwReplace = 1, kRwPreConcat = 2, kRwPostConcat = 3 };

// Module open and close: the free lists and the engine's two stacks.
int32_t RwOpenMatrixModule();
int32_t RwCloseMatrixModule();

Matrix* RwCreateMatrix();
int32_t RwDestroyMatrix(Matrix* m);
Matrix* RwDuplicateMatrix(const Matrix* m);
Matrix* RwMakeIdentityMatrix(Matrix* m);
Matrix* RwSetMatrixIdentity(Matrix* m);
int32_t RwIsMatrixIdentity(const Matrix* m);

Matrix* RwCombineMatrix(Matrix* m, const Matrix* n, int32_t mode);
Matrix* RwTransformMatrix(Matrix* m, const Matrix* n, int32_t mode);
Matrix* RwCombineTranslation(Matrix* m, float x, float y, float z, int32_t mode);
Matrix* RwTranslateMatrix(Matrix* m, float x, float y, float z, int32_t mode);
Matrix* RwCombineScaling(Matrix* m, float x, float y, float z, int32_t mode);
Matrix* RwScaleMatrix(Matrix* m, float x, float y, float z, int32_t mode);
// Rotation about the unit axis by an angle in degrees.
Matrix* RwCombineRotation(Matrix* m, float ax, float ay, float az, float degrees, int32_t mode);
// The same after normalising the axis (error 32 for a zero axis).
Matrix* RwRotateMatrix(Matrix* m, float ax, float ay, float az, float degrees, int32_t mode);
// Rotation given its cosine; the sine is sqrt(1 - c^2), negated when
// sine_sign is negative. The guarded form normalises the axis and checks
// -1 <= c <= 1 (error 11).
Matrix* RwCombineRotationByCosine(Matrix* m, float ax, float ay, float az, float cosine, float sine_sign, int32_t mode);
Matrix* RwRotateMatrixByCosine(Matrix* m, float ax, float ay, float az, float cosine, float sine_sign, int32_t mode);
// Combines and orthonormalises; stored only when the determinant exceeds
// 0.9, else error 7 and m unchanged.
Matrix* RwCombineOrthonormal(Matrix* m, const Matrix* n, int32_t mode);

// Affine products; out may alias a or b.
Matrix* RwMultiplyMatrix(const Matrix* a, const Matrix* b, Matrix* out);
Matrix* RwMultiplyMatrix3x3(const Matrix* a, const Matrix* b, Matrix* out);
// Affine product with both flags left untouched, no shortcuts.
void RwMatrixProduct(const Matrix* a, const Matrix* b, Matrix* out);
Matrix* RwInvertMatrix(const Matrix* m, Matrix* out);
Matrix* RwInvertMatrixDeterminant(const Matrix* m, Matrix* out, float* determinant);
// Divides the cofactors by |determinant| (texture coordinates).
Matrix* RwInvertMatrixAbsolute(const Matrix* m, Matrix* out);
Matrix* RwInvertOrthonormalMatrix(const Matrix* m, Matrix* out);
float RwMatrixDeterminant(const Matrix* m);
Matrix* RwOrthonormaliseMatrix(const Matrix* m, Matrix* out);

Matrix* RwSetMatrixElement(Matrix* m, int32_t row, int32_t column, float value);
float RwGetMatrixElement(const Matrix* m, int32_t row, int32_t column);
Matrix* RwSetMatrixElements(Matrix* m, const float elements[16]);
Matrix* RwGetMatrixElements(const Matrix* m, float elements[16]);
Matrix* RwLoadMatrixTransposed(Matrix* m, const float elements[16]);
void RwStoreMatrixTransposed(const Matrix* m, float elements[16]);
Matrix* RwCopyMatrix(const Matrix* source, Matrix* destination);
void RwCopyMatrixFast(const Matrix* source, Matrix* destination);

RwV3d* RwTransformPoint(RwV3d* p, const Matrix* m);
RwV3d* RwTransformDirection(RwV3d* v, const Matrix* m);
RwV3d* RwTransformNormal(RwV3d* out, const RwV3d* n, const Matrix* m);
// Axis, angle (degrees) and fixed point of the rotation the matrix holds.
Matrix* RwGetMatrixRotation(const Matrix* m, RwV3d* axis, float* degrees, RwV3d* point);

Matrix* RwSetMatrixPosition(Matrix* m, float x, float y, float z);
RwV3d* RwGetMatrixPosition(const Matrix* m, RwV3d* out);
Matrix* RwPointMatrixZAxis(Matrix* m, float x, float y, float z);
RwV3d* RwGetMatrixZAxis(const Matrix* m, RwV3d* out);
Matrix* RwPointMatrixYAxis(Matrix* m, float x, float y, float z);
RwV3d* RwGetMatrixYAxis(const Matrix* m, RwV3d* out);
Matrix* RwTurnMatrixAboutY(Matrix* m, float degrees);
Matrix* RwTurnMatrixAboutX(Matrix* m, float degrees);
Matrix* RwTurnMatrixAboutZ(Matrix* m, float degrees);
Matrix* RwMoveMatrixInOwnSpace(Matrix* m, float x, float y, float z);
Matrix* RwMoveMatrixInOuterSpace(Matrix* m, float x, float y, float z);
