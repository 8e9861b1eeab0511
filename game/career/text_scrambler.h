// The line scrambler of the career files: printable bytes are shifted by a
// stored key, add modulo 220 over the bytes 32 to 251, so that neither file
// can be read or edited by eye. Line ends and control bytes stay as they are.
#pragma once

#include <cstdint>

// Line kinds, each with its own key; any other kind takes the fourth key.
enum ScrambleKind {
    kScrambleName = 0,
    kScrambleNumbers = 1,
    kScrambleMoney = 2,
};

constexpr int kScrambleKeyBufferSize = 50;

// Copies the key of a kind into the key buffer, the rest zero-filled.
void select_scramble_key(int kind);
// In place, the text's length kept: each byte from 32 to 251 becomes
// ((b - 32 + key) mod 220) + 32.
void scramble_text(char* text, int kind);
// The reverse walk, ((b + 188 - key) rem 220) + 32.
void unscramble_text(char* text, int kind);
