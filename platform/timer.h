// The sound kit's timer service and the platform pump.
//
// On DOS the timer callback is an interrupt. Here everything runs on the
// main thread: platform_poll() runs the callback once for every period that
// has elapsed, and every platform entry where DOS code waits or polls (key
// and mouse reads, delays, BIOS tick reads, showing a frame, the sound poll)
// calls platform_poll().
#pragma once

#include <cstdint>

using TimerCallback = void (*)();

// The interval timer's input clock; a divisor of 17045 gives 70.0 Hz.
constexpr uint32_t kTimerInputHz = 1193182;

// Takes over the timer; returns 0. The BIOS clock keeps its 18.2 Hz.
int timer_install();
// Calls the callback at kTimerInputHz / divisor from now on (divisor 0 is
// taken as 65536).
void timer_set_callback(TimerCallback callback, uint32_t divisor);
void timer_clear_callback();
// Releases the timer; no callback runs after it.
void timer_remove();
bool timer_is_installed();

// At most this many overdue periods are run by one poll after a stall (a
// debugger stop, a slow disk); the rest are dropped so the program does not
// race to catch up. Half a second at 70 Hz.
constexpr int kTimerMaxCatchUp = 35;

// The pump: delivers scripted input that is due, runs the hooks registered
// below (window and terminal events, audio feeding), then the timer
// callback once for every period elapsed. A poll from inside a callback or
// a hook runs nothing.
void platform_poll();

// One step of a busy wait: sleeps about a millisecond on the host clock, or
// advances the virtual clock by a millisecond; then polls. Every loop that
// waits for input or time calls this. In test mode, once the input script
// is done and the program has waited DALVEK_IDLE_LIMIT virtual seconds
// more, it ends with exit code 3 rather than wait forever.
void platform_idle();

// Work that the pump runs on every poll before the timer callbacks (window
// events, the terminal, audio feeding). Returns 0, or -1 when full (16).
using PumpHook = void (*)();
int platform_add_pump_hook(PumpHook hook);
void platform_remove_pump_hook(PumpHook hook);
