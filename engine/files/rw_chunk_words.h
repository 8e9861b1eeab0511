// Word order of chunk bodies, shared by the chunk reader and writer.
#pragma once

#include <bit>
#include <cstdint>

// Converts each whole 32-bit word of an n-byte block between host and
// big-endian order (the same operation both ways).
void RwSwapWordsToBigEndian(void* block, uint32_t n);

inline uint32_t RwFloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline float RwBitsFloat(uint32_t w) { return std::bit_cast<float>(w); }
