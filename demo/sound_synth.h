// Small synthesis helpers for the demo drive's instruments and effects:
// everything is computed, nothing recorded, and the same every build.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sound_synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;  // C-4, the players' reference pitch

using Wave = std::vector<double>;  // -1 to 1

// A repeatable noise source.
struct Noise {
    uint32_t state = 0x12345678;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

inline std::vector<int8_t> to_8bit(const Wave& w, double gain = 1.0) {
    std::vector<int8_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double v = std::lround(w[i] * gain * 127.0);
        out[i] = static_cast<int8_t>(v > 127 ? 127 : v < -127 ? -127 : v);
    }
    return out;
}

inline std::vector<int16_t> to_16bit(const Wave& w, double gain = 1.0) {
    std::vector<int16_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double v = std::lround(w[i] * gain * 32767.0);
        out[i] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
    }
    return out;
}

// Scales so that the loudest frame reaches `peak`.
inline void normalise(Wave& w, double peak) {
    double top = 0;
    for (double v : w) top = std::fmax(top, std::fabs(v));
    if (top > 0) {
        for (double& v : w) v *= peak / top;
    }
}

// Fades the first and last frames in and out so that nothing clicks.
inline void soften_edges(Wave& w, size_t in, size_t out) {
    for (size_t i = 0; i < in && i < w.size(); ++i) w[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < out && i < w.size(); ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / out;
}

// One-pole low pass over a wave, cutoff in Hz.
inline void low_pass(Wave& w, double rate, double cutoff) {
    double a = 1.0 - std::exp(-2.0 * kPi * cutoff / rate);
    double y = 0;
    for (double& v : w) {
        y += a * (v - y);
        v = y;
    }
}

}  // namespace sound_synth
