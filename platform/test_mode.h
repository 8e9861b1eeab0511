// Test mode: repeatable, headless runs that can be replayed and looked at.
//
// Environment:
//   DALVEK_TEST_MODE=1        (any value but 0) use the virtual clock, no
//                             window, no terminal, no audio device
//   DALVEK_TEST_EPOCH=<s>     the virtual clock's start, seconds since 1970
//                             (default 820454400, 1996-01-01 00:00 UTC)
//   DALVEK_INPUT_SCRIPT=<f>   input to replay (format below): a plain file
//                             or a pipe, at most kMaxInputScriptBytes
//   DALVEK_TEXT_SNAPSHOT=<f>  the text screen is written there at exit
//                             (text_screen_snapshot())
//   DALVEK_TEXT_TRANSCRIPT=<f> every text screen the program waited on, in
//                             order, each under its virtual time in ms
//   DALVEK_IDLE_LIMIT=<s>     when the script is done and the program has
//                             waited this many virtual seconds more, it
//                             ends with exit code 3 (default 600)
//   DALVEK_AUDIO_CAPTURE=<f>  the sound kit writes all it mixes to this PCM
//                             WAV file (no audio device in test mode)
//   DALVEK_CAPTURE_DIR=<d>    frames are captured there as PNG files
//                             (frame_0001.png ...) on request and at exit
//
// Input script: one command a line, '#' starts a comment (outside quotes).
//   at <time> <command>       time in milliseconds of the virtual clock
//                             ("250", "12.5"), or with a suffix "s" in
//                             seconds ("2.5s"); lines may come in any
//                             order, events at one time replay in line order
//   commands: press <key> | release <key> | tap <key> | type "<text>"
//             mouse <x> <y> | button <n> down|up | joystick <x> <y> [<buttons>]
//             capture (the screen as a PNG in DALVEK_CAPTURE_DIR)
//   keys: the names of keyboard.h without "kScan" (ESC, ENTER, A, F1, UP,
//   SPACE, ...), case ignored; a single digit is its digit key ("1"), a
//   number of two or more digits a scan code ("02" is the key 1, "72" UP).
//   "tap" presses and releases 50 ms later; "type" gives each character in
//   turn, 100 ms apart, as a terminal types it (kbd_char_event: the exact
//   character, shift or not); printable ASCII, \" and \\ inside the quotes.
//   Buttons: 1 left, 2 right, 3 middle. Joystick axes -1 to 1, buttons
//   0 to 3 (bit 0 button 1); a script that moves the joystick has one
//   plugged in from the start.
// A script that cannot be read or parsed ends platform_start() with a
// message naming the line and exit code 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool test_mode_enabled();

// The DALVEK_* settings, each read from its text as the environment holds
// it (null when unset).
// DALVEK_TEST_MODE: on for any value but "" and "0".
bool test_mode_setting(const char* text);
// DALVEK_TEST_EPOCH: the virtual clock's start, the default when unset or
// empty; false for anything but a count of seconds from 1970 up to the end
// of the year 9999 (later ones have no date).
bool test_epoch_setting(const char* text, int64_t* seconds);
constexpr int64_t kDefaultTestEpoch = 820454400;  // 1996-01-01 00:00 UTC
constexpr int64_t kLatestTestEpoch = 253402300799;  // 9999-12-31 23:59:59 UTC
// DALVEK_IDLE_LIMIT in microseconds: seconds, 600 when unset or not a
// positive number, at most 10^9 and at least a microsecond.
uint64_t idle_limit_setting_us(const char* text);
// DALVEK_MOUSE: 1 or 0 as told, -1 for anything else (the run decides).
int mouse_setting(const char* text);

struct ScriptEvent {
    uint64_t at_us;
    enum Kind { kPress, kRelease, kChar, kMouseMove, kButton, kJoystick, kCapture } kind;
    int a, b, c;    // kPress, kRelease: a scan; kChar: a scan, b character;
                    // kMouseMove: a x, b y; kButton: a bit number (0 left),
                    // b down; kJoystick: c buttons
    float fx, fy;   // joystick axes
};

// The most an input script may hold: far more than a person writes, and a
// bound for a path that names something endless.
constexpr size_t kMaxInputScriptBytes = 16u << 20;
// Reads the input script at path: a plain file, or a pipe the user chose
// (read until its writer closes it). False with the reason in *error (the
// caller names the file) for anything else (a device, a folder), a read
// error, or more than kMaxInputScriptBytes.
bool read_input_script_file(const char* path, std::string* text, std::string* error);
// Parses a script; on a bad line returns false and names the line in *error.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
// Loads the events to replay (replacing any loaded before).
void test_mode_load_script(const std::vector<ScriptEvent>& events);
// Delivers the events due by the clock's present time (called by the pump).
void test_mode_deliver_due_input();
// True when every scripted event has been delivered.
bool test_mode_script_done();
