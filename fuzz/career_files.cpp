// The surgeon register and the hall of fame of any bytes: loaded, the hall
// of fame updated for the first surgeon, both saved and loaded again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_data_drive.h"
#include "fuzz/fuzz_files.h"
#include "game/career/career_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts;
    if (!fuzz_drive::split(data, size, 2, &parts)) return 0;
    const std::string run = fuzz_drive::folder() + "/RUN/";
    fuzz_files::write(run + "albo.dat", parts[0]);
    fuzz_files::write(run + "hiscore.dat", parts[1]);

    load_register();
    const int loaded = g_register_count;
    for (int slot = 0; slot < loaded; ++slot) {
        const SurgeonRecord& s = g_surgeons[slot];
        if (s.level < kStudent || s.level > kGuru || s.hall_of_fame_position < 0 ||
            s.hall_of_fame_position > kHallOfFameRows)
            std::abort();
    }
    g_current_surgeon = loaded > 0 ? 0 : -1;
    if (update_hall_of_fame() == 1) save_hall_of_fame(g_hall_of_fame_count);
    if (g_hall_of_fame_count < 0 || g_hall_of_fame_count > kHallOfFameRows) std::abort();
    save_register();
    load_register();
    if (g_register_count != loaded) std::abort();
    return 0;
}
