/*
 * Fills the 16.16 texture coordinate words of a clump's vertices, either from given values one
 * vertex or polygon at a time, or for every vertex at once from normals, positions, bounds or the
 * current camera. Values from the caller go through RwEncodeTextureCoordinate and come back
 * through RwDecodeTextureCoordinate, and the cylindrical generator uses the same encoding. The
 * other generators store the raw word from wrapped. The reflection and axis generators first sync
 * and invert the clump's world matrix.
 */
#include "engine/core/rw_texture_coords.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// -1 .. 1 onto 1/128 .. 1 - 1/128; larger magnitudes wrap.
int32_t wrapped(float value) {
    // Example: 0 gives 32768, a half; 1 gives 65024 and -1 gives 512. The word is stored as is,
    // not through RwEncodeTextureCoordinate.
    return (static_cast<int32_t>(value * 32256.0f) + 32768) & 0xFFFF;
}

float clamp_signed(float value) {
    // The negated test also sends NaN to -1, which keeps asin inside its domain.
    if (!(value > -1.0f)) return -1.0f;
    return value > 1.0f ? 1.0f : value;
}

float dot(const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The horizontal direction of a normal, (1, 0, 0) for a vertical one.
RwV3d horizontal(const RwV3d& normal) {
    RwV3d h = {normal.x, 0.0f, normal.z};
    // A normal along y has no horizontal part, and normalising a zero vector would give no
    // direction.
    if (h.x == 0.0f && h.z == 0.0f) h.x = 1.0f;
    RwNormaliseVector(&h, &h);
    return h;
}

Vertex* user_vertex(Clump* clump, int32_t index) {
    VertexTable* table = clump->vertices;
    // Indices count from 1 over the clump's own vertices, so 0 and anything past the user count
    // fail.
    if (index < 1 || index > RwGetUserVertexCount(table)) {
        RwSetLastError(25);
        return nullptr;
    }
    return RwGetVertexRecord(table, index);
}

template <typename Fn>
Clump* for_each_user_vertex(Clump* clump, Fn fn) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    VertexTable* table = clump->vertices;
    // Skips the first kRwBoxCorners slots of the table and visits the rest in table order.
    for (int32_t slot = kRwBoxCorners; slot < table->used; slot++) fn(table->vertices[slot]);
    return clump;
}

}  // namespace

int32_t RwEncodeTextureCoordinate(float value) {
    // Truncates to 16.16 and moves 1/256 toward the inside: 0 becomes 256, 0.5 becomes 33024, and
    // exactly 1.0 (65536) becomes 65280.
    int32_t word = static_cast<int32_t>(value * 65536.0f);
    return word < 65536 ? word + 256 : word - 256;
}

float RwDecodeTextureCoordinate(int32_t word) {
    // Undoes the nudge by the side it came from: words from 65280 up were at least 1.0, so 65280
    // gives 1.0 and 256 gives 0.
    if (word + 256 >= 65536) return static_cast<float>(word + 256) / 65536.0f;
    return static_cast<float>(word - 256) / 65536.0f;
}

Clump* RwSetVertexUV(Clump* clump, int32_t index, float u, float v) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    // Negated tests so NaN is refused too; both 0 and 32 are allowed.
    if (!(u >= 0.0f && u <= 32.0f) || !(v >= 0.0f && v <= 32.0f)) {
        RwSetLastError(11);
        return nullptr;
    }
    Vertex* vertex = user_vertex(clump, index);
    if (!vertex) return nullptr;
    vertex->u = RwEncodeTextureCoordinate(u);
    vertex->v = RwEncodeTextureCoordinate(v);
    vertex->flags |= kRwVertexMoved;
    return clump;
}

RwUV* RwGetVertexUV(Clump* clump, int32_t index, RwUV* out) {
    if (!clump || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    Vertex* vertex = user_vertex(clump, index);
    if (!vertex) return nullptr;
    *out = {RwDecodeTextureCoordinate(vertex->u), RwDecodeTextureCoordinate(vertex->v)};
    return out;
}

Polygon* RwSetPolygonUV(Polygon* polygon, const RwUV* uvs) {
    if (!polygon || !uvs) {
        RwSetLastError(1);
        return nullptr;
    }
    // uvs needs vertex_count entries in the polygon's vertex order; a failure stops there and
    // leaves earlier vertices already set.
    for (int i = 0; i < polygon->vertex_count; i++) {
        if (!polygon->clump) {
            RwSetLastError(1);
            return nullptr;
        }
        // RwGetVertexIndex turns the polygon's i-th vertex into the 1-based index RwSetVertexUV
        // expects.
        int32_t index = RwGetVertexIndex(polygon->clump->vertices, polygon->vertices[i]);
        if (!RwSetVertexUV(polygon->clump, index, uvs[i].u, uvs[i].v)) return nullptr;
    }
    return polygon;
}

RwUV* RwGetPolygonUV(Polygon* polygon, RwUV* uvs) {
    if (!polygon || !uvs) {
        RwSetLastError(1);
        return nullptr;
    }
    for (int i = 0; i < polygon->vertex_count; i++) {
        if (!polygon->clump) {
            RwSetLastError(1);
            return nullptr;
        }
        int32_t index = RwGetVertexIndex(polygon->clump->vertices, polygon->vertices[i]);
        if (!RwGetVertexUV(polygon->clump, index, &uvs[i])) return nullptr;
    }
    return uvs;
}

Clump* RwSetClumpUVCylindrical(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    RwV3d low, high;
    // The world bounds give the top and height v is measured from, so v runs from 0 at the top to
    // 1 at the bottom.
    RwGetClumpWorldBounds(clump, &low, &high);
    const float top = high.y;
    const float height = high.y - low.y;
    return for_each_user_vertex(clump, [&](Vertex& vertex) {
        RwV3d h = horizontal(vertex.normal);
        // asin of h.x lies in -pi/2..pi/2, so u runs 0..1: a normal along +x gives 1, along -x
        // gives 0, along z gives 0.5.
        vertex.u = RwEncodeTextureCoordinate(std::asin(clamp_signed(h.x)) / kPi + 0.5f);
        // A flat clump has no height to spread v over.
        float v = height != 0.0f ? (top - vertex.position.y) / height : 0.0f;
        vertex.v = RwEncodeTextureCoordinate(v);
        vertex.flags |= kRwVertexMoved;
    });
}

Clump* RwSetClumpUVByMajorAxis(Clump* clump) {
    return for_each_user_vertex(clump, [](Vertex& vertex) {
        const float ax = std::fabs(vertex.normal.x);
        const float ay = std::fabs(vertex.normal.y);
        const float az = std::fabs(vertex.normal.z);
        // x wins only when strictly largest, and y beats x on a tie but not z; otherwise z is
        // taken. Example: normal (0.6, 0.6, 0.5) goes to y, so u comes from x and v from -z.
        const bool x_largest = ax > ay && ax > az;
        const bool y_largest = !x_largest && ay >= ax && ay > az;
        vertex.u = wrapped(x_largest ? vertex.position.z : vertex.position.x);
        vertex.v = wrapped(y_largest ? -vertex.position.z : -vertex.position.y);
        vertex.flags |= kRwVertexMoved;
    });
}

Clump* RwSetClumpUVSpherical(Clump* clump) {
    return for_each_user_vertex(clump, [](Vertex& vertex) {
        RwV3d h = horizontal(vertex.normal);
        // asin over pi/2 spans -1..1, the whole input range of wrapped; an upward normal gives
        // 65024 for both u and v.
        vertex.u = wrapped(std::asin(clamp_signed(h.x)) / (kPi / 2.0f));
        vertex.v = wrapped(vertex.normal.y);
        vertex.flags |= kRwVertexMoved;
    });
}

Clump* RwSetClumpUVReflection(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    const Camera* camera = g_rw_engine->current_camera;
    if (!camera) {
        RwSetLastError(92);
        return nullptr;
    }
    RwSyncClumpWorldMatrix(clump);
    Matrix inverse;
    RwInvertMatrix(&clump->world, &inverse);
    // eye is read from row 3 and look from row 2; without perspective every vertex uses look as
    // its view direction.
    const RwV3d eye = {camera->matrix.m[3][0], camera->matrix.m[3][1], camera->matrix.m[3][2]};
    const RwV3d look = {camera->matrix.m[2][0], camera->matrix.m[2][1], camera->matrix.m[2][2]};
    const bool perspective = camera->projection == kRwPerspective;
    return for_each_user_vertex(clump, [&](Vertex& vertex) {
        const RwV3d rows[3] = {{inverse.m[0][0], inverse.m[0][1], inverse.m[0][2]},
                               {inverse.m[1][0], inverse.m[1][1], inverse.m[1][2]},
                               {inverse.m[2][0], inverse.m[2][1], inverse.m[2][2]}};
        // Taking dot products with the inverse's rows applies the transpose of the inverse, the
        // usual way to carry a normal through a matrix. It is renormalised because the matrix may
        // scale.
        RwV3d n = {dot(vertex.normal, rows[0]), dot(vertex.normal, rows[1]), dot(vertex.normal, rows[2])};
        RwNormaliseVector(&n, &n);
        RwV3d e = look;
        if (perspective) {
            RwV3d world = vertex.position;
            RwTransformPoint(&world, &clump->world);
            RwSubtractVectors(&world, &eye, &e);
        }
        // s is the horizontal part of e·n and t the vertical part. When s is not positive, r is
        // the plain mirror e - 2(e·n)n; otherwise the horizontal components are negated with k =
        // 2(t - s). Example: e (0,0,1) and n (0,0,-1) give s = -1, t = 0 and r = (0,0,-1).
        const float s = e.x * n.x + e.z * n.z;
        const float t = e.y * n.y;
        RwV3d r;
        if (s <= 0.0f) {
            RwAddScaledVector(&e, &n, -2.0f * (s + t), &r);
        } else {
            const float k = 2.0f * (t - s);
            r = {-(e.x + k * n.x), e.y - k * n.y, -(e.z + k * n.z)};
        }
        RwNormaliseVector(&r, &r);
        vertex.u = wrapped(clamp_signed(r.x));
        vertex.v = wrapped(clamp_signed(-r.y));
    });
}

Clump* RwSetClumpUVFromAxes(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        return nullptr;
    }
    RwSyncClumpWorldMatrix(clump);
    Matrix inverse;
    RwInvertMatrix(&clump->world, &inverse);
    // Rows 0 and 1 of the clump's inverse world matrix, normalised, are the axes that u and v are
    // measured along.
    RwV3d a = {inverse.m[0][0], inverse.m[0][1], inverse.m[0][2]};
    RwV3d b = {inverse.m[1][0], inverse.m[1][1], inverse.m[1][2]};
    RwNormaliseVector(&a, &a);
    RwNormaliseVector(&b, &b);
    // Each dot product of the normal with an axis, -1 .. 1, wrapped as
    // the other generators do.
    return for_each_user_vertex(clump, [&](Vertex& vertex) {
        vertex.u = wrapped(clamp_signed(dot(vertex.normal, a)));
        vertex.v = wrapped(clamp_signed(dot(vertex.normal, b)));
    });
}
