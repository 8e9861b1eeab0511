/*
 * Affine 4 x 4 matrices in row-vector form: a point multiplies from the left, rows 0..2 are the
 * axes, row 3 is the position, and column 3 is held at 0, 0, 0, 1. Matrices come from a free list
 * that is opened together with the matrix stacks. Every edit sets changed. identity is cleared by
 * every edit except set_identity and copies, so it means only "built as identity", and combine,
 * multiply and invert use it to skip work. The Transform, Translate, Scale and Rotate wrappers
 * reject null with error 1, then delegate to the Combine functions, which check only the mode.
 */
#include "engine/core/rw_matrix.h"

#include <cmath>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_matrix_stack.h"

namespace {

FreeList* g_matrices = nullptr;

void set_identity(Matrix* m) {
    std::memset(m->m, 0, sizeof m->m);
    m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 1.0f;
    m->identity = 1;
    m->changed = 1;
}

// identity is cleared even if the result happens to be an identity, because the flag is never
// recomputed from the elements.
void touched(Matrix* m) {
    m->identity = 0;
    m->changed = 1;
}

RwV3d row(const Matrix* m, int r) { return {m->m[r][0], m->m[r][1], m->m[r][2]}; }

void set_row(Matrix* m, int r, const RwV3d& v, float w) {
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
    m->m[r][3] = w;
}

// The last step of pointing an axis: y completes the frame as z x x, then
// the three axes become the matrix's rows.
Matrix* set_pointed_axes(Matrix* m, const RwV3d& xaxis, const RwV3d& zaxis) {
    RwV3d yaxis, c;
    RwComputeCrossProduct(&zaxis, &xaxis, &c);
    // If x is parallel to z, y is zero: error 7, and m is left unchanged.
    if (RwNormaliseVector(&yaxis, &c) == 0.0f) {
        RwSetLastError(7);
        return nullptr;
    }
    set_row(m, 0, xaxis, 0.0f);
    set_row(m, 1, yaxis, 0.0f);
    set_row(m, 2, zaxis, 0.0f);
    touched(m);
    return m;
}

bool valid_mode(int32_t mode) {
    // Only modes 1 to 3 pass. Anything else sets error 2, and the caller returns null with the
    // matrix untouched.
    if (mode >= 1 && mode <= 3) return true;
    RwSetLastError(2);
    return false;
}

// out = a x b on the affine parts; row 3 adds b's position when affine.
void product(const Matrix* a, const Matrix* b, Matrix* out, bool with_position) {
    // Results go to a temporary, so out may be a or b. With position, row 3 becomes a's position
    // through b plus b's position, which composes a and then b. Without position, a's position row
    // is kept.
    float r[4][4];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++) {
            r[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
            if (i == 3 && with_position) r[i][j] += b->m[3][j];
        }
        r[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    if (!with_position) {
        r[3][0] = a->m[3][0];
        r[3][1] = a->m[3][1];
        r[3][2] = a->m[3][2];
    }
    std::memcpy(out->m, r, sizeof r);
}

// The combination of m with n by mode, into out (which may be m).
void combine(const Matrix* m, const Matrix* n, int32_t mode, Matrix* out) {
    if (mode == kRwReplace) {
        std::memcpy(out->m, n->m, sizeof out->m);
        out->identity = n->identity;
        out->changed = 1;
        return;
    }
    // Pre-concatenation applies n first (n x m), in m's own space. Otherwise m x n applies n after
    // m. When one factor is identity, the other is copied, and the copy is skipped when it already
    // is out.
    const Matrix* first = mode == kRwPreConcat ? n : m;
    const Matrix* second = mode == kRwPreConcat ? m : n;
    if (first->identity) {
        if (second != out) std::memcpy(out->m, second->m, sizeof out->m);
        out->identity = second->identity;
    } else if (second->identity) {
        if (first != out) std::memcpy(out->m, first->m, sizeof out->m);
        out->identity = first->identity;
    } else {
        product(first, second, out, true);
        out->identity = 0;
    }
    out->changed = 1;
}

void rotation(Matrix* r, float x, float y, float z, float c, float s) {
    // This is axis-angle rotation for a row vector with cosine c and sine s. The axis must be unit
    // length, which RwRotateMatrix and RwRotateMatrixByCosine ensure by normalising it.
    float t = 1.0f - c;
    set_row(r, 0, {c + t * x * x, t * x * y + s * z, t * x * z - s * y}, 0.0f);
    set_row(r, 1, {t * x * y - s * z, c + t * y * y, t * y * z + s * x}, 0.0f);
    set_row(r, 2, {t * x * z + s * y, t * y * z - s * x, c + t * z * z}, 0.0f);
    set_row(r, 3, {0, 0, 0}, 1.0f);
    r->identity = 0;
    r->changed = 1;
}

// Inverts the 3 x 3 part by cofactors; the position follows. divide: 0
// leaves the cofactors, 1 divides by det, 2 by |det|.
float invert(const Matrix* m, Matrix* out, int divide) {
    // c holds the cofactors laid out as the adjugate, so c / det is the inverse of the 3 x 3 part.
    // With det 0 nothing is divided, and the adjugate comes back with det 0 for the caller to
    // test. Dividing by |det| gives the negated inverse when det is negative: det -2 scales by 0.5
    // instead of -0.5.
    const float (*a)[4] = m->m;
    float c[3][3];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    float det = a[0][0] * c[0][0] + a[0][1] * c[1][0] + a[0][2] * c[2][0];
    if (det != 0.0f && divide) {
        float inv = 1.0f / (divide == 2 ? std::fabs(det) : det);
        for (auto& r : c)
            for (float& v : r) v *= inv;
    }
    // The position of the inverse is -p times the inverted 3 x 3 part, so p maps back to the
    // origin.
    RwV3d p = row(m, 3);
    Matrix r{};
    for (int i = 0; i < 3; i++) set_row(&r, i, {c[i][0], c[i][1], c[i][2]}, 0.0f);
    RwV3d q{-(p.x * c[0][0] + p.y * c[1][0] + p.z * c[2][0]), -(p.x * c[0][1] + p.y * c[1][1] + p.z * c[2][1]),
            -(p.x * c[0][2] + p.y * c[1][2] + p.z * c[2][2])};
    set_row(&r, 3, q, 1.0f);
    std::memcpy(out->m, r.m, sizeof r.m);
    out->identity = 0;
    out->changed = 1;
    return det;
}

Matrix* invert_checked(const Matrix* m, Matrix* out, int divide, float* det) {
    if (!m || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    // Identity is its own inverse, with determinant 1. A singular matrix is not an error here;
    // only det reports 0.
    if (m->identity) {
        RwCopyMatrixFast(m, out);
        if (det) *det = 1.0f;
        return out;
    }
    float d = invert(m, out, divide);
    if (det) *det = d;
    return out;
}

float length(const RwV3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

int32_t RwOpenMatrixModule() {
    // The matrix stacks open after the free list, and closing runs in the opposite order.
    g_matrices = RwCreateFreeList("matrixlist", sizeof(Matrix));
    if (!g_matrices) {
        RwSetLastError(3, sizeof(Matrix));
        return 0;
    }
    return RwOpenMatrixStacks();
}

int32_t RwCloseMatrixModule() {
    RwCloseMatrixStacks();
    RwDestroyFreeList(g_matrices);
    g_matrices = nullptr;
    return 1;
}

Matrix* RwCreateMatrix() {
    // Error 3 is set both when the module is not open and when the list cannot grow. A new matrix
    // starts as identity.
    auto* m = g_matrices ? static_cast<Matrix*>(RwAllocFromFreeList(g_matrices)) : nullptr;
    if (!m) {
        RwSetLastError(3, sizeof(Matrix));
        return nullptr;
    }
    set_identity(m);
    return m;
}

int32_t RwDestroyMatrix(Matrix* m) {
    if (!m) {
        RwSetLastError(1);
        return 0;
    }
    RwReturnToFreeList(g_matrices, m);
    return 1;
}

Matrix* RwDuplicateMatrix(const Matrix* m) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    Matrix* copy = RwCreateMatrix();
    if (copy) RwCopyMatrixFast(m, copy);
    return copy;
}

Matrix* RwMakeIdentityMatrix(Matrix* m) {
    set_identity(m);
    return m;
}

Matrix* RwSetMatrixIdentity(Matrix* m) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwMakeIdentityMatrix(m);
}

int32_t RwIsMatrixIdentity(const Matrix* m) {
    if (!m) {
        RwSetLastError(1);
        return 0;
    }
    return m->identity ? 1 : 0;
}

Matrix* RwCombineMatrix(Matrix* m, const Matrix* n, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    // m is both an input and the output; combine handles this alias.
    combine(m, n, mode, m);
    return m;
}

Matrix* RwTransformMatrix(Matrix* m, const Matrix* n, int32_t mode) {
    if (!m || !n) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwCombineMatrix(m, n, mode);
}

Matrix* RwCombineTranslation(Matrix* m, float x, float y, float z, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    switch (mode) {
    case kRwReplace:
        set_identity(m);
        m->m[3][0] = x;
        m->m[3][1] = y;
        m->m[3][2] = z;
        break;
    case kRwPreConcat:
        // Pre-concatenation moves along m's own axes, so the offset passes through the 3 x 3 part.
        // With row 0 at (2, 0, 0), a move of (1, 0, 0) adds 2 to x, while the remaining mode adds
        // just 1.
        for (int j = 0; j < 3; j++) m->m[3][j] += x * m->m[0][j] + y * m->m[1][j] + z * m->m[2][j];
        break;
    default:
        m->m[3][0] += x;
        m->m[3][1] += y;
        m->m[3][2] += z;
        break;
    }
    touched(m);
    return m;
}

Matrix* RwTranslateMatrix(Matrix* m, float x, float y, float z, int32_t mode) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwCombineTranslation(m, x, y, z, mode);
}

Matrix* RwCombineScaling(Matrix* m, float x, float y, float z, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    const float s[3] = {x, y, z};
    switch (mode) {
    case kRwReplace:
        set_identity(m);
        for (int i = 0; i < 3; i++) m->m[i][i] = s[i];
        break;
    // Pre-concatenation scales each axis row. The remaining mode scales every row's columns,
    // position included, so a position of (3, 0, 0) becomes (6, 0, 0) under an x scale of 2.
    case kRwPreConcat:
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) m->m[i][j] *= s[i];
        break;
    default:
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 3; j++) m->m[i][j] *= s[j];
        break;
    }
    touched(m);
    return m;
}

Matrix* RwScaleMatrix(Matrix* m, float x, float y, float z, int32_t mode) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwCombineScaling(m, x, y, z, mode);
}

Matrix* RwCombineRotation(Matrix* m, float ax, float ay, float az, float degrees, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    Matrix r;
    // The axis is used as given, without normalising.
    rotation(&r, ax, ay, az, RwCosDegrees(degrees), RwSinDegrees(degrees));
    combine(m, &r, mode, m);
    return m;
}

Matrix* RwRotateMatrix(Matrix* m, float ax, float ay, float az, float degrees, int32_t mode) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    RwV3d axis{ax, ay, az};
    // A zero-length axis is error 32, and m is left unchanged.
    if (RwNormaliseVector(&axis, &axis) == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    return RwCombineRotation(m, axis.x, axis.y, axis.z, degrees, mode);
}

Matrix* RwCombineRotationByCosine(Matrix* m, float ax, float ay, float az, float cosine, float sine_sign, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    // The sine's magnitude comes from the cosine, and fmax keeps a cosine slightly outside [-1, 1]
    // from giving NaN. sine_sign only picks the sign, so a cosine of 0.5 with a negative sign
    // means -60 degrees.
    float s = std::sqrt(std::fmax(0.0f, 1.0f - cosine * cosine));
    if (sine_sign < 0.0f) s = -s;
    Matrix r;
    rotation(&r, ax, ay, az, cosine, s);
    combine(m, &r, mode, m);
    return m;
}

Matrix* RwRotateMatrixByCosine(Matrix* m, float ax, float ay, float az, float cosine, float sine_sign, int32_t mode) {
    if (!m) {
        RwSetLastError(1);
        return nullptr;
    }
    RwV3d axis{ax, ay, az};
    if (RwNormaliseVector(&axis, &axis) == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    // The negated test also rejects NaN, with error 11.
    if (!(cosine >= -1.0f && cosine <= 1.0f)) {
        RwSetLastError(11);
        return nullptr;
    }
    return RwCombineRotationByCosine(m, axis.x, axis.y, axis.z, cosine, sine_sign, mode);
}

Matrix* RwCombineOrthonormal(Matrix* m, const Matrix* n, int32_t mode) {
    if (!valid_mode(mode)) return nullptr;
    // The work is done on a copy, so m is unchanged on failure.
    Matrix r;
    RwCopyMatrixFast(m, &r);
    combine(&r, n, mode, &r);
    RwOrthonormaliseMatrix(&r, &r);
    // An orthonormal frame has determinant 1, or -1 when mirrored. Anything not above 0.9,
    // including mirrored or collapsed frames and NaN, is error 7.
    if (!(RwMatrixDeterminant(&r) > 0.9f)) {
        RwSetLastError(7);
        return nullptr;
    }
    RwCopyMatrixFast(&r, m);
    return m;
}

Matrix* RwMultiplyMatrix(const Matrix* a, const Matrix* b, Matrix* out) {
    if (!a || !b || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    // Identity factors are copied along with their flag. out may alias a or b.
    if (a->identity) RwCopyMatrixFast(b, out);
    else if (b->identity) RwCopyMatrixFast(a, out);
    else {
        product(a, b, out, true);
        touched(out);
    }
    return out;
}

Matrix* RwMultiplyMatrix3x3(const Matrix* a, const Matrix* b, Matrix* out) {
    if (!a || !b || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    // Only the axes are multiplied, and out keeps a's position row. There is no identity shortcut,
    // and identity is cleared.
    product(a, b, out, false);
    touched(out);
    return out;
}

// There are no checks and no flag updates, so out's identity and changed keep their old values.
void RwMatrixProduct(const Matrix* a, const Matrix* b, Matrix* out) { product(a, b, out, true); }

Matrix* RwInvertMatrix(const Matrix* m, Matrix* out) { return invert_checked(m, out, 1, nullptr); }

Matrix* RwInvertMatrixDeterminant(const Matrix* m, Matrix* out, float* determinant) {
    return invert_checked(m, out, 1, determinant);
}

Matrix* RwInvertMatrixAbsolute(const Matrix* m, Matrix* out) { return invert_checked(m, out, 2, nullptr); }

Matrix* RwInvertOrthonormalMatrix(const Matrix* m, Matrix* out) {
    if (!m || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    if (m->identity) {
        RwCopyMatrixFast(m, out);
        return out;
    }
    Matrix r{};
    // The transpose of the 3 x 3 part equals its inverse only when the rows are orthonormal. The
    // position then follows as in invert.
    for (int i = 0; i < 3; i++) set_row(&r, i, {m->m[0][i], m->m[1][i], m->m[2][i]}, 0.0f);
    RwV3d p = row(m, 3);
    RwV3d q{-(p.x * r.m[0][0] + p.y * r.m[1][0] + p.z * r.m[2][0]), -(p.x * r.m[0][1] + p.y * r.m[1][1] + p.z * r.m[2][1]),
            -(p.x * r.m[0][2] + p.y * r.m[1][2] + p.z * r.m[2][2])};
    set_row(&r, 3, q, 1.0f);
    std::memcpy(out->m, r.m, sizeof r.m);
    touched(out);
    return out;
}

float RwMatrixDeterminant(const Matrix* m) {
    if (m->identity) return 1.0f;
    // The scalar triple product (x cross y) dot z equals the 3 x 3 determinant. There is no null
    // check.
    RwV3d x = row(m, 0), y = row(m, 1), z = row(m, 2), c;
    RwComputeCrossProduct(&x, &y, &c);
    return RwDotProduct(&c, &z);
}

Matrix* RwOrthonormaliseMatrix(const Matrix* m, Matrix* out) {
    if (m->identity) {
        RwCopyMatrixFast(m, out);
        return out;
    }
    RwV3d x = row(m, 0), y = row(m, 1), z = row(m, 2), p = row(m, 3);
    // Each axis is normalised. A length that is zero or NaN marks that axis to be rebuilt from the
    // other two.
    float lx = RwNormaliseVector(&x, &x);
    float ly = RwNormaliseVector(&y, &y);
    float lz = RwNormaliseVector(&z, &z);
    auto keep_y = [&] {
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&y, &z, &x));
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&x, &y, &z));
    };
    auto keep_z = [&] {
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&z, &x, &y));
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&y, &z, &x));
    };
    auto keep_x = [&] {
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&x, &y, &z));
        RwNormaliseVectorInPlace(RwComputeCrossProduct(&z, &x, &y));
    };
    // Each keep lambda holds one axis exactly and rebuilds the other two by cross products in
    // right-handed order; keep_x sets z = x cross y, then y = z cross x. When all three axes are
    // valid, the pair with the smallest absolute dot product, the nearest to perpendicular, is
    // kept. If x dot y is smallest, x stays exact and z is rebuilt from x and y.
    if (!(lx > 0.0f)) keep_y();
    else if (!(ly > 0.0f)) keep_z();
    else if (!(lz > 0.0f)) keep_x();
    else {
        float xy = std::fabs(RwDotProduct(&x, &y));
        float zx = std::fabs(RwDotProduct(&z, &x));
        float yz = std::fabs(RwDotProduct(&y, &z));
        if (xy <= zx && xy <= yz) keep_x();
        else if (zx <= yz) keep_z();
        else keep_y();
    }
    // The position is kept and column 3 is reset.
    set_row(out, 0, x, 0.0f);
    set_row(out, 1, y, 0.0f);
    set_row(out, 2, z, 0.0f);
    set_row(out, 3, p, 1.0f);
    touched(out);
    return out;
}

Matrix* RwSetMatrixElement(Matrix* m, int32_t row_index, int32_t column, float value) {
    // Column 3 can be written here, though RwGetMatrixElement reports that column as 0, 0, 0, 1
    // whatever is stored.
    m->m[row_index][column] = value;
    touched(m);
    return m;
}

float RwGetMatrixElement(const Matrix* m, int32_t row_index, int32_t column) {
    // Indices outside 0..3 are error 11 and return 0.
    if (row_index < 0 || row_index > 3 || column < 0 || column > 3) {
        RwSetLastError(11);
        return 0.0f;
    }
    if (column == 3) return row_index == 3 ? 1.0f : 0.0f;
    return m->m[row_index][column];
}

Matrix* RwSetMatrixElements(Matrix* m, const float elements[16]) {
    // The input is sixteen floats in row order, column 3 included.
    std::memcpy(m->m, elements, sizeof m->m);
    touched(m);
    return m;
}

Matrix* RwGetMatrixElements(const Matrix* m, float elements[16]) {
    std::memcpy(elements, m->m, sizeof m->m);
    return const_cast<Matrix*>(m);
}

Matrix* RwLoadMatrixTransposed(Matrix* m, const float elements[16]) {
    // elements is column-major: element c * 4 + r is row r, column c.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) m->m[r][c] = elements[c * 4 + r];
    touched(m);
    return m;
}

void RwStoreMatrixTransposed(const Matrix* m, float elements[16]) {
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 3; r++) elements[c * 3 + r] = m->m[r][c];
    elements[12] = elements[13] = elements[14] = 0.0f;
    elements[15] = 1.0f;
}

Matrix* RwCopyMatrix(const Matrix* source, Matrix* destination) {
    if (!source || !destination) {
        RwSetLastError(1);
        return nullptr;
    }
    RwCopyMatrixFast(source, destination);
    return destination;
}

void RwCopyMatrixFast(const Matrix* source, Matrix* destination) {
    // memcpy must not overlap, so copying a matrix onto itself only refreshes the flags.
    if (source != destination) std::memcpy(destination->m, source->m, sizeof source->m);
    destination->identity = source->identity;
    destination->changed = 1;
}

RwV3d* RwTransformPoint(RwV3d* p, const Matrix* m) {
    // The input is copied first because p is also the output and each output component reads all
    // three inputs.
    RwV3d v = *p;
    for (int j = 0; j < 3; j++) (&p->x)[j] = v.x * m->m[0][j] + v.y * m->m[1][j] + v.z * m->m[2][j] + m->m[3][j];
    return p;
}

RwV3d* RwTransformDirection(RwV3d* v, const Matrix* m) {
    RwV3d d = *v;
    // Directions skip the position row.
    for (int j = 0; j < 3; j++) (&v->x)[j] = d.x * m->m[0][j] + d.y * m->m[1][j] + d.z * m->m[2][j];
    return v;
}

RwV3d* RwTransformNormal(RwV3d* out, const RwV3d* n, const Matrix* m) {
    RwV3d r;
    if (m->identity) r = *n;
    else {
        // The rows y cross z, z cross x and x cross y form the cofactor matrix, which is det times
        // the inverse transpose. This keeps normals perpendicular to surfaces under non-uniform
        // scale. Normalising removes det's size, and a negative det flips the normal. Returns null
        // on a zero-length result.
        RwV3d x = row(m, 0), y = row(m, 1), z = row(m, 2), yz, zx, xy;
        RwComputeCrossProduct(&y, &z, &yz);
        RwComputeCrossProduct(&z, &x, &zx);
        RwComputeCrossProduct(&x, &y, &xy);
        r = {n->x * yz.x + n->y * zx.x + n->z * xy.x, n->x * yz.y + n->y * zx.y + n->z * xy.y,
             n->x * yz.z + n->y * zx.z + n->z * xy.z};
    }
    if (RwNormaliseVector(out, &r) == 0.0f) return nullptr;
    return out;
}

Matrix* RwGetMatrixRotation(const Matrix* m, RwV3d* axis, float* degrees, RwV3d* point) {
    const float (*a)[4] = m->m;
    // The antisymmetric part gives 2 sin(angle) times the axis, and trace - 1 gives 2 cos(angle),
    // so atan2 yields 0 to 180 degrees. A 90-degree turn about z has l = 2 and trace1 = 0, giving
    // 90.
    RwV3d v{a[1][2] - a[2][1], a[2][0] - a[0][2], a[0][1] - a[1][0]};
    float l = RwNormaliseVector(axis, &v);
    float trace1 = a[0][0] + a[1][1] + a[2][2] - 1.0f;
    *degrees = static_cast<float>(std::atan2(static_cast<double>(l), static_cast<double>(trace1)) * 180.0 / 3.14159265358979323846);
    // Near 180 degrees the antisymmetric part vanishes. The axis is then taken from M + M^T along
    // the largest diagonal entry, whose axis component is largest in size.
    if (!(l > 0.01f) && !(trace1 > 0.0f)) {
        int d = 0;
        if (a[1][1] > a[d][d]) d = 1;
        if (a[2][2] > a[d][d]) d = 2;
        RwV3d h;
        float* c = &h.x;
        for (int i = 0; i < 3; i++) c[i] = i == d ? (a[d][d] + 1.0f) * 2.0f : a[d][i] + a[i][d];
        RwNormaliseVector(axis, &h);
    }
    Matrix fixed{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) fixed.m[i][j] = (i == j ? 1.0f : 0.0f) - a[i][j];
    fixed.m[3][3] = 1.0f;
    Matrix inverse;
    invert(&fixed, &inverse, 1);
    *point = row(m, 3);
    RwTransformDirection(point, &inverse);
    return const_cast<Matrix*>(m);
}

Matrix* RwSetMatrixPosition(Matrix* m, float x, float y, float z) {
    m->m[3][0] = x;
    m->m[3][1] = y;
    m->m[3][2] = z;
    touched(m);
    return m;
}

RwV3d* RwGetMatrixPosition(const Matrix* m, RwV3d* out) {
    *out = row(m, 3);
    return out;
}

Matrix* RwPointMatrixZAxis(Matrix* m, float x, float y, float z) {
    RwV3d d{x, y, z};
    // A zero direction is error 32, and m is left unchanged.
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    RwV3d zaxis, xaxis = row(m, 0), yaxis = row(m, 1), c;
    if (RwNormaliseVector(&zaxis, &d) == 0.0f) {
        RwSetLastError(7);
        return nullptr;
    }
    // The new x is old y cross new z when that is nonzero; otherwise the old x is kept.
    // set_pointed_axes then rebuilds y as z cross x. The position is untouched.
    RwComputeCrossProduct(&yaxis, &zaxis, &c);
    if (length(c) > 0.0f) RwNormaliseVector(&xaxis, &c);
    return set_pointed_axes(m, xaxis, zaxis);
}

RwV3d* RwGetMatrixZAxis(const Matrix* m, RwV3d* out) {
    *out = row(m, 2);
    return out;
}

Matrix* RwPointMatrixYAxis(Matrix* m, float x, float y, float z) {
    RwV3d d{x, y, z};
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        RwSetLastError(32);
        return nullptr;
    }
    RwV3d yaxis, xaxis = row(m, 0), zaxis = row(m, 2), c;
    // y only serves to derive x, or to derive z when y is parallel to the old z. The final y is
    // rebuilt by set_pointed_axes as z cross x rather than copied from the request.
    RwNormaliseVector(&yaxis, &d);
    RwComputeCrossProduct(&yaxis, &zaxis, &c);
    if (length(c) > 0.0f) {
        RwNormaliseVector(&xaxis, &c);
    } else {
        RwComputeCrossProduct(&xaxis, &yaxis, &c);
        if (RwNormaliseVector(&zaxis, &c) == 0.0f) {
            RwSetLastError(7);
            return nullptr;
        }
    }
    return set_pointed_axes(m, xaxis, zaxis);
}

RwV3d* RwGetMatrixYAxis(const Matrix* m, RwV3d* out) {
    *out = row(m, 1);
    return out;
}

Matrix* RwTurnMatrixAboutY(Matrix* m, float degrees) {
    // Pre-concatenation turns about the matrix's own axis. Orthonormalising afterwards keeps
    // repeated turns from drifting out of a rigid frame.
    RwCombineRotation(m, 0, 1, 0, degrees, kRwPreConcat);
    return RwOrthonormaliseMatrix(m, m);
}

Matrix* RwTurnMatrixAboutX(Matrix* m, float degrees) {
    RwCombineRotation(m, 1, 0, 0, degrees, kRwPreConcat);
    return RwOrthonormaliseMatrix(m, m);
}

Matrix* RwTurnMatrixAboutZ(Matrix* m, float degrees) {
    RwCombineRotation(m, 0, 0, 1, degrees, kRwPreConcat);
    return RwOrthonormaliseMatrix(m, m);
}

Matrix* RwMoveMatrixInOwnSpace(Matrix* m, float x, float y, float z) {
    // In own space the offset runs along the matrix's axes, while RwMoveMatrixInOuterSpace adds it
    // to the position as given.
    return RwCombineTranslation(m, x, y, z, kRwPreConcat);
}

Matrix* RwMoveMatrixInOuterSpace(Matrix* m, float x, float y, float z) {
    return RwCombineTranslation(m, x, y, z, kRwPostConcat);
}
