// The files test mode writes for a person or a harness to look at: the
// text snapshot and transcript, the audio capture and the frame captures.
//
// They get the care the game's own files get: only a plain file is
// written (a FIFO, a device or a folder in its place is refused, never
// waited on), every failure names the file and the reason on stderr, and a
// run whose outputs could not be written whole does not end with exit code
// 0 (rt_exit turns a 0 into kExitOutputCutShort).
#pragma once

#include <cstdio>

// Test mode: an output (its message names the file) could not be written
// whole.
constexpr int kExitOutputCutShort = 5;

// Opens path for writing from its start ("wb") as a plain file, made when
// missing. Null on failure, after test_output_failed(what, path, reason).
FILE* test_output_open(const char* what, const char* path);
// Closes a file test_output_open gave; false (after reporting it) when
// what was buffered could not be written.
bool test_output_close(FILE* file, const char* what, const char* path);

// Reports on stderr that the output `what` (e.g. "audio capture") at path
// could not be written, and why; the run's exit code then says so.
void test_output_failed(const char* what, const char* path, const char* reason);

// Whether every output so far was written whole.
bool test_outputs_whole();
// The exit code of a run that ends with code: kExitOutputCutShort for a 0
// when an output was not written whole, else code.
int test_output_exit_code(int code);
// Tests only: forget earlier failures.
void test_outputs_reset();
