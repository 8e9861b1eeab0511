// The archive reader and the text-line reader over an archive of any bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/shell/lib_archive.h"
#include "platform/dos_files.h"

namespace {

std::string make_folder() {
    char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) std::abort();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = make_folder();
    static bool mapped = [] {
        dos_map_drive(3, folder);
        dos_set_drive(3);
        return true;
    }();
    (void)mapped;

    std::string path = folder + "/FUZZ.LIB";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    lib_reset_cache();
    int handle = lib_open("C:\\FUZZ.LIB");
    if (handle == 0) return 0;
    static const char* const kNames[] = {"A.DAT", "LAB.PAL", "CASINO19.FGF", "SUP.INF", "X"};
    for (const char* name : kNames) {
        LibEntry entry;
        int32_t found = lib_find_member(name, handle, &entry);
        if (found >= 0 && found <= 1 << 20) {
            std::vector<uint8_t> buffer(static_cast<size_t>(found) + 1);
            lib_read_member(name, buffer.data(), handle);
        }
    }
    lib_close(handle);
    return 0;
}
