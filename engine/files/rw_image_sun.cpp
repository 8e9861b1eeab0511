// Sun raster files (big-endian): raw, byte-encoded (run-length) and RGB,
// 1, 8, 24 and 32 bits per pixel, with an RGB or grey colour map.
#include <cstring>
#include <vector>

#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_big_endian.h"
#include "engine/files/rw_image_rows.h"

namespace {

// Records the code with RwSetLastError and returns false, so each check can end with return
// fail(code); here 10 marks a short read and 70 a header value this reader refuses.
bool fail(int32_t code) {
    RwSetLastError(code);
    return false;
}

// Values of the header's type word h[4]; types above kRgb are not read, and only kByteEncoded goes
// through RunReader.
enum : uint32_t { kOld = 0, kStandard = 1, kByteEncoded = 2, kRgb = 3 };

// Byte-encoded data: 0x80 n v is n + 1 copies of v, 0x80 0 a single 0x80.
// Runs may cross rows but never the end of the image.
struct RunReader {
    FILE* file;
    // value and left keep a run that is part way through between calls, which is how one run
    // carries on into the next row.
    uint8_t value = 0;
    uint32_t left = 0;

    // Hands out one decoded byte; false when the file ends inside a token, which the row loop
    // reports as error 10.
    bool next(uint8_t* out) {
        if (left == 0) {
            int c = std::fgetc(file);
            if (c == EOF) return false;
            if (c != 0x80) {
                *out = static_cast<uint8_t>(c);
                return true;
            }
            int n = std::fgetc(file);
            if (n == EOF) return false;
            if (n == 0) {
                *out = 0x80;
                return true;
            }
            int v = std::fgetc(file);
            if (v == EOF) return false;
            value = static_cast<uint8_t>(v);
            // left counts the copies still owed, including the one handed out below: for 0x80 2 v,
            // left becomes 3, this call returns v and the next two calls return v without reading.
            left = static_cast<uint32_t>(n) + 1;
        }
        left--;
        *out = value;
        return true;
    }
};

}  // namespace

bool read_sun_raster(FILE* file, Raster* raster, int32_t row_flags) {
    uint32_t h[7];
    // Seven big-endian 32-bit header words; a short read fails with 10.
    if (RwReadBigEndianBlock(file, h, sizeof h, 4) != sizeof h) return fail(10);
    uint32_t width = h[0], height = h[1], depth = h[2], type = h[4], map_type = h[5], map_length = h[6];
    // Width and height must fit int32_t, since both are cast for image_rows_begin.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return fail(70);
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return fail(70);

    uint8_t* palette = raster->palette;
    if (map_type == 1 && map_length > 0) {
        // The RGB map is planar, all reds, then greens, then blues, at most 256 entries. For
        // map_length 6, n is 2 and r0 r1 g0 g1 b0 b1 become palette r0 g0 b0 r1 g1 b1.
        if (map_length % 3 != 0 || map_length / 3 > 256) return fail(70);
        uint32_t n = map_length / 3;
        uint8_t map[768];
        if (std::fread(map, 1, map_length, file) != map_length) return fail(10);
        for (uint32_t i = 0; i < n; i++) {
            palette[i * 3] = map[i];
            palette[i * 3 + 1] = map[n + i];
            palette[i * 3 + 2] = map[2 * n + i];
        }
    } else if (map_type == 2 && map_length > 0) {
        // A grey map has one byte per entry, copied into all three channels.
        if (map_length > 256) return fail(70);
        uint8_t map[256];
        if (std::fread(map, 1, map_length, file) != map_length) return fail(10);
        for (uint32_t i = 0; i < map_length; i++) palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = map[i];
    } else if (map_type > 2) {
        return fail(70);
    } else if (depth == 1) {
        // With no map at depth 1 only entry 1 is written, as white.
        std::memset(palette + 3, 255, 3);
    } else if (depth == 8) {
        for (int i = 0; i < 256; i++) palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i);
    }

    if (type > kRgb) return true;   // nothing this reader knows how to read
    // Rows of type kRgb reach image_rows_put with the red/blue swap flag cleared; other types keep
    // the caller's flags.
    if (type == kRgb) row_flags &= ~kRwRowsSwapRb;
    ImageRows rows{};
    if (!image_rows_begin(&rows, raster, static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(depth),
                          row_flags))
        return false;
    int64_t bytes = image_row_bits_bytes(static_cast<int32_t>(width), static_cast<int32_t>(depth));
    // Rows in the file are padded to an even byte count: a 3-byte row reads 4 bytes, a 4-byte row
    // reads 4.
    size_t row_bytes = static_cast<size_t>((bytes + 1) & ~int64_t{1});
    std::vector<uint8_t> raw(row_bytes);
    RunReader runs{file};
    bool ok = true;
    for (uint32_t r = 0; r < height && ok; r++) {
        if (type == kByteEncoded) {
            for (size_t i = 0; i < row_bytes && ok; i++)
                if (!runs.next(&raw[i])) ok = fail(10);
        } else if (std::fread(raw.data(), 1, row_bytes, file) != row_bytes) {
            ok = fail(10);
        }
        if (ok) ok = image_rows_put(&rows, raw.data(), static_cast<int32_t>(r));
    }
    // A run that goes on past the last row runs past the image.
    if (ok && type == kByteEncoded && runs.left > 0) ok = fail(10);
    if (ok) ok = image_rows_end(&rows);
    // Any failure while reading or finishing the rows leaves depth 0 on the raster.
    if (!ok) raster->depth = 0;
    return ok;
}
