// Modelling primitives. Each is built as a clump of its own: its vertices go
// through the modelling matrix (with the primitive's own steps pre-multiplied
// on a pushed copy), its polygons take the current material, and it joins
// the current level as a part. Faces wind so that (p1 - p0) x (p2 - p0)
// points out of the solid.
#include "engine/files/rw_primitive.h"

#include <cmath>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_model_level.h"

namespace {

// Builds the primitive's vertices on the pushed modelling matrix; adds its
// polygons after the pop. Both return false on failure.
struct PrimitiveSteps {
    bool (*vertices)(Clump* clump, const void* shape);
    bool (*polygons)(Clump* clump, const void* shape);
};

bool add_vertex(Clump* clump, float x, float y, float z) {
    RwV3d p{x, y, z};
    RwTransformPoint(&p, RwGetModellingStackTop());
    return RwAddClumpVertex(clump, p.x, p.y, p.z) != 0;
}

bool add_polygon(Clump* clump, int32_t n, const int32_t* indices) {
    int32_t copy[4];
    for (int32_t i = 0; i < n; i++) copy[i] = indices[i];
    return RwAddClumpPolygon(clump, n, copy) != nullptr;
}

int32_t build(int32_t vertices, int32_t polygons, const PrimitiveSteps& steps, const void* shape) {
    int32_t depth = RwGetModellingStackDepth();
    Clump* clump = RwCreateClump(vertices, polygons);
    if (!clump) return 0;
    clump->lock++;
    bool ok = RwPushModellingStack() && steps.vertices(clump, shape);
    while (RwGetModellingStackDepth() > depth) RwPopModellingStack();
    ok = ok && steps.polygons(clump, shape);
    Matrix* top = ok ? RwPushModellingStack() : nullptr;
    if (top) {
        RwMakeIdentityMatrix(top);
        ok = RwAddModelPart(clump, true) != 0;
    } else {
        ok = false;
    }
    while (RwGetModellingStackDepth() > depth) RwPopModellingStack();
    if (!ok) {
        RwDestroyClump(clump);
        return 0;
    }
    return 1;
}

bool has_level() {
    if (RwGetCurrentLevel()) return true;
    RwSetLastError(39);
    return false;
}

int32_t refuse() {
    RwSetLastError(11);
    return 0;
}

// --- block ---

struct Box {
    float x, y, z;
};

bool box_vertices(Clump* clump, const void* shape) {
    const auto* b = static_cast<const Box*>(shape);
    if (!RwCombineScaling(RwGetModellingStackTop(), b->x / 2, b->y / 2, b->z / 2, kRwPreConcat)) return false;
    for (int i = 0; i < 8; i++) {
        if (!add_vertex(clump, i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f)) return false;
    }
    return true;
}

bool box_polygons(Clump* clump, const void*) {
    // Corners by number: z-, z+, y+, y-, x-, x+.
    static const int32_t kFaces[6][4] = {{1, 0, 2, 3}, {4, 5, 7, 6}, {2, 6, 7, 3},
                                         {0, 1, 5, 4}, {0, 4, 6, 2}, {5, 1, 3, 7}};
    for (const auto& face : kFaces) {
        int32_t q[4] = {face[0] + 1, face[1] + 1, face[2] + 1, face[3] + 1};
        if (!add_polygon(clump, 4, q)) return false;
    }
    return true;
}

// --- cylinder, cone ---

struct Round {
    float h, rb, rt;
    int32_t n;
};

bool cylinder_vertices(Clump* clump, const void* shape) {
    const auto* c = static_cast<const Round*>(shape);
    float step = 360.0f / static_cast<float>(c->n);
    for (int32_t k = 0; k < c->n; k++) {
        if (!add_vertex(clump, c->rb, 0.0f, 0.0f) || !add_vertex(clump, c->rt, c->h, 0.0f) ||
            !RwRotateMatrix(RwGetModellingStackTop(), 0.0f, c->rb, 0.0f, step, kRwPreConcat))
            return false;
    }
    return true;
}

bool cylinder_polygons(Clump* clump, const void* shape) {
    const auto* c = static_cast<const Round*>(shape);
    for (int32_t k = 0; k < c->n; k++) {
        int32_t next = (k + 1) % c->n;
        int32_t q[4] = {2 * k + 1, 2 * next + 1, 2 * next + 2, 2 * k + 2};
        if (!add_polygon(clump, 4, q)) return false;
    }
    return true;
}

bool cone_vertices(Clump* clump, const void* shape) {
    const auto* c = static_cast<const Round*>(shape);
    float step = 360.0f / static_cast<float>(c->n);
    if (!add_vertex(clump, 0.0f, c->h, 0.0f)) return false;
    for (int32_t k = 0; k < c->n; k++) {
        if (!add_vertex(clump, c->rb, 0.0f, 0.0f) ||
            !RwRotateMatrix(RwGetModellingStackTop(), 0.0f, c->rb, 0.0f, step, kRwPreConcat))
            return false;
    }
    return true;
}

bool cone_polygons(Clump* clump, const void* shape) {
    const auto* c = static_cast<const Round*>(shape);
    for (int32_t k = 0; k < c->n; k++) {
        int32_t t[3] = {1, k + 2, (k + 1) % c->n + 2};
        if (!add_polygon(clump, 3, t)) return false;
    }
    return true;
}

// --- sphere, hemisphere ---

// Points of an octahedron subdivided l times along each edge, pushed out to
// the unit sphere: the north pole, rings from the top down (4m points each,
// m = l x (1 - |y|)), then for a sphere the south pole.
struct Ball {
    float r;
    int32_t l;
    bool whole;
};

// Rings from the north pole down, by their number of points per side.
std::vector<int32_t> ring_sides(const Ball& b) {
    std::vector<int32_t> sides;
    for (int32_t m = 0; m <= b.l; m++) sides.push_back(m);
    if (b.whole)
        for (int32_t m = b.l - 1; m >= 0; m--) sides.push_back(m);
    return sides;
}

bool ball_vertices(Clump* clump, const void* shape) {
    const auto* b = static_cast<const Ball*>(shape);
    if (!RwCombineScaling(RwGetModellingStackTop(), b->r, b->r, b->r, kRwPreConcat)) return false;
    std::vector<int32_t> sides = ring_sides(*b);
    float l = static_cast<float>(b->l);
    for (size_t ring = 0; ring < sides.size(); ring++) {
        int32_t m = sides[ring];
        // Heights in steps of 1/l: l at the north pole, -l at the south.
        auto height = static_cast<float>(b->l - static_cast<int32_t>(ring));
        if (m == 0) {
            if (!add_vertex(clump, 0.0f, height > 0 ? 1.0f : -1.0f, 0.0f)) return false;
            continue;
        }
        // From -x round by +z, +x and -z, in whole steps of 1/l.
        static const int32_t kStep[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        int32_t x = -m, z = 0;
        for (const auto& step : kStep) {
            for (int32_t j = 0; j < m; j++) {
                RwV3d p{static_cast<float>(x) / l, height / l, static_cast<float>(z) / l};
                float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
                if (!add_vertex(clump, p.x / length, p.y / length, p.z / length)) return false;
                x += step[0];
                z += step[1];
            }
        }
    }
    return true;
}

bool add_triangle(Clump* clump, int32_t a, int32_t b, int32_t c) {
    int32_t t[3] = {a, b, c};
    return add_polygon(clump, 3, t);
}

// Joins a ring of u points a side to the next ring down, of d points a side
// (one more or one fewer). first_u and first_d are the vertex indices of
// the rings' first points.
bool join_rings(Clump* clump, int32_t u, int32_t first_u, int32_t d, int32_t first_d) {
    // Point j of a side s, wrapping round the ring; a ring of 0 is a pole.
    auto upper = [&](int32_t s, int32_t j) { return u == 0 ? first_u : first_u + (s * u + j) % (4 * u); };
    auto lower = [&](int32_t s, int32_t j) { return d == 0 ? first_d : first_d + (s * d + j) % (4 * d); };
    for (int32_t s = 0; s < 4; s++) {
        if (d > u) {
            // Widening (north half): u + 1 triangles with a side on the
            // lower ring, u with a side on the upper.
            for (int32_t j = 0; j <= u; j++) {
                if (!add_triangle(clump, upper(s, j), lower(s, j), lower(s, j + 1))) return false;
                if (j < u && !add_triangle(clump, upper(s, j), lower(s, j + 1), upper(s, j + 1))) return false;
            }
        } else {
            for (int32_t j = 0; j <= d; j++) {
                if (!add_triangle(clump, upper(s, j), lower(s, j), upper(s, j + 1))) return false;
                if (j < d && !add_triangle(clump, lower(s, j), lower(s, j + 1), upper(s, j + 1))) return false;
            }
        }
    }
    return true;
}

bool ball_polygons(Clump* clump, const void* shape) {
    const auto* b = static_cast<const Ball*>(shape);
    std::vector<int32_t> sides = ring_sides(*b);
    int32_t first = 1;
    for (size_t ring = 0; ring + 1 < sides.size(); ring++) {
        int32_t u = sides[ring], d = sides[ring + 1];
        int32_t count_u = u == 0 ? 1 : 4 * u;
        if (!join_rings(clump, u, first, d, first + count_u)) return false;
        first += count_u;
    }
    return true;
}

int32_t ball(float r, int32_t l, bool whole) {
    Ball b{r, l, whole};
    int32_t vertices = whole ? 4 * l * l + 2 : 2 * l * l + 2 * l + 1;
    int32_t polygons = whole ? 8 * l * l : 4 * l * l;
    return build(vertices, polygons, {ball_vertices, ball_polygons}, &b);
}

}  // namespace

int32_t RwBlock(float x, float y, float z) {
    if (!has_level()) return 0;
    if (x == 0.0f || y == 0.0f || z == 0.0f) return refuse();
    Box b{x, y, z};
    return build(8, 6, {box_vertices, box_polygons}, &b);
}

int32_t RwCylinder(float h, float rb, float rt, int32_t n) {
    if (!has_level()) return 0;
    if (n < 3 || n > kRwMaxPrimitiveSegments || rb == 0.0f || rt == 0.0f || (rb < 0.0f) != (rt < 0.0f))
        return refuse();
    Round c{h, rb, rt, n};
    return build(2 * n, n, {cylinder_vertices, cylinder_polygons}, &c);
}

int32_t RwCone(float h, float r, int32_t n) {
    if (!has_level()) return 0;
    if (n < 3 || n > kRwMaxPrimitiveSegments || r == 0.0f) return refuse();
    Round c{h, r, r, n};
    return build(n + 1, n, {cone_vertices, cone_polygons}, &c);
}

int32_t RwDisc(float y, float r, int32_t n) {
    int32_t depth = RwGetModellingStackDepth();
    Matrix* top = RwPushModellingStack();
    int32_t result = top && RwCombineTranslation(top, 0.0f, y, 0.0f, kRwPreConcat) ? RwCone(0.0f, r, n) : 0;
    while (RwGetModellingStackDepth() > depth) RwPopModellingStack();
    return result;
}

int32_t RwHemisphere(float r, int32_t l) {
    if (!has_level()) return 0;
    if (l < 1 || l > kRwMaxSphereLevel || r == 0.0f) return refuse();
    return ball(r, l, false);
}

int32_t RwSphere(float r, int32_t l) {
    if (!has_level()) return 0;
    if (l < 0 || l > kRwMaxSphereLevel || r == 0.0f) return refuse();
    if (l == 0) return RwBlock(r, r, r);
    return ball(r, l, true);
}
