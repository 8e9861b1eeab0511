// Shared by the fuzz targets of the text members: a data drive D: in a
// temporary folder whose ten archives hold the members a target makes from
// its input, and the input cut into members at its zero bytes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "platform/dos_files.h"

namespace fuzz_drive {

using Member = std::pair<std::string, std::vector<uint8_t>>;

inline const std::string& folder() {
    static const std::string made = [] {
        std::string root = fuzz_files::make_folder("drive", {"/DALVEK", "/DALVEK/LIB", "/RUN"});
        dos_map_drive(4, root);
        dos_map_drive(3, root + "/RUN");
        dos_set_drive(3);
        g_data_drive = 'D';
        return root;
    }();
    return made;
}

// One directory block is enough for the few members a target needs.
inline std::vector<uint8_t> archive(const std::vector<Member>& members) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kLibBlockSize), 0);
    uint32_t offset = kLibBlockSize;
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    size_t entry = 0;
    for (const Member& member : members) {
        for (size_t i = 0; i < member.first.size() && i < kLibNameSize; ++i) {
            char c = member.first[i];
            bytes[entry + i] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        put32(entry + 12, offset);
        put32(entry + 16, static_cast<uint32_t>(member.second.size()));
        offset += static_cast<uint32_t>(member.second.size());
        entry += kLibEntrySize;
    }
    bytes[entry] = 0xFF;
    for (const Member& member : members) bytes.insert(bytes.end(), member.second.begin(), member.second.end());
    return bytes;
}

// Writes the ten archives with the members of each (by archive index) and
// opens them as a play cycle does.
inline void open_all(const std::vector<Member> (&members)[kArchiveCount]) {
    close_archives();
    for (int i = 0; i < kArchiveCount; ++i) {
        std::vector<uint8_t> bytes = archive(members[i]);
        std::string path = folder() + "/DALVEK/LIB/" + archive_name(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    lib_reset_cache();
    open_archives();
}

// The same with members in sup.lib and paz.lib only.
inline void open(const std::vector<Member>& sup, const std::vector<Member>& paz) {
    std::vector<Member> members[kArchiveCount];
    members[kArchiveSup] = sup;
    members[kArchivePaz] = paz;
    open_all(members);
}

// The input cut at its zero bytes into exactly count parts (the last ones
// empty when there are fewer zeros); false when a part would not fit a
// text slot.
inline bool split(const uint8_t* data, size_t size, size_t count, std::vector<std::vector<uint8_t>>* parts) {
    parts->assign(count, {});
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < count) {
            ++part;
            continue;
        }
        (*parts)[part].push_back(data[i]);
    }
    for (const auto& p : *parts)
        if (p.size() > kTextSlotSize) return false;
    return true;
}

}  // namespace fuzz_drive
