/*
 * Additive lagged generator over a 31-word table: each draw adds the word three places behind into
 * the front word and returns that word shifted right by one, 0 to 0x7FFFFFFF. RwSeedRandom
 * rebuilds the table and both indices, so the draws after it repeat for a given seed.
 */
#include "engine/core/rw_random.h"

namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;

uint32_t g_table[kDegree] = {
    0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02, 0x48f340fb,
    0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7, 0x2d436b86,
    0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96, 0xac94efdc,
    0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
};
int g_front = kSeparation;
int g_rear = 0;

}  // namespace

void RwSeedRandom(uint32_t seed) {
    g_table[0] = seed;
    for (int i = 1; i < kDegree; i++) g_table[i] = g_table[i - 1] * 1103515245u + 12345u;
    g_front = kSeparation;
    g_rear = 0;
    // The 310 discarded draws mix the linear seed fill before any value reaches a caller.
    for (int i = 0; i < 10 * kDegree; i++) RwRandom();
}

int32_t RwRandom() {
    g_table[g_front] += g_table[g_rear];
    int32_t result = (static_cast<int32_t>(g_table[g_front]) >> 1) & 0x7fffffff;
    // Front and rear advance together but wrap separately, keeping front three words ahead modulo
    // 31: front 30 becomes 0 while rear 27 becomes 28.
    if (++g_front >= kDegree) {
        g_front = 0;
        ++g_rear;
    } else if (++g_rear >= kDegree) {
        g_rear = 0;
    }
    return result;
}
