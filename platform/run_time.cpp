#include "platform/run_time.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/test_output.h"

namespace {

uint32_t g_rand_seed = 1;

constexpr int kMaxExitHandlers = 32;
ExitHandler g_exit_handlers[kMaxExitHandlers];
int g_exit_handler_count = 0;
bool g_exiting = false;

}  // namespace

void rt_srand(uint32_t seed) { g_rand_seed = seed; }

int rt_rand() {
    g_rand_seed = g_rand_seed * 1103515245u + 12345u;
    return static_cast<int>((g_rand_seed >> 16) & 0x7FFF);
}

int64_t rt_time() { return clock_epoch_seconds(); }

int rt_atexit(ExitHandler handler) {
    if (g_exit_handler_count >= kMaxExitHandlers) return -1;
    g_exit_handlers[g_exit_handler_count++] = handler;
    return 0;
}

void rt_exit(int code) {
    g_exiting = true;
    // Each handler is taken off the table before it runs, so an exit from
    // inside a handler finishes the rest without repeating it.
    while (g_exit_handler_count > 0) {
        ExitHandler handler = g_exit_handlers[--g_exit_handler_count];
        handler();
    }
    platform_shutdown();
    std::exit(test_output_exit_code(code));
}

bool rt_exiting() { return g_exiting; }

void rt_clear_exit_handlers_for_tests() { g_exit_handler_count = 0; }
