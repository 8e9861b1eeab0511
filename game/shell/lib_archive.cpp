#include "game/shell/lib_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"

namespace {

// One directory buffer for all archives; only block 0 stays between calls.
uint8_t g_directory[kLibBlockSize];
int g_directory_handle = 0;
bool g_directory_is_block0 = false;

// No archive of the game needs more chained blocks than this.
constexpr int kMaxChainedBlocks = 4096;

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The 12 bytes a member name is compared in: upper case, zero padded.
// Returns false for a name that cannot be in a directory (over 12 bytes).
bool prepare_name(const char* name, uint8_t out[kLibNameSize]) {
    std::memset(out, 0, kLibNameSize);
    size_t length = std::strlen(name);
    if (length > kLibNameSize) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        out[i] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return true;
}

// Reads a whole directory block at the offset into the buffer.
int read_block(int handle, uint32_t offset) {
    g_directory_handle = 0;
    g_directory_is_block0 = false;
    if (dos_seek(handle, offset, kDosSeekSet) < 0) return kLibDosError;
    int32_t got = dos_read(handle, g_directory, kLibBlockSize);
    if (got < 0) return kLibDosError;
    if (got != kLibBlockSize) return kLibBadMember;
    g_directory_handle = handle;
    g_directory_is_block0 = offset == 0;
    return kLibOk;
}

void decode_entry(const uint8_t* p, LibEntry* entry) {
    std::memcpy(entry->name, p, kLibNameSize);
    entry->offset = read_u32(p + 12);
    entry->size = read_u32(p + 16);
    entry->type = p[20];
    entry->reserved = p[21];
    entry->width = static_cast<uint16_t>(p[22] | p[23] << 8);
}

}  // namespace

int lib_open(const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return 0;
    if (read_block(handle, 0) != kLibOk) {
        dos_close(handle);
        return 0;
    }
    return handle;
}

int lib_close(int handle) {
    dos_close(handle);
    if (g_directory_handle == handle) {
        g_directory_handle = 0;
        g_directory_is_block0 = false;
    }
    return 0;
}

int32_t lib_find_member(const char* name, int handle, LibEntry* entry) {
    uint8_t wanted[kLibNameSize];
    if (!prepare_name(name, wanted)) return kLibNotFound;

    if (g_directory_handle != handle || !g_directory_is_block0) {
        int result = read_block(handle, 0);
        if (result != kLibOk) return result;
    }

    // Offsets of the blocks read so far, to catch a chain that loops.
    std::vector<uint32_t> visited{0};
    for (int block = 0; block < kMaxChainedBlocks; ++block) {
        for (int i = 0; i < kLibEntriesPerBlock; ++i) {
            const uint8_t* p = g_directory + i * kLibEntrySize;
            if (p[0] == 0xFF) {
                uint32_t next = read_u32(p + 12);
                if (next == 0) return kLibNotFound;
                if (std::find(visited.begin(), visited.end(), next) != visited.end()) return kLibBadMember;
                visited.push_back(next);
                int result = read_block(handle, next);
                if (result != kLibOk) return result;
                goto next_block;
            }
            if (std::memcmp(p, wanted, kLibNameSize) == 0) {
                LibEntry found;
                decode_entry(p, &found);
                if (found.size > 0x7FFFFFFFu) return kLibBadMember;
                // A member must lie inside its archive: callers allocate its
                // size, so a lying entry is refused here, before they do.
                int64_t length = dos_file_length(handle);
                if (length < 0) return kLibDosError;
                if (uint64_t{found.offset} + found.size > static_cast<uint64_t>(length)) return kLibBadMember;
                if (dos_seek(handle, found.offset, kDosSeekSet) < 0) return kLibDosError;
                if (entry != nullptr) *entry = found;
                return static_cast<int32_t>(found.size);
            }
        }
        // A block without its end entry: the directory is broken.
        return kLibBadMember;
    next_block:;
    }
    return kLibBadMember;
}

int lib_read_member(const char* name, void* buffer, int handle) {
    int32_t size = lib_find_member(name, handle);
    if (size < 0) return size;
    int32_t got = dos_read(handle, buffer, static_cast<uint32_t>(size));
    if (got < 0) return kLibDosError;
    if (got != size) return kLibBadMember;
    return kLibOk;
}

int lib_read_bytes(void* buffer, uint32_t count, int handle) {
    int32_t got = dos_read(handle, buffer, count);
    if (got < 0) return -1;
    if (static_cast<uint32_t>(got) != count) return -2;
    return 0;
}

void lib_reset_cache() {
    g_directory_handle = 0;
    g_directory_is_block0 = false;
}
