// The city both renderers draw, so that their figures compare: for a grid
// side n, a ground from (-5, 0, -5) to (10n, 0, 10n) and n x n boxes of
// 6 x 6 at (10i, 0, 10j), drawn i-outer, j-inner, 3 to 14 high from the C
// library's rand() after srand(1). Every face carries one 64 x 64 checker
// of 8-pixel squares, repeating once a world unit, lit by one directional
// light, under a sky of (0.5, 0.5, 0.6). The camera stands at (5n, 1.8,
// 5n + 8), looks toward -z at first and turns left (toward -x) by 0.02 rad
// a frame; 60 degrees of vertical view at 640 x 480, near 0.05, far 200.
// Plain C++ only: the Mesa program shares it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace city {

constexpr int kWidth = 640, kHeight = 480;
constexpr float kEyeHeight = 1.8f;
constexpr float kNear = 0.05f, kFar = 200.0f;
constexpr float kVerticalView = 60.0f;   // degrees
constexpr float kTurn = 0.02f;           // radians a frame
// Ground tiles are at most this many units a side: the engine takes
// texture coordinates from 0 to 32, and the texture repeats once a unit
// throughout.
constexpr int kTile = 32;
constexpr float kLight[3] = {0.5f, -1.0f, -0.3f};   // the light's direction
constexpr float kSky[3] = {0.5f, 0.5f, 0.6f};       // the background

struct Box {
    float x, z, height;
};

// A quad: corners counter-clockwise seen from outside, with their texture
// coordinates, and the outward normal.
struct Quad {
    float p[4][3];
    float uv[4][2];
    float normal[3];
};

inline std::vector<Box> boxes(int n) {
    std::srand(1);
    std::vector<Box> out;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) out.push_back({10.0f * i, 10.0f * j, static_cast<float>(3 + std::rand() % 12)});
    return out;
}

// The ground's tiles, each with coordinates counted from its own corner.
inline std::vector<Quad> ground(int n) {
    std::vector<Quad> out;
    const int low = -5, high = 10 * n;
    for (int z0 = low; z0 < high; z0 += kTile)
        for (int x0 = low; x0 < high; x0 += kTile) {
            const int x1 = std::min(x0 + kTile, high), z1 = std::min(z0 + kTile, high);
            const float w = static_cast<float>(x1 - x0), d = static_cast<float>(z1 - z0);
            Quad q = {{{float(x0), 0, float(z0)}, {float(x0), 0, float(z1)}, {float(x1), 0, float(z1)}, {float(x1), 0, float(z0)}},
                      {{0, 0}, {0, d}, {w, d}, {w, 0}},
                      {0, 1, 0}};
            out.push_back(q);
        }
    return out;
}

// A box's four walls and roof in its own space (the corner at the origin);
// the floor rests on the ground and is never seen.
inline std::vector<Quad> box_faces(float h) {
    constexpr float s = 6.0f;
    return {
        {{{0, 0, 0}, {0, h, 0}, {s, h, 0}, {s, 0, 0}}, {{0, h}, {0, 0}, {s, 0}, {s, h}}, {0, 0, -1}},   // z = 0
        {{{s, 0, s}, {s, h, s}, {0, h, s}, {0, 0, s}}, {{0, h}, {0, 0}, {s, 0}, {s, h}}, {0, 0, 1}},    // z = 6
        {{{0, 0, s}, {0, h, s}, {0, h, 0}, {0, 0, 0}}, {{0, h}, {0, 0}, {s, 0}, {s, h}}, {-1, 0, 0}},   // x = 0
        {{{s, 0, 0}, {s, h, 0}, {s, h, s}, {s, 0, s}}, {{0, h}, {0, 0}, {s, 0}, {s, h}}, {1, 0, 0}},    // x = 6
        {{{0, h, 0}, {0, h, s}, {s, h, s}, {s, h, 0}}, {{0, 0}, {0, s}, {s, s}, {s, 0}}, {0, 1, 0}},    // roof
    };
}

// The checker's texel (x, y): 1 for the light squares, 0 for the dark.
inline int checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 1 : 0; }

// Where the camera looks in frame f: toward -z at first, turning.
inline void look(int frame, float* x, float* z) {
    const double angle = kTurn * frame;
    *x = static_cast<float>(-std::sin(angle));
    *z = static_cast<float>(-std::cos(angle));
}

struct Options {
    int n = 10;
    int frames = 315;   // about one whole turn
    const char* capture = nullptr;
    int capture_frame = 0;   // the frame --capture takes
    bool digest = false;     // --digest: a digest of every frame's pixels
};

inline bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) o->frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--capture") && i + 1 < argc) o->capture = argv[++i];
        else if (!std::strcmp(argv[i], "--at") && i + 1 < argc) o->capture_frame = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--digest")) o->digest = true;
        else if (argv[i][0] != '-') o->n = std::atoi(argv[i]);
        else return false;
    }
    return o->n >= 1 && o->n <= 1000 && o->frames >= 1;
}

// Prints the median and the fastest frame in milliseconds.
// Draws frame 0 once (the first frame builds the scene's tree), then times
// frames 0 .. count - 1: milliseconds a frame.
template <typename DrawFrame>
std::vector<double> time_frames(int count, DrawFrame frame) {
    frame(0);
    std::vector<double> ms;
    for (int f = 0; f < count; ++f) {
        const auto start = std::chrono::steady_clock::now();
        frame(f);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return ms;
}

inline void report(const char* who, int n, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t k = ms.size();
    const double median = k % 2 ? ms[k / 2] : (ms[k / 2 - 1] + ms[k / 2]) / 2;
    std::printf("%s n=%d frames=%zu median_ms=%.3f min_ms=%.3f\n", who, n, k, median, ms.front());
}

}  // namespace city
