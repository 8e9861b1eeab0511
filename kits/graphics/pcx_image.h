// PCX pictures as the game uses them: 8 bits a pixel in one plane,
// run-length coded rows, and the 256-colour palette after a 0x0C byte at the
// end of the file. Read from memory, bounded by the given size; a file that
// is truncated or claims more than it holds is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxPaletteTrailer = 769;  // 0x0C and 768 bytes
// Pictures larger than this are refused (the game's largest is 640 x 480).
constexpr int kPcxMaxSide = 4096;

struct PcxImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, top row first
    uint8_t palette[768] = {};    // 8-bit red, green, blue
};

// Size and palette without decoding the rows; false for anything but a
// well-formed 8-bit one-plane picture with its palette.
bool pcx_read_info(const uint8_t* data, size_t size, int* width, int* height);
bool pcx_read_palette(const uint8_t* data, size_t size, uint8_t palette[768]);
// The whole picture; false (and the image left empty) on any fault.
bool pcx_decode(const uint8_t* data, size_t size, PcxImage* image);

// A picture in the same form: version 5, run-length rows padded to an even
// length, the palette trailer. Pixels are width x height, top row first.
std::vector<uint8_t> pcx_encode(int width, int height, const uint8_t* pixels, const uint8_t palette[768]);

// The palette in the DAC's 6-bit steps.
void pcx_palette_to_dac(const uint8_t palette[768], uint8_t dac[768]);
