// Shared set-up of the career screens' tests: a play cycle opened on the
// demo drive with the display driver, as the laboratory will have it, and
// input scripts of clicks and keys replayed on the virtual clock. What the
// screen shows is sampled at named moments; with DALVEK_CAPTURE_DIR set the
// samples are also written there as PNG files for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/career/career_records.h"
#include "game/career/world_calls.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/video_modes.h"
#include "game/shell/lib_archive.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/vorn/play_cycle.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/frame_capture.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/test_mode.h"
#include "platform/timer.h"
#include "platform/vga_screen.h"
#include "tests/support/temp_folder.h"

// The screen at one moment: palette indexes and the DAC.
struct ScreenSample {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> dac;
    int width = 0;
    int height = 0;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Pixels of a standard colour inside a rectangle (edges included).
    int count(int standard, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += at(x, y) == g_standard_colours[standard];
        return n;
    }
};

class CareerScreenTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("DALVEK_TEST_MODE", "1", 1);
        clock_use_virtual(820454400);
        test_mode_load_script({});
        kbd_reset();
        pointer_reset();
        std::filesystem::copy_file(DALVEK_REZ8_DRIVER, current_.path() / "REZ8DDOS.rwd");
        dos_init_drives();
        dos_map_drive(3, current_.str());
        dos_set_drive(3);
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        g_data_drive = 'D';
        lib_reset_cache();
        g_current_surgeon = -1;
        g_simulator_run = 0;
        g_in_laboratory = 1;
        calls_.clear();
        set_world_calls({nullptr, nullptr});
        samples_.clear();
        wanted_.clear();
        open_play_cycle();
        platform_add_pump_hook(sample_due);
    }
    void TearDown() override {
        platform_remove_pump_hook(sample_due);
        set_world_calls({nullptr, nullptr});
        close_play_cycle();
        test_mode_load_script({});
    }

    // Replays an input script ("at 2s mouse 100 200" ...) from now on. A
    // line "at <time> sample <name>" keeps the screen at that time.
    void script(const std::string& text) {
        std::string input;
        std::istringstream lines(text);
        std::string line;
        uint64_t now = clock_now_us();
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string at, when, command, name;
            words >> at >> when >> command >> name;
            if (command == "sample") {
                std::vector<ScriptEvent> one;
                std::string error;
                ASSERT_TRUE(parse_input_script("at " + when + " capture\n", &one, &error)) << error;
                wanted_.push_back({now + one[0].at_us, name});
                continue;
            }
            input += line + "\n";
        }
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(parse_input_script(input, &events, &error)) << error;
        for (ScriptEvent& event : events) event.at_us += now;
        test_mode_load_script(events);
    }

    // A left click: the pointer moves there, the button goes down 20 ms
    // later and up 60 ms after that.
    static std::string click(double seconds, int x, int y) {
        std::ostringstream out;
        out << "at " << seconds * 1000 << " mouse " << x << " " << y << "\n"
            << "at " << seconds * 1000 + 20 << " button 1 down\n"
            << "at " << seconds * 1000 + 80 << " button 1 up\n"
            << "at " << seconds * 1000 + 100 << " mouse 625 365\n";
        return out.str();
    }
    static std::string sample(double seconds, const std::string& name) {
        return "at " + std::to_string(static_cast<long long>(seconds * 1000)) + " sample " + name + "\n";
    }
    // A key tapped every period from the start to the end, for the waits
    // for any input.
    static std::string taps(double from, double to, double period, const char* key = "SPACE") {
        std::ostringstream out;
        for (double t = from; t <= to; t += period) out << "at " << t * 1000 << " tap " << key << "\n";
        return out.str();
    }

    const ScreenSample& sampled(const std::string& name) {
        // A missing sample reads as a black screen.
        static const ScreenSample none = {std::vector<uint8_t>(640 * 480), std::vector<uint8_t>(768), 640, 480};
        auto found = samples_.find(name);
        EXPECT_NE(found, samples_.end()) << "no sample " << name;
        return found == samples_.end() ? none : found->second;
    }

    // A surgeon in a slot.
    static SurgeonRecord& surgeon(int slot, const char* name, int level = kStudent) {
        clear_surgeon_record(slot);
        SurgeonRecord& s = g_surgeons[slot];
        std::snprintf(s.name, sizeof s.name, "%s", name);
        s.in_use = 1;
        s.level = static_cast<int16_t>(level);
        return s;
    }

    // The world's calls, recorded in order.
    static inline std::vector<std::string> calls_;
    static void stand_in_display_mode(int mode) {
        calls_.push_back("display mode " + std::to_string(mode));
        // As the world does: the control panel's layout at 640 x 480.
        set_video_mode(kVideoMode640x480);
        g_display_mode = static_cast<int16_t>(mode);
    }
    static void stand_in_city() {
        calls_.push_back("city");
        g_in_laboratory = 0;
    }

    TempFolder current_;  // C:, where the register and the hall of fame are kept

private:
    struct Wanted {
        uint64_t at_us;
        std::string name;
    };
    static inline std::vector<Wanted> wanted_;
    static inline std::map<std::string, ScreenSample> samples_;

    static void sample_due() {
        for (size_t i = 0; i < wanted_.size();) {
            if (clock_now_us() < wanted_[i].at_us) {
                ++i;
                continue;
            }
            ScreenSample s;
            s.width = vga_width();
            s.height = vga_height();
            const uint8_t* p = vga_page_pixels(vga_display_page());
            if (p != nullptr) s.pixels.assign(p, p + static_cast<size_t>(s.width) * s.height);
            s.dac.assign(vga_dac(), vga_dac() + 768);
            samples_[wanted_[i].name] = s;
            if (const char* folder = std::getenv("DALVEK_CAPTURE_DIR")) {
                const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
                frame_capture_write_png(std::string(folder) + "/" + test->name() + "_" + wanted_[i].name + ".png");
            }
            wanted_.erase(wanted_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
};
