// Copying one file from the CD and checking the copy byte by byte.
#pragma once

#include <cstddef>
#include <string>

// Copies "<cd>:\dalvek\<source>" to "<target>\<destination>" (the source
// name when destination is null), reads both back and compares them, then
// shows the progress of the step. Returns an empty text on success, else
// the message to show. A source that is the destination itself is refused
// before anything is written.
std::string copy_and_verify(char cd_letter, const std::string& target, const char* source, int step,
                            const char* destination);

// Step k of 20: "k x 5 %" and k x 58 / 20 cells of the bar.
void show_progress(int step);
int progress_percent(int step);
int progress_cells(int step);

// Where the whole-file buffers come from (tests make it fail); null puts
// malloc back.
using CopyAllocator = void* (*)(size_t size);
void copy_set_allocator(CopyAllocator allocator);
