// Writes FLI (0xAF11) and FLC (0xAF12) films from whole frames, as the
// demo drive and the tests need them: the first frame as BYTE_RUN (or
// BLACK, or FLI_COPY when runs do not pay), the others as deltas (FLI_LC or
// FLC_SS2) against the frame before, colours (COLOR_64 or COLOR_256) where
// they change, and the loop frame back to the first at the end.
#pragma once

#include <cstdint>
#include <vector>

struct FlicFrame {
    std::vector<uint8_t> pixels;  // width x height, top row first
    uint8_t palette[768] = {};    // 6-bit DAC values
};

struct FlicFilm {
    bool fli = false;      // FLI (320 x 200 era, 6-bit colours) instead of FLC
    int width = 0;
    int height = 0;
    uint32_t speed = 66;   // FLC: ms a frame; FLI: 1/70 s
    std::vector<FlicFrame> frames;
};

// The film's bytes; empty when the sizes do not fit the format or a frame
// has the wrong number of pixels.
std::vector<uint8_t> flic_encode(const FlicFilm& film);
