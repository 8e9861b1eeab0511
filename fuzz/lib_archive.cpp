// The archive reader over an archive of any bytes: every member its first
// directory block names, and a few names more, found and read, and the
// members that fit a text slot read line by line as text members are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_data_drive.h"
#include "fuzz/fuzz_files.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"

namespace {

// The archive is sup.lib of the drive; the other nine are empty.
bool make_archives() {
    std::vector<uint8_t> empty = fuzz_drive::archive({});
    for (int i = 0; i < kArchiveCount; ++i)
        fuzz_files::write(fuzz_drive::folder() + "/DALVEK/LIB/" + archive_name(i), empty.data(), empty.size());
    return true;
}

void read_lines(const char* name) {
    load_text_file(name, kArchiveSup, 0);
    char line[128];
    for (int max : {80, 4}) {
        load_text_file(name, kArchiveSup, 1);
        int lines = 0;
        while (read_text_line(line, 1, max) == 0) {
            if (std::strlen(line) > static_cast<size_t>(max - 3)) std::abort();
            for (const char* c = line; *c != '\0'; ++c)
                if (static_cast<uint8_t>(*c) < 32 || static_cast<uint8_t>(*c) > 127) std::abort();
            if (++lines > static_cast<int>(kTextSlotSize)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool made = make_archives();
    (void)made;
    fuzz_files::write(fuzz_drive::folder() + "/DALVEK/LIB/sup.lib", data, size);
    lib_reset_cache();
    // An archive whose first block cannot be read ends the play cycle's
    // opening in fatal error 19: such archives stop here.
    int probe = lib_open("D:\\DALVEK\\LIB\\SUP.LIB");
    if (probe == 0) return 0;
    lib_close(probe);
    open_archives();
    int handle = archive_handle(kArchiveSup);

    std::vector<std::string> names = {"A.DAT", "LAB.PAL", "CASINO19.FGF", "PAR.INF", "X"};
    for (size_t at = 0; at + kLibEntrySize <= size && at < kLibBlockSize && data[at] != 0xFF; at += kLibEntrySize)
        names.emplace_back(reinterpret_cast<const char*>(data + at), strnlen(reinterpret_cast<const char*>(data + at), kLibNameSize));
    for (const std::string& name : names) {
        LibEntry entry;
        int32_t found = lib_find_member(name.c_str(), handle, &entry);
        if (found < 0) continue;
        // Found members lie inside the archive.
        if (uint64_t{entry.offset} + entry.size > size || found != static_cast<int32_t>(entry.size)) std::abort();
        std::vector<uint8_t> buffer(static_cast<size_t>(found) + 1);
        if (lib_read_member(name.c_str(), buffer.data(), handle) != kLibOk) std::abort();
        if (static_cast<uint32_t>(found) <= kTextSlotSize) read_lines(name.c_str());
    }
    close_archives();
    return 0;
}
