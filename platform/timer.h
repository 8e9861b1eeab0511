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

// True while the pump runs its hooks and the timer callback (interrupt time
// on DOS): input read there is only looked at (short_press.h).
bool platform_in_pump();

// The idle waits (platform_idle) run so far. What the program reads
// between two waits, it reads at one moment.
uint64_t platform_wait_count();

// One step of a wait, then a poll. Every loop that waits for input or time
// calls this. On the host clock it sleeps until the next timer period is
// due, the earliest time asked for (platform_wake_by) or input arrives,
// whichever comes first (platform_idle_wait_us), so that an idle program
// wakes about 70 times a second rather than a thousand. The virtual clock
// moves on by a millisecond a step, always. In test mode, once the input
// script is done and the program has waited DALVEK_IDLE_LIMIT virtual
// seconds more, it ends with exit code 3 rather than wait forever.
void platform_idle();

// Asks the next idle wait to end by this time on the platform clock (a
// key's repeat, the end of a delay, a frame still to be shown). Every poll
// forgets the times asked before it.
void platform_wake_by(uint64_t at_us);

// An idle wait never sleeps longer than this: work no one asked a time for
// (a terminal's keys) still runs soon.
constexpr uint64_t kIdleLongestWaitUs = 20000;

// How long the next idle wait sleeps from now: until the next timer period
// is due or the earliest time asked for, at most kIdleLongestWaitUs; 0 when
// either is due already or the screen changed since the last poll (it is
// shown first).
uint64_t platform_idle_wait_us();

// How an idle wait passes the time it is given: a window also wakes for
// its input. nullptr sleeps.
using IdleWaiter = void (*)(uint64_t timeout_us);
void platform_set_idle_waiter(IdleWaiter waiter);

// Work that the pump runs on every poll before the timer callbacks (window
// events, the terminal, audio feeding). Returns 0, or -1 when full (16).
using PumpHook = void (*)();
int platform_add_pump_hook(PumpHook hook);
void platform_remove_pump_hook(PumpHook hook);
