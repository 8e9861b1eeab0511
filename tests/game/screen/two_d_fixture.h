// Shared set-up of the 2D system's tests: a stand-in display device behind
// the engine's query and control pass-throughs (palette, standard colours,
// the device-drawn cursor), the demo data drive on D:, and a 640 x 480
// screen on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "demo/demo_drive.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/test_mode.h"
#include "platform/timer.h"
#include "platform/vga_screen.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

// A palette device of 256 entries (first to last settable) over the DAC.
struct FakeDevice {
    static inline int32_t first = 0;
    static inline int32_t last = 255;
    static inline int32_t palette_settable = 1;
    static inline std::vector<int32_t> controls;  // codes, in order
    static inline int32_t mouse[3] = {};          // device coordinates
    static inline int32_t last_clip[4] = {};

    static int32_t query(int32_t code, void* buffer, int32_t size) {
        if (size < 4) return 0;
        int32_t answer = 0;
        switch (code) {
            case kRwQueryPaletteSettable: answer = palette_settable; break;
            case kRwQueryFirstPaletteEntry: answer = first; break;
            case kRwQueryLastPaletteEntry: answer = last; break;
            default: return 0;
        }
        std::memcpy(buffer, &answer, 4);
        return 1;
    }
    static int32_t control(int32_t code, int32_t, void* buffer, int32_t size) {
        controls.push_back(code);
        if (code == 1011 && size == 12) {
            float rgb[3];
            std::memcpy(rgb, buffer, 12);
            return nearest_dac_colour(static_cast<int>(rgb[0] * 63.0f + 0.5f), static_cast<int>(rgb[1] * 63.0f + 0.5f),
                                      static_cast<int>(rgb[2] * 63.0f + 0.5f));
        }
        if ((code == 1044 || code == 1054) && buffer != nullptr && size >= 12) std::memcpy(buffer, mouse, 12);
        if (code == 1041 && size == 16) std::memcpy(last_clip, buffer, 16);
        return 1;
    }
    static int32_t set_palette(int32_t from, int32_t count, const uint8_t* entries) {
        for (int i = 0; i < count; ++i) {
            uint8_t dac[3] = {static_cast<uint8_t>(entries[i * 4] >> 2), static_cast<uint8_t>(entries[i * 4 + 1] >> 2),
                              static_cast<uint8_t>(entries[i * 4 + 2] >> 2)};
            GfxSetDacRegisters(from + i, 1, dac);
        }
        return 1;
    }
    int count(int32_t code) const {
        int n = 0;
        for (int32_t c : controls) n += c == code;
        return n;
    }

    static void install() {
        g_rw_engine->device.query = query;
        g_rw_engine->device.control = control;
        g_rw_engine->device.setPalette = set_palette;
    }

    FakeDevice() {
        saved_ = g_rw_engine->device;
        install();
        first = 0;
        last = 255;
        palette_settable = 1;
        controls.clear();
        std::memset(mouse, 0, sizeof mouse);
    }
    ~FakeDevice() { g_rw_engine->device = saved_; }
    DeviceTable saved_;
};

// The platform on the virtual clock with a 640 x 480 screen, the keys and
// the pointer forgotten, the timer idle.
inline void reset_platform() {
    setenv("DALVEK_TEST_MODE", "1", 1);
    if (!clock_is_virtual()) clock_use_virtual(820454400);
    test_mode_load_script({});
    kbd_reset();
    pointer_reset();
    vga_reset();
    timer_install();
    timer_clear_callback();
    g_delay_speed = GfxMeasureSpeed();
    g_keys = KeyState{0, 0, kEdgeReleased, 0, 0, 0, 0};
    g_cursor = CursorState{0, 0, {}, -1, 0, 0, 0, 0, 0, 0};
    GfxSetVideoMode(kVideoMode640x480);
    store_screen_size();
}

// Scripted keys from now on, each delivered by the pump when due.
inline void script_keys(const std::vector<ScriptEvent>& events) {
    std::vector<ScriptEvent> at_now = events;
    for (ScriptEvent& e : at_now) e.at_us += clock_now_us();
    test_mode_load_script(at_now);
}
inline ScriptEvent key_at(uint64_t ms, int scan, bool down) {
    return {ms * 1000, down ? ScriptEvent::kPress : ScriptEvent::kRelease, scan, 0, 0, 0.0f, 0.0f};
}
inline ScriptEvent char_at(uint64_t ms, char c) {
    return {ms * 1000, ScriptEvent::kChar, kbd_scan_for_char(static_cast<uint8_t>(c)), static_cast<uint8_t>(c), 0, 0.0f,
            0.0f};
}

// The demo data drive on D: with the archives open: the one the build
// made, read only (what a test writes goes to C:), as building one takes
// seconds under the sanitizers and ctest runs each test alone.
class DemoDriveFixture : public testing::Test {
protected:
    void SetUp() override {
        reset_platform();
        dos_init_drives();
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        dos_map_drive(3, current_.str());
        dos_set_drive(3);
        g_data_drive = 'D';
        lib_reset_cache();
        open_archives();
        // The engine is open at 8 bits before the 2D system starts, as in a
        // play cycle: the cursor shapes are read as rasters.
        if (!RwIsEngineOpen()) {
            int32_t status = 0;
            ASSERT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 1);
            FakeDevice::install();
            opened_engine_ = true;
        }
    }
    void TearDown() override {
        close_archives();
        if (opened_engine_ && RwIsEngineOpen()) RwCloseEngine();
        opened_engine_ = false;
    }

    uint8_t pixel(int x, int y) const { return vga_page_pixels(0)[y * vga_width() + x]; }

    bool opened_engine_ = false;
    TempFolder current_;
    FakeDevice device_;
};

// Arms the fatal-error report of a death-test child; the text it prints is
// made before its exit handler is registered, so that it outlives it.
inline void arm_fatal_report() {
    fatal_report::shown();
    fatal_report::arm();
}
