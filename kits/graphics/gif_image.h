// GIF pictures (87a and 89a), as archive members of type 2 hold them. The
// decoding is giflib's: GIF's LZW codes are where readers of this format go
// wrong, and giflib is the decoder every Linux system keeps up to date. The
// kit shows the first image of the file, at its own size (its place on the
// file's logical screen is not used), with its local colour table, else
// the global one; interlaced images are put back in row order. Transparency
// and the later images of an animation are not used.
//
// The writer is the kit's own (the demo drive and the tests use it): one
// image with a 256-entry global table, LZW coded as the published format
// says, rows in order or interlaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pictures larger than this on a side are refused.
constexpr int kGifMaxSide = 4096;

struct GifPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, top row first
    uint8_t palette[768] = {};    // 8-bit red, green, blue
    int colours = 0;              // entries of the colour table used, 0 when the file has none
};

// The first image of the file; false (and the picture left empty) on any
// fault: not a GIF, truncated, no image, a side of 0 or beyond kGifMaxSide.
bool gif_decode(const uint8_t* data, size_t size, GifPicture* picture);

// A GIF89a file of one image; empty when a side is 0 or beyond the format's
// 65535 or the pixels are not width x height.
std::vector<uint8_t> gif_encode(int width, int height, const uint8_t* pixels, const uint8_t palette[768],
                                bool interlaced = false);
