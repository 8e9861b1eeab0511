// Text palette files of any bytes: read into a palette of 6-bit values,
// which written and read again come back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/screen/palettes.h"
#include "platform/dos_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        dos_map_drive(3, made);
        dos_set_drive(3);
        return std::string(made);
    }();
    FILE* file = std::fopen((folder + "/GAME.PAL").c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Entries past the last one read keep what they held.
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 64);
    read_text_palette("C:\\GAME.PAL", palette);
    for (uint8_t value : palette)
        if (value > 63) std::abort();
    write_text_palette("C:\\AGAIN.PAL", palette);
    uint8_t again[768] = {};
    read_text_palette("C:\\AGAIN.PAL", again);
    if (std::memcmp(palette, again, sizeof palette) != 0) std::abort();
    return 0;
}
