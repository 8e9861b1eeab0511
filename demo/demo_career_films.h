// The career's films for the demo drive, 320 x 240 FLC files in
// "dalvek\fli": the walk down the laboratory's corridor ("lab.flc"), the
// brain scan before an operation ("brainsca.flc"), the heartbeat after a
// survival ("live.flc") and the flatline after a death ("dead.flc").
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demo_drive.h"

constexpr int kDemoLabFilmFrames = 32;
constexpr int kDemoScanFilmFrames = 32;
constexpr int kDemoLiveFilmFrames = 36;
constexpr int kDemoDeadFilmFrames = 36;

std::vector<uint8_t> demo_lab_film();
std::vector<uint8_t> demo_brain_scan_film();
std::vector<uint8_t> demo_heartbeat_film(bool flatline);

void add_demo_career_films(DemoDrive& drive);
