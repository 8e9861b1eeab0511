// A city of the demo drive built in a play cycle opened on it: the layout,
// the apartments and the geometry, drawn by the display driver in the
// city's order of scenes with the sky behind, and captured as PNG files
// under build/<preset>/captures/city.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "game/career/patients.h"
#include "game/screen/palettes.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/play/city_entry.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/frame_capture.h"
#include "tests/game/world/demo_cycle_fixture.h"

class DemoCityTest : public DemoCycleTest {
protected:
    void TearDown() override {
        free_city(g_city);
        DemoCycleTest::TearDown();
    }

    // The operation of the patient (the practice run's by default), a
    // city of the variant generated at the second, its apartments and its
    // geometry.
    static void build_city(int variant, int64_t second, int patient = -1) {
        g_scene_archive = kArchiveVsg0;
        g_in_laboratory = 0;
        load_operation_config(patient);
        clock_use_virtual(second);
        g_city_variant = static_cast<int16_t>(variant);
        g_city = generate_city_layout();
        place_city_apartments();
        build_city_geometry(g_city);
        load_palette("vorn.pal");
    }

    static Clump* draw_layer_clump(Clump* clump) {
        if (RwGetClumpTag(clump) != kMonumentBaseTag) RwRenderClump(clump);
        return clump;
    }
    static Clump* draw_clump(Clump* clump) {
        RwRenderClump(clump);
        return clump;
    }

    // The main camera over the whole screen at the eye, looking toward a
    // point at eye height, with the city's far clip, grey background and
    // sky.
    static void look(float x, float z, float at_x, float at_z, float eye = 1.8f, float at_y = 1.8f) {
        Camera* camera = g_main_camera;
        RwResetCamera(camera);  // upright again after any view straight down
        RwSetCameraViewport(camera, 0, 0, 640, 480);
        RwSetCameraViewWindow(camera, 1.0f, 0.75f);
        RwSetCameraNearClip(camera, 0.0f);
        RwSetCameraFarClip(camera, 200.0f);
        RwSetCameraBackgroundColor(camera, 0.8f, 0.8f, 0.8f);
        RwSetCameraPosition(camera, x, eye, z);
        RwPointCameraAt(camera, at_x, at_y, at_z);
        RwSetCameraBackdrop(camera, g_city_backdrop);
        if (g_city_backdrop != nullptr) {
            // A full turn scrolls the sky by its width; its bottom lies a
            // little below the middle of the view.
            float angle = std::atan2(at_x - x, at_z - z);
            if (angle < 0.0f) angle += 6.2831853f;
            int32_t offset = -static_cast<int32_t>(g_city_backdrop->width * angle * 0.159155f);
            RwSetCameraBackdropOffset(camera, offset, 0);
            int32_t top = static_cast<int32_t>(0.55f * 480.0f - 300.0f);
            RwSetCameraBackdropViewport(camera, 0, top < 0 ? top : 0, 640, 300);
        }
    }

    // The scenes in the city's order: the grounds, the kerbs (not the
    // monument bases), pavements and grass, shadows, door triangles, then
    // the city itself.
    static void draw() {
        Camera* camera = g_main_camera;
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        RwRenderScene(g_city_border_scene);
        RwForAllClumpsInScene(g_city_layer0_scene, draw_layer_clump);
        RwForAllClumpsInScene(g_city_layer1_scene, draw_clump);
        RwForAllClumpsInScene(g_city_shadow_scene, draw_clump);
        RwForAllClumpsInScene(g_city_probe_scene, draw_clump);
        RwRenderScene(g_city_scene);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
    }

    static std::string capture_city(const std::string& name) {
        std::filesystem::path folder = std::filesystem::path(DALVEK_BINARY_DIR) / "captures" / "city";
        std::filesystem::create_directories(folder);
        std::string path = (folder / (name + ".png")).string();
        EXPECT_TRUE(frame_capture_write_png(path)) << path;
        return path;
    }

    // The first building side of the quarter holding an apartment door.
    static bool find_door(const QuarterRecord* quarter, const BuildingRecord** building, int* side) {
        for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next)
            for (int s = 0; s < 4; ++s)
                if (b->apartments[s] != nullptr) {
                    *building = b;
                    *side = s;
                    return true;
                }
        return false;
    }

    // Every side of every building of the city: fn(building, side).
    template <typename Fn>
    static void for_each_side(Fn fn) {
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row)
                for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                    for (int s = 0; s < 4; ++s) fn(b, s);
    }

    // A side whose ends differ in both x and z, as jittered streets leave.
    static bool slanting(const BuildingRecord* b, int s) {
        const float* from = b->offsets[s];
        const float* to = b->offsets[(s + 1) % 4];
        return from[0] != to[0] && from[1] != to[1];
    }

    // The middle of a building side and its outward direction.
    static void side_frame(const BuildingRecord* b, int s, float middle[2], float outward[2]) {
        int t = (s + 1) % 4;
        float ax = b->corner[0] + b->offsets[s][0], az = b->corner[1] + b->offsets[s][1];
        float bx = b->corner[0] + b->offsets[t][0], bz = b->corner[1] + b->offsets[t][1];
        middle[0] = (ax + bx) * 0.5f;
        middle[1] = (az + bz) * 0.5f;
        float dx = bx - ax, dz = bz - az, length = std::sqrt(dx * dx + dz * dz);
        outward[0] = -dz / length;
        outward[1] = dx / length;
    }
};
