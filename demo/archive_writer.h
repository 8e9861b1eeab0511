// Writes ".lib" data archives: chained 792-byte directory blocks of 24-byte
// entries (at most 32 members a block, the 33rd entry ending it), upper-case
// names, members stored whole after the directory blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name;  // at most 12 characters; stored upper case
    std::vector<uint8_t> bytes;
    uint8_t type = 0;   // 1 for ".pcx" (set from the name when 0)
    uint16_t width = 0;
};

// The archive's bytes; false (and *error) when a name is empty, longer
// than 12 characters or given twice.
bool build_archive(const std::vector<ArchiveMember>& members, std::vector<uint8_t>* out, std::string* error);
