// Windows (40-byte header and the later 52- to 124-byte ones) and OS/2
// (12-byte header) bitmaps: 1, 4, 8, 24 and 32 bits per pixel, raw or 8-bit
// run-length coded; 32-bit rows also under bit-field compression when the
// masks give the plain byte order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_file.h"
#include "engine/files/rw_image_rows.h"

namespace {

bool fail(int32_t code) {
    RwSetLastError(code);
    return false;
}

bool read_bytes(FILE* file, void* out, size_t n) { return std::fread(out, 1, n, file) == n; }

constexpr uint32_t kBitFields = 3;

// RLE8. Common tools code each row at its padded length (a 70-pixel row
// as 72), so pixels past the width are dropped; only data after the last
// row runs past the image. An end-of-line before the end-of-image code is
// how they end the last row.
bool read_rle8(FILE* file, ImageRows* rows, int32_t width, int32_t height) {
    std::vector<uint8_t> row(static_cast<size_t>(width), 0);
    int32_t r = 0, x = 0;
    auto put = [&](const uint8_t* pixels, int32_t n) {
        if (x < width) std::memcpy(row.data() + x, pixels, static_cast<size_t>(std::min(n, width - x)));
        x = std::min(x + n, width + 256);
    };
    for (;;) {
        uint8_t pair[2];
        if (!read_bytes(file, pair, 2)) return fail(10);
        if (pair[0] > 0) {
            if (r >= height) return fail(10);
            uint8_t run[255];
            std::memset(run, pair[1], pair[0]);
            put(run, pair[0]);
            continue;
        }
        switch (pair[1]) {
        case 0:
        case 1:
            // The end of the image right after the last row's end-of-line.
            if (pair[1] == 1 && r == height && x == 0) return true;
            if (r >= height) return fail(10);
            if (!image_rows_put(rows, row.data(), r)) return false;
            r++;
            x = 0;
            std::fill(row.begin(), row.end(), 0);
            if (pair[1] == 1) return true;
            break;
        case 2: return fail(10);
        default: {
            if (r >= height) return fail(10);
            uint8_t n = pair[1];
            uint8_t literal[256];
            if (!read_bytes(file, literal, n + (n & 1))) return fail(10);
            put(literal, n);
            break;
        }
        }
    }
}

}  // namespace

bool read_bmp(FILE* file, Raster* raster, int32_t row_flags) {
    uint8_t head[16];
    if (!read_bytes(file, head, sizeof head)) return fail(10);
    uint32_t pixel_offset = RwReadLittleU32(head + 8);
    uint32_t info_size = RwReadLittleU32(head + 12);
    int32_t width, height;
    uint32_t bits, compression = 0, colours_used = 0;
    size_t entry_bytes;
    if (info_size == 12) {
        uint8_t info[8];
        if (!read_bytes(file, info, sizeof info)) return fail(10);
        width = RwReadLittleU16(info);
        height = RwReadLittleU16(info + 2);
        bits = RwReadLittleU16(info + 6);
        entry_bytes = 3;
    } else if (info_size == 40 || info_size == 52 || info_size == 56 || info_size == 108 || info_size == 124) {
        // The later Windows headers begin with the 40-byte one and go on
        // with the colour masks, which follow a 40-byte header instead when
        // it names bit-field compression.
        uint8_t info[48];
        if (!read_bytes(file, info, 36)) return fail(10);
        width = static_cast<int32_t>(RwReadLittleU32(info));
        height = static_cast<int32_t>(RwReadLittleU32(info + 4));
        bits = RwReadLittleU16(info + 10);
        compression = RwReadLittleU32(info + 12);
        colours_used = RwReadLittleU32(info + 28);
        entry_bytes = 4;
        uint32_t palette_at = 14 + info_size;
        if (info_size > 40 || compression == kBitFields) {
            if (!read_bytes(file, info + 36, 12)) return fail(10);
            if (info_size == 40) palette_at += 12;
        }
        if (compression == kBitFields) {
            // Only the byte order of the plain 32-bit rows: blue, green, red,
            // then an unused or alpha byte.
            if (bits != 32 || RwReadLittleU32(info + 36) != 0x00ff0000 || RwReadLittleU32(info + 40) != 0x0000ff00 ||
                RwReadLittleU32(info + 44) != 0x000000ff)
                return fail(70);
            compression = 0;
        }
        if (std::fseek(file, static_cast<long>(palette_at), SEEK_SET) != 0) return fail(10);
    } else {
        return fail(70);
    }
    if (compression == 2) return fail(10);
    if (compression > 1 || (compression == 1 && bits != 8)) return fail(70);
    // Rows stored top-down carry a negative height.
    if (height < 0 && height != INT32_MIN && compression == 0) {
        height = -height;
        row_flags &= ~kRwRowsBottomUp;
    }

    uint32_t entries;
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        entries = colours_used < 1 || colours_used > most ? most : colours_used;
    } else {
        entries = colours_used;
    }
    if (entries > 256) return fail(70);
    if (bits != 24) {
        for (uint32_t i = 0; i < entries; i++) {
            uint8_t bgr[4];
            if (!read_bytes(file, bgr, entry_bytes)) return fail(10);
            raster->palette[i * 3] = bgr[2];
            raster->palette[i * 3 + 1] = bgr[1];
            raster->palette[i * 3 + 2] = bgr[0];
        }
    }
    if (std::fseek(file, static_cast<long>(pixel_offset), SEEK_SET) != 0) return fail(10);

    // Both hold blue, green, red; a 32-bit pixel's fourth byte is unused.
    if (bits == 24) row_flags |= kRwRowsSwapRb;
    if (bits == 32) row_flags |= kRwRowsSwapRb | kRwRowsLowBytes;
    ImageRows rows{};
    if (!image_rows_begin(&rows, raster, width, height, static_cast<int32_t>(bits), row_flags)) return false;
    bool ok;
    if (compression == 1) {
        ok = read_rle8(file, &rows, width, height);
    } else {
        size_t row_bytes = static_cast<size_t>((image_row_bits_bytes(width, static_cast<int32_t>(bits)) + 3) & ~int64_t{3});
        std::vector<uint8_t> raw(row_bytes);
        ok = true;
        for (int32_t r = 0; r < height && ok; r++) {
            if (!read_bytes(file, raw.data(), row_bytes)) ok = fail(10);
            else ok = image_rows_put(&rows, raw.data(), r);
        }
    }
    if (ok) ok = image_rows_end(&rows);
    if (!ok) raster->depth = 0;
    return ok;
}
