// The demo drive's mouse cursor shapes: "cur.rwb" in rwb.lib, ten 8-bit
// rasters one after another, written by the engine's chunk writer.
//
// Every shape is kDemoCursorSize pixels square with the pointer's hot spot
// at (kRez8CursorHotSpot, kRez8CursorHotSpot), where the display driver
// puts it. Pixel 0 is see-through; the shapes are white with a black
// outline from the demo palettes' grey ramp, the same in every palette.
//
// Shapes: 0 arrow; 1 forward, 2 left, 3 back, 4 right (arrows); 5 and 6
// sidestep left and right (double chevrons); 7 hand; 8 crosshair; 9 arrow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "drivers/rez8/rez8_driver.h"

constexpr int kDemoCursorShapes = 10;
constexpr int kDemoCursorSize = 2 * kRez8CursorHotSpot;

// The palette indices the shapes are drawn in.
int demo_cursor_outline_index();
int demo_cursor_fill_index();

// The pixels of a shape 0 to 9, kDemoCursorSize rows of kDemoCursorSize
// bytes; empty for another number.
std::vector<uint8_t> demo_cursor_pixels(int shape);

// With the engine open at depth 8: the member's bytes. False with the
// reason in *error.
bool demo_cursor_member(std::vector<uint8_t>* bytes, std::string* error);

// Opens the engine on the null device for the writing and closes it again.
void add_demo_cursor(DemoDrive& drive);
