// The demo drive's three JASC-PAL palettes ("vorn.pal", "lab.pal",
// "dalv.pal" in "sup.lib"): entries 0 to 24 hold the 25 standard colours,
// the rest seven shading ramps of 33 shades each, dark to light, that the
// display device's shade tables and the demo pictures use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"

enum DemoPalette { kDemoVorn = 0, kDemoLab = 1, kDemoDalv = 2 };

constexpr int kDemoRampCount = 7;
constexpr int kDemoRampShades = 33;
constexpr int kDemoFirstRamp = 25;

// 256 entries of 8-bit red, green, blue.
std::vector<uint8_t> demo_palette_rgb(DemoPalette which);
// The same in the DAC's 6-bit steps.
std::vector<uint8_t> demo_palette_dac(DemoPalette which);
// The palette index of a ramp's shade (ramp 0 is grey in every palette).
int demo_ramp_index(int ramp, int shade);
// The same as an entry, the shade held to 0 .. 32 first.
uint8_t demo_ramp_entry(int ramp, int shade);
// The lines of a JASC-PAL file of the entries (8-bit red, green, blue).
std::vector<std::string> jasc_palette_lines(const std::vector<uint8_t>& rgb);

void add_demo_palettes(DemoDrive& drive);
