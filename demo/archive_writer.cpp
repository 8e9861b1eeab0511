/*
 * Builds a whole archive in memory. build_archive first checks every name, then sizes the output
 * as all the directory blocks followed by each member's bytes in input order. It then fills each
 * block's entries and copies the member data as it goes. Each entry holds the upper-cased name, a
 * little-endian offset and size, a type byte and a width, and each block closes with an 0xFF entry
 * that points to the next block.
 */
#include "demo/archive_writer.h"

#include <set>

namespace {

constexpr size_t kEntrySize = 24;
constexpr size_t kEntriesPerBlock = 33;
constexpr size_t kBlockSize = kEntrySize * kEntriesPerBlock;
constexpr size_t kMembersPerBlock = kEntriesPerBlock - 1;  // the last ends the block

// Little-endian: the low byte goes first.
void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Only ASCII a to z are changed, and every other byte is kept as it is.
std::string upper(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool ends_with_pcx(const std::string& name) {
    return name.size() >= 4 && upper(name.substr(name.size() - 4)) == ".PCX";
}

}  // namespace

bool build_archive(const std::vector<ArchiveMember>& members, std::vector<uint8_t>* out, std::string* error) {
    std::set<std::string> seen;
    for (const ArchiveMember& member : members) {
        if (member.name.empty() || member.name.size() > 12) {
            *error = "bad member name \"" + member.name + "\"";
            return false;
        }
        // Names are compared after upper-casing, so "a.pcx" and "A.PCX" count as the same member.
        if (!seen.insert(upper(member.name)).second) {
            *error = "member \"" + member.name + "\" given twice";
            return false;
        }
    }

    // A block holds 32 members, so 33 members need 2 blocks and the data starts at byte 1584. An
    // empty list still gets one block, which holds only its end entry.
    size_t blocks = members.empty() ? 1 : (members.size() + kMembersPerBlock - 1) / kMembersPerBlock;
    size_t data_start = blocks * kBlockSize;
    size_t total = data_start;
    for (const ArchiveMember& member : members) total += member.bytes.size();
    // Offsets and sizes are stored as 32-bit values, so the whole archive must fit in 32 bits.
    if (total > 0xFFFFFFFFu) {
        *error = "archive larger than 4 GiB";
        return false;
    }
    out->assign(total, 0);

    size_t offset = data_start;
    for (size_t block = 0; block < blocks; ++block) {
        uint8_t* base = out->data() + block * kBlockSize;
        size_t first = block * kMembersPerBlock;
        // The inner min stops the subtraction from wrapping. count is 0 only for the single block
        // of an empty list.
        size_t count = std::min(kMembersPerBlock, members.size() - std::min(first, members.size()));
        for (size_t i = 0; i < count; ++i) {
            const ArchiveMember& member = members[first + i];
            uint8_t* entry = base + i * kEntrySize;
            std::string name = upper(member.name);
            // A name has at most 12 bytes, so it ends before the offset at byte 12. Shorter names
            // stay zero-padded from the assign above, and a 12-character name gets no terminator.
            for (size_t c = 0; c < name.size(); ++c) entry[c] = static_cast<uint8_t>(name[c]);
            put_u32(entry + 12, static_cast<uint32_t>(offset));
            put_u32(entry + 16, static_cast<uint32_t>(member.bytes.size()));
            // An explicit type wins. Otherwise a name ending in ".PCX" gets type 1. Byte 21 stays
            // zero.
            entry[20] = member.type != 0 ? member.type : (ends_with_pcx(name) ? 1 : 0);
            entry[22] = static_cast<uint8_t>(member.width);
            entry[23] = static_cast<uint8_t>(member.width >> 8);
            std::copy(member.bytes.begin(), member.bytes.end(), out->begin() + static_cast<long>(offset));
            offset += member.bytes.size();
        }
        uint8_t* end = base + count * kEntrySize;
        // The entry right after the last member marks the end of the block. Its offset field links
        // to the next block, or holds 0 in the last block.
        end[0] = 0xFF;
        put_u32(end + 12, block + 1 < blocks ? static_cast<uint32_t>((block + 1) * kBlockSize) : 0);
    }
    return true;
}
