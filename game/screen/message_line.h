// The message line of the operation screen: a new message scrolls in from
// below while the old one scrolls out.
#pragma once

constexpr int kInfoLineMaxChars = 49;

// Only in display mode 0; at most 49 characters are shown.
void show_info_line(const char* text);
// The last text given to show_info_line, shown or not (for tests and
// debuggers).
const char* last_info_line();
// The line's off-screen page, its width x (its height + 40); fatal error 9
// "info buffer" or "info handle".
void make_info_buffer();
void free_info_buffer();
