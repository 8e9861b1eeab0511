/*
 * Maps the kit's delay units onto the platform clock at a fixed rate of kGfxDelayUnitsPerTick per
 * BIOS tick.
 */
#include "kits/graphics/gfx_delay.h"

#include "platform/clock.h"
#include "platform/timer.h"

int32_t GfxMeasureSpeed() { return kGfxDelayUnitsPerTick; }

void GfxDelay(int32_t units) {
    if (units <= 0) return;
    // A BIOS tick lasts 65536 / 1193182 s.
    uint64_t wait_us = static_cast<uint64_t>(units) * 65536ull * 1000000ull /
                       (1193182ull * static_cast<uint64_t>(kGfxDelayUnitsPerTick));
    // Example: 1000 units is one tick, 65536000000 / 1193182 ≈ 54925 us.
    uint64_t end = clock_now_us() + wait_us;
    while (clock_now_us() < end) {
        platform_wake_by(end);
        platform_idle();
    }
}
