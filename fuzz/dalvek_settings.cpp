// The DALVEK_* settings over values of any bytes: the test mode switch, the
// virtual clock's start (and the dates it gives), the idle limit, the
// mouse, and a drive letter's folder. The input holds the five values in
// this order, split at its zero bytes; the first byte of the last one
// picks the drive letter.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/test_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        return std::string(made);
    }();
    std::vector<std::string> values(5);
    for (size_t i = 0, v = 0; i < size && v < values.size(); ++i) {
        if (data[i] == 0) ++v;
        else values[v].push_back(static_cast<char>(data[i]));
    }

    test_mode_setting(values[0].c_str());

    int64_t epoch = 0;
    if (test_epoch_setting(values[1].c_str(), &epoch)) {
        if (epoch < 0 || epoch > kLatestTestEpoch) std::abort();
        clock_use_virtual(epoch);
        clock_advance_us(86399999999ull);  // a day on, past any year's end
        DosDateTime date = dos_get_date_time();
        if (date.year < 1970 || date.year > 10000 || date.month < 1 || date.month > 12 || date.day < 1 ||
            date.day > 31 || date.hour > 23 || date.minute > 59 || date.second > 59 || date.hundredths > 99)
            std::abort();
        if (clock_epoch_seconds() < epoch) std::abort();
    }

    uint64_t idle = idle_limit_setting_us(values[2].c_str());
    if (idle == 0 || idle > 1000000000000000ull) std::abort();

    int mouse = mouse_setting(values[3].c_str());
    if (mouse < -1 || mouse > 1) std::abort();

    // A drive's folder (DALVEK_DRIVE_<letter>): mapped to what it names when
    // that is a folder, and then its paths stay inside it.
    int drive = 1 + (values[4].empty() ? 2 : static_cast<uint8_t>(values[4][0]) % 26);
    dos_map_drive(drive, values[4].empty() ? folder : values[4].substr(1));
    std::string root = dos_drive_folder(drive);
    if (!root.empty()) {
        std::string host;
        std::string dos = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\..\\x";
        if (dos_resolve(dos.c_str(), &host) && host.compare(0, root.size(), root) != 0) std::abort();
    }
    dos_map_drive(drive, "");
    return 0;
}
