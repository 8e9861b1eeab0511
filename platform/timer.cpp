#include "platform/timer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/vga_screen.h"

namespace {

bool g_installed = false;
TimerCallback g_callback = nullptr;
uint32_t g_divisor = 65536;
uint64_t g_start_us = 0;     // clock when the callback was set
uint64_t g_periods_run = 0;  // periods accounted for since then

constexpr int kMaxHooks = 16;
PumpHook g_hooks[kMaxHooks];
int g_hook_count = 0;

bool g_in_pump = false;
uint64_t g_wait_count = 0;

constexpr uint64_t kNoTime = UINT64_MAX;
uint64_t g_wake_by_us = kNoTime;        // the earliest time asked since the last poll
uint32_t g_polled_generation = 0;       // the screen as the last poll left it
IdleWaiter g_waiter = nullptr;

void sleep_us(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

uint64_t period_start_us(uint64_t period) {
    return g_start_us + period * g_divisor * 1000000ull / kTimerInputHz;
}

void run_due_callbacks() {
    if (!g_installed || g_callback == nullptr) return;
    uint64_t now = clock_now_us();
    int run = 0;
    while (period_start_us(g_periods_run + 1) <= now) {
        if (run == kTimerMaxCatchUp) {
            // Drop what is still overdue: restart the count from now.
            g_start_us = now;
            g_periods_run = 0;
            break;
        }
        ++g_periods_run;
        ++run;
        TimerCallback callback = g_callback;
        callback();
        // The callback may have replaced itself; a new one counts from now.
        if (!g_installed || g_callback != callback) break;
    }
}

// Test mode: virtual microseconds waited since the input script ran out.
uint64_t g_script_done_at_us = 0;
bool g_script_done_seen = false;

uint64_t idle_limit_us() {
    static uint64_t limit = idle_limit_setting_us(std::getenv("DALVEK_IDLE_LIMIT"));
    return limit;
}

// Runs on the virtual clock only, so that a test whose program waits for
// input that never comes ends instead of hanging. Once the program exits
// (this stop or any other), its exit handlers' waits (the sound's fade)
// run whole: exiting again from inside them would cut them short.
void check_idle_limit() {
    if (!clock_is_virtual() || rt_exiting()) return;
    if (!test_mode_script_done()) {
        g_script_done_seen = false;
        return;
    }
    uint64_t now = clock_now_us();
    // A clock set back (a new virtual start) starts the count again.
    if (!g_script_done_seen || now < g_script_done_at_us) {
        g_script_done_seen = true;
        g_script_done_at_us = now;
        return;
    }
    if (now - g_script_done_at_us >= idle_limit_us()) {
        std::fprintf(stderr, "test mode: still waiting %.0f s after the input script ended; stopping\n",
                     static_cast<double>(idle_limit_us()) / 1e6);
        rt_exit(3);
    }
}

}  // namespace

int timer_install() {
    g_installed = true;
    return 0;
}

void timer_set_callback(TimerCallback callback, uint32_t divisor) {
    g_callback = callback;
    g_divisor = divisor == 0 ? 65536 : divisor;
    g_start_us = clock_now_us();
    g_periods_run = 0;
}

void timer_clear_callback() { g_callback = nullptr; }

void timer_remove() {
    g_installed = false;
    g_callback = nullptr;
}

bool timer_is_installed() { return g_installed; }

void platform_poll() {
    if (g_in_pump) return;
    g_in_pump = true;
    g_wake_by_us = kNoTime;
    test_mode_deliver_due_input();
    for (int i = 0; i < g_hook_count; ++i) g_hooks[i]();
    run_due_callbacks();
    g_polled_generation = vga_generation();
    g_in_pump = false;
}

bool platform_in_pump() { return g_in_pump; }

uint64_t platform_wait_count() { return g_wait_count; }

void platform_wake_by(uint64_t at_us) { g_wake_by_us = std::min(g_wake_by_us, at_us); }

uint64_t platform_idle_wait_us() {
    if (vga_generation() != g_polled_generation) return 0;
    uint64_t now = clock_now_us();
    uint64_t due = std::min(g_wake_by_us, now + kIdleLongestWaitUs);
    if (g_installed && g_callback != nullptr) due = std::min(due, period_start_us(g_periods_run + 1));
    return due > now ? due - now : 0;
}

void platform_set_idle_waiter(IdleWaiter waiter) { g_waiter = waiter; }

void platform_idle() {
    ++g_wait_count;
    if (clock_is_virtual()) {
        clock_advance_us(1000);
    } else if (g_in_pump) {
        // Inside a hook or a callback the poll runs nothing: a plain
        // millisecond step.
        sleep_us(1000);
    } else if (uint64_t wait = platform_idle_wait_us(); wait > 0) {
        if (g_waiter != nullptr) g_waiter(wait);
        else sleep_us(wait);
    }
    platform_poll();
    check_idle_limit();
}

int platform_add_pump_hook(PumpHook hook) {
    for (int i = 0; i < g_hook_count; ++i)
        if (g_hooks[i] == hook) return 0;
    if (g_hook_count == kMaxHooks) return -1;
    g_hooks[g_hook_count++] = hook;
    return 0;
}

void platform_remove_pump_hook(PumpHook hook) {
    for (int i = 0; i < g_hook_count; ++i) {
        if (g_hooks[i] != hook) continue;
        for (int j = i + 1; j < g_hook_count; ++j) g_hooks[j - 1] = g_hooks[j];
        --g_hook_count;
        return;
    }
}
