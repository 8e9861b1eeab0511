// Big-endian words of chunk files and the chunk header.
#include <bit>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_words.h"
#include "engine/files/rw_stream.h"

// Only little-endian hosts swap anything. A trailing 1 to 3 bytes are left as they are: n = 10
// swaps bytes 0 to 7 and keeps bytes 8 and 9.
void RwSwapWordsToBigEndian(void* block, uint32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        auto* b = static_cast<uint8_t*>(block);
        for (uint32_t i = 0; i + 4 <= n; i += 4) {
            uint32_t w;
            std::memcpy(&w, b + i, 4);
            w = __builtin_bswap32(w);
            std::memcpy(b + i, &w, 4);
        }
    }
}

// Copies through a 256-byte buffer so the caller's block stays in host order. Because 256 is a
// multiple of 4, parts split only between words; for example, n = 600 writes 256, 256 and 88
// bytes.
int32_t RwWriteBigEndianWords(Stream* stream, const void* block, uint32_t n) {
    if (!block) {
        RwSetLastError(1);
        return 0;
    }
    const auto* source = static_cast<const uint8_t*>(block);
    uint8_t buffer[256];
    while (n > 0) {
        uint32_t part = n < sizeof buffer ? n : static_cast<uint32_t>(sizeof buffer);
        std::memcpy(buffer, source, part);
        RwSwapWordsToBigEndian(buffer, part);
        if (!RwWriteStream(stream, buffer, part)) return 0;
        source += part;
        n -= part;
    }
    return 1;
}

int32_t RwWriteConvertedWords(Stream* stream, void* block, uint32_t n) {
    if (!block) {
        RwSetLastError(1);
        return 0;
    }
    // The block is swapped back after the write whether or not the write succeeded, so it must be
    // writable, and it ends in host order.
    RwSwapWordsToBigEndian(block, n);
    int32_t result = RwWriteStream(stream, block, n);
    RwSwapWordsToBigEndian(block, n);
    return result;
}

int32_t RwReadBigEndianWords(Stream* stream, void* block, uint32_t n) {
    if (!RwReadStream(stream, block, n)) return 0;
    RwSwapWordsToBigEndian(block, n);
    return 1;
}

uint32_t RwReadBigEndianWord(Stream* stream) {
    uint32_t word = 0;
    // A failed read also returns 0.
    if (!RwReadBigEndianWords(stream, &word, 4)) return 0;
    return word;
}

int32_t RwWriteChunkHeaderLength(Stream* stream, uint32_t id, uint32_t length) {
    uint32_t header[2] = {id, length};
    return RwWriteBigEndianWords(stream, header, sizeof header);
}

int32_t RwWriteChunkHeader(Stream* stream, uint32_t id, const void* object, int32_t flags) {
    uint32_t size = RwGetChunkSize(id, object, flags);
    // RwGetChunkSize includes the header and returns 0 when it fails, so any size below the header
    // size is refused; the length written leaves the header out.
    if (size < kRwChunkHeaderBytes) {
        RwSetLastError(89);
        return 0;
    }
    return RwWriteChunkHeaderLength(stream, id, size - kRwChunkHeaderBytes);
}
