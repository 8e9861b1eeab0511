// Shared ground of the geometry tests: an engine on the null device with a
// chosen polygon limit and texture size, and small clumps built from
// vertex lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/core/engine_test_support.h"

class GeometryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_rw_engine->device.maxPolygonVertices = 4;
        g_rw_engine->device.textureWidth = 64;
        g_rw_engine->device.textureHeight = 64;
    }

    // A clump holding the points, with no polygons.
    static Clump* clump_of(std::initializer_list<RwV3d> points) {
        Clump* c = RwCreateClump(0, 0);
        for (const RwV3d& p : points) RwAddClumpVertex(c, p.x, p.y, p.z);
        return c;
    }
    static Polygon* add_polygon(Clump* c, std::vector<int32_t> indices) {
        return RwAddClumpPolygon(c, static_cast<int32_t>(indices.size()), indices.data());
    }
    static Polygon* drawn(const Clump* c, int32_t i) { return static_cast<Polygon*>(c->drawn->items[i]); }
    static std::vector<int32_t> indices_of(const Polygon* p) {
        std::vector<int32_t> out(p->vertex_count);
        RwGetPolygonVertexIndices(p, out.data());
        return out;
    }
};

inline bool near_vector(const RwV3d& a, const RwV3d& b, float tolerance = 1e-5f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}
