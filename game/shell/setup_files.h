// The general setup that the setup program writes, read once a run, and
// the check that the data drive holds the game's data.
#pragma once

#include <cstdint>

extern int16_t g_input_device;   // 0 mouse and keyboard, 1 with joystick
extern char g_data_drive;        // "C" to "M"
extern int16_t g_sound_enabled;  // 0 no sound

// Returns only when both setup files exist and hold valid values;
// otherwise fatal error 7.
void read_setup_files();
// 1 when the data drive can be selected and holds the three data files.
int check_data_drive();
char get_data_drive();
// 1 when the file can be reached.
int file_exists(const char* path);
