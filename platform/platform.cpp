/*
 * Starts the platform layer once and shuts it down once. Start sets up the drives; in test mode it
 * switches to a virtual clock seeded from DALVEK_TEST_EPOCH, loads the input script and, when
 * DALVEK_TEXT_TRANSCRIPT is set, hooks a transcript recorder into the pump. Interactively, with
 * both stdin and stdout on a terminal, it hands the screen to the terminal code instead. Shutdown
 * writes the test-mode snapshot and transcript, then finishes frame capture, closes the window and
 * gives the terminal back. A bad setting ends the process with code 2 and a message on stderr.
 */
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/frame_capture.h"
#include "platform/terminal.h"
#include "platform/test_mode.h"
#include "platform/test_output.h"
#include "platform/text_screen.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

// Each flag makes its function run once. rt_exit calls platform_shutdown and then std::exit, which
// runs the atexit copy; that second call returns at once.
bool g_started = false;
bool g_shut_down = false;

// Code 2 is the exit code the platform header gives for a bad setting or input script.
[[noreturn]] void bad_setting(const std::string& message) {
    std::fprintf(stderr, "dalvek: %s\n", message.c_str());
    std::exit(2);
}

int64_t test_epoch() {
    const char* text = std::getenv("DALVEK_TEST_EPOCH");
    int64_t seconds = 0;
    if (!test_epoch_setting(text, &seconds))
        bad_setting(std::string("DALVEK_TEST_EPOCH=") + text + " is not a count of seconds since 1970");
    return seconds;
}

// An unset or empty DALVEK_INPUT_SCRIPT means no script. A read or parse error ends the process,
// naming the path. Test mode only gets the events after the whole file has parsed.
void load_input_script() {
    const char* path = std::getenv("DALVEK_INPUT_SCRIPT");
    if (path == nullptr || path[0] == '\0') return;
    std::string text, error;
    if (!read_input_script_file(path, &text, &error)) bad_setting(std::string("input script ") + path + ": " + error);
    std::vector<ScriptEvent> events;
    if (!parse_input_script(text, &events, &error)) bad_setting(std::string("input script ") + path + ": " + error);
    test_mode_load_script(events);
}

// The transcript: every text screen that the program waited on, in order,
// each under the virtual time it was first seen.
std::string g_transcript;
// A screen is recorded only when its generation differs from this one, so a screen that many pump
// passes find unchanged appears once.
uint32_t g_transcript_generation = 0;

// Runs as a pump hook and only in test mode with a transcript path set.
void record_text_transcript() {
    if (!text_screen_active() || text_screen_generation() == g_transcript_generation) return;
    g_transcript_generation = text_screen_generation();
    // The heading is in milliseconds of the clock, which is virtual in test mode: 1,234,567 us
    // gives "--- 1234 ms ---".
    char heading[64];
    std::snprintf(heading, sizeof heading, "--- %llu ms ---\n",
                  static_cast<unsigned long long>(clock_now_us() / 1000));
    g_transcript += heading;
    std::string screen = text_screen_snapshot();
    // Trailing blanks are dropped to keep the transcript readable.
    size_t start = 0;
    while (start < screen.size()) {
        size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        size_t last = screen.find_last_not_of(' ', end == start ? start : end - 1);
        // find_last_not_of searches back from the line's end past its start, so a line of blanks
        // finds the previous line's newline (last < start) and adds nothing. For "ab  " it finds
        // index 1 and keeps 2 characters.
        g_transcript.append(screen, start, last == std::string::npos || last < start ? 0 : last - start + 1);
        g_transcript += '\n';
        start = end + 1;
    }
}

// setting names the environment variable that holds the path; unset or empty writes nothing. After
// a short write the failure goes to test_output_failed, and the file is closed without
// test_output_close.
void write_file(const char* setting, const std::string& text, const char* what) {
    const char* path = std::getenv(setting);
    if (path == nullptr || path[0] == '\0') return;
    FILE* file = test_output_open(what, path);
    if (file == nullptr) return;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        test_output_failed(what, path, std::strerror(errno));
        std::fclose(file);
        return;
    }
    test_output_close(file, what, path);
}

void shutdown_at_exit() { platform_shutdown(); }

}  // namespace

void platform_start() {
    if (g_started) return;
    g_started = true;
    dos_init_drives();
    if (test_mode_enabled()) {
        clock_use_virtual(test_epoch());
        load_input_script();
        const char* transcript = std::getenv("DALVEK_TEXT_TRANSCRIPT");
        if (transcript != nullptr && transcript[0] != '\0') platform_add_pump_hook(record_text_transcript);
    } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        terminal_start();
    }
    // A plain exit that skips rt_exit still restores the terminal through this handler.
    std::atexit(shutdown_at_exit);
}

void platform_shutdown() {
    if (g_shut_down) return;
    g_shut_down = true;
    if (test_mode_enabled()) {
        write_file("DALVEK_TEXT_SNAPSHOT", text_screen_snapshot(), "text snapshot");
        write_file("DALVEK_TEXT_TRANSCRIPT", g_transcript, "text transcript");
    }
    frame_capture_at_exit();
    window_close();
    terminal_stop();
}

// The script supplies keys in test mode, so nothing needs to be shown. Otherwise the poll runs
// first, so a terminal or window that the poll takes over counts for this answer.
bool platform_keys_can_come() {
    if (test_mode_enabled()) return true;
    platform_poll();
    return terminal_active() || window_show_text();
}

void GfxInitExtenderServices() { platform_start(); }
