// Big-endian blocks in files (Sun raster headers and colour maps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reverses the byte order of each unit (1, 2 or 4 bytes) of an n-byte
// block; other units record error 105 and return 0.
int32_t RwSwapUnits(void* block, size_t n, int32_t unit);
// Reads n bytes and converts them; error 10 when nothing is read. The
// number of bytes read.
size_t RwReadBigEndianBlock(FILE* file, void* block, size_t n, int32_t unit);
// Converts, writes and converts back; error 12 when nothing is written.
size_t RwWriteBigEndianBlock(FILE* file, void* block, size_t n, int32_t unit);
