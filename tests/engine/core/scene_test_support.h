// Scene and picking tests: the engine with its own scenes on the recording
// driver, a driver transform that computes what a real driver does, and a
// log of which clump (by tag) drew which polygons with which renderer set.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_scene.h"
#include "tests/engine/core/render_test_support.h"

// One polygon handed to a renderer.
struct DrawnPolygon {
    int32_t tag;       // of the clump being drawn
    bool sorted;
    int32_t facing;
    std::vector<SeenVertex> vertices;
};

inline std::vector<DrawnPolygon>& drawn_polygons() {
    static std::vector<DrawnPolygon> drawn;
    return drawn;
}

template <bool kSorted>
int32_t tagging_renderer(Polygon* polygon, int32_t facing) {
    DrawnPolygon d{g_rw_engine->render.clump ? g_rw_engine->render.clump->tag : -1, kSorted, facing, {}};
    for (int i = 0; i < polygon->vertex_count; i++) {
        const Vertex* v = polygon->vertices[i];
        d.vertices.push_back({v->screen_x, v->screen_y, v->depth, {v->shade[0], v->shade[1], v->shade[2]}, v->u,
                              v->v, v->flags, v->camera_position});
    }
    drawn_polygons().push_back(d);
    return 1;
}

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        recording_driver_reset();
        drawn_polygons().clear();
        open_null_engine();
        RwDefaultDeviceTable(recording_driver_init);
        DeviceTable& d = g_rw_engine->device;
        d.transformVertices = computing_transform;
        d.createCamera = sizing_create_camera;
        for (int k = 0; k < kRwRendererKinds; k++) {
            d.renderPolygon[k] = tagging_renderer<false>;
            d.renderPolygonSorted[k] = tagging_renderer<true>;
        }
        recording_driver_take_log();
    }
    void TearDown() override {
        if (RwIsEngineOpen()) RwCloseEngine();
        recording_driver_reset();
        drawn_polygons().clear();
        EngineTest::TearDown();
    }

    // A camera over a raster of the size, viewport the whole raster, at
    // the eye looking at the target.
    static Camera* make_camera(int32_t width, int32_t height, RwV3d eye, RwV3d target) {
        Camera* camera = RwCreateCamera(width, height, nullptr);
        EXPECT_NE(camera, nullptr);
        if (!camera) return nullptr;
        RwSetCameraViewport(camera, 0, 0, width, height);
        place_camera(camera, eye, target);
        recording_driver_take_log();
        return camera;
    }
    static void place_camera(Camera* camera, RwV3d eye, RwV3d target) {
        RwSetCameraPosition(camera, eye.x, eye.y, eye.z);
        RwPointCameraAt(camera, target.x, target.y, target.z);
    }

    // An axis-aligned box whose faces turn outward (inward for a room).
    static Clump* make_box(RwV3d lo, RwV3d hi, int32_t tag, bool inward = false) {
        Clump* c = RwCreateClump(8, 6);
        const RwV3d corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                                  {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        for (const RwV3d& p : corners) RwAddClumpVertex(c, p.x, p.y, p.z);
        // +z, -z, +x, -x, +y, -y, each counter-clockwise seen from outside.
        int32_t faces[6][4] = {{5, 6, 7, 8}, {1, 4, 3, 2}, {2, 3, 7, 6}, {1, 5, 8, 4}, {4, 8, 7, 3}, {1, 2, 6, 5}};
        for (auto& face : faces) {
            if (inward) std::swap(face[1], face[3]);
            RwAddClumpPolygon(c, 4, face);
        }
        RwSetClumpTag(c, tag);
        return c;
    }

    static void render(Scene* scene, Camera* camera) {
        drawn_polygons().clear();
        RwBeginCameraUpdate(camera, 0);
        EXPECT_EQ(RwRenderScene(scene), scene);
        RwEndCameraUpdate(camera);
    }

    // The tags of the clumps in the order they were drawn (each run of
    // polygons of one clump once).
    static std::vector<int32_t> drawn_tags() {
        std::vector<int32_t> tags;
        for (const DrawnPolygon& d : drawn_polygons())
            if (tags.empty() || tags.back() != d.tag) tags.push_back(d.tag);
        return tags;
    }
};
