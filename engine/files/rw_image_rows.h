// The rows of an image being read: each raw row is expanded to 8-bit
// indices or 24-bit colour and placed in the raster, directly or through a
// box filter that fits the image to the device texture size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct Raster;

enum : int32_t {
    kRwRowsFit = 1,         // fit to the device texture size (24-bit)
    kRwRowsBottomUp = 2,    // rows stored bottom-up
    kRwRowsSwapRb = 4,      // pixels stored blue, green, red
    kRwRowsLowBytes = 8,    // 32-bit pixels hold their colour in bytes 0..2
};

struct ImageRows {
    Raster* raster;
    int32_t width, height, bits;
    int32_t row_flags;
    int32_t rows_put;
    std::vector<uint8_t> expanded;
    // Box filter state.
    int32_t fit_width, fit_height;
    uint32_t step_x, step_y;         // source pixels per destination pixel, 16.16
    uint32_t normaliser;             // destination area per source area, 16.16
    int32_t fit_row;                 // destination row being accumulated
    std::vector<uint64_t> row_sum;   // one destination row, 3 channels
    std::vector<uint64_t> accumulator;
};

// Decides the raster's depth and size for an image of width x height at
// bits per pixel. Error 70 for sizes or depths that cannot be read.
bool image_rows_begin(ImageRows* rows, Raster* raster, int32_t width, int32_t height, int32_t bits, int32_t row_flags);
// Expands and places raw row r (in file order).
bool image_rows_put(ImageRows* rows, const uint8_t* raw, int32_t r);
// Writes any destination row still pending.
bool image_rows_end(ImageRows* rows);
// Bytes of a raw row at the image's bits per pixel, before padding.
int64_t image_row_bits_bytes(int32_t width, int32_t bits);

// The readers, called after the file's magic; they fill the raster (its
// depth stays 0 when they read nothing).
bool read_bmp(FILE* file, Raster* raster, int32_t row_flags);
bool read_sun_raster(FILE* file, Raster* raster, int32_t row_flags);
