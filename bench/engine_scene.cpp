// Scenes as the game uses them: a street of buildings rebuilt from scratch,
// a frame that walks and draws it as the eye moves, and the pick at the
// middle of the view that the game makes every frame.
#include <benchmark/benchmark.h>

#include "bench/engine_bench_device.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_vertex.h"

namespace {

Clump* box(RwV3d lo, RwV3d hi) {
    Clump* c = RwCreateClump(8, 6);
    // Corners 1 to 4 lie on the lo.z face and corners 5 to 8 on the hi.z face, in the same x, y
    // order.
    const RwV3d corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                              {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    for (const RwV3d& p : corners) RwAddClumpVertex(c, p.x, p.y, p.z);
    // Face indexes are counted from 1, in the order the corners were added: {5, 6, 7, 8} is the
    // hi.z face and {1, 4, 3, 2} the lo.z face.
    int32_t faces[6][4] = {{5, 6, 7, 8}, {1, 4, 3, 2}, {2, 3, 7, 6}, {1, 5, 8, 4}, {4, 8, 7, 3}, {1, 2, 6, 5}};
    for (auto& face : faces) RwAddClumpPolygon(c, 4, face);
    return c;
}

// n x n buildings on a grid, every fourth with a kiosk leaning into it.
struct Street {
    // Each building is 4 x 8 x 4 on a 6-unit pitch, running toward -z. Where (i + j) % 4 == 0 a
    // kiosk spanning x + 3.5 .. x + 5 overlaps the building's edge at x + 4. For n = 4 that is 16
    // buildings and 4 kiosks.
    explicit Street(int n) {
        bench_device::open_engine();
        camera = RwCreateCamera(640, 480, nullptr);
        camera->raster->width = 640;
        camera->raster->height = 480;
        RwSetCameraViewport(camera, 0, 0, 640, 480);
        scene = RwCreateScene();
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                const float x = 6.0f * static_cast<float>(i), z = -6.0f * static_cast<float>(j);
                RwAddClumpToScene(scene, box({x, 0, z - 4}, {x + 4, 8, z}));
                if ((i + j) % 4 == 0) RwAddClumpToScene(scene, box({x + 3.5f, 0, z - 1}, {x + 5, 2, z + 1}));
            }
        // The camera has to be placed before the first render.
        place(0);
    }
    // The scene is not destroyed here; the engine that the constructor opened is closed.
    ~Street() { RwCloseEngine(); }
    void place(int frame) {
        // t repeats every 100 frames, running 0 to 9.9, so the eye slides diagonally from (-2,
        // 1.7, 4) to (7.9, 1.7, -5.9) while always aimed at (20, 1, -20).
        const float t = static_cast<float>(frame % 100) * 0.1f;
        RwSetCameraPosition(camera, -2.0f + t, 1.7f, 4.0f - t);
        RwPointCameraAt(camera, 20.0f, 1.0f, -20.0f);
    }
    Camera* camera;
    Scene* scene;
};

void BM_SceneRebuild(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The flag is set again every iteration so that each render rebuilds the scene's tree; the
        // item count then scales with leaf_count.
        street.scene->flags |= kRwSceneRebuild;
        RwBeginCameraUpdate(street.camera, 0);
        RwRenderScene(street.scene);
        RwEndCameraUpdate(street.camera);
    }
    state.SetItemsProcessed(state.iterations() * street.scene->leaf_count);
}
BENCHMARK(BM_SceneRebuild)->Arg(4)->Arg(8)->Arg(16);

void BM_SceneFrame(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        street.place(frame++);
        RwBeginCameraUpdate(street.camera, 0);
        RwRenderScene(street.scene);
        RwEndCameraUpdate(street.camera);
    }
}
BENCHMARK(BM_SceneFrame)->Arg(4)->Arg(8)->Arg(16);

void BM_ScenePickCentre(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    PickRecord record{};
    int frame = 0;
    for (auto _ : state) {
        street.place(frame++);
        // (320, 240) is the middle pixel of the 640 x 480 view, and the camera moves before each
        // pick as it does in a frame.
        RwPickInScene(street.scene, 320, 240, street.camera, &record);
        benchmark::DoNotOptimize(record.found);
    }
}
BENCHMARK(BM_ScenePickCentre)->Arg(4)->Arg(8)->Arg(16);

}  // namespace
