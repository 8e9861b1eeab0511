// The writer of the monsters' frame files "%s.rwv": for each frame a line
// "frame n", then one line "transform tag" with the twelve numbers of a
// part's matrix (the rows x axis, y axis, z axis and position).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Matrix;

struct RwvTransform {
    int32_t tag;
    float rows[4][3];
};

struct RwvFrame {
    int32_t number;  // as written: a test may give gaps or negatives
    std::vector<RwvTransform> transforms;
};

// The part's matrix as a transform line's values.
RwvTransform rwv_transform(int32_t tag, const Matrix& matrix);
// The text lines of a frame file.
std::vector<std::string> rwv_lines(const std::vector<RwvFrame>& frames);
