/*
 * Turns part matrices into transform records, then frames of them into the text lines of a frame
 * file: a "frame" line for each frame, followed by one "transform" line per part.
 */
#include "demo/rwv_writer.h"

#include "engine/core/rw_matrix.h"
#include "engine/files/rw_script_numbers.h"

RwvTransform rwv_transform(int32_t tag, const Matrix& matrix) {
    RwvTransform t{tag, {}};
    // Copies only the first three columns of each of the four rows, so the matrix's fourth column
    // is dropped.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) t.rows[row][column] = matrix.m[row][column];
    return t;
}

std::vector<std::string> rwv_lines(const std::vector<RwvFrame>& frames) {
    std::vector<std::string> lines;
    // One buffer serves every number, so each value must be appended before the next call
    // overwrites it.
    char number[kRwScriptNumberBytes];
    for (const RwvFrame& frame : frames) {
        RwFormatScriptInteger(number, frame.number);
        lines.push_back(std::string("frame ") + number);
        for (const RwvTransform& t : frame.transforms) {
            RwFormatScriptInteger(number, t.tag);
            std::string line = std::string("transform ") + number;
            // Row by row, three values each, giving twelve numbers per line.
            for (const auto& row : t.rows) {
                for (float value : row) {
                    RwFormatScriptReal(number, value, false);
                    line += ' ';
                    line += number;
                }
            }
            lines.push_back(line);
        }
    }
    return lines;
}
