// The demo drive's sound: the music modules ("lab.dsm", "city.dsm",
// "intro.dsm" in dalvek\snd, setup's "testmus.dsm" in dalvek), the twelve
// effects and setup's two test sounds, all synthesised here.
#pragma once

#include <vector>

#include "demo/demo_drive.h"
#include "demo/sound_file_writers.h"

// The modules on their own (the tests and the benchmark play them too).
sound_files::Bytes demo_lab_module();
sound_files::Bytes demo_city_module();
sound_files::Bytes demo_intro_module();
sound_files::Bytes demo_test_module();

// Adds every sound file to the drive.
void add_sound_files(DemoDrive& drive);
