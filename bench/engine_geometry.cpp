// Geometry built once per model: cutting polygons the driver cannot draw
// and building the plane-tree order of an hs clump.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_split.h"

namespace {

// The engine on the null device, with a four-vertex polygon limit.
struct NullEngine {
    NullEngine() {
        int32_t status = 0;
        RwOpenEngine("NullDevice", &status, 0, nullptr);
        g_rw_engine->device.maxPolygonVertices = 4;
    }
    ~NullEngine() { RwCloseEngine(); }
};

// A star outline of n points: every other corner is reflex.
void BM_SplitStar(benchmark::State& state) {
    NullEngine engine;
    const int n = static_cast<int>(state.range(0));
    Clump* clump = RwCreateClump(n, 1);
    RwSetClumpHints(clump, 0);
    std::vector<int32_t> indices;
    for (int i = 0; i < n; i++) {
        float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
        float r = (i & 1) ? 0.5f : 1.0f;
        indices.push_back(RwAddClumpVertex(clump, r * std::cos(a), r * std::sin(a), 0));
    }
    for (auto _ : state) {
        std::vector<int32_t> copy = indices;
        Polygon* p = RwAddClumpPolygon(clump, n, copy.data());
        benchmark::DoNotOptimize(p);
        RwDestroyPolygon(p);
    }
    RwDestroyClump(clump);
}
BENCHMARK(BM_SplitStar)->Arg(16)->Arg(64)->Arg(255);

// A ring of n wall quads facing inward: one order for every viewpoint.
void BM_PlaneTreeRing(benchmark::State& state) {
    NullEngine engine;
    const int n = static_cast<int>(state.range(0));
    Clump* clump = RwCreateClump(2 * n, n);
    RwSetClumpHints(clump, 0);
    for (int i = 0; i < n; i++) {
        float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
        RwAddClumpVertex(clump, std::cos(a), 0, std::sin(a));
        RwAddClumpVertex(clump, std::cos(a), 1, std::sin(a));
    }
    for (int i = 0; i < n; i++) {
        int32_t k = 2 * i + 1, next = 2 * ((i + 1) % n) + 1;
        int32_t quad[4] = {k, next, next + 1, k + 1};
        RwAddClumpPolygon(clump, 4, quad);
    }
    clump->hints = kRwHintHs;
    for (auto _ : state) benchmark::DoNotOptimize(RwPrepareClumpPlaneTree(clump));
    RwDestroyClump(clump);
}
BENCHMARK(BM_PlaneTreeRing)->Arg(32)->Arg(256);

}  // namespace
