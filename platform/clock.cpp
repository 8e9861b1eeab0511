/*
 * Keeps two clocks behind one interface: the host's steady clock, measured from when the program's
 * statics are set up, and a virtual clock that holds a microsecond count and moves only by
 * clock_advance_us after clock_use_virtual. Elapsed time, wall-clock seconds, the BIOS tick count
 * and the DOS date all read whichever is active. Host local time comes from the host's UTC offset;
 * the virtual clock is read as UTC.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace {

using HostClock = std::chrono::steady_clock;

const HostClock::time_point g_host_start = HostClock::now();
const int64_t g_host_start_epoch =
    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();

bool g_virtual = false;
uint64_t g_virtual_us = 0;
int64_t g_virtual_start_epoch = 0;

// The host's local offset from UTC; the virtual clock runs in UTC so that
// a test run repeats wherever it runs.
int64_t local_offset_seconds(int64_t epoch) {
    time_t t = static_cast<time_t>(epoch);
    struct tm local;
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

uint64_t clock_now_us() {
    if (g_virtual) return g_virtual_us;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(HostClock::now() - g_host_start).count());
}

void clock_use_virtual(int64_t start_epoch_seconds) {
    g_virtual = true;
    g_virtual_us = 0;
    g_virtual_start_epoch = start_epoch_seconds;
}

bool clock_is_virtual() { return g_virtual; }

void clock_advance_us(uint64_t us) {
    if (g_virtual) g_virtual_us += us;
}

int64_t clock_epoch_seconds() {
    if (g_virtual) return g_virtual_start_epoch + static_cast<int64_t>(g_virtual_us / 1000000);
    // Host epoch is the start second plus steady elapsed time, so a change of the host's wall
    // clock after start does not move it.
    return g_host_start_epoch + static_cast<int64_t>(clock_now_us() / 1000000);
}

namespace {

// Seconds and microseconds into the local day.
void time_of_day(int64_t* day_epoch, uint64_t* us_into_day) {
    int64_t epoch;
    uint64_t fraction_us;
    if (g_virtual) {
        epoch = g_virtual_start_epoch + static_cast<int64_t>(g_virtual_us / 1000000);
        fraction_us = g_virtual_us % 1000000;
    } else {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
        epoch = us / 1000000;
        fraction_us = static_cast<uint64_t>(us % 1000000);
    }
    // The virtual clock gets no local offset, so a test run gives the same day wherever it runs.
    int64_t local = g_virtual ? epoch : epoch + local_offset_seconds(epoch);
    // The double modulo keeps the second in 0..86399 even before 1970: local -1 gives 86399, and
    // the day starts at -86400.
    int64_t seconds_into_day = ((local % 86400) + 86400) % 86400;
    *day_epoch = local - seconds_into_day;
    *us_into_day = static_cast<uint64_t>(seconds_into_day) * 1000000 + fraction_us;
}

}  // namespace

uint32_t GfxGetBiosTicks() {
    int64_t day;
    uint64_t us;
    time_of_day(&day, &us);
    // 1193182 / 65536 ticks a second.
    return static_cast<uint32_t>(us * 1193182 / 65536 / 1000000);
}

DosDateTime dos_get_date_time() {
    int64_t day;
    uint64_t us;
    time_of_day(&day, &us);
    time_t t = static_cast<time_t>(day);
    struct tm date;
    // day already holds local time, so gmtime_r turns it into the local date without adding the
    // offset twice.
    gmtime_r(&t, &date);
    uint64_t seconds = us / 1000000;
    DosDateTime result;
    result.year = static_cast<uint16_t>(date.tm_year + 1900);
    result.month = static_cast<uint8_t>(date.tm_mon + 1);
    result.day = static_cast<uint8_t>(date.tm_mday);
    result.hour = static_cast<uint8_t>(seconds / 3600);
    result.minute = static_cast<uint8_t>(seconds / 60 % 60);
    result.second = static_cast<uint8_t>(seconds % 60);
    result.hundredths = static_cast<uint8_t>(us % 1000000 / 10000);
    return result;
}
