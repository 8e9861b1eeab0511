// A play cycle on the demo drive (its monsters loaded) with a hand-made
// city around the player: a 2 x 2 CityRecord, its main and shadow scenes
// lit like the city's, a ground and a few blocks to stand among, and the
// main camera placed by the test. draw_view draws a frame as the frame
// step does in the city.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/shell/utility.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/view/engine_start.h"
#include "platform/frame_capture.h"
#include "tests/game/world/operation_screen.h"

// A 2 x 2 city of width by depth from the origin, made g_city: its main
// and shadow scenes lit like the city's, a ground with strips every 10
// units (the border scene, drawn whole) and blocks on both sides of the
// street x = 100 from z = from on.
struct StreetCity {
    void make(float width, float depth, float from) {
        city = CityRecord{};
        city.bounds[0] = city.bounds[1] = 0.0f;
        city.bounds[2] = width;
        city.bounds[3] = depth;
        city.quarters_per_side = kQuartersPerSide;
        city.previous_row = city.previous_column = -1;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                auto* q = new QuarterRecord{};
                q->bounds[0] = width / 2 * column;
                q->bounds[1] = depth / 2 * row;
                q->bounds[2] = width / 2 * (column + 1);
                q->bounds[3] = depth / 2 * (row + 1);
                city.quarters[row][column] = q;
            }
        }
        g_city = &city;

        g_city_border_scene = RwCreateScene();
        g_city_scene = RwCreateScene();
        g_city_shadow_scene = RwCreateScene();
        for (Scene* scene : {g_city_border_scene, g_city_scene}) {
            Light* light = RwCreateLight(1, 0.5f, -1.0f, -0.3f, 1.0f);
            RwAddLightToScene(scene, light);
        }
        RwClumpBegin();
        RwSetColor(0.45f, 0.45f, 0.42f);
        RwSetSurface(0.5f, 0.5f, 0.0f);
        RwSetLightSampling(1);
        int32_t a = RwVertex(0.0f, -0.01f, 0.0f), b = RwVertex(0.0f, -0.01f, depth);
        int32_t c = RwVertex(width, -0.01f, depth), d = RwVertex(width, -0.01f, 0.0f);
        RwQuad(a, b, c, d);
        RwSetColor(0.6f, 0.55f, 0.45f);
        for (float z = 5.0f; z < depth; z += 10.0f) {
            int32_t e = RwVertex(0.0f, 0.0f, z), f = RwVertex(0.0f, 0.0f, z + 0.4f);
            int32_t g = RwVertex(width, 0.0f, z + 0.4f), h = RwVertex(width, 0.0f, z);
            RwQuad(e, f, g, h);
        }
        RwAddClumpToScene(g_city_border_scene, RwClumpEnd(nullptr));
        for (float z = from; z < depth; z += 24.0f) {
            for (float x : {88.0f, 112.0f}) {
                RwClumpBegin();
                RwSetColor(x < 100.0f ? 0.7f : 0.55f, 0.6f, x < 100.0f ? 0.5f : 0.65f);
                RwSetSurface(0.4f, 0.6f, 0.0f);
                RwSetLightSampling(1);
                RwTranslate(x, 4.0f, z);
                RwBlock(8.0f, 8.0f, 16.0f);
                RwAddClumpToScene(g_city_scene, RwClumpEnd(nullptr));
            }
        }
    }
    // The monsters and the wandering Ideas first leave the scenes, which
    // take what is left in them.
    void destroy() {
        remove_monsters();
        destroy_idea_agents();
        for (Scene** scene : {&g_city_scene, &g_city_shadow_scene, &g_city_border_scene})
            if (*scene != nullptr) RwDestroyScene(*scene);
        g_city_scene = g_city_shadow_scene = g_city_border_scene = nullptr;
        for (auto& row : city.quarters)
            for (QuarterRecord*& q : row) {
                delete q;
                q = nullptr;
            }
        if (g_city == &city) g_city = nullptr;
    }
    CityRecord city{};
};

class MonsterCityTest : public OperationScreenTest {
protected:
    void SetUp() override {
        OperationScreenTest::SetUp();
        // The tests run the monsters' ticks themselves.
        timer_set_callback(tick_idle, kTickDivisor);
        street.make(200.0f, 160.0f, 20.0f);
        g_operation_config.max_time = 1200;
        g_operation_config.time_left = 900;
        g_operation_config.monster_speed = 5;
        g_ammunition = 10;
        g_clock_stopped = 0;
        g_simulator_run = 0;
        place_player(100.0f, 80.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        street.destroy();
        g_weapon_mode = 0;
        OperationScreenTest::TearDown();
    }

    static void place_player(float x, float z, float look_x, float look_z) {
        RwSetCameraPosition(g_main_camera, x, 1.8f, z);
        RwSetCameraLookAt(g_main_camera, look_x, 0.0f, look_z);
        RwSetCameraLookUp(g_main_camera, 0.0f, 1.0f, 0.0f);
        RwSetCameraFarClip(g_main_camera, 200.0f);
        RwSetCameraNearClip(g_main_camera, 0.0f);
        RwSetCameraBackgroundColor(g_main_camera, 0.55f, 0.7f, 0.85f);
    }

    // A monster of the kind chasing at (x, z), facing the heading.
    static Monster& put_monster(int kind, float x, float z, float hx = -1.0f, float hz = 0.0f) {
        Monster& m = g_monsters[kind];
        if (m.state == kMonsterFree) ++g_monsters_alive;
        m.state = kMonsterChasing;
        m.position[0] = x;
        m.position[1] = kind == kDragonFly ? 1.26f : 0.2f;
        m.position[2] = z;
        m.heading[0] = hx;
        m.heading[1] = 0.0f;
        m.heading[2] = hz;
        m.speed = 3.5f;
        m.opacity = 1.0f;
        m.last_distance = 100.0f;
        Matrix frame;
        monster_frame(m.position, m.heading, &frame);
        RwTransformClump(m.body, &frame, kRwReplace);
        RwTransformClump(m.shadow, &frame, kRwReplace);
        if (RwGetClumpScene(m.body) != g_city_scene) RwAddClumpToScene(g_city_scene, m.body);
        if (RwGetClumpScene(m.shadow) != g_city_shadow_scene) RwAddClumpToScene(g_city_shadow_scene, m.shadow);
        RwForAllClumpsInHierarchyWithInt(m.body, on, kRwClumpOn);
        RwSetClumpState(m.shadow, kRwClumpOn);
        return m;
    }
    static Clump* on(Clump* clump, int32_t state) { return RwSetClumpState(clump, state); }

    static float distance_to_player(const Monster& m) {
        RwV3d eye;
        RwGetCameraPosition(g_main_camera, &eye);
        float dx = m.position[0] - eye.x, dy = m.position[1] - eye.y, dz = m.position[2] - eye.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // A frame as the city's frame step draws it: ground, shadows, the main
    // scene, then the shot's sprites, the hit flash and the crosshair.
    void draw_view() {
        RwV3d eye, look;
        RwGetCameraPosition(g_main_camera, &eye);
        RwGetCameraLookAt(g_main_camera, &look);
        if (g_hit_flash_on) {
            Matrix m;
            RwScaleMatrix(&m, 6.0f, 4.5f, 1.0f, kRwReplace);
            RwTranslateMatrix(&m, eye.x + 3.0f * look.x, eye.y + 3.0f * look.y, eye.z + 3.0f * look.z, kRwPostConcat);
            RwTransformClump(g_hit_sprite, &m, kRwReplace);
        }
        RwSetClumpState(g_hit_sprite, g_hit_flash_on ? kRwClumpOn : kRwClumpOff);
        if (g_weapon_mode) {
            Matrix m;
            RwTranslateMatrix(&m, eye.x + 2.5f * look.x, eye.y + 2.5f * look.y, eye.z + 2.5f * look.z, kRwReplace);
            RwTransformClump(g_crosshair_sprite, &m, kRwReplace);
        }
        RwSetClumpState(g_crosshair_sprite, g_weapon_mode ? kRwClumpOn : kRwClumpOff);

        RwBeginCameraUpdate(g_main_camera, 0);
        RwClearCameraViewport(g_main_camera);
        RwRenderScene(g_city_border_scene);
        RwRenderScene(g_city_shadow_scene);
        RwRenderScene(g_city_scene);
        if (g_shot.flying) {
            RwRenderClump(g_fire_sprite);
            if (g_projectile != nullptr) RwRenderClump(g_projectile);
        }
        RwRenderClump(g_hit_sprite);
        RwRenderClump(g_crosshair_sprite);
        allow_shot_frame();
        RwEndCameraUpdate(g_main_camera);
        show_camera(g_main_camera);
    }

    static void capture(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame_capture_write_png(folder + "/" + name + ".png")) << name;
    }

    StreetCity street;
    CityRecord& city = street.city;
};
