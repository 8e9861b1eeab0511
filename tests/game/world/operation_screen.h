// A play cycle opened on the demo drive with the game's display driver and
// the screen as an operation shows it (display mode 0, the vorn palette),
// for the tests of the Ideas, their panels and the puzzle screen. Input is
// scripted from now on, in virtual milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "demo/demo_drive.h"
#include "game/screen/palettes.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/vorn/play_cycle.h"
#include "game/world/ideas/ideas.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/text_screen.h"
#include "platform/timer.h"
#include "platform/vga_screen.h"
#include "tests/support/temp_folder.h"

class OperationScreenTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("DALVEK_TEST_MODE", "1", 1);
        clock_use_virtual(820454400);
        test_mode_load_script({});
        kbd_reset();
        pointer_reset();
        timer_install();
        timer_set_callback(tick_idle, kTickDivisor);
        std::filesystem::copy_file(DALVEK_REZ8_DRIVER, current.path() / "REZ8DDOS.rwd");
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        g_data_drive = 'D';
        lib_reset_cache();
        open_play_cycle();
        // The city's ticks, as entering the city sets them: keys are seen
        // released and pressed again through them.
        timer_set_callback(tick_city, kTickDivisor);

        set_kept_palette(kKeptVorn);
        GfxClearPage();
        g_display_mode = 0;
        g_game_mode = kGameModeCity;
        g_in_laboratory = 0;
        std::memset(&g_operation_config, 0, sizeof g_operation_config);
        g_operation_config.idea_count = 4;
        g_operation_config.pieces_per_idea = 4;
        g_operation_config.ammunition = 10;
        g_operation_config.scan_charges = 5;
        g_operation_config.proximity_time = 20;
        rt_srand(11);
    }
    void TearDown() override {
        close_play_cycle();
        timer_remove();
        g_display_mode = -1;
        g_game_mode = 0;
        g_in_laboratory = 1;
        g_cheat_mode = 0;
        g_city = nullptr;
    }

    static uint8_t pixel(int x, int y) { return vga_page_pixels(vga_display_page())[y * vga_width() + x]; }
    static int colour(int standard) { return g_standard_colours[standard]; }

    // Script events at virtual milliseconds from now.
    struct Script {
        std::vector<ScriptEvent> events;
        uint64_t at = 0;  // ms
        void add(uint64_t ms, ScriptEvent::Kind kind, int a = 0, int b = 0) {
            events.push_back({(clock_now_us() / 1000 + ms) * 1000, kind, a, b, 0, 0.0f, 0.0f});
        }
        // A first-button click at (x, y), held for 60 ms; the next event
        // comes 150 ms later.
        void click(int x, int y) {
            add(at, ScriptEvent::kMouseMove, x, y);
            add(at + 10, ScriptEvent::kButton, 0, 1);
            add(at + 70, ScriptEvent::kButton, 0, 0);
            at += 150;
        }
        void tap(int scan) {
            add(at, ScriptEvent::kPress, scan);
            add(at + 50, ScriptEvent::kRelease, scan);
            at += 150;
        }
        void capture() {
            add(at, ScriptEvent::kCapture);
            at += 100;
        }
        void load() const { test_mode_load_script(events); }
    };

    TempFolder current;
};
