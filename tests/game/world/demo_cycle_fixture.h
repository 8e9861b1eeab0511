// A play cycle opened on the demo data drive the build made, with the
// display driver REZ8DDOS.rwd in the current folder as in the game's own
// folder: archives, the engine and its display, catalogues, the cycle's
// dictionary and the room texture sets. Rooms built here are drawn by our
// driver and captured as PNG files under the build folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_scene.h"
#include "game/screen/system_stage.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "game/vorn/play_cycle.h"
#include "game/world/play/laboratory.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/frame_capture.h"
#include "tests/support/temp_folder.h"

class DemoCycleTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);
        // Each test meets the cycle as a new run does (the title shown, the
        // laboratory's first visit to come), whatever ran before it in this
        // process: the clock, and so the city, depends on both.
        g_title_shown = 0;
        g_laboratory_first_visit = 1;
        std::filesystem::copy_file(DALVEK_REZ8_DRIVER, current.path() / "REZ8DDOS.rwd");
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        g_data_drive = 'D';
        lib_reset_cache();
        open_play_cycle();
    }
    void TearDown() override {
        free_apartment_rooms();
        free_apartment_record(g_current_apartment);
        g_current_apartment = nullptr;
        close_play_cycle();
    }

    // The main camera over the whole screen, at an eye, looking at a point.
    static void aim(float x, float y, float z, float at_x, float at_y, float at_z) {
        Camera* camera = g_main_camera;
        RwSetCameraViewport(camera, 0, 0, 640, 480);
        RwSetCameraViewWindow(camera, 1.0f, 0.75f);
        RwSetCameraFarClip(camera, 30.0f);
        RwSetCameraPosition(camera, x, y, z);
        RwPointCameraAt(camera, at_x, at_y, at_z);
    }

    // Draws the scenes in order (the last one nearest, as the frame loop
    // draws the current room last) and shows them.
    static void draw(std::initializer_list<Scene*> scenes) {
        Camera* camera = g_main_camera;
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        for (Scene* scene : scenes)
            if (scene != nullptr) RwRenderScene(scene);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
    }

    // The screen as a PNG file under the build folder; its path.
    static std::string capture(const std::string& name) {
        std::filesystem::path folder = std::filesystem::path(DALVEK_BINARY_DIR) / "captures" / "rooms";
        std::filesystem::create_directories(folder);
        std::string path = (folder / (name + ".png")).string();
        EXPECT_TRUE(frame_capture_write_png(path)) << path;
        return path;
    }

    TempFolder current;  // C:, where the register is kept
};
