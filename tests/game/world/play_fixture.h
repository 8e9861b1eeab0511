// A play cycle on the demo drive (demo_cycle_fixture.h) with the 70 Hz
// timer running, scripted input from now on, the main camera over the whole
// screen, and small scenes built by the test: quads that both faces of see
// and pick.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_model.h"
#include "game/screen/input.h"
#include "game/shell/play_state.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/motion.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/timer.h"
#include "tests/game/world/demo_cycle_fixture.h"

class PlayTest : public DemoCycleTest {
protected:
    void SetUp() override {
        DemoCycleTest::SetUp();
        timer_install();
        test_mode_load_script({});
    }
    void TearDown() override {
        test_mode_load_script({});
        for (Scene* scene : scenes) RwDestroyScene(scene);
        scenes.clear();
        g_current_scene = nullptr;
        free_laboratory_record();
        timer_remove();
        g_input = {};
        g_due_work_hook = nullptr;
        DemoCycleTest::TearDown();
    }

    // Replays the script with its times counted from now.
    static void script(const std::string& text) {
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(parse_input_script(text, &events, &error)) << error;
        uint64_t now = clock_now_us();
        for (ScriptEvent& e : events) e.at_us += now;
        test_mode_load_script(events);
    }

    // The main camera over the whole 640 x 480 screen at the eye, looking
    // level along the direction.
    static void stand(float x, float z, float look_x, float look_z) {
        g_view_rect[0] = g_view_rect[1] = 0;
        g_view_rect[2] = 640;
        g_view_rect[3] = 480;
        apply_viewport(g_main_camera);
        RwSetCameraPosition(g_main_camera, x, kEyeHeight, z);
        RwSetCameraLookAt(g_main_camera, look_x, 0.0f, look_z);
        level_view(g_main_camera);
        forget_settled_camera();
        stop_motion();
    }

    static RwV3d eye() {
        RwV3d at;
        RwGetCameraPosition(g_main_camera, &at);
        return at;
    }

    // A quad through the four corners, polygon tag given, seen from both
    // sides, added to the scene.
    static void quad(Scene* scene, const float corners[4][3], int32_t tag) {
        RwClumpBegin();
        for (int k = 0; k < 4; ++k) RwVertex(corners[k][0], corners[k][1], corners[k][2]);
        RwQuadExt(1, 2, 3, 4, tag);
        RwQuadExt(4, 3, 2, 1, tag);
        Clump* clump = RwClumpEnd(nullptr);
        ASSERT_NE(clump, nullptr);
        RwAddClumpToScene(scene, clump);
    }

    // A square room from -h to h in x and z: a walkable floor and four
    // walls 4 high.
    Scene* square_room(float h) {
        Scene* scene = RwCreateScene();
        scenes.push_back(scene);
        const float floor[4][3] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        quad(scene, floor, 3000);
        const float walls[4][4][3] = {
            {{-h, 0, h}, {h, 0, h}, {h, 4, h}, {-h, 4, h}},
            {{-h, 0, -h}, {h, 0, -h}, {h, 4, -h}, {-h, 4, -h}},
            {{h, 0, -h}, {h, 0, h}, {h, 4, h}, {h, 4, -h}},
            {{-h, 0, -h}, {-h, 0, h}, {-h, 4, h}, {-h, 4, -h}},
        };
        for (const auto& wall : walls) quad(scene, wall, 1);
        return scene;
    }

    std::vector<Scene*> scenes;
};
