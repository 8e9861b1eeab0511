// The pieces of the DOS C run-time that the programs rely on by behaviour:
// its random generator, time(), and its exit handlers. The host library's
// versions differ, so the programs call these instead.
#pragma once

#include <cstdint>

// The run-time generator: seed = seed * 1103515245 + 12345 (mod 2^32),
// result (seed >> 16) & 0x7FFF. After rt_srand(1) the first result is 16838.
void rt_srand(uint32_t seed);
int rt_rand();
constexpr int kRtRandMax = 32767;

// Seconds since 1970-01-01 00:00 on the platform clock (virtual in test
// mode, so a seeded run repeats).
int64_t rt_time();

// Exit handlers: at most 32, run in reverse order of registration by
// rt_exit. Returns 0, or -1 when the table is full.
using ExitHandler = void (*)();
int rt_atexit(ExitHandler handler);

// Runs the registered exit handlers (each once, newest first), shuts the
// platform down and ends the process with the code (in test mode a 0
// becomes kExitOutputCutShort when an output was not written whole).
[[noreturn]] void rt_exit(int code);
// True from the start of rt_exit: the exit handlers are running.
bool rt_exiting();

// Tests only: forget every registered handler without running it.
void rt_clear_exit_handlers_for_tests();
