// The frame loop's engine work: drawing a clump wholly inside the view and
// one that crosses its edges, and a frame's clear and show of the damage.
#include <benchmark/benchmark.h>

#include "bench/engine_bench_device.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_vertex.h"

namespace {

struct RenderEngine {
    RenderEngine() {
        bench_device::open_engine();
        camera = RwCreateCamera(640, 480, nullptr);
        camera->raster->width = 640;
        camera->raster->height = 480;
        RwSetCameraViewport(camera, 0, 0, 640, 480);
    }
    ~RenderEngine() { RwCloseEngine(); }
    Camera* camera;
};

// A grid of n x n quads in the plane z = 0, centred on (x, 0, z).
Clump* grid(int n, float x, float z) {
    Clump* clump = RwCreateClump((n + 1) * (n + 1), n * n);
    RwSetClumpHints(clump, 0);
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            RwAddClumpVertex(clump, static_cast<float>(i) / n - 0.5f, static_cast<float>(j) / n - 0.5f, 0.0f);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            int32_t a = j * (n + 1) + i + 1;
            int32_t indices[4] = {a, a + 1, a + n + 2, a + n + 1};
            RwAddClumpPolygon(clump, 4, indices);
        }
    Matrix place;
    RwMakeIdentityMatrix(&place);
    RwTranslateMatrix(&place, x, 0.0f, z, kRwReplace);
    RwTransformClump(clump, &place, kRwReplace);
    return clump;
}

void draw_frames(benchmark::State& state, float x) {
    RenderEngine engine;
    const int n = static_cast<int>(state.range(0));
    Clump* clump = grid(n, x, -1.0f);
    for (auto _ : state) {
        RwBeginCameraUpdate(engine.camera, 0);
        RwClearCameraViewport(engine.camera);
        // Moving the camera each frame makes the clump transform again.
        RwMoveCameraLocal(engine.camera, 0.0f, 0.0f, 0.0f);
        RwRenderClump(clump);
        RwEndCameraUpdate(engine.camera);
        RwShowCameraRaster(engine.camera, 0);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
    RwDestroyClump(clump);
}

void BM_DrawClumpInside(benchmark::State& state) { draw_frames(state, 0.0f); }
BENCHMARK(BM_DrawClumpInside)->Arg(8)->Arg(32);

// Half the grid lies left of the view: every polygon near the edge clipped.
void BM_DrawClumpAcrossTheEdge(benchmark::State& state) { draw_frames(state, -1.0f); }
BENCHMARK(BM_DrawClumpAcrossTheEdge)->Arg(8)->Arg(32);

// A small moving object over a still frame: damage, clear and show.
void BM_DamageClearShow(benchmark::State& state) {
    RenderEngine engine;
    int32_t x = 0;
    for (auto _ : state) {
        RwDamageCameraRect(engine.camera, x, 200, 40, 40);
        RwClearCameraViewport(engine.camera);
        RwShowCameraRaster(engine.camera, 0);
        x = (x + 7) % 600;
    }
}
BENCHMARK(BM_DamageClearShow);

}  // namespace
