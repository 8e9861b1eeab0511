// A data drive D: in a temporary folder holding the ten archives, with the
// given members in sup.lib and paz.lib, opened as a play cycle opens them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/archive_writer.h"
#include "game/shell/archives.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "platform/dos_files.h"
#include "tests/support/temp_folder.h"

// A text member: every line ends with CR LF, the last one too unless asked.
inline ArchiveMember text_member(const std::string& name, const std::vector<std::string>& lines,
                                 bool end_last_line = true) {
    ArchiveMember member;
    member.name = name;
    for (size_t i = 0; i < lines.size(); ++i) {
        member.bytes.insert(member.bytes.end(), lines[i].begin(), lines[i].end());
        if (i + 1 < lines.size() || end_last_line) {
            member.bytes.push_back('\r');
            member.bytes.push_back('\n');
        }
    }
    return member;
}

class TestDataDrive {
public:
    ~TestDataDrive() { close_archives(); }

    // Writes the archives (again) and opens them.
    void open(const std::vector<ArchiveMember>& sup, const std::vector<ArchiveMember>& paz = {}) {
        std::vector<ArchiveMember> members[kArchiveCount];
        members[kArchiveSup] = sup;
        members[kArchivePaz] = paz;
        open_all(members);
    }
    // The same with the members of every archive, by archive index.
    void open_all(const std::vector<ArchiveMember> (&members)[kArchiveCount]) {
        close_archives();
        for (int i = 0; i < kArchiveCount; ++i) {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(build_archive(members[i], &bytes, &error)) << error;
            folder.write(std::string("DALVEK/LIB/") + archive_name(i), bytes);
        }
        dos_map_drive(4, folder.str());
        g_data_drive = 'D';
        lib_reset_cache();
        open_archives();
    }

    TempFolder folder;
};
