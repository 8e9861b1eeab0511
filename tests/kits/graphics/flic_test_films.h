// Films for the FLI/FLC tests, made to need every kind of chunk.
#pragma once

#include <cstring>
#include <vector>

#include "kits/graphics/flic_writer.h"

namespace flic_test {

// Frames: a picture with runs, a few changed pixels (one past a long
// stretch of unchanged ones, one in an odd last column), black, noise,
// changed colours with a few pixels, and the same again.
inline FlicFilm sample_film(bool fli, int width, int height) {
    FlicFilm film;
    film.fli = fli;
    film.width = width;
    film.height = height;
    film.speed = fli ? 5 : 50;
    size_t n = static_cast<size_t>(width) * height;
    FlicFrame f;
    f.pixels.resize(n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + x / 40 + y);
    for (int i = 0; i < 768; ++i) f.palette[i] = static_cast<uint8_t>((i * 3) & 63);
    film.frames.push_back(f);
    f.pixels[0] = 200;
    f.pixels[static_cast<size_t>(width) - 1] = 201;
    f.pixels[static_cast<size_t>(2) * width + 3] = 202;
    f.pixels[static_cast<size_t>(2) * width + width - 5] = 203;
    film.frames.push_back(f);
    std::fill(f.pixels.begin(), f.pixels.end(), 0);
    film.frames.push_back(f);
    uint32_t seed = 12345;
    for (auto& p : f.pixels) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<uint8_t>(seed >> 16);
    }
    film.frames.push_back(f);
    for (int i = 30; i < 63; ++i) f.palette[i] = static_cast<uint8_t>(63 - f.palette[i]);
    f.pixels[n / 2] ^= 0x55;
    f.pixels[n - 1] ^= 0x0F;
    film.frames.push_back(f);
    film.frames.push_back(f);
    return film;
}

inline uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace flic_test
