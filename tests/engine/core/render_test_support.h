// Rendering tests: the engine on the recording driver, with a driver
// transform that computes what a real driver does and renderers that keep
// what they were handed, and a stand-in for the scenes that lights live in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_render_context.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/engine/core/recording_driver.h"

// One vertex as a renderer saw it.
struct SeenVertex {
    // Screen position and depth as the transform left them in the Vertex.
    int32_t x, y, depth;
    int32_t shade[3];
    int32_t u, v;
    // The vertex's flags byte, including the clip code the transform wrote.
    uint8_t flags;
    RwV3d camera;
};

// One call of a renderer.
struct SeenPolygon {
    uint32_t kind;
    int32_t facing;
    bool sorted;
    int32_t facet_shade[3];
    std::vector<SeenVertex> vertices;
};

// The lights of a stand-in scene; handed to the engine as an opaque Scene.
struct FakeScene {
    Light* on = nullptr;
    Light* off = nullptr;
    // Handed to the engine through fake_light_stamp as a pointer, so the engine can read or change
    // the scene's stamp.
    int32_t stamp = 999999;
    int32_t depth_cue = 1;
    float depth_cue_start = 1.0f;
};

inline std::vector<SeenPolygon>& seen_polygons() {
    static std::vector<SeenPolygon> seen;
    return seen;
}

inline FakeScene& fake_scene() {
    static FakeScene scene;
    return scene;
}

inline Scene* as_scene(FakeScene* scene) { return reinterpret_cast<Scene*>(scene); }

inline int32_t saturate(float value) {
    // NaN fails the comparison and maps to INT32_MIN. 2147483648.0f is exactly 2 to the 31st, so
    // values at or above it become INT32_MAX and the cast only ever sees values in range. For
    // example, 3e9 gives INT32_MAX and -1.7 gives -1.
    if (!(value > -2147483648.0f)) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// What a driver does: camera space through the matrix, clip codes in mode
// 2, screen position and depth of the vertices inside.
inline void computing_transform(Vertex* vertices, int32_t count, Matrix* matrix, Camera* camera, int32_t mode) {
    // Logs the same text as the recording driver's transform, so the log reads the same with
    // either.
    recording_driver_log().push_back("transformVertices " + std::to_string(count) + " " + std::to_string(mode));
    const auto& m = matrix->m;
    for (int32_t i = 0; i < count; i++) {
        Vertex& v = vertices[i];
        const RwV3d p = v.position;
        // The point is multiplied as a row vector, with row 3 of the matrix adding the
        // translation.
        RwV3d c = {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                   p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                   p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
        v.camera_position = c;
        // Only mode 2 computes clip codes; in every other mode each vertex counts as inside and is
        // projected.
        uint8_t code = mode == 2 ? RwVertexClipCode(camera, c.x, c.y, c.z) : 0;
        // Keeps the top two flag bits and replaces the low bits with the clip code.
        v.flags = static_cast<uint8_t>((v.flags & 0xC0) | code);
        // A clipped vertex keeps its old screen position and depth.
        if (code) continue;
        const bool perspective = camera->projection == kRwPerspective;
        // Perspective divides by camera-space z before scaling, while other projections scale x
        // and y as they are. Results pass through saturate, so a z near 0 cannot overflow.
        v.screen_x = saturate((perspective ? c.x / c.z : c.x) * camera->projection_scale[0]);
        v.screen_y = saturate((perspective ? c.y / c.z : c.y) * camera->projection_scale[1]);
        v.depth = RwCameraDepthValue(camera, c.z);
    }
}

template <bool kSorted>
int32_t seeing_renderer(Polygon* polygon, int32_t facing) {
    recording_driver_log().push_back(std::string(kSorted ? "renderPolygonSorted " : "renderPolygon ") +
                                     std::to_string(facing));
    // The kind comes from the polygon's material, and facing is recorded as the dispatcher passed
    // it.
    SeenPolygon seen{polygon->material->render_kind, facing, kSorted, {}, {}};
    for (int i = 0; i < 3; i++) seen.facet_shade[i] = polygon->facet_shade[i];
    for (int i = 0; i < polygon->vertex_count; i++) {
        const Vertex* v = polygon->vertices[i];
        seen.vertices.push_back({v->screen_x, v->screen_y, v->depth, {v->shade[0], v->shade[1], v->shade[2]}, v->u,
                                 v->v, v->flags, v->camera_position});
    }
    seen_polygons().push_back(seen);
    return 1;
}

// Sizes the camera's raster as a driver does (no pixels).
inline int32_t sizing_create_camera(Camera* camera, int32_t width, int32_t height) {
    recording_driver_log().push_back("createCamera " + std::to_string(width) + " " + std::to_string(height));
    // Only the size and depth are set. No pixel buffer is attached.
    camera->raster->width = width;
    camera->raster->height = height;
    camera->raster->depth = 8;
    return 1;
}

inline void logging_tile(Camera*, const RwRect* s, int32_t x, int32_t y) {
    // Logs the source rectangle as well as the target position, which the recording driver's
    // version does not log.
    recording_driver_log().push_back("copyBackdropTile " + std::to_string(s->x) + " " + std::to_string(s->y) + " " +
                                     std::to_string(s->width) + " " + std::to_string(s->height) + " at " +
                                     std::to_string(x) + " " + std::to_string(y));
}

inline Scene* fake_default_scene() { return as_scene(&fake_scene()); }
// Lights in the kRwOn state live in the on list; every other state uses the off list.
inline Light** fake_light_list(Scene* scene, int32_t state) {
    auto* s = reinterpret_cast<FakeScene*>(scene);
    return state == kRwOn ? &s->on : &s->off;
}
inline int32_t* fake_light_stamp(Scene* scene) { return &reinterpret_cast<FakeScene*>(scene)->stamp; }
// Every clump maps to the one shared fake scene.
inline Scene* fake_clump_scene(const Clump*) { return as_scene(&fake_scene()); }
inline int32_t fake_depth_cue(const Scene* scene) { return reinterpret_cast<const FakeScene*>(scene)->depth_cue; }
inline float fake_depth_cue_start(const Scene* scene) {
    return reinterpret_cast<const FakeScene*>(scene)->depth_cue_start;
}

// Aggregate initialization is positional, so this order must follow the field order of
// LightSceneOps.
inline const LightSceneOps kFakeSceneOps = {fake_default_scene, fake_light_list, fake_light_stamp,
                                            fake_clump_scene,   fake_depth_cue,  fake_depth_cue_start};

inline std::vector<std::string> log_entries_starting(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : log)
        if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
    return out;
}

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Shared test state is cleared before the engine opens, so nothing from an earlier test
        // leaks in. The scene ops are installed before open_null_engine runs.
        recording_driver_reset();
        seen_polygons().clear();
        fake_scene() = FakeScene{};
        RwSetLightSceneOps(&kFakeSceneOps);
        open_null_engine();
        RwDefaultDeviceTable(recording_driver_init);
        DeviceTable& d = g_rw_engine->device;
        // These entries overwrite the ones just installed from recording_driver_init. The
        // remaining entries keep recording only.
        d.transformVertices = computing_transform;
        d.createCamera = sizing_create_camera;
        d.copyBackdropTile = logging_tile;
        for (int k = 0; k < kRwRendererKinds; k++) {
            d.renderPolygon[k] = seeing_renderer<false>;
            d.renderPolygonSorted[k] = seeing_renderer<true>;
        }
        // Drops the lines produced during setup, so each test sees only its own calls.
        recording_driver_take_log();
    }
    void TearDown() override {
        // Closes the engine only if a test left it open, then removes the fake scene ops.
        if (RwIsEngineOpen()) RwCloseEngine();
        RwSetLightSceneOps(nullptr);
        recording_driver_reset();
        seen_polygons().clear();
        EngineTest::TearDown();
    }

    // A camera over a raster of the size, viewport the whole raster.
    Camera* make_camera(int32_t width, int32_t height, int32_t device_flags = 0) {
        // The device flags are set before the camera is created, so creation sees them.
        g_rw_engine->device.deviceFlags = device_flags;
        Camera* camera = RwCreateCamera(width, height, nullptr);
        EXPECT_NE(camera, nullptr);
        if (camera) RwSetCameraViewport(camera, 0, 0, width, height);
        // Drops the creation and viewport lines, so the test's first take holds only what came
        // afterward.
        recording_driver_take_log();
        return camera;
    }
};
