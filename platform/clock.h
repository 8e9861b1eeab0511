// The platform clock. The host clock in normal runs; in test mode a virtual
// clock that moves only when the program waits (platform_idle, delays) or a
// caller advances it, so that a run repeats exactly.
#pragma once

#include <cstdint>

// Microseconds since the platform started.
uint64_t clock_now_us();

// Switches to the virtual clock, starting at the given wall-clock second
// (seconds since 1970); it then reads 0 us since start.
void clock_use_virtual(int64_t start_epoch_seconds);
bool clock_is_virtual();

// Virtual clock only: moves time on. Ignored on the host clock.
void clock_advance_us(uint64_t us);

// Wall-clock seconds since 1970 (start second + elapsed on the virtual clock).
int64_t clock_epoch_seconds();

// The BIOS time-of-day count: 18.2 Hz ticks (1193182 / 65536 Hz) since
// midnight of the local day.
uint32_t GfxGetBiosTicks();

// DOS date and time of day (INT 21h 2Ah/2Ch).
struct DosDateTime {
    uint16_t year;
    uint8_t month, day, hour, minute, second, hundredths;
};
DosDateTime dos_get_date_time();
