// The reader of the ".lib" data archives.
//
// An archive starts with directory block 0: 792 bytes, 33 entries of 24
// bytes (name[12] upper case, zero padded; u32 offset; u32 size; u8 type;
// u8 reserved; u16 width), little-endian. An entry whose first name byte is
// 0xFF ends a block; its offset is the next block's, or 0. Members are
// stored whole at their offset.
#pragma once

#include <cstdint>

constexpr int kLibEntrySize = 24;
constexpr int kLibEntriesPerBlock = 33;
constexpr int kLibBlockSize = kLibEntrySize * kLibEntriesPerBlock;  // 792
constexpr int kLibNameSize = 12;

// Member types of the entry's type byte.
enum LibMemberType : uint8_t {
    kLibTypePcx = 1,
    kLibTypeGif = 2,
    kLibTypePixelRuns = 3,
    kLibTypePackedPixelRuns = 4,
    kLibTypeFli = 5,
    kLibTypeFlc = 6,
};

// Return codes of the reader.
enum LibResult {
    kLibOk = 0,
    kLibDosError = -1,
    kLibNotFound = -2,
    kLibBadMember = -3,  // wrong type, short read, or a broken directory
};

struct LibEntry {
    char name[kLibNameSize];
    uint32_t offset;
    uint32_t size;
    uint8_t type;
    uint8_t reserved;
    uint16_t width;  // of a pixel-run image, in pixels (kits/graphics/pixel_runs.h)
};

// Opens an archive read-only and reads block 0; the handle, or 0.
int lib_open(const char* path);
// Closes it; forgets the directory buffer when it was this archive's.
int lib_close(int handle);
// Finds a member and positions the file at its first byte: its size, or
// kLibDosError / kLibNotFound / kLibBadMember (also for a member that
// would reach past the end of the archive). The entry is copied out when
// `entry` is given.
int32_t lib_find_member(const char* name, int handle, LibEntry* entry = nullptr);
// Reads a member whole into the buffer, which must hold its size.
int lib_read_member(const char* name, void* buffer, int handle);
// Reads count bytes at the file position: 0, -1 on a DOS error, -2 short.
int lib_read_bytes(void* buffer, uint32_t count, int handle);

// Tests only: forget the cached directory.
void lib_reset_cache();
