// Frame lists of the monsters' moving parts. A frame file "%s.rwv" of
// sup.lib names, frame by frame, the matrix of each part (a sub-clump of a
// monster's body, found by its tag); the chase steps every part through its
// frames. The list hangs on the part as its user data.
//
// A frame file holds lines "frame n" and "transform tag" followed by twelve
// numbers, the matrix rows x axis, y axis, z axis and position. Reading
// stops at the first line that is neither. Frames count from 0; a frame
// number that is negative or beyond what a list holds is refused, and the
// transforms under it (like those before the first frame line) are
// skipped; a frame a part skips is filled with the part's previous frame
// (its own matrix before its first).
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"

struct Clump;

constexpr int kFrameLineMax = 250;
// Frames a list can hold: its count is a 16-bit word.
constexpr int32_t kMaxFrames = 32767;

struct FrameList {
    int16_t count;
    int16_t current;
    Matrix* matrices;  // count of them, malloc'd
};

// Reads "name.rwv" (fatal error 6 with the file's name when sup.lib lacks
// it, 18 when memory runs out) into the parts of body. A transform naming a
// tag no part carries is ignored.
void load_frame_list(Clump* body, const char* name);
// Frees the lists of body's parts and clears their user data.
void free_frame_lists(Clump* body);

// Engine callback: the part's frame moves n on (cyclically) and the part's
// matrix becomes that frame's. Parts without a list or without frames are
// left alone.
Clump* select_frame(Clump* clump, int32_t n);
