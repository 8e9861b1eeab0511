/*
 * Reads the general setup into the input device, data drive and sound flag, ending in fatal error
 * 7 on missing files or bad values. It also checks that the chosen drive can be selected and holds
 * three data files. check_data_drive relies on the drive letter that read_setup_files stores.
 */
#include "game/shell/setup_files.h"

#include <cstdio>

#include "game/shell/fatal_error.h"
#include "platform/dos_files.h"

int16_t g_input_device = 0;
char g_data_drive = 0;
int16_t g_sound_enabled = 0;

namespace {

char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int file_exists(const char* path) { return dos_access(path) == 0 ? 1 : 0; }

char get_data_drive() { return g_data_drive; }

void read_setup_files() {
    // SNDSETUP.CFG only has to exist; its contents are not read here.
    if (!file_exists("GENSETUP.CFG") || !file_exists("SNDSETUP.CFG"))
        fatal_error(kErrorConfiguration, "setup files");

    FILE* file = dos_fopen("GENSETUP.CFG", "r");
    if (file == nullptr) fatal_error(kErrorConfiguration, "setup files");
    // A field that cannot be read keeps its previous value.
    int number;
    char letter;
    if (std::fscanf(file, "%d\n", &number) == 1) g_input_device = static_cast<int16_t>(number);
    if (std::fscanf(file, "%c\n", &letter) == 1) g_data_drive = letter;
    if (std::fscanf(file, "%d\n", &number) == 1) g_sound_enabled = static_cast<int16_t>(number);
    g_data_drive = to_upper(g_data_drive);
    std::fclose(file);

    // A letter outside C to M, including one never read (still 0), ends in fatal error 7.
    if ((g_input_device != 0 && g_input_device != 1) || g_data_drive < 'C' || g_data_drive > 'M')
        fatal_error(kErrorConfiguration, "setup data");
}

int check_data_drive() {
    int start_drive = dos_get_drive();
    // Drive numbers count A as 1, so 'C' (67) minus 64 gives 3.
    int wanted = to_upper(g_data_drive) - 64;
    dos_set_drive(wanted);
    // The drive is selected and read back to see whether it exists; the start drive is restored
    // only once it did.
    if (dos_get_drive() != wanted) return 0;
    dos_set_drive(start_drive);

    const char* const kFiles[3] = {"%c:\\dalvek\\lib\\ima.lib", "%c:\\dalvek\\fli\\dead.flc",
                                   "%c:\\dalvek\\snd\\intro.dsm"};
    for (const char* format : kFiles) {
        char path[64];
        // For drive D this gives D:\dalvek\lib\ima.lib.
        std::snprintf(path, sizeof path, format, g_data_drive);
        if (!file_exists(path)) return 0;
    }
    return 1;
}
