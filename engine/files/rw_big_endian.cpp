/*
 * Converts blocks between big-endian file order and host order by reversing each 2- or 4-byte unit
 * in place. Reads convert only the bytes actually read; writes convert, write and convert back, so
 * the caller's block is unchanged afterwards.
 */
#include "engine/files/rw_big_endian.h"

#include <utility>

#include "engine/core/rw_error.h"

int32_t RwSwapUnits(void* block, size_t n, int32_t unit) {
    auto* b = static_cast<uint8_t*>(block);
    switch (unit) {
    case 1: return 1;
    case 2:
        // A trailing partial unit (n not a multiple of the unit) is left as it is.
        for (size_t i = 0; i + 1 < n; i += 2) std::swap(b[i], b[i + 1]);
        return 1;
    case 4:
        for (size_t i = 0; i + 3 < n; i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
        return 1;
    default: RwSetLastError(105, unit); return 0;
    }
}

size_t RwReadBigEndianBlock(FILE* file, void* block, size_t n, int32_t unit) {
    size_t got = std::fread(block, 1, n, file);
    // A short read is not an error; only a read of nothing records error 10.
    if (got == 0) {
        RwSetLastError(10);
        return 0;
    }
    RwSwapUnits(block, got, unit);
    return got;
}

size_t RwWriteBigEndianBlock(FILE* file, void* block, size_t n, int32_t unit) {
    RwSwapUnits(block, n, unit);
    size_t put = std::fwrite(block, 1, n, file);
    RwSwapUnits(block, n, unit);
    if (put == 0) RwSetLastError(12);
    return put;
}
