/*
 * Expands raw image rows and places them in a raster. image_rows_begin sizes the raster and
 * allocates its pixels. The reader then passes each raw row to image_rows_put in file order, and
 * image_rows_end writes a destination row left unfinished. Palette rows are looked up in
 * raster->palette, so the reader must fill the palette before putting rows. Without fitting, each
 * expanded row is copied to its raster row. With fitting, a 16.16 box filter sums each row across
 * into row_sum and down into accumulator, and write_fit_row scales the result into one raster row.
 */
#include "engine/files/rw_image_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"

namespace {

// Larger images are refused rather than risk a size that overflows.
constexpr int64_t kMaxImageBytes = int64_t{1} << 26;

bool fail(int32_t code) {
    RwSetLastError(code);
    return false;
}

void write_fit_row(ImageRows* rows) {
    Raster* r = rows->raster;
    int32_t d = rows->fit_row;
    // Bottom-up files fill the raster from its last row.
    int32_t y = (rows->row_flags & kRwRowsBottomUp) ? rows->fit_height - 1 - d : d;
    uint8_t* out = r->pixels + static_cast<size_t>(y) * static_cast<size_t>(r->stride);
    // accumulator holds value × covered width × covered height, both in 16.16. Trace: 2 × 2 source
    // pixels of 100 into one pixel give 400·2^32. Shifting gives (400·2^16 + 128) >> 8 = 102400.
    // normaliser 0x4000 gives n = 64, and 102400 × 64 >> 16 = 100.
    uint64_t n = (static_cast<uint64_t>(rows->normaliser) + 128) >> 8;
    for (size_t i = 0; i < rows->accumulator.size(); i++) {
        uint64_t sum = rows->accumulator[i] >> 16;
        unsigned __int128 product = static_cast<unsigned __int128>(n) * ((sum + 128) >> 8);
        // A product of 2^24 or more would exceed 255 after the shift, so it is clamped.
        out[i] = product >= 0x1000000 ? 255 : static_cast<uint8_t>(product >> 16);
    }
    std::fill(rows->accumulator.begin(), rows->accumulator.end(), 0);
    rows->fit_row++;
}

}  // namespace

int64_t image_row_bits_bytes(int32_t width, int32_t bits) {
    // Rounds up to whole bytes: 70 pixels at 1 bit give 9 bytes, and at 4 bits give 35.
    return (static_cast<int64_t>(width) * bits + 7) / 8;
}

bool image_rows_begin(ImageRows* rows, Raster* raster, int32_t width, int32_t height, int32_t bits, int32_t row_flags) {
    rows->raster = raster;
    rows->width = width;
    rows->height = height;
    rows->bits = bits;
    rows->rows_put = 0;
    if (width <= 0 || height <= 0) return fail(70);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return fail(70);
    if (static_cast<int64_t>(width) * height > kMaxImageBytes / 4) return fail(70);

    const DeviceTable& device = g_rw_engine->device;
    // An 8-bit image already the texture's width and a whole number of
    // frames high keeps its indices.
    if (bits == 8 && width == device.textureWidth && device.textureHeight > 0 && height % device.textureHeight == 0)
        row_flags &= ~kRwRowsFit;
    rows->row_flags = row_flags;
    // Fitting and true colour both produce 24-bit rows; only unfitted palette images stay 8-bit.
    int32_t depth = (row_flags & kRwRowsFit) || bits > 8 ? 24 : 8;
    rows->expanded.assign(static_cast<size_t>(width) * static_cast<size_t>(depth / 8), 0);

    int32_t out_width = width, out_height = height;
    if (row_flags & kRwRowsFit) {
        if (device.textureWidth <= 0 || device.textureHeight <= 0) return fail(70);
        // height/width is taken in 16.16. Only an exact multiple above 1 makes frames: 64 × 192
        // gives 3 frames of the texture height, while 64 × 100 gives 1.
        int64_t ratio = static_cast<int64_t>(height) * 65536 / width;
        int64_t frames = ((ratio & 0xffff) || ratio <= 0x10000) ? 1 : ratio >> 16;
        int64_t frame_pixels = static_cast<int64_t>(device.textureHeight) * device.textureWidth;
        // These checks keep the output size below the byte limit before any multiplication can
        // overflow.
        if (frame_pixels > kMaxImageBytes / 4 || frames > kMaxImageBytes / 4 / frame_pixels) return fail(70);
        out_width = device.textureWidth;
        out_height = static_cast<int32_t>(frames * device.textureHeight);
        rows->fit_width = out_width;
        rows->fit_height = out_height;
        // A source twice the texture width, 128 onto 64, gives 0x20000: two source pixels per
        // destination pixel.
        rows->step_x = static_cast<uint32_t>(static_cast<uint64_t>(width) * 65536 / static_cast<uint64_t>(out_width));
        rows->step_y = static_cast<uint32_t>(static_cast<uint64_t>(height) * 65536 / static_cast<uint64_t>(out_height));
        // A step rounds to 0 when the output is over 65536 times the source, and that would stall
        // the filter.
        if (rows->step_x == 0 || rows->step_y == 0) return fail(70);
        uint64_t inverse_x = (uint64_t{1} << 32) / rows->step_x;
        uint64_t inverse_y = (uint64_t{1} << 32) / rows->step_y;
        uint64_t n = ((inverse_x + 128) >> 8) * ((inverse_y + 128) >> 8);
        // Large enlargements can push the product past 32 bits, so it is clamped.
        rows->normaliser = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
        rows->fit_row = 0;
        rows->row_sum.assign(static_cast<size_t>(out_width) * 3, 0);
        rows->accumulator.assign(static_cast<size_t>(out_width) * 3, 0);
    }
    // Rows are padded to 4 bytes: 70 pixels at 24 bits take 210 bytes, stored as 212.
    int32_t stride = static_cast<int32_t>(((static_cast<int64_t>(out_width) * (depth / 8)) + 3) & ~int64_t{3});
    size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(out_height);
    auto* pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!pixels) {
        RwSetLastError(3, bytes);
        return false;
    }
    // The old pixels are freed only after the new block is allocated, so a failed allocation
    // leaves the raster as it was.
    std::free(raster->pixels);
    raster->pixels = pixels;
    raster->width = out_width;
    raster->height = out_height;
    raster->stride = stride;
    raster->depth = depth;
    return true;
}

bool image_rows_put(ImageRows* rows, const uint8_t* raw, int32_t r) {
    Raster* raster = rows->raster;
    // A row number outside the image is error 10.
    if (r < 0 || r >= rows->height) return fail(10);
    uint8_t* out = rows->expanded.data();
    const int32_t w = rows->width;
    auto index = [&](int32_t x) -> uint8_t {
        switch (rows->bits) {
        // 1-bit pixels are taken from the most significant bit first; 4-bit pixels from the high
        // nibble first.
        case 1: return (raw[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? raw[x >> 1] & 0x0f : raw[x >> 1] >> 4;
        default: return raw[x];
        }
    };
    if (raster->depth == 8) {
        // An 8-bit raster cannot hold true-colour rows.
        if (rows->bits > 8) return fail(70);
        for (int32_t x = 0; x < w; x++) out[x] = index(x);
    } else {
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = out + x * 3;
            if (rows->bits <= 8) {
                // Each palette entry is three bytes, red, green, blue, so the index is scaled by
                // 3.
                const uint8_t* entry = raster->palette + index(x) * 3;
                p[0] = entry[0];
                p[1] = entry[1];
                p[2] = entry[2];
            } else {
                // 32-bit pixels take their colour from bytes 0..2 with kRwRowsLowBytes, and from
                // bytes 1..3 otherwise.
                const uint8_t* s = rows->bits != 32 ? raw + x * 3 : raw + x * 4 + ((rows->row_flags & kRwRowsLowBytes) ? 0 : 1);
                p[0] = s[0];
                p[1] = s[1];
                p[2] = s[2];
                // Only pixel data is stored blue first; colour maps are
                // red, green, blue whatever the file.
                if (rows->row_flags & kRwRowsSwapRb) std::swap(p[0], p[2]);
            }
        }
    }
    rows->rows_put++;

    if (!(rows->row_flags & kRwRowsFit)) {
        int32_t y = (rows->row_flags & kRwRowsBottomUp) ? rows->height - 1 - r : r;
        std::memcpy(raster->pixels + static_cast<size_t>(y) * static_cast<size_t>(raster->stride), out,
                    rows->expanded.size());
        return true;
    }

    // Horizontally: each destination pixel sums the source pixels it
    // covers, weighted by the covered part (16.16).
    const uint64_t source_end = static_cast<uint64_t>(w) << 16;
    for (int32_t x = 0; x < rows->fit_width; x++) {
        // Destination pixel x covers the source span from x·step_x for step_x. It is clipped to
        // the row end: with step 1.5, pixel 1 takes half of source pixel 1 and all of pixel 2.
        uint64_t start = static_cast<uint64_t>(x) * rows->step_x;
        uint64_t end = std::min(start + rows->step_x, source_end);
        uint64_t sum[3] = {0, 0, 0};
        for (uint64_t i = start >> 16; (i << 16) < end; i++) {
            uint64_t covered = std::min(end, (i + 1) << 16) - std::max(start, i << 16);
            for (int c = 0; c < 3; c++) sum[c] += out[i * 3 + c] * covered;
        }
        for (int c = 0; c < 3; c++) rows->row_sum[static_cast<size_t>(x) * 3 + c] = sum[c];
    }
    // Vertically: the summed row adds its covered part of each destination
    // row; a destination row is written once it is wholly covered.
    uint64_t position = static_cast<uint64_t>(r) << 16;
    // Source row r covers the span from r to r + 1 in 16.16.
    const uint64_t row_end = position + 65536;
    // Once every destination row is written, any further source rows are ignored.
    while (position < row_end && rows->fit_row < rows->fit_height) {
        uint64_t destination_end = static_cast<uint64_t>(rows->fit_row + 1) * rows->step_y;
        uint64_t covered = std::min(row_end, destination_end) - position;
        for (size_t i = 0; i < rows->accumulator.size(); i++) rows->accumulator[i] += rows->row_sum[i] * covered;
        position += covered;
        // A source row that ends inside a destination row leaves that row accumulating for the
        // next call.
        if (position >= destination_end) write_fit_row(rows);
    }
    return true;
}

bool image_rows_end(ImageRows* rows) {
    // Writes a destination row still partly covered, as when fewer rows were put than the height,
    // with the sums it has. Nothing is written when the raster's depth is 0.
    if ((rows->row_flags & kRwRowsFit) && rows->raster->depth != 0 && rows->fit_row < rows->fit_height)
        write_fit_row(rows);
    return true;
}
