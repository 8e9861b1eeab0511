// The additive-feedback random generator of the 4.3BSD random() family,
// type 3 (31 words). No game code uses it; the game draws from rt_rand.
#pragma once

#include <cstdint>

void RwSeedRandom(uint32_t seed);
int32_t RwRandom();
