// A repeatable value from a texel's place and a seed, for the demo's
// painted textures: the same picture on every machine and every build.
#pragma once

#include <cstdint>

inline uint32_t demo_place_hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
