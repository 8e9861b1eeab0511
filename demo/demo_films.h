// Small FLC films for the demo drive in "dalvek\fli": the brain film of
// the operation screen and the two test films, a few frames each, drawn in
// the indexes of the palette they carry (the career's films are in
// demo_career_films.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"

// The window between the time panel and the compass.
constexpr int kDemoBrainFilmWidth = 112;
constexpr int kDemoBrainFilmHeight = 84;
constexpr int kDemoBrainFilmFrames = 8;

// A film of the given size and frames: a title over a shaded backdrop and
// a dot that moves a step each frame.
std::vector<uint8_t> demo_film(const std::string& title, int width, int height, int frames);
std::vector<uint8_t> demo_brain_film();

void add_demo_films(DemoDrive& drive);
