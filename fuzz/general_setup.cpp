// The general setup file read at start-up, with any bytes in it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/shell/setup_files.h"
#include "platform/dos_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string folder = [] {
        char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        dos_map_drive(3, made);
        dos_set_drive(3);
        std::FILE* sound = std::fopen((std::string(made) + "/SNDSETUP.CFG").c_str(), "wb");
        std::fwrite("000000000000000000000000", 1, 24, sound);
        std::fclose(sound);
        return std::string(made);
    }();
    // Only contents that pass the checks return; the others end in the fatal
    // error, which the fuzzer would take for a crash, so they are screened
    // the same way first.
    std::FILE* file = std::fopen((folder + "/GENSETUP.CFG").c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::FILE* in = std::fopen((folder + "/GENSETUP.CFG").c_str(), "r");
    int input = 0;
    char drive = 0;
    if (std::fscanf(in, "%d\n", &input) != 1) input = 0;
    if (std::fscanf(in, "%c\n", &drive) != 1) drive = 0;
    std::fclose(in);
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
    if ((static_cast<int16_t>(input) != 0 && static_cast<int16_t>(input) != 1) || drive < 'C' || drive > 'M') return 0;

    g_input_device = 0;
    g_data_drive = 0;
    g_sound_enabled = 0;
    read_setup_files();
    if (g_data_drive < 'C' || g_data_drive > 'M') std::abort();
    return 0;
}
