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
#include "platform/terminal.h"
#include "platform/test_mode.h"
#include "platform/text_screen.h"

namespace {

constexpr int64_t kDefaultTestEpoch = 820454400;  // 1996-01-01 00:00 UTC

bool g_started = false;
bool g_shut_down = false;

[[noreturn]] void bad_setting(const std::string& message) {
    std::fprintf(stderr, "dalvek: %s\n", message.c_str());
    std::exit(2);
}

int64_t test_epoch() {
    const char* text = std::getenv("DALVEK_TEST_EPOCH");
    if (text == nullptr || text[0] == '\0') return kDefaultTestEpoch;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
        bad_setting(std::string("DALVEK_TEST_EPOCH=") + text + " is not a count of seconds since 1970");
    return value;
}

void load_input_script() {
    const char* path = std::getenv("DALVEK_INPUT_SCRIPT");
    if (path == nullptr || path[0] == '\0') return;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) bad_setting(std::string("input script ") + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) bad_setting(std::string("input script ") + path + ": read error");
    std::vector<ScriptEvent> events;
    std::string error;
    if (!parse_input_script(text, &events, &error)) bad_setting(std::string("input script ") + path + ": " + error);
    test_mode_load_script(events);
}

void write_text_snapshot() {
    const char* path = std::getenv("DALVEK_TEXT_SNAPSHOT");
    if (path == nullptr || path[0] == '\0') return;
    std::string snapshot = text_screen_snapshot();
    FILE* file = std::fopen(path, "wb");
    bool ok = file != nullptr && std::fwrite(snapshot.data(), 1, snapshot.size(), file) == snapshot.size();
    if (file != nullptr && std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "dalvek: text snapshot %s could not be written\n", path);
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
    } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        terminal_start();
    }
    std::atexit(shutdown_at_exit);
}

void platform_shutdown() {
    if (g_shut_down) return;
    g_shut_down = true;
    if (test_mode_enabled()) write_text_snapshot();
    terminal_stop();
}

void GfxInitExtenderServices() { platform_start(); }
