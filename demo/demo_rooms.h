// The demo's rooms and apartments: every scene archive (vsg0.lib to
// vsg3.lib) holds the laboratory "ap00000.vsg" with its room, and the
// apartments "ap00001.vsg" to "ap01000.vsg" that the city draws from, made
// from a handful of plans (a flat, a studio, a gallery, a house, a
// corridor, a loft) with every room file they name. The four archives dress
// the same plans differently.
#pragma once

#include <string>
#include <vector>

#include "demo/demo_drive.h"

constexpr int kDemoLaboratoryRoom = 8;
constexpr int kDemoApartmentCount = 1000;

// The apartment files and room files of one scene archive (0..3), as
// (member name, lines).
struct DemoTextFile {
    std::string name;
    std::vector<std::string> lines;
};
std::vector<DemoTextFile> demo_scene_files(int variant);

void add_demo_rooms(DemoDrive& drive);
