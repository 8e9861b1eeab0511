// Test mode: repeatable, headless runs that can be replayed and looked at.
//
// Environment:
//   DALVEK_TEST_MODE=1        use the virtual clock, no window, no terminal,
//                             no audio device
//   DALVEK_TEST_EPOCH=<s>     the virtual clock's start, seconds since 1970
//                             (default 820454400, 1996-01-01 00:00 UTC)
//   DALVEK_INPUT_SCRIPT=<f>   input to replay (format below)
//   DALVEK_TEXT_SNAPSHOT=<f>  the text screen is written there at exit
//   DALVEK_IDLE_LIMIT=<s>     when the script is done and the program has
//                             waited this many virtual seconds more, it
//                             ends with exit code 3 (default 600)
//
// Input script: one command a line, '#' starts a comment.
//   at <time> <command>       time in milliseconds of the virtual clock,
//                             or with a suffix "s" in seconds ("2.5s")
//   commands: press <key> | release <key> | tap <key> | type "<text>"
//             mouse <x> <y> | button <n> down|up | joystick <x> <y> [<buttons>]
//   keys: the names of keyboard.h without "kScan" (ESC, ENTER, A, F1, UP,
//   SPACE, ...), case ignored, or a number (the scan code).
//   "tap" presses and releases 50 ms later; "type" taps each character in
//   turn, 100 ms apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool test_mode_enabled();

struct ScriptEvent {
    uint64_t at_us;
    enum Kind { kPress, kRelease, kChar, kMouseMove, kButton, kJoystick } kind;
    int a, b, c;    // scan / x, y / button, down / joystick buttons
    float fx, fy;   // joystick axes
};

// Parses a script; on a bad line returns false and names the line in *error.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
// Loads the events to replay (replacing any loaded before).
void test_mode_load_script(const std::vector<ScriptEvent>& events);
// Delivers the events due by the clock's present time (called by the pump).
void test_mode_deliver_due_input();
// True when every scripted event has been delivered.
bool test_mode_script_done();
