// Pixel-run images: archive members of type 3 (pixel runs) and type 4
// (packed pixel runs). They hold palette indexes only (no header, no
// colours: they are drawn in the palette on the screen) and take their
// width from the archive entry. The one reading of that width:
//
// - The entry's width is the image's width in pixels, 1 to
//   kPixelRunMaxSide (0 is refused). Pixels fill rows of that width left
//   to right, top row first, with no padding and no row ends in the data:
//   a run may go on from the end of one row into the next. The image is as
//   many rows high as the data reaches; a last row the data does not fill
//   is drawn only as far as it goes.
//
// - Pixel runs (type 3): pairs of bytes, a count of 1 to 255 and the
//   palette index repeated that many times. A count of 0, or an odd byte
//   at the end, is a broken image.
//
// - Packed pixel runs (type 4): a control byte c, then, for c of 0 to 127,
//   c + 1 palette indexes as they stand; for c of 129 to 255, one index
//   repeated 257 - c times; c = 128 stands for nothing. Data that ends
//   inside a stretch is a broken image.
//
// Images beyond kPixelRunMaxSide rows are refused as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kPixelRunMaxSide = 4096;

enum class PixelRunForm { kRuns, kPacked };

struct PixelRunImage {
    int width = 0;
    int height = 0;                 // rows, the last one perhaps partly filled
    std::vector<uint8_t> pixels;    // width x height, top row first
    size_t filled = 0;              // pixels the data gave, from the first
};

// False (and the image left empty) on a broken image, an empty one, or a
// width or height outside 1 .. kPixelRunMaxSide.
bool pixel_runs_decode(const uint8_t* data, size_t size, int width, PixelRunForm form, PixelRunImage* image);

// The data of an image in either form (pixels in row order, as many as
// the image holds; the width plays no part in the coding).
std::vector<uint8_t> pixel_runs_encode(const uint8_t* pixels, size_t count, PixelRunForm form);
