// The graphics kit's calibrated busy wait. On DOS the speed figure was
// measured in loop units per BIOS tick; here a unit is a fixed slice of a
// BIOS tick on the platform clock, so waits take the same time on every
// machine and on the virtual clock.
#pragma once

#include <cstdint>

// Units per 18.2 Hz BIOS tick reported by every measurement.
constexpr int32_t kGfxDelayUnitsPerTick = 1000;

// The speed figure: loop units per BIOS tick.
int32_t GfxMeasureSpeed();
// Waits for the given number of units, polling the platform meanwhile.
void GfxDelay(int32_t units);
