// Questions and the one-line text prompt. Each saves the screen it covers
// in its own video slot and puts it back when it closes.
#pragma once

constexpr int kEditorCells = 80;
constexpr int kPromptLineMax = 74;

// 1 for "Y", 0 for "N".
int ask_yes_no(const char* question);
// The same with "S" for yes.
int ask_si_no(const char* question);

// The prompt box and its line editor; the buffer receives at most 74
// characters and the terminating 0.
void prompt_line(char* buffer, const char* prompt);
// Edits a line of min(max, 80) cells of upper-case letters, digits,
// spaces, "." and "," on the BIOS keyboard until Enter; the buffer
// receives the text (it must hold max + 1 bytes). Colours are standard
// colours.
void line_editor(char* buffer, int max, int x, int y, int font, int text_colour, int background_colour);

// The editor's off-screen page, 640 x 40; fatal error 9 "input string
// buffer".
void make_prompt_buffer();
void free_prompt_buffer();
