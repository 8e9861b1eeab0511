// Shared by the tools' tests: test mode on the virtual clock with a short
// idle limit (a test that waits for a key nobody sends ends quickly), keys
// queued at once or scripted over time, and screen reading.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/text_screen.h"

inline void start_tool_test() {
    setenv("DALVEK_TEST_MODE", "1", 1);
    setenv("DALVEK_IDLE_LIMIT", "5", 1);
    unsetenv("DALVEK_INPUT_SCRIPT");
    unsetenv("DALVEK_TEXT_SNAPSHOT");
    unsetenv("DALVEK_AUDIO_CAPTURE");
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    platform_start();
    test_mode_load_script({});
    kbd_reset();
    pointer_reset();
    text_screen_reset();
    rt_clear_exit_handlers_for_tests();
}

// A key: an extended or control key by scan code, or a typed character.
struct Key {
    uint8_t scan;
    uint8_t character;  // 0: the key itself
    int after_ms = 100;  // scripted: time since the key before
};
inline Key key(uint8_t scan) { return {scan, 0}; }
inline Key typed(char c) { return {0, static_cast<uint8_t>(c)}; }
// A scripted key that comes late, after work that takes virtual time.
inline Key late_key(uint8_t scan, int after_ms) { return {scan, 0, after_ms}; }
inline std::vector<Key> keys(uint8_t scan, int times) { return std::vector<Key>(static_cast<size_t>(times), key(scan)); }
inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::vector<Key> text_keys(const std::string& text) {
    std::vector<Key> out;
    for (char c : text) out.push_back(typed(c));
    return out;
}

// Queues keys now, for code that does not drop waiting keys.
inline void queue_keys(const std::vector<Key>& list) {
    for (const Key& k : list) {
        if (k.character != 0) {
            kbd_char_event(0, k.character);
        } else {
            kbd_key_event(k.scan, true);
            kbd_key_event(k.scan, false);
        }
    }
}

// Sends keys one every 100 ms of the virtual clock, so that each arrives
// while the program waits for it (message boxes drop keys typed ahead).
// A script replaces the one before, whose last release may not have come
// yet: every key is let go first.
inline void script_keys(const std::vector<Key>& list) {
    for (int scan = 1; scan < kScanCount; ++scan) kbd_key_event(static_cast<uint8_t>(scan), false);
    std::vector<ScriptEvent> events;
    uint64_t at = clock_now_us();
    for (const Key& k : list) {
        at += static_cast<uint64_t>(k.after_ms) * 1000;
        if (k.character != 0) {
            events.push_back({at, ScriptEvent::kChar, 0, k.character, 0, 0, 0});
        } else {
            events.push_back({at, ScriptEvent::kPress, k.scan, 0, 0, 0, 0});
            events.push_back({at + 50000, ScriptEvent::kRelease, k.scan, 0, 0, 0, 0});
        }
    }
    test_mode_load_script(events);
}

inline const TextCell& cell(int x, int y) { return text_screen_cells()[y * kTextColumns + x]; }

// The characters of one row, code page 437 bytes as they are.
inline std::string screen_row(int y) {
    std::string row;
    for (int x = 0; x < kTextColumns; ++x) row += static_cast<char>(cell(x, y).character);
    return row;
}

inline bool screen_holds(const std::string& text) {
    for (int y = 0; y < kTextRows; ++y)
        if (screen_row(y).find(text) != std::string::npos) return true;
    return false;
}

// Maps C: to a host folder and makes it the current drive and directory.
inline void use_drive(char letter, const std::string& folder) {
    dos_map_drive(letter - 'A' + 1, folder);
}
inline void make_current(char letter) {
    dos_set_drive(letter - 'A' + 1);
    std::string root = std::string(1, letter) + ":\\";
    dos_chdir(root.c_str());
}
